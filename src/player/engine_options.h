#pragma once
// What a new engine is configured with, and which of its log lines are stream errors.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>

using EngineOption = QPair<QByteArray, QByteArray>;

class MpvEngine;
struct mpv_event_property;

// The options a new engine gets before it starts, in the order they are set. The stream
// cache is held in memory, `bufferBytes` ahead and as much behind; libmpv's cache folder
// is `cacheFolder`.
QList<EngineOption> engineOptions(qint64 bufferBytes, const QString &cacheFolder);

// The engines' cache folder in the program's cache, only the user's (0700). The first call
// of a process makes it when missing and empties it of files left by an earlier run.
QString playerCacheFolder();

// Whether the engine plays this address: only network streams, never a local file.
bool isNetworkAddress(const QString &address);

// What the engine does with a new value of a property.
using PropertyHandler = void (MpvEngine::*)(const mpv_event_property &);

// The properties the engine observes, with the mpv_format each is read in and its
// handler; one without a handler is only observed. The engine observes each under its
// place in this table and dispatches a change by that place alone.
struct ObservedProperty
{
    const char *name;
    int format;
    PropertyHandler handler = nullptr;
};
const QList<ObservedProperty> &observedProperties();

// Whether a log line at level "error" reports a broken stream. `prefix` is the module.
bool isStreamError(const QByteArray &prefix, const QByteArray &text);

// Process-wide knobs that tests turn; the program never changes them.
struct EngineTuning
{
    // Options set after the product's ones (tests add ao=null).
    QList<EngineOption> extraOptions;
    // How long a released handle lives on before it is destroyed.
    std::chrono::milliseconds releaseDelay{5000};
    static EngineTuning &current();
};

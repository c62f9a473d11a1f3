#pragma once
// The program's MPRIS 2 presence on the desktop's session bus (org.mpris.MediaPlayer2.zarvio
// at /org/mpris/MediaPlayer2), which gives it the media keys and the desktop's
// now-playing widget. Connecting runs off the UI thread and the name is asked for without
// waiting, so a bus that is slow or dead never holds the window up. Without a session bus,
// or when the bus refuses the name, it logs one line and stays away.

#include "app/mpris_bridge.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

class MprisPlayerAdaptor;
class Navigator;

class MprisService : public QObject
{
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("org.mpris.MediaPlayer2.zarvio");
    static inline const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");

    MprisService(Navigator &navigator, std::function<void()> raise, std::function<void()> quit,
                 QObject *parent = nullptr);
    ~MprisService() override;

    void start();
    // The name is ours and the interfaces answer.
    bool published() const { return published_; }

private:
    QCoro::Task<> start_();
    void requestName_();
    // Changes that come together (a zap changes the title, the length and the
    // capabilities) go out as one PropertiesChanged.
    void queue_(const QStringList &properties);
    void flush_();

    MprisBridge bridge_;
    QObject exported_; // carries the adaptors
    MprisPlayerAdaptor *player_ = nullptr;
    bool registered_ = false;
    bool published_ = false;
    QSet<QString> pending_;
    QTimer flushTimer_;
};

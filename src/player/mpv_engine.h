#pragma once
// One libmpv instance. It is configured once, reports what the player reacts to
// (position, duration, completed, tracks, error, the start of playback) only when a
// value changes, and carries out open, seek, track selection and release one at a time
// in the order they were asked for, each after the engine has gone idle once and after
// a bound video view has set up its output. Everything here runs on the UI thread; libmpv's threads only wake
// it up.

#include "handle_reaper.h"
#include "tracks.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class PostRelay;
struct ObservedProperty;
struct mpv_event;
struct mpv_event_property;
template<class T> class QPromise;

class MpvEngine : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(double positionSeconds READ positionSeconds NOTIFY positionChanged)
    Q_PROPERTY(double durationSeconds READ durationSeconds NOTIFY durationChanged)
    Q_PROPERTY(double cachedSeconds READ cachedSeconds NOTIFY cachedSecondsChanged)
    Q_PROPERTY(QString subText READ subText NOTIFY subTextChanged)
    Q_PROPERTY(QString secondarySubText READ secondarySubText NOTIFY secondarySubTextChanged)

public:
    using Micros = std::chrono::microseconds;

    explicit MpvEngine(qint64 bufferBytes, QObject *parent = nullptr);
    ~MpvEngine() override;

    // False when libmpv could not be loaded or refused to start (e.g. a numeric locale
    // other than "C").
    bool isValid() const { return handle_ != nullptr; }
    // Whether libmpv was found and loaded; the first call loads it.
    static bool libraryLoaded();

    // Last reported state, read at any time.
    Micros positionNow() const { return position_; }
    Micros durationNow() const { return duration_; }
    bool completedNow() const { return completed_; }
    // Whether the item opened last has begun to play (its load did not fail).
    bool startedNow() const { return started_; }
    const TrackLists &trackLists() const { return tracks_; }
    QString selectedAudio() const { return selectedAudio_; }
    QString selectedSubtitle() const { return selectedSub_; }

    // Operations. Option writes wait only for the engine's start; the rest are queued.
    QFuture<bool> setOption(const QByteArray &name, const QByteArray &value);
    QFuture<void> open(const QString &url);
    // A file of this machine that the program made itself (a recording); never an address
    // from a server.
    QFuture<void> openFile(const QString &path);
    QFuture<void> seek(Micros target);
    QFuture<void> selectAudio(const QString &id);
    QFuture<void> selectSubtitle(const QString &id);
    // Stops playback and reporting at once; the handle is destroyed later, elsewhere.
    void release();
    bool isReleased() const { return released_; }

    // The video view: bindView() before the view sets up its output, viewReady() after,
    // whether or not that worked. Queued operations wait in between.
    void bindView();
    void viewReady();
    MpvHandleRef handle() const { return handle_; }

    // Direct controls of the view and keys.
    bool paused() const { return paused_; }
    void setPaused(bool paused);
    Q_INVOKABLE void togglePause() { setPaused(!paused_); }
    double volume() const { return volume_; }
    void setVolume(double volume);
    bool buffering() const { return buffering_; }
    bool playing() const { return playing_; }
    double positionSeconds() const { return double(position_.count()) / 1e6; }
    double durationSeconds() const { return double(duration_.count()) / 1e6; }
    double cachedSeconds() const { return cached_; }
    QString subText() const { return subText_; }
    QString secondarySubText() const { return secondarySubText_; }
    // Unclamped seek to a position in seconds (keyboard seeks; the engine limits them).
    Q_INVOKABLE void seekTo(double seconds);

    // Records the stream as it arrives, packets unchanged, into `path` (its extension names
    // the container); "" stops. Set on the open item only: a new open would start it over.
    QFuture<bool> setRecordFile(const QString &path);

    // Opens carried out so far (diagnostics and tests).
    int openCount() const { return openCount_; }
    // While quiet, mpv's error lines are still reported but no longer logged: a stream
    // tried again every few seconds would repeat the same lines for as long as it is down.
    void setQuiet(bool quiet) { quiet_ = quiet; }

signals:
    // The reports.
    void positionChanged(MpvEngine::Micros value);
    void durationChanged(MpvEngine::Micros value);
    void completedChanged(bool value);
    void tracksChanged(const TrackLists &lists);
    void error(const QString &message);
    // The recording could not be written on.
    void recordError(const QString &message);
    // The item opened last plays for the first time: once per open.
    void started();

    void pausedChanged();
    void volumeChanged();
    void bufferingChanged();
    void playingChanged();
    void cachedSecondsChanged();
    void subTextChanged();
    void secondarySubTextChanged();
    void opened();

private:
    struct Step
    {
        bool command; // else a property write of args[0] = args[1]
        QList<QByteArray> args;
    };
    struct Operation
    {
        QList<Step> steps;
        std::function<void()> onStart;
        std::function<void()> onDone;
        std::shared_ptr<QPromise<void>> promise;
        bool release = false;
    };
    struct OptionWrite
    {
        QByteArray name, value;
        std::shared_ptr<QPromise<bool>> promise;
    };
    // The property table names the handlers below.
    friend const QList<ObservedProperty> &observedProperties();

    static void wakeup(void *relay);
    QFuture<void> open_(const QString &address, bool localFile);
    QFuture<void> enqueue(Operation operation);
    bool ready() const { return idleSeen_ && !viewPending_; }
    void pump();
    void runStep();
    void finishOperation();
    void flushOptions();
    void drain();
    void handle(const mpv_event &event);
    void onProperty(quint64 id, const mpv_event_property &property);
    void onReply(quint64 id, int status);
    void onLogMessage(const mpv_event &event);
    // A text for the log: addresses and the credentials of opened addresses masked.
    QString forLog(const QByteArray &text) const;

    // Property handlers, one per observed property that the engine reacts to.
    void onIdleActive(const mpv_event_property &property);
    void onTimePos(const mpv_event_property &property);
    void onDuration(const mpv_event_property &property);
    void onEofReached(const mpv_event_property &property);
    void onTrackList(const mpv_event_property &property);
    void onPause(const mpv_event_property &property);
    void onCoreIdle(const mpv_event_property &property);
    void onPausedForCache(const mpv_event_property &property);
    void onVolume(const mpv_event_property &property);
    void onDemuxerCacheTime(const mpv_event_property &property);
    void onSubText(const mpv_event_property &property);
    void onSecondarySubText(const mpv_event_property &property);
    void handOver();
    void failPendingOptions();
    void refreshLoaded();
    quint64 issue(const Step &step);

    void publishPosition(Micros value);
    void publishDuration(Micros value);
    void publishCompleted(bool value);
    void publishTracks(const TrackLists &lists);
    void resetForOpen();

    MpvHandleRef handle_;
    std::shared_ptr<PostRelay> relay_;
    quint64 nextReply_ = 1;

    bool idleSeen_ = false;
    bool viewPending_ = false;
    bool released_ = false;
    bool quiet_ = false;
    bool everOpened_ = false;
    bool awaitingStart_ = false;

    std::deque<Operation> operations_;
    bool running_ = false;
    int stepIndex_ = 0;
    quint64 waitingReply_ = 0;
    std::deque<OptionWrite> optionWrites_;
    QHash<quint64, OptionWrite> optionReplies_;
    QStringList logSecrets_; // user names and passwords of the addresses opened

    Micros position_{0};
    Micros duration_{0};
    bool completed_ = false;
    bool started_ = false;
    TrackLists tracks_ = TrackLists::empty();
    QString selectedAudio_ = QStringLiteral("auto");
    QString selectedSub_ = QStringLiteral("auto");

    bool paused_ = true;
    double volume_ = 100;
    bool buffering_ = false;
    bool playing_ = false;
    bool coreIdle_ = true;
    double cached_ = 0;
    QString subText_;
    QString secondarySubText_;
    int openCount_ = 0;
};

#include "mpv_engine.h"

#include "engine_options.h"
#include "mpv_names.h"
#include "post_relay.h"

#include <QPromise>

#include <mpv/client.h>

#include <cmath>
#include <cstring>

namespace {

MpvEngine::Micros toMicros(double seconds)
{
    // Truncated towards zero: the reports count whole microseconds.
    return MpvEngine::Micros(qint64(std::trunc(seconds * 1e6)));
}

QByteArray secondsText(MpvEngine::Micros value)
{
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(value).count();
    return QByteArray::number(double(millis) / 1000.0, 'f', 4);
}

template<class T>
std::shared_ptr<QPromise<T>> startedPromise()
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    return promise;
}

} // namespace

MpvEngine::MpvEngine(qint64 bufferBytes, QObject *parent) : QObject(parent)
{
    mpv_handle *raw = mpv_create();
    if (!raw)
        return;
    // Video is switched on by the view once it can show it.
    mpv_set_option_string(raw, mpvname::vid, "no");
    for (const auto &[name, value] : engineOptions(bufferBytes))
        mpv_set_option_string(raw, name.constData(), value.constData());
    for (const auto &[name, value] : EngineTuning::current().extraOptions)
        mpv_set_option_string(raw, name.constData(), value.constData());
    if (mpv_initialize(raw) < 0) {
        mpv_terminate_destroy(raw);
        return;
    }
    for (const auto &property : observedProperties())
        mpv_observe_property(raw, 0, property.name, mpv_format(property.format));
    mpv_request_log_messages(raw, mpvname::logLevel);

    handle_ = std::make_shared<MpvHandle>(raw);
    relay_ = PostRelay::create(this);
    mpv_set_wakeup_callback(raw, &MpvEngine::wakeup, relay_.get());
}

MpvEngine::~MpvEngine()
{
    if (relay_)
        relay_->clear();
    if (handle_)
        handOver();
    failPendingOptions();
}

void MpvEngine::wakeup(void *relay)
{
    // A libmpv thread: only ask the UI thread to read the events.
    static_cast<PostRelay *>(relay)->post([](QObject *target) { static_cast<MpvEngine *>(target)->drain(); });
}

// Operations ------------------------------------------------------------------------

QFuture<bool> MpvEngine::setOption(const QByteArray &name, const QByteArray &value)
{
    auto promise = startedPromise<bool>();
    QFuture<bool> future = promise->future();
    if (!handle_ || released_) {
        promise->addResult(false);
        promise->finish();
        return future;
    }
    optionWrites_.push_back({name, value, std::move(promise)});
    flushOptions();
    return future;
}

void MpvEngine::flushOptions()
{
    if (!idleSeen_ || !handle_)
        return;
    while (!optionWrites_.empty()) {
        OptionWrite write = std::move(optionWrites_.front());
        optionWrites_.pop_front();
        const quint64 id = issue(Step{false, {write.name, write.value}});
        optionReplies_.insert(id, std::move(write.promise));
    }
}

QFuture<void> MpvEngine::open(const QString &url)
{
    const QByteArray address = url.toUtf8();
    Operation operation;
    // The address becomes the only playlist entry and plays from its start.
    operation.steps = {
        {true, {mpvname::cmdStop}},
        {true, {mpvname::cmdPlaylistClear}},
        {true, {mpvname::cmdPlaylistPlayIndex, "none"}},
        {false, {mpvname::pause, "yes"}},
        {true, {mpvname::cmdLoadfile, address, "append"}},
        {false, {mpvname::pause, "no"}},
        {false, {mpvname::playlistPos, "0"}},
    };
    operation.onStart = [this] { resetForOpen(); };
    operation.onDone = [this] {
        ++openCount_;
        if (!released_)
            emit opened();
    };
    return enqueue(std::move(operation));
}

QFuture<void> MpvEngine::seek(Micros target)
{
    Operation operation;
    operation.steps = {{true, {mpvname::cmdSeek, secondsText(target), "absolute"}}};
    operation.onDone = [this] { publishCompleted(false); };
    return enqueue(std::move(operation));
}

QFuture<void> MpvEngine::selectAudio(const QString &id)
{
    selectedAudio_ = id;
    Operation operation;
    operation.steps = {{false, {mpvname::aid, id.toUtf8()}}};
    return enqueue(std::move(operation));
}

QFuture<void> MpvEngine::selectSubtitle(const QString &id)
{
    selectedSub_ = id;
    if (!subText_.isEmpty()) {
        subText_.clear();
        emit subTextChanged();
    }
    Operation operation;
    operation.steps = {{false, {mpvname::sid, id.toUtf8()}}};
    return enqueue(std::move(operation));
}

void MpvEngine::release()
{
    if (released_)
        return;
    released_ = true;
    failPendingOptions();
    Operation operation;
    operation.release = true;
    enqueue(std::move(operation));
}

void MpvEngine::failPendingOptions()
{
    // An awaited option write must always get its answer: a cancelled one has none.
    for (auto &write : optionWrites_) {
        write.promise->addResult(false);
        write.promise->finish();
    }
    optionWrites_.clear();
    for (auto &promise : optionReplies_) {
        promise->addResult(false);
        promise->finish();
    }
    optionReplies_.clear();
}

void MpvEngine::handOver()
{
    failPendingOptions();
    mpv_handle *raw = handle_->get();
    // Stop without reports: nothing reads this handle's events any more.
    mpv_set_wakeup_callback(raw, nullptr, nullptr);
    mpv_request_log_messages(raw, "no");
    const char *stop[] = {mpvname::cmdStop, nullptr};
    mpv_command_async(raw, 0, stop);
    HandleReaper::instance().keep(std::move(handle_), EngineTuning::current().releaseDelay);
    handle_.reset();
}

QFuture<void> MpvEngine::enqueue(Operation operation)
{
    operation.promise = startedPromise<void>();
    QFuture<void> future = operation.promise->future();
    if (!handle_) {
        operation.promise->finish();
        return future;
    }
    operations_.push_back(std::move(operation));
    pump();
    return future;
}

void MpvEngine::pump()
{
    if (running_ || !ready() || operations_.empty() || !handle_)
        return;
    Operation &operation = operations_.front();
    if (operation.release) {
        handOver();
        operation.promise->finish();
        operations_.clear(); // nothing can follow a release
        return;
    }
    running_ = true;
    stepIndex_ = 0;
    if (operation.onStart)
        operation.onStart();
    runStep();
}

void MpvEngine::runStep()
{
    Operation &operation = operations_.front();
    if (stepIndex_ >= operation.steps.size()) {
        finishOperation();
        return;
    }
    waitingReply_ = issue(operation.steps[stepIndex_]);
}

void MpvEngine::finishOperation()
{
    Operation operation = std::move(operations_.front());
    operations_.pop_front();
    running_ = false;
    waitingReply_ = 0;
    if (operation.onDone)
        operation.onDone();
    operation.promise->finish();
    pump();
}

quint64 MpvEngine::issue(const Step &step)
{
    const quint64 id = nextReply_++;
    mpv_handle *raw = handle_->get();
    if (step.command) {
        QList<const char *> args;
        for (const QByteArray &arg : step.args)
            args.append(arg.constData());
        args.append(nullptr);
        if (mpv_command_async(raw, id, args.data()) < 0)
            QMetaObject::invokeMethod(this, [this, id] { onReply(id, -1); }, Qt::QueuedConnection);
    } else {
        QByteArray value = step.args[1];
        char *text = value.data();
        if (mpv_set_property_async(raw, id, step.args[0].constData(), MPV_FORMAT_STRING, &text) < 0)
            QMetaObject::invokeMethod(this, [this, id] { onReply(id, -1); }, Qt::QueuedConnection);
    }
    return id;
}

void MpvEngine::onReply(quint64 id, int status)
{
    if (auto promise = optionReplies_.take(id)) {
        promise->addResult(status >= 0);
        promise->finish();
        return;
    }
    if (!running_ || id != waitingReply_)
        return;
    // A failed step does not stop the operation: the rest still runs, in order.
    ++stepIndex_;
    runStep();
}

// View binding and direct controls ---------------------------------------------------

void MpvEngine::bindView()
{
    viewPending_ = true;
    setOption(mpvname::vo, "libmpv");
    setOption(mpvname::hwdec, "auto");
    setOption(mpvname::vid, "auto");
}

void MpvEngine::viewReady()
{
    if (!viewPending_)
        return;
    viewPending_ = false;
    pump();
}

void MpvEngine::setPaused(bool paused)
{
    if (!handle_)
        return;
    int flag = paused ? 1 : 0;
    mpv_set_property_async(handle_->get(), 0, mpvname::pause, MPV_FORMAT_FLAG, &flag);
}

void MpvEngine::setVolume(double volume)
{
    if (!handle_)
        return;
    double value = std::clamp(volume, 0.0, 100.0);
    mpv_set_property_async(handle_->get(), 0, mpvname::volume, MPV_FORMAT_DOUBLE, &value);
}

void MpvEngine::seekTo(double seconds)
{
    seek(toMicros(seconds));
}

// Events ------------------------------------------------------------------------------

void MpvEngine::drain()
{
    while (handle_) {
        mpv_event *event = mpv_wait_event(handle_->get(), 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            return;
        handle(*event);
    }
}

void MpvEngine::handle(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_SET_PROPERTY_REPLY:
        if (event.reply_userdata != 0)
            onReply(event.reply_userdata, event.error);
        break;
    case MPV_EVENT_START_FILE:
        awaitingStart_ = false;
        publishCompleted(false);
        break;
    case MPV_EVENT_FILE_LOADED:
        // A reopened file may have the same duration and tracks as the one before; the
        // engine would not report them again, but the new item needs them.
        refreshLoaded();
        break;
    case MPV_EVENT_PROPERTY_CHANGE:
        onProperty(*static_cast<const mpv_event_property *>(event.data));
        break;
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *message = static_cast<const mpv_event_log_message *>(event.data);
        if (message->log_level > MPV_LOG_LEVEL_ERROR || released_)
            break;
        const QByteArray prefix(message->prefix);
        const QByteArray text(message->text);
        if (isStreamError(prefix, text)) {
            const QString trimmed = QString::fromUtf8(text).trimmed();
            emit error(trimmed);
        }
        break;
    }
    default:
        break;
    }
}

void MpvEngine::onProperty(const mpv_event_property &property)
{
    const char *name = property.name;
    const bool has = property.format != MPV_FORMAT_NONE && property.data;
    auto flag = [&] { return has && property.format == MPV_FORMAT_FLAG && *static_cast<int *>(property.data); };
    auto number = [&] {
        return has && property.format == MPV_FORMAT_DOUBLE ? *static_cast<double *>(property.data) : 0.0;
    };
    auto text = [&] {
        return has && property.format == MPV_FORMAT_STRING ? QString::fromUtf8(*static_cast<char **>(property.data))
                                                           : QString();
    };

    if (std::strcmp(name, mpvname::idleActive) == 0) {
        if (flag() && !idleSeen_) {
            idleSeen_ = true;
            flushOptions();
            pump();
        }
    } else if (std::strcmp(name, mpvname::timePos) == 0) {
        if (!awaitingStart_)
            publishPosition(toMicros(number()));
    } else if (std::strcmp(name, mpvname::duration) == 0) {
        if (!awaitingStart_)
            publishDuration(toMicros(number()));
    } else if (std::strcmp(name, mpvname::eofReached) == 0) {
        if (flag() && everOpened_ && !awaitingStart_) {
            // The engine stays on the last frame; its tracks are no longer selectable.
            selectedAudio_ = selectedSub_ = QStringLiteral("auto");
            publishTracks(TrackLists::empty());
            publishCompleted(true);
        }
    } else if (std::strcmp(name, mpvname::trackList) == 0) {
        if (!awaitingStart_)
            publishTracks(has && property.format == MPV_FORMAT_NODE
                              ? tracksFromNode(*static_cast<mpv_node *>(property.data))
                              : TrackLists::empty());
    } else if (std::strcmp(name, mpvname::pause) == 0) {
        if (paused_ != flag()) {
            paused_ = flag();
            emit pausedChanged();
        }
    } else if (std::strcmp(name, mpvname::coreIdle) == 0) {
        const bool playing = has && !flag();
        if (playing_ != playing) {
            playing_ = playing;
            emit playingChanged();
        }
    } else if (std::strcmp(name, mpvname::pausedForCache) == 0) {
        if (buffering_ != flag()) {
            buffering_ = flag();
            emit bufferingChanged();
        }
    } else if (std::strcmp(name, mpvname::volume) == 0) {
        if (has && volume_ != number()) {
            volume_ = number();
            emit volumeChanged();
        }
    } else if (std::strcmp(name, mpvname::demuxerCacheTime) == 0) {
        if (cached_ != number()) {
            cached_ = number();
            emit cachedSecondsChanged();
        }
    } else if (std::strcmp(name, mpvname::subText) == 0) {
        if (subText_ != text()) {
            subText_ = text();
            emit subTextChanged();
        }
    } else if (std::strcmp(name, mpvname::secondarySubText) == 0) {
        if (secondarySubText_ != text()) {
            secondarySubText_ = text();
            emit secondarySubTextChanged();
        }
    }
}

void MpvEngine::refreshLoaded()
{
    if (awaitingStart_ || !handle_)
        return;
    double seconds = 0;
    if (mpv_get_property(handle_->get(), mpvname::duration, MPV_FORMAT_DOUBLE, &seconds) >= 0)
        publishDuration(toMicros(seconds));
    mpv_node list;
    if (mpv_get_property(handle_->get(), mpvname::trackList, MPV_FORMAT_NODE, &list) >= 0) {
        publishTracks(tracksFromNode(list));
        mpv_free_node_contents(&list);
    }
}

// Reports -----------------------------------------------------------------------------

void MpvEngine::resetForOpen()
{
    everOpened_ = true;
    awaitingStart_ = true;
    selectedAudio_ = selectedSub_ = QStringLiteral("auto");
    publishPosition(Micros(0));
    publishDuration(Micros(0));
    publishCompleted(false);
    publishTracks(TrackLists::empty());
}

void MpvEngine::publishPosition(Micros value)
{
    if (value == position_)
        return;
    position_ = value;
    if (!released_)
        emit position(value);
}

void MpvEngine::publishDuration(Micros value)
{
    if (value == duration_)
        return;
    duration_ = value;
    if (!released_)
        emit duration(value);
}

void MpvEngine::publishCompleted(bool value)
{
    if (value == completed_)
        return;
    completed_ = value;
    if (!released_)
        emit completed(value);
}

void MpvEngine::publishTracks(const TrackLists &lists)
{
    if (lists == tracks_)
        return;
    tracks_ = lists;
    if (!released_)
        emit tracks(lists);
}

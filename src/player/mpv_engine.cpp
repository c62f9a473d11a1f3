/*
 * Drives one libmpv handle and turns its events into Qt signals. Opens, seeks, track choices and
 * the release are operations in a queue: one runs at a time, and each of its steps is sent only
 * after the reply to the step before. Option writes bypass that queue and are matched to their
 * replies by id, while pause and volume are sent without tracking. libmpv signals new events from
 * its own thread; a relay posts to the UI thread, where drain reads them and handle passes them
 * on. Property changes update cached fields, and a signal follows only when the value differs.
 * Without a handle the calls still answer but do nothing.
 */
#include "mpv_engine.h"

#include "engine_options.h"
#include "mpv_library.h"
#include "mpv_names.h"
#include "post_relay.h"

#include "core/logging.h"

#include <QPromise>

#include <cmath>

namespace {

MpvEngine::Micros toMicros(double seconds)
{
    // Truncated towards zero: the reports count whole microseconds.
    return MpvEngine::Micros(qint64(std::trunc(seconds * 1e6)));
}

// The seek argument, cut to whole milliseconds: 12'345'678 µs becomes 12345 ms and then "12.3450".
QByteArray secondsText(MpvEngine::Micros value)
{
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(value).count();
    return QByteArray::number(double(millis) / 1000.0, 'f', 4);
}

void logOptionFailure(const QByteArray &name, const QByteArray &value, int code)
{
    // Options a newer libmpv knows are expected to be missing from an older one.
    if (code == MPV_ERROR_OPTION_NOT_FOUND) {
        qCInfo(lcPlayer).noquote() << "mpv option" << name << "is not known to this libmpv";
        return;
    }
    qCWarning(lcPlayer).noquote() << "mpv option" << name << "=" << logsafe::redacted(QString::fromUtf8(value))
                                  << "not taken:" << mpv().error_string(code);
}

// A refused option is logged and skipped; the engine still starts with the remaining ones.
void setStartOption(mpv_handle *raw, const QByteArray &name, const QByteArray &value)
{
    const int result = mpv().set_option_string(raw, name.constData(), value.constData());
    if (result < 0)
        logOptionFailure(name, value, result);
}

// The value of a property change in the format it was observed in; anything else
// (or no value at all) reads as false, 0 or empty.
bool hasValue(const mpv_event_property &property)
{
    return property.format != MPV_FORMAT_NONE && property.data;
}

bool flagOf(const mpv_event_property &property)
{
    // libmpv passes a flag as an int, not as a bool.
    return hasValue(property) && property.format == MPV_FORMAT_FLAG && *static_cast<int *>(property.data);
}

double numberOf(const mpv_event_property &property)
{
    return hasValue(property) && property.format == MPV_FORMAT_DOUBLE ? *static_cast<double *>(property.data) : 0.0;
}

QString textOf(const mpv_event_property &property)
{
    // The data pointer leads to the value, and the value is itself a char pointer, hence the
    // double indirection.
    return hasValue(property) && property.format == MPV_FORMAT_STRING
        ? QString::fromUtf8(*static_cast<char **>(property.data))
        : QString();
}

// QPromise cannot be copied, while the records that carry one are, as in onReply; the shared
// pointer allows that.
template<class T>
std::shared_ptr<QPromise<T>> startedPromise()
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    return promise;
}

} // namespace

// Every early return leaves handle_ empty, and the other methods take that as the mark of an
// engine that cannot play. Options are set before initialize, because some take effect only at
// start-up.
MpvEngine::MpvEngine(qint64 bufferBytes, QObject *parent) : QObject(parent)
{
    // The first engine loads libmpv; why it could not be is logged once, by the loader.
    if (!mpv().loaded) {
        qCCritical(lcPlayer) << "libmpv is not loaded: this player cannot play";
        return;
    }
    mpv_handle *raw = mpv().create();
    if (!raw) {
        qCCritical(lcPlayer) << "libmpv could not be created";
        return;
    }
    // Video is switched on by the view once it can show it.
    setStartOption(raw, mpvname::vid, "no");
    for (const auto &[name, value] : engineOptions(bufferBytes, playerCacheFolder()))
        setStartOption(raw, name, value);
    // Set last, so an extra option replaces a product option of the same name.
    for (const auto &[name, value] : EngineTuning::current().extraOptions)
        setStartOption(raw, name, value);
    if (const int result = mpv().initialize(raw); result < 0) {
        qCCritical(lcPlayer) << "libmpv did not start:" << mpv().error_string(result);
        // No MpvHandle owns the raw handle yet, so it has to be destroyed here.
        mpv().terminate_destroy(raw);
        return;
    }
    // Each property is observed under its place in the table, which dispatches its changes.
    const QList<ObservedProperty> &properties = observedProperties();
    // Ids start at 1, as onProperty treats 0 as no property: the first entry of the table gets id
    // 1 and is found again at index 0.
    for (qsizetype i = 0; i < properties.size(); ++i)
        mpv().observe_property(raw, quint64(i + 1), properties[i].name, mpv_format(properties[i].format));
    mpv().request_log_messages(raw, mpvname::logLevel);

    handle_ = std::make_shared<MpvHandle>(raw);
    relay_ = PostRelay::create(this);
    // Registered last, when handle_ and relay_ are both in place. libmpv keeps only the raw relay
    // pointer, so relay_ must live until handOver removes the callback.
    mpv().set_wakeup_callback(raw, &MpvEngine::wakeup, relay_.get());
}

bool MpvEngine::libraryLoaded()
{
    return mpv().loaded;
}

// The relay is cleared first, so that wakeups from libmpv's thread stop being directed at an
// object under destruction. It stays allocated as a member while handOver unregisters the callback
// that points to it. After a release handle_ is already empty and that part is skipped.
MpvEngine::~MpvEngine()
{
    if (relay_)
        relay_->clear();
    if (handle_)
        handOver();
    failPendingOptions();
}

// The context is the relay, not the engine, because this can run while the engine is being
// destroyed. libmpv forbids calls into its API from this callback, so the events are not read
// here.
void MpvEngine::wakeup(void *relay)
{
    // A libmpv thread: only ask the UI thread to read the events.
    static_cast<PostRelay *>(relay)->post([](QObject *target) { static_cast<MpvEngine *>(target)->drain(); });
}

// Operations ------------------------------------------------------------------------

QFuture<bool> MpvEngine::setOption(const QByteArray &name, const QByteArray &value)
{
    // The future answers in every case: false at once without a handle or after release, otherwise
    // whether libmpv accepted the write.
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

// Writes made before libmpv first reports itself idle stay queued here; onIdleActive calls this
// again to send them in their original order.
void MpvEngine::flushOptions()
{
    if (!idleSeen_ || !handle_)
        return;
    while (!optionWrites_.empty()) {
        OptionWrite write = std::move(optionWrites_.front());
        optionWrites_.pop_front();
        // The id can be stored after sending: replies are read by drain on this same thread, and a
        // failed send reports through a queued call, so neither can arrive in between.
        const quint64 id = issue(Step{false, {write.name, write.value}});
        optionReplies_.insert(id, std::move(write));
    }
}

QFuture<void> MpvEngine::open(const QString &url)
{
    return open_(url, false);
}

QFuture<void> MpvEngine::openFile(const QString &path)
{
    return open_(path, true);
}

QFuture<bool> MpvEngine::setRecordFile(const QString &path)
{
    return setOption(mpvname::streamRecord, path.toUtf8());
}

QFuture<void> MpvEngine::open_(const QString &url, bool localFile)
{
    // mpv's own lines may name the address, or parts of it, in any form.
    logSecrets_.append(logsafe::secretsIn(url));
    // Secrets of earlier addresses are kept, since a late log line may still name a stream opened
    // before this one.
    logSecrets_.removeDuplicates();
    // True for whatever may be loaded: openFile vouches for its path, so only addresses given to
    // open are tested.
    const bool network = localFile || isNetworkAddress(url);
    Operation operation;
    // A network address becomes the only playlist entry and plays from its start. Any
    // other, such as a local path in a server's list, would read this machine's files:
    // what played stops, and the open fails as one of an unreachable stream does.
    operation.steps = {
        {true, {mpvname::cmdStop}},
        {true, {mpvname::cmdPlaylistClear}},
    };
    // The playlist is empty by now, so the appended entry has index 0. Appending alone does not
    // start it; the write of playlist-pos does, after pause has been lifted, so an open always
    // ends up unpaused.
    if (network) {
        operation.steps += {
            {true, {mpvname::cmdPlaylistPlayIndex, "none"}},
            {false, {mpvname::pause, "yes"}},
            {true, {mpvname::cmdLoadfile, url.toUtf8(), "append"}},
            {false, {mpvname::pause, "no"}},
            {false, {mpvname::playlistPos, "0"}},
        };
    }
    // Runs when the operation reaches the front of the queue, not when open is called, so
    // operations queued earlier still work on the old item's state.
    operation.onStart = [this] { resetForOpen(); };
    // Runs once each step has been answered, even with an error. So opened() says that the
    // commands went through, not that the stream plays; started() reports that.
    operation.onDone = [this, network, url] {
        ++openCount_;
        QString refusal;
        if (!network) {
            refusal = "Refused to open " + forLog(url.toUtf8()) + ": not a network stream";
            qCWarning(lcPlayer).noquote() << refusal;
        }
        if (!released_) {
            emit opened();
            if (!refusal.isEmpty())
                emit error(refusal);
        }
    };
    return enqueue(std::move(operation));
}

QFuture<void> MpvEngine::seek(Micros target)
{
    Operation operation;
    operation.steps = {{true, {mpvname::cmdSeek, secondsText(target), "absolute"}}};
    // A seek leaves the end of the file, and onEofReached never clears the completed state itself.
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
    // The old track's line is removed at once; otherwise it would stay on screen until libmpv
    // reports the next text.
    if (!subText_.isEmpty()) {
        subText_.clear();
        emit subTextChanged();
    }
    Operation operation;
    operation.steps = {{false, {mpvname::sid, id.toUtf8()}}};
    return enqueue(std::move(operation));
}

// Release takes its place in the queue, so operations ahead of it still run. The flag takes effect
// at once: later option writes are refused, and position, duration, completion, track and error
// reports fall silent.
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
    for (auto &write : optionReplies_) {
        write.promise->addResult(false);
        write.promise->finish();
    }
    // A reply that still arrives for one of these ids finds no entry here; ids are not reused, so
    // onReply drops it.
    optionReplies_.clear();
}

// Gives the handle away without waiting for libmpv to wind down. Pending option writes are
// answered first because their replies will not be read. Afterwards handle_ is empty, which ends
// the loop in drain and turns later calls into no-ops.
void MpvEngine::handOver()
{
    failPendingOptions();
    mpv_handle *raw = handle_->get();
    // Stop without reports: nothing reads this handle's events any more.
    mpv().set_wakeup_callback(raw, nullptr, nullptr);
    mpv().request_log_messages(raw, "no");
    const char *stop[] = {mpvname::cmdStop, nullptr};
    mpv().command_async(raw, 0, stop);
    // The reaper holds this reference for the delay; another owner, such as the renderer, can keep
    // the handle alive longer.
    HandleReaper::instance().keep(std::move(handle_), EngineTuning::current().releaseDelay);
    handle_.reset();
}

QFuture<void> MpvEngine::enqueue(Operation operation)
{
    operation.promise = startedPromise<void>();
    QFuture<void> future = operation.promise->future();
    // Without a handle the future finishes at once, and neither the steps nor onStart and onDone
    // run.
    if (!handle_) {
        operation.promise->finish();
        return future;
    }
    operations_.push_back(std::move(operation));
    pump();
    return future;
}

// Starts the next operation if nothing stands in the way. It is called after each enqueue and
// finished operation, and when the view becomes ready or libmpv first turns idle, since those
// events lift the conditions tested here.
void MpvEngine::pump()
{
    if (running_ || !ready() || operations_.empty() || !handle_)
        return;
    Operation &operation = operations_.front();
    if (operation.release) {
        handOver();
        operation.promise->finish();
        // Operations queued behind the release lose their unfinished promises here, and a QPromise
        // destroyed that way cancels its future.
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
    // The operation now rests until onReply sees this id.
    waitingReply_ = issue(operation.steps[stepIndex_]);
}

void MpvEngine::finishOperation()
{
    // The operation is taken out and the running state cleared before onDone, because a slot on
    // its signals may call open or seek, which enqueue and pump at once. With the old state in
    // place that nested pump would do nothing and the front entry would still be this one.
    Operation operation = std::move(operations_.front());
    operations_.pop_front();
    running_ = false;
    waitingReply_ = 0;
    if (operation.onDone)
        operation.onDone();
    operation.promise->finish();
    // Returns at once if such a nested call has already started the next operation.
    pump();
}

// Sends one step and returns the id its reply will carry. A command step holds the command and its
// arguments; any other step holds a property name and its value. libmpv copies both before the
// call returns, so the local buffers may go.
quint64 MpvEngine::issue(const Step &step)
{
    const quint64 id = nextReply_++;
    mpv_handle *raw = handle_->get();
    if (step.command) {
        QList<const char *> args;
        for (const QByteArray &arg : step.args)
            args.append(arg.constData());
        // libmpv finds the end of the argument list by this null pointer.
        args.append(nullptr);
        // A refused call produces no reply event, so one is made up; without it the queue would
        // wait forever. It is queued rather than direct because the caller has not stored the id
        // yet.
        if (mpv().command_async(raw, id, args.data()) < 0)
            QMetaObject::invokeMethod(this, [this, id] { onReply(id, -1); }, Qt::QueuedConnection);
    } else {
        QByteArray value = step.args[1];
        char *text = value.data();
        if (mpv().set_property_async(raw, id, step.args[0].constData(), MPV_FORMAT_STRING, &text) < 0)
            QMetaObject::invokeMethod(this, [this, id] { onReply(id, -1); }, Qt::QueuedConnection);
    }
    return id;
}

// Replies to option writes are looked up first; what remains can only matter if it answers the
// current step of the running operation.
void MpvEngine::onReply(quint64 id, int status)
{
    if (const auto pending = optionReplies_.constFind(id); pending != optionReplies_.cend()) {
        // Copied and erased before the promise finishes, since a continuation may call setOption
        // and change the map.
        const OptionWrite write = *pending;
        optionReplies_.erase(pending);
        if (status < 0)
            logOptionFailure(write.name, write.value, status);
        write.promise->addResult(status >= 0);
        write.promise->finish();
        return;
    }
    if (!running_ || id != waitingReply_)
        return;
    if (status < 0) {
        const Step &step = operations_.front().steps[stepIndex_];
        qCWarning(lcPlayer).noquote() << (step.command ? "mpv command" : "mpv property write")
                                      << forLog(step.args.join(' ')) << "failed:" << mpv().error_string(status);
    }
    // A failed step does not stop the operation: the rest still runs, in order.
    ++stepIndex_;
    runStep();
}

// View binding and direct controls ---------------------------------------------------

void MpvEngine::bindView()
{
    // Set before the writes, and cleared by viewReady, which then pumps the queue. The writes do
    // not pass through that queue, so they can go out while the view is still pending. Video is
    // enabled last, after the output that replaces the initial "null" has been chosen.
    viewPending_ = true;
    setOption(mpvname::vo, "libmpv");
    setOption(mpvname::hwdec, "auto");
    setOption(mpvname::vid, "auto");
}

void MpvEngine::viewReady()
{
    // A second call, or one without a preceding bindView, changes nothing.
    if (!viewPending_)
        return;
    viewPending_ = false;
    pump();
}

// Goes straight to libmpv, ahead of queued operations. The cached paused state does not change
// here but in onPause, when libmpv reports the new value.
void MpvEngine::setPaused(bool paused)
{
    if (!handle_)
        return;
    int flag = paused ? 1 : 0;
    // Reply id 0 means that nobody waits for the answer; handle skips such replies.
    mpv().set_property_async(handle_->get(), 0, mpvname::pause, MPV_FORMAT_FLAG, &flag);
}

void MpvEngine::setVolume(double volume)
{
    if (!handle_)
        return;
    // Out-of-range values are limited, not refused: 130 is sent as 100.
    double value = std::clamp(volume, 0.0, 100.0);
    mpv().set_property_async(handle_->get(), 0, mpvname::volume, MPV_FORMAT_DOUBLE, &value);
}

void MpvEngine::seekTo(double seconds)
{
    seek(toMicros(seconds));
}

// Events ------------------------------------------------------------------------------

void MpvEngine::drain()
{
    // The handle is tested again after each event, because a reply may finish the last operation
    // before a release, and the release then gives the handle away in the middle of this loop.
    while (handle_) {
        // A timeout of 0 returns at once with an empty event when none is left, so the UI thread
        // never waits. The event is valid only until the next call, hence it is handled right
        // away.
        mpv_event *event = mpv().wait_event(handle_->get(), 0);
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
        // From here on, property changes belong to the new file and are let through again.
        awaitingStart_ = false;
        publishCompleted(false);
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        // The first frames after a load (and after every seek): a load that fails never
        // gets here.
        if (!started_ && everOpened_ && !awaitingStart_) {
            // Limits started() to once per open; later restarts come from seeks.
            started_ = true;
            if (!released_)
                emit started();
        }
        break;
    case MPV_EVENT_FILE_LOADED:
        // A reopened file may have the same duration and tracks as the one before; the
        // engine would not report them again, but the new item needs them.
        refreshLoaded();
        break;
    case MPV_EVENT_PROPERTY_CHANGE:
        onProperty(event.reply_userdata, *static_cast<const mpv_event_property *>(event.data));
        break;
    case MPV_EVENT_LOG_MESSAGE:
        onLogMessage(event);
        break;
    default:
        break;
    }
}

void MpvEngine::onLogMessage(const mpv_event &event)
{
    const auto *message = static_cast<const mpv_event_log_message *>(event.data);
    // libmpv's levels grow with verbosity, so a larger number is less severe than an error.
    if (message->log_level > MPV_LOG_LEVEL_ERROR)
        return;
    const QByteArray prefix(message->prefix);
    const QByteArray text(message->text);
    // Quiet mode only keeps the line out of the log; the signals below are still sent.
    if (!quiet_)
        qCWarning(lcPlayer).noquote() << "mpv [" + QString::fromUtf8(prefix) + "]" << forLog(text);
    if (released_)
        return;
    // A recording failure has its own signal, so that it is not mistaken for a broken stream.
    if (prefix == "recorder")
        emit recordError(forLog(text));
    else if (isStreamError(prefix, text))
        emit error(forLog(text));
}

// Used for log lines and for the texts of the error signals, so addresses are redacted in both.
QString MpvEngine::forLog(const QByteArray &text) const
{
    return logsafe::redacted(QString::fromUtf8(text).trimmed(), logSecrets_);
}

void MpvEngine::onProperty(quint64 id, const mpv_event_property &property)
{
    const QList<ObservedProperty> &properties = observedProperties();
    // Ids outside 1 to the table's size match no entry and must not be used as an index.
    if (id == 0 || id > quint64(properties.size()))
        return;
    if (const PropertyHandler handler = properties[qsizetype(id - 1)].handler)
        (this->*handler)(property);
}

void MpvEngine::onIdleActive(const mpv_event_property &property)
{
    // Only the first idle report counts: libmpv becomes idle again after later stops. Options are
    // flushed before the queue is pumped, so those set early reach libmpv ahead of the first open.
    if (flagOf(property) && !idleSeen_) {
        idleSeen_ = true;
        flushOptions();
        pump();
    }
}

void MpvEngine::onTimePos(const mpv_event_property &property)
{
    // Between an open and its start event, values may still come from the previous file and would
    // overwrite the zeros set by resetForOpen.
    if (!awaitingStart_)
        publishPosition(toMicros(numberOf(property)));
}

void MpvEngine::onDuration(const mpv_event_property &property)
{
    if (!awaitingStart_)
        publishDuration(toMicros(numberOf(property)));
}

void MpvEngine::onEofReached(const mpv_event_property &property)
{
    // Only the change to true matters here. The completed state is cleared by a finished seek, a
    // file start or a new open.
    if (flagOf(property) && everOpened_ && !awaitingStart_) {
        // The engine stays on the last frame; its tracks are no longer selectable.
        selectedAudio_ = selectedSub_ = QStringLiteral("auto");
        publishTracks(TrackLists::empty());
        publishCompleted(true);
    }
}

void MpvEngine::onTrackList(const mpv_event_property &property)
{
    // The node belongs to the event and is not freed here, unlike the one fetched in
    // refreshLoaded.
    if (!awaitingStart_)
        publishTracks(hasValue(property) && property.format == MPV_FORMAT_NODE
                          ? tracksFromNode(*static_cast<mpv_node *>(property.data))
                          : TrackLists::empty());
}

void MpvEngine::onPause(const mpv_event_property &property)
{
    if (paused_ != flagOf(property)) {
        paused_ = flagOf(property);
        emit pausedChanged();
    }
}

void MpvEngine::onCoreIdle(const mpv_event_property &property)
{
    // The value must be present: flagOf reads a missing one as false, and its negation would then
    // claim that playback runs.
    const bool playing = hasValue(property) && !flagOf(property);
    if (playing_ != playing) {
        playing_ = playing;
        emit playingChanged();
    }
}

void MpvEngine::onPausedForCache(const mpv_event_property &property)
{
    if (buffering_ != flagOf(property)) {
        buffering_ = flagOf(property);
        emit bufferingChanged();
    }
}

void MpvEngine::onVolume(const mpv_event_property &property)
{
    // A missing value keeps the last known volume instead of reporting 0.
    if (hasValue(property) && volume_ != numberOf(property)) {
        volume_ = numberOf(property);
        emit volumeChanged();
    }
}

void MpvEngine::onDemuxerCacheTime(const mpv_event_property &property)
{
    // Here a missing value does count, as 0: nothing is cached.
    if (cached_ != numberOf(property)) {
        cached_ = numberOf(property);
        emit cachedSecondsChanged();
    }
}

void MpvEngine::onSubText(const mpv_event_property &property)
{
    if (subText_ != textOf(property)) {
        subText_ = textOf(property);
        emit subTextChanged();
    }
}

void MpvEngine::onSecondarySubText(const mpv_event_property &property)
{
    if (secondarySubText_ != textOf(property)) {
        secondarySubText_ = textOf(property);
        emit secondarySubTextChanged();
    }
}

// Asks libmpv directly rather than waiting for a change event. Values that are already known are
// dropped by the publish methods, so calling this after each load sends no duplicate signals.
void MpvEngine::refreshLoaded()
{
    if (awaitingStart_ || !handle_)
        return;
    double seconds = 0;
    if (mpv().get_property(handle_->get(), mpvname::duration, MPV_FORMAT_DOUBLE, &seconds) >= 0)
        publishDuration(toMicros(seconds));
    mpv_node list;
    if (mpv().get_property(handle_->get(), mpvname::trackList, MPV_FORMAT_NODE, &list) >= 0) {
        publishTracks(tracksFromNode(list));
        // libmpv allocated the contents of this node, so they are freed once the tracks have been
        // read; after a failed call there is nothing to free.
        mpv().free_node_contents(&list);
    }
}

// Reports -----------------------------------------------------------------------------

void MpvEngine::resetForOpen()
{
    // Stays true for the rest of the engine's life; until then neither started() nor the end of a
    // file is reported.
    everOpened_ = true;
    // Set before the signals below go out, so that values of the old file are already shut out
    // when slots react to them.
    awaitingStart_ = true;
    started_ = false;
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
    // Stored before the signal, so a slot that reads the engine sees the new value. It is stored
    // after a release as well, only without a signal.
    position_ = value;
    if (!released_)
        emit positionChanged(value);
}

void MpvEngine::publishDuration(Micros value)
{
    if (value == duration_)
        return;
    duration_ = value;
    if (!released_)
        emit durationChanged(value);
}

void MpvEngine::publishCompleted(bool value)
{
    if (value == completed_)
        return;
    completed_ = value;
    if (!released_)
        emit completedChanged(value);
}

void MpvEngine::publishTracks(const TrackLists &lists)
{
    // Compares whole lists, so a repeated report of the same tracks does not make the views
    // rebuild.
    if (lists == tracks_)
        return;
    tracks_ = lists;
    if (!released_)
        emit tracksChanged(lists);
}

#include "screens/player/player_controller.h"

#include "api/channel_guide.h"
#include "api/refusal.h"
#include "api/content_kind.h"
#include "core/logging.h"

#include "player/mpv_engine.h"
#include "player/engine_options.h"
#include "player/mpv_names.h"
#include "screens/favorite_flag.h"
#include "screens/history_kinds.h"
#include "screens/history_record.h"
#include "screens/player/channel_banner_state.h"
#include "screens/player/channel_number_entry.h"
#include "screens/player/live_timeshift.h"
#include "screens/player/mini_guide_list.h"
#include "screens/recordings/recorder.h"
#include "screens/player/player_controls.h"
#include "settings/app_settings.h"
#include "storage/storage.h"
#include "storage/watch_progress.h"
#include "player/track_prefs.h"

#include <QCoro/QCoroFuture>

using namespace std::chrono;

namespace {

const QString reconnectText = QStringLiteral("Bağlantı koptu, yeniden bağlanılıyor... (%1/3)");
const QString failedText = QStringLiteral("Yayın açılamadı veya bağlantı kesildi.");
const QString unavailableText = QStringLiteral("Yayın şu an açılamıyor");
const QString refusedText = QStringLiteral("Yayın açılamadı. %1");
const QString noLibraryText = QStringLiteral("Oynatıcı bileşeni (libmpv) yüklenemedi.");
const QString resumeText = QStringLiteral("Kaldığınız yerden devam ediliyor");
constexpr int maxRetries = 3;
// The last frames before the end: an end reached earlier is a connection that dropped.
constexpr std::chrono::seconds endSlack{3};

AppSettings &settings()
{
    return AppSettings::instance();
}

// What the continue row keeps of a movie or an episode; nothing of other items.
WatchSubject watchSubject(const PlayItem &item)
{
    const HistoryEntry &h = item.history;
    if (h.kind != contentKindName(ContentKind::Vod) && h.kind != QLatin1String(HistoryKind::episode))
        return {};
    return {h.kind, h.id, h.title, h.image, h.raw, item.place};
}

} // namespace

PlayerController::PlayerController(QList<PlayItem> items, int startIndex, bool live, IndexCallback onIndexChanged,
                                   ChannelGuide *guide, NextList nextList, QObject *parent)
    : ScreenController(parent)
    , items_(std::move(items))
    , startIndex_(startIndex)
    , live_(live)
    , onIndexChanged_(std::move(onIndexChanged))
    , nextList_(std::move(nextList))
    , guide_(guide)
    , index_(startIndex)
{
    setObjectName(QStringLiteral("playerController"));
    toastTimer_.setSingleShot(true);
    connect(&toastTimer_, &QTimer::timeout, this, [this] {
        toastText_.clear();
        emit toastChanged();
    });
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &PlayerController::retryNow);
    controls_ = new PlayerControls(this);
    upNext_ = new UpNext(this);
    upNext_->setCountdown(timings_.upNextSeconds, timings_.upNextTick);
    connect(upNext_, &UpNext::due, this, &PlayerController::goNext_);
    // Zapping shows the new channel's programmes.
    connect(this, &PlayerController::indexChanged, this, &PlayerController::guideTextChanged);
    if (guide_)
        connect(guide_, &ChannelGuide::revisionChanged, this, &PlayerController::guideTextChanged);

    QList<int> numbers;
    for (const PlayItem &entry : items_)
        numbers << entry.number;
    numberEntry_ = new ChannelNumberEntry(std::move(numbers), this);
    numberEntry_->setPause(timings_.numberPause);
    banner_ = new ChannelBannerState(this);
    channelList_ = new MiniGuideList(this);
    connect(numberEntry_, &ChannelNumberEntry::chosen, this, &PlayerController::zapTo_);
    connect(numberEntry_, &ChannelNumberEntry::unknown, this,
            [this](int number) { toast_(QStringLiteral("Kanal %1 yok").arg(number)); });
    connect(channelList_, &MiniGuideList::chosen, this, &PlayerController::zapTo_);
    connect(this, &PlayerController::indexChanged, this, [this] {
        numberEntry_->moved(index_);
        if (live_ && isShown())
            banner_->show();
    });
    if (live_) {
        connect(controls_, &PlayerControls::bannerRequested, banner_, &ChannelBannerState::show);
        // The list shows every channel's name; the banner would only cover it.
        connect(controls_, &PlayerControls::channelListRequested, banner_, &ChannelBannerState::hide);
        connect(controls_, &PlayerControls::channelListRequested, channelList_, &MiniGuideList::show);
    }
}

void PlayerController::setTimings(const Timings &timings)
{
    timings_ = timings;
    numberEntry_->setPause(timings_.numberPause);
    upNext_->setCountdown(timings_.upNextSeconds, timings_.upNextTick);
}

void PlayerController::zapTo_(int index)
{
    if (!isShown())
        return;
    if (index == index_)
        banner_->show();
    else
        openIndex_(index, true);
}

ChannelGuide *PlayerController::guide() const
{
    return guide_;
}

QString PlayerController::guideText() const
{
    const PlayItem *current = item();
    if (!live_ || !guide_ || !current || current->kind != contentKindName(ContentKind::Live))
        return {};
    return guide_->chipText(current->id);
}

PlayerController::~PlayerController()
{
    // Closing has to happen here: once the base destructor runs, this class's members are gone and
    // a virtual call no longer reaches its onClosed().
    close();
}

MpvEngine *PlayerController::player()
{
    if (!player_) {
        player_ = new MpvEngine(settings().bufferBytes(), this);
        timeshift_ = new LiveTimeshift(player_, this);
        recorder_ = new Recorder(player_, this);
        connect(recorder_, &Recorder::activeChanged, this, &PlayerController::recordingChanged);
        connect(recorder_, &Recorder::finished, this, [this](const QString &message) {
            if (!message.isEmpty())
                toast_(message);
        });
    }
    return player_;
}

LiveTimeshift *PlayerController::timeshift()
{
    player();
    return timeshift_;
}

Recorder *PlayerController::recorder()
{
    player();
    return recorder_;
}

void PlayerController::toggleRecording()
{
    const PlayItem *current = item();
    if (!isShown() || !live_ || !current)
        return;
    if (recorder()->active()) {
        recorder_->stop(QStringLiteral("Kayıt durduruldu."));
        return;
    }
    // The channel watched is recorded from its own stream: no second connection.
    QString programme;
    QDateTime end;
    if (guide_) {
        if (const auto onNow = guide_->nowNext(current->id)) {
            programme = onNow->now.title;
            end = onNow->now.end;
        }
    }
    if (recorder_->start(settings().recordingsFolder(), current->title, programme, end))
        toast_(end.isValid() ? QStringLiteral("Kayıt başladı (%1 bitişine kadar)").arg(viewerClock(end))
                             : QStringLiteral("Kayıt başladı"));
}

QFuture<void> PlayerController::openCurrent_(const QString &why)
{
    if (recorder_ && recorder_->active())
        recorder_->stop(why);
    if (timeshift_)
        timeshift_->reset();
    const PlayItem *current = item();
    if (!current)
        return {};
    return current->localFile ? player()->openFile(current->url) : player()->open(current->url);
}

void PlayerController::onOpened(QQuickItem *view)
{
    if (view)
        controls_->attach(view);
    MpvEngine *engine = player();
    subs_ = {
        connect(engine, &MpvEngine::error, this, &PlayerController::onError),
        connect(engine, &MpvEngine::started, this, &PlayerController::onStarted),
        connect(engine, &MpvEngine::positionChanged, this, &PlayerController::onPosition),
        connect(engine, &MpvEngine::completedChanged, this, &PlayerController::onCompleted),
        connect(engine, &MpvEngine::durationChanged, this, &PlayerController::onDuration),
        connect(engine, &MpvEngine::tracksChanged, this, &PlayerController::applyTrackPrefs_),
    };
    if (!live_) {
        saveTimer_ = new QTimer(this);
        connect(saveTimer_, &QTimer::timeout, this, [this] { savePosition_(false); });
        saveTimer_->start(timings_.saveInterval);
    }
    start_();
    emit shownChanged();
}

void PlayerController::onClosed()
{
    if (saveTimer_) {
        saveTimer_->stop();
        delete saveTimer_;
        saveTimer_ = nullptr;
    }
    if (hasOpened())
        savePosition_(false);
    for (const auto &sub : std::as_const(subs_))
        disconnect(sub);
    subs_.clear();
    toastTimer_.stop();
    upNext_->reset();
    banner_->hide();
    channelList_->close();
    retryTimer_.stop();
    controls_->close();
    // What was recorded stays: the file is closed before the engine goes.
    if (recorder_)
        recorder_->stop();
    if (player_)
        player_->release();
    emit shownChanged();
}

// The current item -----------------------------------------------------------------

const PlayItem *PlayerController::item() const
{
    // The pointer leads into items_ and holds as long as the list is not replaced; setItems()
    // refuses that once the screen has opened.
    return index_ >= 0 && index_ < items_.size() ? &items_[index_] : nullptr;
}

QString PlayerController::url() const
{
    const PlayItem *current = item();
    return current ? current->url : QString();
}

QString PlayerController::title() const
{
    const PlayItem *current = item();
    return current ? current->title : QString();
}

QString PlayerController::kind() const
{
    const PlayItem *current = item();
    return current ? current->kind : QString();
}

QStringList PlayerController::titles() const
{
    QStringList list;
    for (const PlayItem &entry : items_)
        list << entry.title;
    return list;
}

bool PlayerController::favorite() const
{
    return favorite_.isOn();
}

// Playing ---------------------------------------------------------------------------

QCoro::QmlTask PlayerController::openIndex(int index)
{
    return openIndex_(index, true);
}

QCoro::QmlTask PlayerController::toggleFavorite()
{
    return toggleFavorite_();
}

QCoro::Task<> PlayerController::start_()
{
    // Taken before the first wait, so each later step can tell whether the screen closed in
    // between.
    const StillShown shown(this);
    MpvEngine *engine = player();
    // Nothing will play or report an error; the user is told why once, here.
    if (!engine->isValid())
        toast_(MpvEngine::libraryLoaded() ? failedText : noLibraryText);
    // A failure is of no consequence: the item is opened all the same.
    if (co_await engine->setOption(mpvname::networkTimeout, "20")) {
        if (!shown)
            co_return;
        // Set only if the engine took the first option. FFmpeg can then bridge short breaks
        // itself, below this class, before an error reaches reconnectOrGiveUp().
        co_await engine->setOption(mpvname::streamLavfO, "reconnect=1,reconnect_streamed=1,reconnect_delay_max=5");
    }
    if (!shown)
        co_return;
    co_await openIndex_(startIndex_, false);
}

QCoro::Task<> PlayerController::openIndex_(int index, bool notify, bool saveLeft)
{
    if (index < 0 || index >= items_.size())
        co_return;
    if (notify && saveLeft)
        savePosition_(false);
    index_ = index;
    setRetries(0);
    resumed_ = false;
    prefsApplied_ = false;
    skipResume_ = !notify && items_[index].fromStart;
    forgetItem_();
    favorite_.setItem(parseContentKind(items_[index].kind), items_[index].id);
    emit indexChanged();
    emit favoriteChanged();
    // Told before the stream opens: a viewer who leaves while it is still opening comes
    // back to the channel they zapped to, not the one before.
    if (notify && onIndexChanged_)
        onIndexChanged_(index);
    co_await openCurrent_(QStringLiteral("Kanal değişti; kayıt durduruldu."));
}

void PlayerController::onError(const QString &message)
{
    if (!isShown() || message.isEmpty())
        return;
    // mpv tells a refused stream only as a failed load: its server, asked once, says why.
    if (!asked_ && !player()->startedNow() && isNetworkAddress(url())) {
        askWhyRefused_();
        return;
    }
    reconnectOrGiveUp();
}

QCoro::Task<> PlayerController::askWhyRefused_()
{
    asked_ = asking_ = true;
    const int opening = opening_;
    const StillShown shown(this);
    const QString address = url();
    const std::optional<QString> refused = co_await refusal::streamRefusal(address);
    if (!shown || opening != opening_)
        co_return;
    asking_ = false;
    // A server that refuses refuses again: no reconnects, not even for a channel.
    if (refused)
        giveUp_(refusedText.arg(*refused));
    else
        reconnectOrGiveUp();
}

void PlayerController::onStarted()
{
    if (!isShown())
        return;
    if (retrying_)
        qCInfo(lcPlayer) << "live stream plays again";
    setFailure_(QString()); // a reconnect that plays again
    const PlayItem *current = item();
    if (recorded_ || !current || current->history.kind.isEmpty())
        return;
    recorded_ = true;
    recordInHistory(prompts(), current->history);
}

void PlayerController::giveUp_(const QString &text)
{
    // A movie that played on after an error still shows its picture: a message is enough.
    if (!live_ && player()->startedNow()) {
        toast_(text);
        return;
    }
    setFailure_(text);
}

void PlayerController::setFailure_(const QString &text, bool retrying)
{
    if (failure_ == text && retrying_ == retrying)
        return;
    failure_ = text;
    retrying_ = retrying;
    if (retrying_)
        retryTimer_.start(timings_.retryInterval);
    else
        retryTimer_.stop();
    if (player_)
        player_->setQuiet(retrying_);
    if (!failure_.isEmpty() && !toastText_.isEmpty()) {
        // The lasting message says it all; a reconnect count under it would contradict it.
        toastTimer_.stop();
        toastText_.clear();
        emit toastChanged();
    }
    emit failureChanged();
}

void PlayerController::forgetItem_()
{
    ++opening_;
    recorded_ = asked_ = asking_ = false;
    upNext_->reset();
    followingList_.reset();
    askingNext_ = nothingFollows_ = false;
    setFailure_(QString());
}

void PlayerController::reconnectOrGiveUp()
{
    // While its server is asked, or once given up, the item's failure is already handled;
    // a quiet attempt that failed is followed by the next one a while later. An attempt
    // still under way is left to finish: a slow start is no failure.
    if (retrying_ && !retryTimer_.isActive())
        retryTimer_.start(timings_.retryInterval);
    if (asking_ || !failure_.isEmpty())
        return;
    if (!live_) {
        giveUp_(failedText);
        return;
    }
    if (retries_ >= maxRetries) {
        // A channel off the air for now comes back by itself: it is tried again quietly,
        // with no more messages, until it plays or the viewer moves on or leaves.
        qCWarning(lcPlayer) << "live stream unavailable; trying it again quietly";
        setFailure_(unavailableText, true);
        return;
    }
    setRetries(retries_ + 1);
    toast_(reconnectText.arg(retries_));
    // Each error schedules its own reopening; it is not a move to another item, so the
    // per-item state (resume, preferences, the count) stays as it is. One that comes
    // after a zap belongs to the channel left.
    ++pendingReopens_;
    QTimer::singleShot(timings_.reconnectDelay, this, [this, opening = opening_] {
        --pendingReopens_;
        if (isShown() && opening == opening_ && !url().isEmpty())
            openCurrent_(QStringLiteral("Bağlantı koptu; kayıt durduruldu. Kaydedilen bölüm saklandı."));
    });
}

void PlayerController::retryNow()
{
    if (!isShown() || !retrying_ || url().isEmpty())
        return;
    retryTimer_.stop(); // the next one follows this one's failure
    openCurrent_(QString());
}

void PlayerController::onPosition(Micros position)
{
    if (!isShown())
        return;
    // Playing on for a while means the connection holds again.
    if (retries_ > 0 && duration_cast<seconds>(position).count() > 15)
        setRetries(0);
    if (live_ || !player_)
        return;
    const Micros duration = player_->durationNow();
    const Micros lead = duration_cast<Micros>(timings_.upNextLead);
    if (duration.count() <= 0 || position.count() <= 0)
        return;
    const Micros left = duration - position;
    if (upNext_->shown() && !player_->completedNow() && left > lead + 3s) {
        upNext_->hide(); // sought back from the end
        return;
    }
    // A short item has no time for the card before its end: it shows at the end.
    if (left <= lead && duration > 2 * lead)
        announceNext_();
}

QCoro::Task<> PlayerController::announceNext_()
{
    if (!isShown() || live_ || !settings().autoNext() || upNext_->shown() || upNext_->cancelled() || askingNext_)
        co_return;
    if (index_ < items_.size() - 1) {
        upNext_->start(items_[index_ + 1].title);
        co_return;
    }
    if (!followingList_ && nextList_ && !nothingFollows_) {
        askingNext_ = true;
        const int opening = opening_;
        const StillShown shown(this);
        QCoro::Task<FollowingList> asked = nextList_(items_.last());
        FollowingList following = co_await std::move(asked);
        if (!shown || opening != opening_)
            co_return;
        askingNext_ = false;
        if (following.items.isEmpty())
            nothingFollows_ = true;
        else
            followingList_ = std::move(following);
    }
    if (followingList_)
        upNext_->start(followingList_->items.first().title);
    else
        leaveIfEnded_();
}

void PlayerController::goNext_()
{
    if (!isShown())
        return;
    const bool inList = index_ < items_.size() - 1;
    if (!inList && !followingList_)
        return;
    // Gone on from its last seconds: the item counts as watched, not as one to resume.
    savePosition_(true);
    if (inList) {
        openIndex_(index_ + 1, true, false);
        return;
    }
    FollowingList following = std::move(*followingList_);
    followingList_.reset();
    items_ = std::move(following.items);
    onIndexChanged_ = std::move(following.onIndexChanged);
    index_ = -1; // no item of the new list is the one left
    emit itemsChanged();
    openIndex_(0, true, false);
}

void PlayerController::leaveIfEnded_()
{
    // Nothing follows: back to where the item was chosen rather than a still last frame.
    if (player_ && player_->completedNow() && playedToEnd_())
        controls_->leave();
}

void PlayerController::onCompleted(bool completed)
{
    if (!isShown() || !completed)
        return;
    if (live_) {
        // A channel has no end: a server that stops sending has dropped it, even when the
        // engine saw no error. An end that follows an error already being retried is part
        // of that failure, not another one.
        if (pendingReopens_ == 0)
            reconnectOrGiveUp();
        return;
    }
    savePosition_(true);
    if (!settings().autoNext()) {
        leaveIfEnded_();
        return;
    }
    // "İptal" stays on the episode; a card already counting goes on by itself.
    if (upNext_->cancelled() || upNext_->shown())
        return;
    announceNext_();
}

bool PlayerController::playedToEnd_() const
{
    const Micros duration = player_->durationNow();
    return player_->startedNow() && (duration.count() <= 0 || player_->positionNow() >= duration - endSlack);
}

void PlayerController::onDuration(Micros duration)
{
    if (!isShown() || live_ || resumed_ || duration.count() <= 0)
        return;
    resumed_ = true;
    if (!settings().rememberPosition() || std::exchange(skipResume_, false))
        return;
    const auto saved = WatchProgress::resumePosition(url());
    if (saved && duration_cast<Micros>(*saved) < duration) {
        player()->seek(duration_cast<Micros>(*saved));
        toast_(resumeText);
    }
}

void PlayerController::savePosition_(bool finished)
{
    if (live_ || !settings().rememberPosition() || url().isEmpty() || !player_)
        return;
    const Micros duration = player_->durationNow();
    const Micros position = finished ? duration : player_->positionNow();
    if (duration.count() > 0)
        WatchProgress::save(url(), watchSubject(*item()), position, duration, finished);
}

void PlayerController::applyTrackPrefs_(const TrackLists &lists)
{
    if (!isShown() || prefsApplied_)
        return;
    // Only the built-in entries: the file's tracks are not known yet.
    if (lists.audio.size() <= 2 && lists.sub.size() <= 2)
        return;
    // Once per item: later track reports must not undo a choice the user has made since.
    prefsApplied_ = true;

    const QString audioPref = settings().audioLang();
    if (!audioPref.isEmpty()) {
        // The first matching track wins. Without a match nothing is selected and the engine's own
        // choice stands.
        for (const Track &track : lists.audio) {
            if (langMatches(track.lang, track.title, audioPref)) {
                player()->selectAudio(track.id);
                break;
            }
        }
    }
    const QString subPref = settings().subtitleLang();
    // The setting's "off" corresponds to the track id "no", the built-in entry that disables
    // subtitles.
    if (subPref == QLatin1String("off")) {
        player()->selectSubtitle(QStringLiteral("no"));
    } else if (!subPref.isEmpty()) {
        for (const Track &track : lists.sub) {
            if (langMatches(track.lang, track.title, subPref)) {
                player()->selectSubtitle(track.id);
                break;
            }
        }
    }
}

void PlayerController::toast_(const QString &text)
{
    if (!isShown())
        return;
    toastText_ = text;
    // Starting a running timer restarts it, so a message that replaces another gets its full time.
    toastTimer_.start(timings_.toastTime);
    emit toastChanged();
    emit toastShown(text);
}

void PlayerController::setRetries(int retries)
{
    if (retries_ == retries)
        return;
    retries_ = retries;
    emit retriesChanged();
}

// Controls ----------------------------------------------------------------------------

PlayerController::Micros PlayerController::seekTarget(Micros position, Micros duration, int seconds)
{
    // Limits the target to the item: 10 s forward from 355 s of 360 s gives 360 s, and 10 s back
    // from 5 s gives 0. With an unknown duration (0) there is no upper limit.
    Micros target = position + duration_cast<Micros>(std::chrono::seconds(seconds));
    if (target.count() < 0)
        target = Micros(0);
    if (duration.count() > 0 && target > duration)
        target = duration;
    return target;
}

void PlayerController::seekBy(int seconds)
{
    MpvEngine *engine = player();
    engine->seek(seekTarget(engine->positionNow(), engine->durationNow(), seconds));
}

QString PlayerController::fitLabel(Fit fit)
{
    switch (fit) {
    case Fit::Fill:
        return QStringLiteral("Ekranı Doldur");
    case Fit::Stretch:
        return QStringLiteral("Uzat");
    case Fit::Original:
        break;
    }
    return QStringLiteral("Orijinal");
}

void PlayerController::cycleFit()
{
    static constexpr Fit next[] = {Fit::Fill, Fit::Stretch, Fit::Original};
    setFit(next[int(fit_)]);
}

void PlayerController::setFit(Fit fit)
{
    fit_ = fit;
    emit fitChanged();
    toast_(QStringLiteral("Görüntü: ") + fitLabel(fit_));
}

QString PlayerController::trackLabel(const QString &id, const QString &title, const QString &lang)
{
    // The leading :: selects the free function; without it this method would call itself without
    // end.
    return ::trackLabel(id, title, lang);
}

void PlayerController::selectAudio(const QString &id)
{
    player()->selectAudio(id);
}

void PlayerController::selectSubtitle(const QString &id)
{
    player()->selectSubtitle(id);
}

QVariantMap PlayerController::trackSnapshot()
{
    MpvEngine *engine = player();
    auto rows = [](const QList<Track> &tracks, const QString &selected, bool withOff) {
        QVariantList list;
        for (const Track &track : tracks) {
            if (!withOff && track.id == QLatin1String("no"))
                continue;
            list << QVariantMap{{"id", track.id},
                                {"label", trackLabel(track.id, track.title, track.lang)},
                                {"selected", track.id == selected}};
        }
        return list;
    };
    // The rows copy what they need from this reference, so later track changes do not reach the
    // returned map.
    const TrackLists &lists = engine->trackLists();
    return {{"audio", rows(lists.audio, engine->selectedAudio(), false)},
            {"sub", rows(lists.sub, engine->selectedSubtitle(), true)}};
}

QCoro::Task<> PlayerController::toggleFavorite_()
{
    const PlayItem *current = item();
    if (!current || !favorite_.canBeFavorite())
        co_return;
    const StillShown shown(this);
    const FavoriteFlag::Outcome outcome = co_await favorite_.toggle(current->data);
    if (!shown)
        co_return;
    emit favoriteChanged();
    if (!outcome.on) {
        toast_(outcome.failure);
        co_return;
    }
    toast_(*outcome.on ? QStringLiteral("Favorilere eklendi") : QStringLiteral("Favorilerden çıkarıldı"));
}

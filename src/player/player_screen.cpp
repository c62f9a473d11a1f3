/*
 * Runs a playback session over a list of items, from the first opening to the release of the
 * engine. show() connects the engine's signals and starts the chosen item; openIndex_() is the way
 * to another item and resets the state kept per item. The engine's signals then drive
 * reconnecting, resuming, track preferences and moving on, while a timer saves the position of
 * items that are not live. close() is final: it saves once more, disconnects and releases the
 * engine. Coroutines test a StillShown guard after waiting, before they touch the screen again.
 */
#include "player_screen.h"

#include "mpv_engine.h"
#include "mpv_names.h"
#include "player_controls.h"
#include "settings/app_settings.h"
#include "still_shown.h"
#include "storage/storage.h"
#include "track_prefs.h"

#include <QCoro/QCoroFuture>
#include <QJSValue>
#include <QJsonDocument>
#include <QJsonObject>

using namespace std::chrono;

namespace {

// %1 takes the number of the attempt; the 3 is part of the text and has to change together with
// maxRetries.
const QString reconnectText = QStringLiteral("Bağlantı koptu, yeniden bağlanılıyor... (%1/3)");
const QString failedText = QStringLiteral("Yayın açılamadı veya bağlantı kesildi.");
const QString resumeText = QStringLiteral("Kaldığınız yerden devam ediliyor");
constexpr int maxRetries = 3;

AppSettings &settings()
{
    return AppSettings::instance();
}

} // namespace

PlayerScreen::PlayerScreen(QObject *parent) : QObject(parent)
{
    toastTimer_.setSingleShot(true);
    connect(&toastTimer_, &QTimer::timeout, this, [this] {
        toastText_.clear();
        emit toastChanged();
    });
    controls_ = new PlayerControls(this);
}

PlayerScreen::PlayerScreen(QList<PlayItem> items, int startIndex, bool live, IndexCallback onIndexChanged,
                           QObject *parent)
    : PlayerScreen(parent)
{
    items_ = std::move(items);
    // Both start out equal; `index_` moves with playback, while `startIndex_` stays as the place
    // where start_() begins.
    startIndex_ = index_ = startIndex;
    live_ = live;
    onIndexChanged_ = std::move(onIndexChanged);
}

QVariantMap PlayerScreen::parameters(const QList<PlayItem> &items, int startIndex, bool live,
                                     IndexCallback onIndexChanged)
{
    QVariantMap map{{QStringLiteral("items"), QVariant::fromValue(items)},
                    {QStringLiteral("startIndex"), startIndex},
                    {QStringLiteral("live"), live}};
    // An empty callback is left out of the map; a present one travels inside a QVariant, which
    // setIndexCallback() unwraps.
    if (onIndexChanged)
        map.insert(QStringLiteral("indexCallback"), QVariant::fromValue(std::move(onIndexChanged)));
    return map;
}

// Accepts the list as C++ made it, as a sequence of PlayItem values, or as plain maps from QML,
// and mixed sequences too. A value that is no list gives an empty result.
QList<PlayItem> PlayerScreen::itemsFrom(const QVariant &value)
{
    // Through a QML property the value arrives wrapped in a QJSValue.
    const QVariant plain = value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant()
                                                                               : value;
    if (plain.metaType() == QMetaType::fromType<QList<PlayItem>>())
        return plain.value<QList<PlayItem>>();
    QList<PlayItem> items;
    for (const QVariant &entry : plain.toList()) {
        // QML hands a C++ list on as a sequence of its elements.
        if (entry.metaType() == QMetaType::fromType<PlayItem>()) {
            items << entry.value<PlayItem>();
            continue;
        }
        const QVariantMap map = entry.toMap();
        PlayItem item{map.value("title").toString(), map.value("url").toString(), map.value("kind").toString(),
                      map.value("id").toString(), {}};
        const QVariant data = map.value("data");
        // `data` may be JSON text or an object. The object is written out as text first, so that
        // both forms go through the same parser.
        const QByteArray text = data.typeId() == QMetaType::QString
                                    ? data.toString().toUtf8()
                                    : QJsonDocument(QJsonObject::fromVariantMap(data.toMap())).toJson(QJsonDocument::Compact);
        // Text that does not parse leaves `data` empty; the item itself is still added.
        if (auto object = json::parseObject(std::string_view(text.constData(), size_t(text.size()))))
            item.data = std::move(*object);
        items << std::move(item);
    }
    return items;
}

void PlayerScreen::setItems(const QVariant &items)
{
    if (!settable())
        return;
    items_ = itemsFrom(items);
    emit itemsChanged();
    // The current title, url and kind are looked up in `items_`, so a new list changes them even
    // though the index stays.
    emit indexChanged();
}

void PlayerScreen::setStartIndex(int index)
{
    if (!settable() || index == startIndex_)
        return;
    // The range is not checked here: with three items, index 5 makes item() return null and
    // openIndex_() return without opening anything.
    startIndex_ = index_ = index;
    emit itemsChanged();
    emit indexChanged();
}

void PlayerScreen::setLive(bool live)
{
    if (!settable() || live == live_)
        return;
    live_ = live;
    emit itemsChanged();
}

void PlayerScreen::setIndexCallback(const QJSValue &callback)
{
    if (!settable())
        return;
    indexCallback_ = callback;
    // A C++ callback from parameters() is not callable as a JavaScript value, so it is looked for
    // in the variant form. A value that is neither kind clears the callback.
    const QVariant carried = callback.toVariant();
    if (callback.isCallable()) {
        onIndexChanged_ = [function = callback](int index) mutable { function.call({index}); };
    } else if (carried.metaType() == QMetaType::fromType<IndexCallback>()) {
        onIndexChanged_ = carried.value<IndexCallback>();
    } else {
        onIndexChanged_ = {};
    }
    emit itemsChanged();
}

PlayerScreen::~PlayerScreen()
{
    // Runs while the members still exist, since saving needs the items and the engine. After an
    // earlier close() it does nothing.
    close();
}

MpvEngine *PlayerScreen::player()
{
    // Made on first use and owned by this object. The buffer size is read only here, so a changed
    // setting does not reach an engine that already exists.
    if (!player_)
        player_ = new MpvEngine(settings().bufferBytes(), this);
    return player_;
}

void PlayerScreen::show()
{
    // Works once: a second call, or one after close(), has no effect.
    if (shown_ || closed_)
        return;
    shown_ = true;
    MpvEngine *engine = player();
    // Connected before start_() so that no signal of the first opening is missed, and kept so that
    // close() can undo exactly these connections.
    subs_ = {
        connect(engine, &MpvEngine::error, this, &PlayerScreen::onError),
        connect(engine, &MpvEngine::position, this, &PlayerScreen::onPosition),
        connect(engine, &MpvEngine::completed, this, &PlayerScreen::onCompleted),
        connect(engine, &MpvEngine::duration, this, &PlayerScreen::onDuration),
        connect(engine, &MpvEngine::tracks, this, &PlayerScreen::applyTrackPrefs_),
    };
    if (!live_) {
        saveTimer_ = new QTimer(this);
        connect(saveTimer_, &QTimer::timeout, this, [this] { savePosition_(false); });
        saveTimer_->start(timings_.saveInterval);
    }
    // The task is not awaited; a QCoro task starts running at once and goes on by itself after its
    // first wait.
    start_();
}

void PlayerScreen::close()
{
    if (closed_)
        return;
    // Still counts as shown while the position is saved; not afterwards.
    if (saveTimer_) {
        saveTimer_->stop();
        delete saveTimer_;
        saveTimer_ = nullptr;
    }
    // Must come before release(), as the position and duration are asked of the engine. A screen
    // that was never shown has nothing to save.
    if (shown_)
        savePosition_(false);
    closed_ = true;
    for (const auto &sub : std::as_const(subs_))
        disconnect(sub);
    subs_.clear();
    toastTimer_.stop();
    controls_->close();
    if (player_)
        player_->release();
}

// The current item -----------------------------------------------------------------

const PlayItem *PlayerScreen::item() const
{
    // Null for an empty list or an index outside it; url(), title() and kind() turn that into an
    // empty string.
    return index_ >= 0 && index_ < items_.size() ? &items_[index_] : nullptr;
}

QString PlayerScreen::url() const
{
    const PlayItem *current = item();
    return current ? current->url : QString();
}

QString PlayerScreen::title() const
{
    const PlayItem *current = item();
    return current ? current->title : QString();
}

QString PlayerScreen::kind() const
{
    const PlayItem *current = item();
    return current ? current->kind : QString();
}

QStringList PlayerScreen::titles() const
{
    QStringList list;
    for (const PlayItem &entry : items_)
        list << entry.title;
    return list;
}

bool PlayerScreen::isFav() const
{
    const PlayItem *current = item();
    // An item without a kind cannot be a favourite, and toggleFav_() refuses it by the same test.
    return current && !current->kind.isEmpty() && Storage::isFavorite(current->kind, current->id);
}

// Playing ---------------------------------------------------------------------------

QCoro::Task<> PlayerScreen::start_()
{
    StillShown<PlayerScreen> shown(this);
    MpvEngine *engine = player();
    // A failure is of no consequence: the item is opened all the same.
    if (co_await engine->setOption(mpvname::networkTimeout, "20")) {
        if (!shown)
            co_return;
        co_await engine->setOption(mpvname::streamLavfO, "reconnect=1,reconnect_streamed=1,reconnect_delay_max=5");
    }
    if (!shown)
        co_return;
    // The first opening is not a move, so it saves no position and does not call the index
    // callback.
    co_await openIndex_(startIndex_, false);
}

QCoro::Task<> PlayerScreen::openIndex_(int index, bool notify)
{
    if (index < 0 || index >= items_.size())
        co_return;
    // Has to precede the change of `index_`: the position is stored under url(), which would
    // otherwise already name the new item.
    if (notify)
        savePosition_(false);
    index_ = index;
    // The new item gets its own three attempts, its own resume and its own choice of tracks.
    setRetries(0);
    resumed_ = false;
    prefsApplied_ = false;
    emit indexChanged();
    emit favChanged();
    StillShown<PlayerScreen> shown(this);
    co_await player()->open(items_[index].url);
    if (!shown)
        co_return;
    // Told only after the opening has been waited for, and only about moves.
    if (notify && onIndexChanged_)
        onIndexChanged_(index);
}

void PlayerScreen::onError(const QString &message)
{
    if (!isShown() || message.isEmpty())
        return;
    reconnectOrGiveUp();
}

void PlayerScreen::reconnectOrGiveUp()
{
    // Items that are not live give up at the first error. A live one is reopened after failures
    // one, two and three, and the fourth in a row shows the failure text.
    if (!live_ || retries_ >= maxRetries) {
        toast_(failedText);
        return;
    }
    setRetries(retries_ + 1);
    toast_(reconnectText.arg(retries_));
    // Each error schedules its own reopening; it is not a move to another item, so the
    // per-item state (resume, preferences, the count) stays as it is.
    ++pendingReopens_;
    QTimer::singleShot(timings_.reconnectDelay, this, [this] {
        --pendingReopens_;
        // Looked at again when the timer fires, because the screen may have been closed during the
        // delay.
        if (isShown() && !url().isEmpty())
            player()->open(url());
    });
}

void PlayerScreen::onPosition(Micros position)
{
    if (!isShown())
        return;
    // Playing on for a while means the connection holds again.
    if (retries_ > 0 && duration_cast<seconds>(position).count() > 15)
        setRetries(0);
}

void PlayerScreen::onCompleted(bool completed)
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
    // The last item has no successor: with three items, index 2 stays where it is.
    if (settings().autoNext() && index_ < items_.size() - 1)
        openIndex_(index_ + 1, true);
}

void PlayerScreen::onDuration(Micros duration)
{
    // The resume waits for a positive duration, against which the saved position can be checked.
    if (!isShown() || live_ || resumed_ || duration.count() <= 0)
        return;
    // Set before the setting is read, so the decision falls once per item and later duration
    // reports cannot seek again.
    resumed_ = true;
    if (!settings().rememberPosition())
        return;
    const auto saved = settings().savedPosition(url());
    // A position at or past the end is not resumed: 3600 s saved for an item of 3600 s starts from
    // the beginning.
    if (saved && duration_cast<Micros>(*saved) < duration) {
        player()->seek(duration_cast<Micros>(*saved));
        toast_(resumeText);
    }
}

void PlayerScreen::savePosition_(bool finished)
{
    // `player_` is tested directly because player() would create an engine just to find nothing to
    // save.
    if (live_ || !settings().rememberPosition() || url().isEmpty() || !player_)
        return;
    const Micros duration = player_->durationNow();
    // A finished item is stored with its full duration as position, which onDuration() later takes
    // as a reason not to resume.
    const Micros position = finished ? duration : player_->positionNow();
    // While the duration is unknown nothing is written, so an earlier saved position survives an
    // item that never got going.
    if (duration.count() > 0)
        settings().savePosition(url(), position, duration);
}

void PlayerScreen::applyTrackPrefs_(const TrackLists &lists)
{
    if (!isShown() || prefsApplied_)
        return;
    // Only the built-in entries: the file's tracks are not known yet.
    if (lists.audio.size() <= 2 && lists.sub.size() <= 2)
        return;
    // Later track lists of the same item are ignored from here on, so they cannot undo a choice
    // the user has made since.
    prefsApplied_ = true;

    const QString audioPref = settings().audioLang();
    if (!audioPref.isEmpty()) {
        // The first matching track wins; without a match the engine's current selection stays.
        for (const Track &track : lists.audio) {
            if (langMatches_(track.lang, track.title, audioPref)) {
                player()->selectAudio(track.id);
                break;
            }
        }
    }
    const QString subPref = settings().subtitleLang();
    // "off" is the value in the settings, "no" the track id that stands for no subtitles. An empty
    // preference leaves the selection alone.
    if (subPref == QLatin1String("off")) {
        player()->selectSubtitle(QStringLiteral("no"));
    } else if (!subPref.isEmpty()) {
        for (const Track &track : lists.sub) {
            if (langMatches_(track.lang, track.title, subPref)) {
                player()->selectSubtitle(track.id);
                break;
            }
        }
    }
}

bool PlayerScreen::langMatches_(const QString &lang, const QString &title, const QString &pref)
{
    return langMatches(lang, title, pref);
}

void PlayerScreen::toast_(const QString &text)
{
    if (!isShown())
        return;
    toastText_ = text;
    // Starting a running timer begins its time anew, so a toast that replaces another is shown for
    // its full length.
    toastTimer_.start(timings_.toastTime);
    emit toastChanged();
    emit toastShown(text);
}

void PlayerScreen::setRetries(int retries)
{
    if (retries_ == retries)
        return;
    retries_ = retries;
    emit retriesChanged();
}

// Controls ----------------------------------------------------------------------------

PlayerScreen::Micros PlayerScreen::seekTarget(Micros position, Micros duration, int seconds)
{
    // Keeps the target within the item: 5 s back by 10 gives 0, and 95 s forward by 10 in an item
    // of 100 s gives 100. With a duration of 0, meaning unknown, there is no upper limit.
    Micros target = position + duration_cast<Micros>(std::chrono::seconds(seconds));
    if (target.count() < 0)
        target = Micros(0);
    if (duration.count() > 0 && target > duration)
        target = duration;
    return target;
}

void PlayerScreen::seekBy(int seconds)
{
    MpvEngine *engine = player();
    engine->seek(seekTarget(engine->positionNow(), engine->durationNow(), seconds));
}

QString PlayerScreen::fitLabel(int fit)
{
    // The numbers are those of MpvVideoItem's `fit`; 0 falls under the default.
    switch (fit) {
    case 1:
        return QStringLiteral("Ekranı Doldur");
    case 2:
        return QStringLiteral("Uzat");
    default:
        return QStringLiteral("Orijinal");
    }
}

void PlayerScreen::cycleFit()
{
    // Goes 0, 1, 2 and back to 0.
    fit_ = (fit_ + 1) % 3;
    emit fitChanged();
    toast_(QStringLiteral("Görüntü: ") + fitLabel(fit_));
}

QString PlayerScreen::trackLabel(const QString &id, const QString &title, const QString &lang)
{
    // The `::` picks the free function; without it this method would call itself.
    return ::trackLabel(id, title, lang);
}

void PlayerScreen::selectAudio(const QString &id)
{
    player()->selectAudio(id);
}

void PlayerScreen::selectSubtitle(const QString &id)
{
    player()->selectSubtitle(id);
}

// Copies the tracks and the selection as they are now; the result does not follow later changes.
QVariantMap PlayerScreen::trackSnapshot()
{
    MpvEngine *engine = player();
    auto rows = [](const QList<Track> &tracks, const QString &selected, bool withOff) {
        QVariantList list;
        for (const Track &track : tracks) {
            // The "no" entry is offered for subtitles only, so the audio list leaves it out.
            if (!withOff && track.id == QLatin1String("no"))
                continue;
            list << QVariantMap{{"id", track.id},
                                {"label", trackLabel(track.id, track.title, track.lang)},
                                {"selected", track.id == selected}};
        }
        return list;
    };
    const TrackLists &lists = engine->trackLists();
    return {{"audio", rows(lists.audio, engine->selectedAudio(), false)},
            {"sub", rows(lists.sub, engine->selectedSubtitle(), true)}};
}

QCoro::Task<> PlayerScreen::toggleFav_()
{
    const PlayItem *current = item();
    if (!current || current->kind.isEmpty())
        co_return;
    StillShown<PlayerScreen> shown(this);
    const bool added = co_await Storage::toggleFavorite(current->kind, current->id, current->data);
    if (!shown)
        co_return;
    // Sent after the storage has answered, so that whoever reads isFav() in response sees the new
    // state.
    emit favChanged();
    toast_(added ? QStringLiteral("Favorilere eklendi") : QStringLiteral("Favorilerden çıkarıldı"));
}

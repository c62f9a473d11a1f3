/*
 * Follows the player screen the navigator opens and turns its state into MPRIS values, and MPRIS
 * requests into calls on its controller. A push hands over the controller, but its engine is
 * touched only once the screen is shown, so readers and commands go through one check that yields
 * null before and after that. While the screen is shown, signals from the controller and engine
 * are passed on as lists of changed property names, and the values themselves are read later
 * through the getters. Hiding the screen drops every connection until another player is opened.
 */
#include "mpris_bridge.h"

#include "core/json.h"
#include "core/logging.h"
#include "player/mpv_engine.h"
#include "screens/history_kinds.h"
#include "screens/player/player_controller.h"
#include "screens/watch_marks.h"
#include "ui/navigator.h"

#include <QDBusObjectPath>
#include <QUrl>

#include <algorithm>

namespace {

const QString noTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
const QString trackPrefix = QStringLiteral("/app/zarvio/Player/Track/");

// Every property the player's state feeds; a player that comes or goes changes them all.
const QStringList allProperties{
    QStringLiteral("PlaybackStatus"), QStringLiteral("Metadata"),  QStringLiteral("Volume"),
    QStringLiteral("CanControl"),     QStringLiteral("CanPlay"),   QStringLiteral("CanPause"),
    QStringLiteral("CanSeek"),        QStringLiteral("CanGoNext"), QStringLiteral("CanGoPrevious"),
};

// Finds the controller by type, not by key, so a screen may pass it under any property name.
// Values that hold no QObject convert to null and are passed over.
PlayerController *playerIn(const QVariantMap &properties)
{
    for (const QVariant &value : properties)
        if (auto *player = qobject_cast<PlayerController *>(value.value<QObject *>()))
            return player;
    return nullptr;
}

} // namespace

MprisBridge::MprisBridge(Navigator &navigator, std::function<void()> raise, std::function<void()> quit, QObject *parent)
    : QObject(parent)
    , raise_(std::move(raise))
    , quit_(std::move(quit))
{
    // A player screen is only ever pushed or opened alone; its controller rides along.
    auto pushed = [this](const QUrl &, const QVariantMap &properties) {
        if (PlayerController *player = playerIn(properties))
            follow_(player);
    };
    connect(&navigator, &Navigator::pushRequested, this, pushed);
    connect(&navigator, &Navigator::replaceAllRequested, this, pushed);
}

void MprisBridge::follow_(PlayerController *player)
{
    // The old player's connections go first; otherwise its signals would still be reported as
    // changes of the new one.
    unfollow_();
    player_ = player;
    subs_ << connect(player, &PlayerController::shownChanged, this, &MprisBridge::onShownChanged_);
    // The stack may have shown it before this hears of the push.
    if (player->isShown())
        onShownChanged_();
}

void MprisBridge::unfollow_()
{
    // Disconnecting by handle needs no sender, so this also works when the player is already
    // destroyed.
    for (const auto &sub : std::as_const(subs_))
        disconnect(sub);
    subs_.clear();
    player_.clear();
}

void MprisBridge::onShownChanged_()
{
    // Runs for both directions: null here means the screen was hidden, and then even the
    // shownChanged connection made in follow_() is dropped.
    PlayerController *player = shown_();
    if (!player) {
        unfollow_();
        emit changed(allProperties);
        return;
    }
    // Shown: its engine exists now.
    MpvEngine *engine = player->player();
    // These join the shownChanged connection in the same list, so one unfollow_() ends them all.
    subs_ << connect(player, &PlayerController::indexChanged, this, &MprisBridge::onItemChanged_)
          << connect(player, &PlayerController::itemsChanged, this, &MprisBridge::onItemChanged_)
          << connect(engine, &MpvEngine::pausedChanged, this,
                     [this] { emit changed({QStringLiteral("PlaybackStatus")}); })
          << connect(engine, &MpvEngine::durationChanged, this,
                     [this] {
                         emit changed({QStringLiteral("Metadata"), QStringLiteral("CanSeek")});
                     })
          << connect(engine, &MpvEngine::volumeChanged, this, [this] { emit changed({QStringLiteral("Volume")}); });
    // Showing a player counts as a new item even if its index never changes, so the id differs
    // from the one the previous screen ended with.
    ++track_;
    emit changed(allProperties);
}

void MprisBridge::onItemChanged_()
{
    // A zap from track 1 makes the id end in 2, so a late SetPosition still naming track 1 no
    // longer matches. A changed list counts as well, because the same index may now hold another
    // item.
    ++track_;
    emit changed({QStringLiteral("Metadata"), QStringLiteral("CanSeek"), QStringLiteral("CanGoNext"),
                  QStringLiteral("CanGoPrevious")});
}

PlayerController *MprisBridge::shown_() const
{
    // The one gate to the player: the QPointer covers a destroyed controller, and isShown() covers
    // one whose engine may not exist yet. Callers may use player() without a check once this is
    // not null.
    return player_ && player_->isShown() ? player_.data() : nullptr;
}

// Reading ------------------------------------------------------------------------------------

QString MprisBridge::trackId() const
{
    return shown_() && shown_()->item() ? trackPrefix + QString::number(track_) : noTrack;
}

QString MprisBridge::playbackStatus() const
{
    PlayerController *player = shown_();
    if (!player)
        return QStringLiteral("Stopped");
    return player->player()->paused() ? QStringLiteral("Paused") : QStringLiteral("Playing");
}

QVariantMap MprisBridge::metadata() const
{
    PlayerController *player = shown_();
    const PlayItem *item = player ? player->item() : nullptr;
    if (!item)
        return {};
    QString title = item->title;
    // Episodes are named after their series and place; without a known place the item's own title
    // stays.
    if (item->history.kind == QLatin1String(HistoryKind::episode) && item->place.known())
        title = episodeTitle(title, str(item->data, "name"), item->place.season, item->place.episode);
    QVariantMap values{{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId()))},
                       {QStringLiteral("xesam:title"), title}};
    // The logo is preferred, with the history picture as fallback. The stream address goes along
    // only so that the picture can be checked against it.
    const QString art = publicArtUrl(item->logo.isEmpty() ? item->history.image : item->logo, item->url);
    if (!art.isEmpty())
        values.insert(QStringLiteral("mpris:artUrl"), art);
    // Left out for live items and until the duration is known, so a desktop is not given a length
    // of 0.
    if (canSeek())
        values.insert(QStringLiteral("mpris:length"), qlonglong(player->player()->durationNow().count()));
    return values;
}

qint64 MprisBridge::positionMicros() const
{
    PlayerController *player = shown_();
    return player ? player->player()->positionNow().count() : 0;
}

double MprisBridge::volume() const
{
    // The engine counts volume to 100 and MPRIS to 1.0, so 45 is reported as 0.45; setVolume()
    // does the reverse.
    PlayerController *player = shown_();
    return player ? player->player()->volume() / 100.0 : 0.0;
}

bool MprisBridge::canControl() const
{
    return shown_() != nullptr;
}

bool MprisBridge::canSeek() const
{
    PlayerController *player = shown_();
    // The duration test also makes the item unseekable until its length arrives, which is why
    // durationChanged announces CanSeek too.
    return player && !player->live() && player->player()->durationNow().count() > 0;
}

bool MprisBridge::canGoNext() const
{
    PlayerController *player = shown_();
    // Indexes start at 0: with 5 items, index 3 has a next one (4 < 5) and index 4 has none.
    return player && player->index() + 1 < player->count();
}

bool MprisBridge::canGoPrevious() const
{
    PlayerController *player = shown_();
    return player && player->index() > 0;
}

QString MprisBridge::publicArtUrl(const QString &address, const QString &streamUrl)
{
    // Strict parsing makes a malformed address invalid instead of repairing it into something the
    // checks below did not see as written.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return {};
    // The desktop keeps and shows what it is handed: nothing that opens the account.
    if (!url.userInfo().isEmpty() || address == streamUrl
        || logsafe::redacted(address, logsafe::secretsIn(streamUrl)) != address)
        return {};
    return address;
}

QString MprisBridge::episodeTitle(const QString &title, const QString &seriesName, int season, int episode)
{
    // One known number is enough: season 0 with episode 7 still gets a place text, while 0 and 0
    // keep the title.
    if (seriesName.trimmed().isEmpty() || (season <= 0 && episode <= 0))
        return title;
    return seriesName.trimmed() + QStringLiteral(" — ") + watchmarks::placeText(season, episode);
}

// Driving ------------------------------------------------------------------------------------

void MprisBridge::playPause()
{
    if (PlayerController *player = shown_())
        player->controls()->togglePause();
}

void MprisBridge::play()
{
    // The controls are driven by a toggle, so without the paused test a second Play would pause.
    if (PlayerController *player = shown_(); player && player->player()->paused())
        player->controls()->togglePause();
}

void MprisBridge::pause()
{
    if (PlayerController *player = shown_(); player && !player->player()->paused())
        player->controls()->togglePause();
}

void MprisBridge::stop()
{
    if (PlayerController *player = shown_())
        player->controls()->leave();
}

void MprisBridge::next()
{
    // Once this holds, shown_() cannot be null on the next line.
    if (canGoNext())
        shown_()->next();
}

void MprisBridge::previous()
{
    if (canGoPrevious())
        shown_()->previous();
}

qint64 MprisBridge::seekBy(qint64 offsetMicros)
{
    // Relative seeks are clamped, not refused: 10 seconds back from second 4 gives -6000000, which
    // lands on 0 and returns 0.
    return canSeek() ? seekTo_(positionMicros() + offsetMicros) : -1;
}

// Unlike seekBy(), an out-of-range target is refused, though 0 and the exact duration are allowed.
// canSeek() has to be tested first, because the duration check uses shown_() without a null test.
qint64 MprisBridge::setPosition(const QString &trackId, qint64 positionMicros)
{
    // A position for an item no longer shown, or outside this one, is ignored.
    if (!canSeek() || trackId != this->trackId() || positionMicros < 0
        || positionMicros > shown_()->player()->durationNow().count())
        return -1;
    return seekTo_(positionMicros);
}

qint64 MprisBridge::seekTo_(qint64 targetMicros)
{
    // Callers must have checked canSeek(): it guarantees a shown player and a duration above 0, so
    // the clamp's bounds are in order.
    const qint64 target = std::clamp<qint64>(targetMicros, 0, shown_()->player()->durationNow().count());
    // The controls take seconds: 90500000 microseconds become 90.5.
    shown_()->controls()->seekTo(double(target) / 1e6);
    return target;
}

void MprisBridge::setVolume(double volume)
{
    if (PlayerController *player = shown_())
        player->controls()->setVolume(volume * 100.0);
}

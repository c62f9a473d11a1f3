#include "screens/player/player_controls.h"

#include "ui/navigator.h"
#include "player/display_awake.h"
#include "player/mpv_engine.h"
#include "screens/player/channel_number_entry.h"
#include "screens/player/player_controller.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>

PlayerControls::PlayerControls(PlayerController *screen)
    : QObject(screen), screen_(screen), awake_(new DisplayAwake(this))
{
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(hideDelay);
    connect(&hideTimer_, &QTimer::timeout, this, [this] { setBarsVisible(false); });
    connect(screen, &PlayerController::indexChanged, this, &PlayerControls::barsChanged);
}

MpvEngine *PlayerControls::engine() const
{
    return screen_->player();
}

void PlayerControls::attach(QQuickItem *view)
{
    window_ = view ? view->window() : nullptr;
    followEngine();
}

void PlayerControls::followEngine()
{
    if (following_)
        return;
    following_ = true;
    MpvEngine *player = engine();
    // The display stays awake exactly while the engine plays.
    connect(player, &MpvEngine::playingChanged, this, [this, player] {
        if (screen_->isShown())
            awake_->setHeld(player->playing());
    });
    connect(player, &MpvEngine::volumeChanged, this, [this, player] {
        if (pendingVolume_ && *pendingVolume_ == player->volume())
            pendingVolume_.reset();
        emit mutedChanged();
    });
    awake_->setHeld(player->playing());
}

void PlayerControls::close()
{
    hideTimer_.stop();
    awake_->setHeld(false);
    // Leaving the player must not leave the rest of the program in fullscreen.
    if (fullscreen_) {
        fullscreen_ = false;
        applyWindowState();
        emit fullscreenChanged();
        emit barsChanged();
    }
}

// Bars ------------------------------------------------------------------------------------

QStringList PlayerControls::topBar(bool fullscreen)
{
    QStringList bar;
    if (!fullscreen)
        bar << QStringLiteral("back");
    bar << QStringLiteral("gap") << QStringLiteral("title");
    return bar;
}

QStringList PlayerControls::bottomBar(bool live, int count, const QString &kind)
{
    const bool many = count > 1;
    QStringList bar;
    bar << (live ? QStringLiteral("live") : QStringLiteral("position"));
    bar << QStringLiteral("gap") << QStringLiteral("volume");
    if (many)
        bar << QStringLiteral("previous");
    if (!live)
        bar << QStringLiteral("back10");
    bar << QStringLiteral("playPause");
    if (!live)
        bar << QStringLiteral("forward10");
    if (many)
        bar << QStringLiteral("next");
    if (!kind.isEmpty())
        bar << QStringLiteral("favourite");
    bar << QStringLiteral("tracks");
    if (many)
        bar << QStringLiteral("playlist");
    bar << QStringLiteral("fit") << QStringLiteral("fullscreen") << QStringLiteral("gap") << QStringLiteral("space");
    return bar;
}

QStringList PlayerControls::topBar() const
{
    return topBar(fullscreen_);
}

QStringList PlayerControls::bottomBar() const
{
    return bottomBar(screen_->live(), screen_->count(), screen_->kind());
}

void PlayerControls::setBarsVisible(bool visible)
{
    if (visible == barsVisible_)
        return;
    barsVisible_ = visible;
    emit barsVisibleChanged();
}

void PlayerControls::pointerMoved(QPointF position)
{
    if (!screen_->isShown() || pointer_ == position)
        return;
    pointer_ = position;
    setBarsVisible(true);
    hideTimer_.start();
}

void PlayerControls::pointerLeft()
{
    pointer_.reset();
    hideTimer_.stop();
    setBarsVisible(false);
}

// Fullscreen -------------------------------------------------------------------------------

void PlayerControls::setFullscreen(bool fullscreen)
{
    if (fullscreen == fullscreen_ || !screen_->isShown())
        return;
    fullscreen_ = fullscreen;
    applyWindowState();
    emit fullscreenChanged();
    emit barsChanged();
}

void PlayerControls::applyWindowState()
{
    if (!window_)
        return;
    if (fullscreen_) {
        const QWindow::Visibility now = window_->visibility();
        restoreTo_ = now == QWindow::FullScreen || now == QWindow::Hidden ? QWindow::Windowed : now;
        window_->showFullScreen();
    } else if (window_->visibility() == QWindow::FullScreen) {
        window_->setVisibility(restoreTo_);
    }
}

// Keys ---------------------------------------------------------------------------------------

bool PlayerControls::barKey(int key)
{
    if (!screen_->isShown())
        return false;
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_MediaTogglePlayPause:
        togglePause();
        return true;
    case Qt::Key_MediaPlay:
        engine()->setPaused(false);
        return true;
    case Qt::Key_MediaPause:
        engine()->setPaused(true);
        return true;
    case Qt::Key_J:
        seekRelative(-10);
        return true;
    case Qt::Key_I:
        seekRelative(10);
        return true;
    case Qt::Key_Left:
        seekRelative(-2);
        return true;
    case Qt::Key_Right:
        seekRelative(2);
        return true;
    case Qt::Key_Up:
        stepVolume(volumeStep);
        return true;
    case Qt::Key_Down:
        stepVolume(-volumeStep);
        return true;
    case Qt::Key_F:
        toggleFullscreen();
        return true;
    case Qt::Key_Escape:
        if (!fullscreen_)
            return false; // nothing to leave; the program's own Escape applies
        setFullscreen(false);
        return true;
    case Qt::Key_MediaNext:
    case Qt::Key_MediaPrevious:
        // The engine's own playlist only ever holds the current item.
        return true;
    default:
        return false;
    }
}

bool PlayerControls::screenKey(int key)
{
    if (!screen_->isShown())
        return false;
    switch (key) {
    case Qt::Key_Backspace:
        leave();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_ChannelUp:
        screen_->previous();
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_ChannelDown:
        screen_->next();
        return true;
    // A channel by its number, as typed on a remote (the keypad's digits are the same keys).
    case Qt::Key_0:
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
    case Qt::Key_5:
    case Qt::Key_6:
    case Qt::Key_7:
    case Qt::Key_8:
    case Qt::Key_9:
        if (!screen_->live())
            return false;
        screen_->numberEntry()->digit(key - Qt::Key_0);
        return true;
    // The remote's recall key: back to the channel watched before.
    case Qt::Key_L:
        return screen_->live() && screen_->numberEntry()->recall();
    default:
        return false;
    }
}

void PlayerControls::leave()
{
    Navigator *navigator = screen_->navigator();
    if (navigator && navigator->depth() > 1)
        navigator->pop();
}

// Pointer ------------------------------------------------------------------------------------

void PlayerControls::videoClicked()
{
    if (lastClick_.isValid() && lastClick_.elapsed() <= doubleClickTime.count()) {
        lastClick_.invalidate();
        toggleFullscreen();
        return;
    }
    lastClick_.start();
}

void PlayerControls::wheel(int angleDeltaY)
{
    if (angleDeltaY != 0)
        stepVolume(angleDeltaY < 0 ? -volumeStep : volumeStep);
}

void PlayerControls::dragMoved(qreal deltaY)
{
    if (deltaY != 0)
        stepVolume(deltaY > 0 ? -volumeStep : volumeStep);
}

// Playback -----------------------------------------------------------------------------------

void PlayerControls::togglePause()
{
    engine()->togglePause();
}

void PlayerControls::stepVolume(int delta)
{
    // Steps in quick succession build on the last one asked for, not on the engine's
    // report, which may still be on its way.
    const double base = pendingVolume_ ? *pendingVolume_ : engine()->volume();
    setVolume(base + delta);
}

void PlayerControls::setVolume(double volume)
{
    const double value = std::clamp(volume, 0.0, 100.0);
    pendingVolume_ = value;
    engine()->setVolume(value);
}

bool PlayerControls::muted() const
{
    return screen_->player()->volume() <= 0;
}

void PlayerControls::toggleMute()
{
    const double now = pendingVolume_ ? *pendingVolume_ : engine()->volume();
    if (now > 0) {
        unmutedVolume_ = now;
        setVolume(0);
    } else {
        setVolume(unmutedVolume_ > 0 ? unmutedVolume_ : 100);
    }
}

void PlayerControls::seekTo(double seconds)
{
    engine()->seek(PlayerController::Micros(qint64(std::max(0.0, seconds) * 1e6)));
}

void PlayerControls::seekRelative(int seconds)
{
    // Not clamped at the end: the engine stops there. A negative target would mean
    // "from the end" to libmpv, so it becomes the start.
    MpvEngine *player = engine();
    player->seek(PlayerController::seekTarget(player->positionNow(), PlayerController::Micros(0), seconds));
}

QString PlayerControls::timeText(double seconds)
{
    const qint64 total = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
    const qint64 hours = total / 3600, minutes = total / 60 % 60, secs = total % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QChar('0')).arg(secs, 2, 10, QChar('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(secs, 2, 10, QChar('0'));
}

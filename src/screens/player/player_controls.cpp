/*
 * Turns keys, pointer moves and button names into calls on the engine and the screen, and keeps
 * the state drawn over the picture: the bars and their focus, the short feedback message, the
 * volume and fullscreen. A key given to barKey() passes the options panel, the next-episode card,
 * back, then the shown or hidden bars, before the general shortcuts; screenKey() takes channel
 * steps and typed digits. The bars are lists of names, from which keyRows() builds the focus grid
 * and which press() acts on. Seeks and volume steps keep a pending target, since the engine's
 * reports lag behind the keys. attach() must come first: it finds the window and follows the
 * engine; close() undoes both the display hold and fullscreen.
 */
#include "screens/player/player_controls.h"

#include "ui/navigator.h"
#include "player/display_awake.h"
#include "player/mpv_engine.h"
#include "screens/player/channel_number_entry.h"
#include "screens/player/live_timeshift.h"
#include "screens/player/player_controller.h"
#include "screens/player/player_options.h"
#include "screens/player/up_next.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>

// Wires only the timers, the screen and the options panel. The engine is left out, because asking
// the screen for it would create it; followEngine() connects to it later.
PlayerControls::PlayerControls(PlayerController *screen)
    : QObject(screen)
    , screen_(screen)
    , awake_(new DisplayAwake(this))
    , options_(new PlayerOptions(screen))
{
    // Single-shot, so every start() while it runs begins the countdown again: the bars go only
    // after a full hideDelay without a pointer move or a key that restarts it.
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(hideDelay);
    connect(&hideTimer_, &QTimer::timeout, this, [this] { setBarsVisible(false); });
    feedbackTimer_.setSingleShot(true);
    feedbackTimer_.setInterval(feedbackTime);
    // Once the message fades, the run of quick seeks is over, so the next one counts from the
    // engine's position again.
    connect(&feedbackTimer_, &QTimer::timeout, this, [this] {
        pendingSeek_.reset();
        showFeedback({});
    });
    // The pending target belongs to the item just left; kept, it would be the base of the first
    // seek in the new one. The bars are announced too, as the kind of the new item decides whether
    // there is a favourite button.
    connect(screen, &PlayerController::indexChanged, this, [this] {
        pendingSeek_.reset();
        emit barsChanged();
    });
    connect(options_, &PlayerOptions::channelListChosen, this, &PlayerControls::channelListRequested);
}

MpvEngine *PlayerControls::engine() const
{
    return screen_->player();
}

// With no view there is no window either, and applyWindowState() then does nothing.
void PlayerControls::attach(QQuickItem *view)
{
    window_ = view ? view->window() : nullptr;
    followEngine();
}

// Runs its body once however often attach() is called; connecting again would make each report act
// twice.
void PlayerControls::followEngine()
{
    if (following_)
        return;
    following_ = true;
    MpvEngine *player = engine();
    // The display stays awake exactly while the engine plays.
    connect(player, &MpvEngine::playingChanged, this, [this, player] {
        // A report arriving while the screen is not shown must not take the display hold again
        // after close() dropped it.
        if (screen_->isShown())
            awake_->setHeld(player->playing());
    });
    // The pending volume goes only when the engine reports exactly that value. If 55 and then 60
    // were asked for, the report of 55 leaves 60 pending, so the next step still builds on 60.
    connect(player, &MpvEngine::volumeChanged, this, [this, player] {
        if (pendingVolume_ && *pendingVolume_ == player->volume())
            pendingVolume_.reset();
        emit mutedChanged();
    });
    connect(player, &MpvEngine::pausedChanged, this, &PlayerControls::pauseMarkChanged);
    // Each showing of the next episode's card starts on "Şimdi oynat".
    connect(screen_->upNext(), &UpNext::changed, this, [this] {
        // The focus is reset while the card is hidden, so it is already in place when the card
        // shows again.
        if (!screen_->upNext()->shown())
            setUpNextFocused(QStringLiteral("playNow"));
    });
    connect(player, &MpvEngine::positionChanged, this, [this](PlayerController::Micros position) {
        // A seek counts as arrived less than one second from its target: for 90 s, a report of
        // 89.4 s clears it, while one of 80 s, still from before the jump, does not.
        if (pendingSeek_ && std::chrono::abs(position - *pendingSeek_) < std::chrono::seconds(1))
            pendingSeek_.reset();
    });
    // The engine may be playing already, in which case no change would be reported to start the
    // hold.
    awake_->setHeld(player->playing());
}

void PlayerControls::close()
{
    hideTimer_.stop();
    feedbackTimer_.stop();
    options_->close();
    awake_->setHeld(false);
    // Leaving the player must not leave the rest of the program in fullscreen.
    if (fullscreen_) {
        // Cleared directly, because setFullscreen() ignores calls while the screen is not shown.
        // The flag changes first, since applyWindowState() reads it to choose the direction.
        fullscreen_ = false;
        applyWindowState();
        emit fullscreenChanged();
        emit barsChanged();
    }
}

// Bars ------------------------------------------------------------------------------------

QStringList PlayerControls::topBar(bool fullscreen)
{
    // In fullscreen the back button goes, and with it the first row of keyRows().
    QStringList bar;
    if (!fullscreen)
        bar << QStringLiteral("back");
    bar << QStringLiteral("gap") << QStringLiteral("title");
    return bar;
}

// The order here is also the order in which Left and Right walk the buttons. A single live channel
// with an empty kind gives live, gap, volume, back10, playPause, forward10, goLive, record,
// tracks, options, fit, fullscreen, gap, space: no previous, next, favourite or playlist.
QStringList PlayerControls::bottomBar(bool live, int count, const QString &kind)
{
    const bool many = count > 1;
    QStringList bar;
    bar << (live ? QStringLiteral("live") : QStringLiteral("position"));
    bar << QStringLiteral("gap") << QStringLiteral("volume");
    if (many)
        bar << QStringLiteral("previous");
    // Live moves inside what the engine holds of the channel.
    bar << QStringLiteral("back10") << QStringLiteral("playPause") << QStringLiteral("forward10");
    if (live)
        bar << QStringLiteral("goLive");
    if (many)
        bar << QStringLiteral("next");
    if (live)
        bar << QStringLiteral("record");
    if (!kind.isEmpty())
        bar << QStringLiteral("favourite");
    bar << QStringLiteral("tracks") << QStringLiteral("options");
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

bool PlayerControls::isOk(int key)
{
    // A game pad's A reaches desktop programs as Execute.
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select || key == Qt::Key_Execute;
}

bool PlayerControls::isBack(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Back || key == Qt::Key_Backspace;
}

// Builds the grid that moveFocus() walks, top to bottom. A film in a window has three rows: back,
// seek and the buttons; a live channel in fullscreen has the button row alone. The volume control
// is reached by keys as "mute", since Up and Down are needed to change rows.
QList<QStringList> PlayerControls::keyRows(const QStringList &topBar, const QStringList &bottomBar)
{
    static const QStringList notControls{QStringLiteral("position"), QStringLiteral("live"), QStringLiteral("gap"),
                                         QStringLiteral("space")};
    QList<QStringList> rows;
    if (topBar.contains(QLatin1String("back")))
        rows << QStringList{QStringLiteral("back")};
    if (bottomBar.contains(QLatin1String("position")))
        rows << QStringList{QStringLiteral("seek")};
    QStringList buttons;
    for (const QString &control : bottomBar) {
        if (control == QLatin1String("volume"))
            buttons << QStringLiteral("mute");
        else if (!notControls.contains(control))
            buttons << control;
    }
    // This row is never empty, as bottomBar() puts in playPause in every case; moveFocus() relies
    // on that when it clamps the column.
    rows << buttons;
    return rows;
}

QList<QStringList> PlayerControls::keyRows() const
{
    return keyRows(topBar(), bottomBar());
}

// Hiding also drops the focus, so bars brought up later by the pointer start without one and
// shownKey() places it anew. The pause mark is announced as well, because it shows only while the
// bars are hidden.
void PlayerControls::setBarsVisible(bool visible)
{
    if (visible == barsVisible_)
        return;
    barsVisible_ = visible;
    if (!visible)
        setFocused({});
    emit barsVisibleChanged();
    emit pauseMarkChanged();
}

void PlayerControls::setFocused(const QString &control)
{
    if (control == focused_)
        return;
    focused_ = control;
    emit focusedChanged();
}

bool PlayerControls::pauseMark() const
{
    return !barsVisible_ && screen_->player()->paused();
}

// Each message restarts the timer, so a held key keeps it on screen. An empty kind clears the
// message and stops the timer.
void PlayerControls::showFeedback(const QString &kind, const QString &text, double level)
{
    feedback_ = kind;
    feedbackText_ = text;
    feedbackLevel_ = level;
    if (kind.isEmpty())
        feedbackTimer_.stop();
    else
        feedbackTimer_.start();
    emit feedbackChanged();
}

void PlayerControls::showVolume(double volume)
{
    // The first percent sign is literal and %1 is the number: 54.6 reads "Ses %55" with a level of
    // 0.546.
    if (volume <= 0)
        showFeedback(QStringLiteral("mute"), QStringLiteral("Sessiz"), 0);
    else
        showFeedback(QStringLiteral("volume"), QStringLiteral("Ses %%1").arg(qRound(volume)), volume / 100);
}

void PlayerControls::pointerMoved(QPointF position)
{
    if (!screen_->isShown() || pointer_ == position)
        return;
    // The first position after pointerLeft() is only noted. A pointer that merely lies over the
    // picture thus does not bring up the bars; the next different position does.
    const bool resting = !pointer_;
    pointer_ = position;
    if (resting)
        return;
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
    // The check for no change matters beyond saving work: entering twice would look at a window
    // that is already fullscreen and lose the state to go back to.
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
        // Remembers what to return to, so a maximized window comes back maximized. Fullscreen and
        // hidden are no states to return to, so they become a plain window.
        const QWindow::Visibility now = window_->visibility();
        restoreTo_ = now == QWindow::FullScreen || now == QWindow::Hidden ? QWindow::Windowed : now;
        window_->showFullScreen();
    } else if (window_->visibility() == QWindow::FullScreen) {
        // Reached only if the window is still fullscreen; one that has left it by other means
        // keeps its present state.
        window_->setVisibility(restoreTo_);
    }
}

// Keys ---------------------------------------------------------------------------------------

bool PlayerControls::barKey(int key)
{
    if (!screen_->isShown())
        return false;
    // The order of these checks is the rule for who owns a key. The open panel comes before all
    // else, and the card comes before back, so that Back cancels the card instead of leaving the
    // player.
    if (options_->key(key))
        return true;
    if (upNextKey(key))
        return true;
    if (isBack(key)) {
        back();
        return true;
    }
    // Both handlers return false for keys they do not use, which lets shortcuts such as Space or M
    // work with the bars shown or hidden.
    if (barsVisible_ ? shownKey(key) : hiddenKey(key))
        return true;
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_MediaTogglePlayPause:
        togglePause();
        return true;
    case Qt::Key_MediaPlay:
        // Unlike Space, the separate play and pause keys act in one direction only; the key is
        // consumed even when there is nothing to change.
        if (engine()->paused())
            togglePause();
        return true;
    case Qt::Key_MediaPause:
        if (!engine()->paused())
            togglePause();
        return true;
    case Qt::Key_J:
        seekRelative(-seekStep);
        return true;
    case Qt::Key_I:
        seekRelative(seekStep);
        return true;
    case Qt::Key_M:
        toggleMute();
        return true;
    case Qt::Key_End:
        // In a film or episode the key is left unhandled for the caller.
        if (!screen_->live())
            return false;
        press(QStringLiteral("goLive"));
        return true;
    case Qt::Key_R:
    case Qt::Key_MediaRecord:
        if (!screen_->live())
            return false;
        screen_->toggleRecording();
        return true;
    case Qt::Key_F:
        toggleFullscreen();
        return true;
    case Qt::Key_Menu:
    case Qt::Key_O:
        openOptions();
        return true;
    case Qt::Key_MediaNext:
    case Qt::Key_MediaPrevious:
        // The engine's own playlist only ever holds the current item.
        return true;
    default:
        return false;
    }
}

// While the card is shown, Back and OK on "cancel" do the same. Keys not listed return false and
// go on through barKey(), so Space still pauses under the card.
bool PlayerControls::upNextKey(int key)
{
    UpNext *card = screen_->upNext();
    if (!card->shown())
        return false;
    const bool cancel = upNextFocused_ == QLatin1String("cancel");
    if (isBack(key) || (isOk(key) && cancel)) {
        card->cancel();
        return true;
    }
    if (isOk(key)) {
        card->playNow();
        return true;
    }
    switch (key) {
    case Qt::Key_Left:
        setUpNextFocused(QStringLiteral("playNow"));
        return true;
    case Qt::Key_Right:
        setUpNextFocused(QStringLiteral("cancel"));
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true; // no seek or volume under the card
    default:
        return false;
    }
}

void PlayerControls::setUpNextFocused(const QString &button)
{
    if (button == upNextFocused_)
        return;
    upNextFocused_ = button;
    emit upNextFocusedChanged();
}

bool PlayerControls::hiddenKey(int key)
{
    const bool live = screen_->live();
    if (isOk(key)) {
        // OK only brings the bars up; pausing is the button's, one more OK away.
        setBarsVisible(true);
        setFocused(QStringLiteral("playPause"));
        hideTimer_.start();
        if (live)
            emit bannerRequested();
        return true;
    }
    switch (key) {
    // At the live edge the arrows keep to the channels; paused or behind it, they move in
    // what the engine holds, as in a movie.
    case Qt::Key_Left:
        if (live && !screen_->timeshift()->away())
            emit channelListRequested();
        else
            seekRelative(-seekStep);
        return true;
    case Qt::Key_Right:
        if (live && !screen_->timeshift()->away())
            emit bannerRequested();
        else
            seekRelative(seekStep);
        return true;
    case Qt::Key_Up:
        // Up and Down mean volume only here; once the bars are shown, shownKey() uses them to
        // change rows.
        stepVolume(volumeStep);
        return true;
    case Qt::Key_Down:
        stepVolume(-volumeStep);
        return true;
    default:
        return false;
    }
}

bool PlayerControls::shownKey(int key)
{
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (!arrow && !isOk(key))
        return false;
    // The bars stay while keys are pressed.
    hideTimer_.start();
    if (focused_.isEmpty()) {
        // Shown by the pointer: the first key only puts the focus on the main button.
        setFocused(QStringLiteral("playPause"));
        return true;
    }
    if (isOk(key)) {
        press(focused_);
        return true;
    }
    // The seek row has a single entry, so Left and Right have no neighbour to go to and move the
    // position instead.
    if (focused_ == QLatin1String("seek") && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        seekRelative(key == Qt::Key_Left ? -seekStep : seekStep);
        return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down)
        moveFocus(key == Qt::Key_Up ? -1 : 1, 0);
    else
        moveFocus(0, key == Qt::Key_Left ? -1 : 1);
    return true;
}

void PlayerControls::moveFocus(int rows, int columns)
{
    const QList<QStringList> all = keyRows();
    // A focused name that is no longer in the grid, such as "back" after F switched to fullscreen,
    // counts as the first entry of the first row.
    qsizetype row = 0, column = 0;
    for (qsizetype r = 0; r < all.size(); ++r) {
        if (const qsizetype c = all[r].indexOf(focused_); c >= 0) {
            row = r;
            column = c;
        }
    }
    // Clamped rather than wrapped: Up on the top row and Down on the bottom row stay there.
    row = std::clamp<qsizetype>(row + rows, 0, all.size() - 1);
    if (rows != 0) {
        // Into the button row the keys land on play/pause, its middle.
        const qsizetype middle = all[row].indexOf(QStringLiteral("playPause"));
        // The rows without playPause hold one entry each, so column 0 is the only choice.
        column = middle >= 0 ? middle : 0;
    }
    column = std::clamp<qsizetype>(column + columns, 0, all[row].size() - 1);
    setFocused(all[row][column]);
}

// Undoes one layer per press: from fullscreen with the bars up, the first press hides the bars,
// the second leaves fullscreen and the third leaves the player.
void PlayerControls::back()
{
    if (barsVisible_) {
        hideTimer_.stop();
        setBarsVisible(false);
    } else if (fullscreen_) {
        setFullscreen(false);
    } else {
        leave();
    }
}

// Acts on the names made by the bars and keyRows(). A name without a branch does nothing, which is
// what OK on the "seek" row comes to. The live test for back10 and forward10 must stand before the
// general one, since live channels move through the timeshift.
void PlayerControls::press(const QString &control)
{
    if (!screen_->isShown())
        return;
    if (control == QLatin1String("back"))
        leave();
    else if (control == QLatin1String("playPause"))
        togglePause();
    else if (control == QLatin1String("goLive")) {
        screen_->timeshift()->goLive();
        showFeedback(QStringLiteral("seek"), QStringLiteral("CANLI"));
    } else if (control == QLatin1String("record"))
        screen_->toggleRecording();
    else if (screen_->live() && (control == QLatin1String("back10") || control == QLatin1String("forward10")))
        seekRelative(control == QLatin1String("back10") ? -seekStep : seekStep);
    else if (control == QLatin1String("back10") || control == QLatin1String("forward10")) {
        const int seconds = control == QLatin1String("back10") ? -seekStep : seekStep;
        MpvEngine *player = engine();
        // The position is read before seekBy(), so the target shown is counted from where the jump
        // starts.
        showPosition(PlayerController::seekTarget(player->positionNow(), player->durationNow(), seconds));
        screen_->seekBy(seconds);
    } else if (control == QLatin1String("previous"))
        screen_->previous();
    else if (control == QLatin1String("next"))
        screen_->next();
    else if (control == QLatin1String("favourite"))
        screen_->toggleFavorite();
    else if (control == QLatin1String("tracks"))
        emit tracksRequested();
    else if (control == QLatin1String("playlist"))
        emit playlistRequested();
    else if (control == QLatin1String("options"))
        openOptions();
    else if (control == QLatin1String("fit"))
        screen_->cycleFit();
    else if (control == QLatin1String("fullscreen"))
        toggleFullscreen();
    else if (control == QLatin1String("mute"))
        toggleMute();
}

void PlayerControls::openOptions()
{
    if (!screen_->isShown())
        return;
    // The panel stands alone over the picture: the bars make way for it.
    hideTimer_.stop();
    setBarsVisible(false);
    options_->open();
    emit optionsRequested();
}

bool PlayerControls::screenKey(int key)
{
    if (!screen_->isShown())
        return false;
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_ChannelUp:
        // Page up and channel up go to the entry before the current one in the list, page down and
        // channel down to the one after.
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
        // Qt numbers the digit keys in sequence, so the difference is the digit: Key_7 - Key_0 is
        // 7.
        screen_->numberEntry()->digit(key - Qt::Key_0);
        return true;
    // The remote's recall key: back to the channel watched before.
    case Qt::Key_L:
        // The key counts as used only if recall() says so; otherwise it is left to the caller.
        return screen_->live() && screen_->numberEntry()->recall();
    default:
        return false;
    }
}

void PlayerControls::leave()
{
    // Pops only when another screen lies underneath, so the navigator is never emptied from here.
    Navigator *navigator = screen_->navigator();
    if (navigator && navigator->depth() > 1)
        navigator->pop();
}

// Pointer ------------------------------------------------------------------------------------

void PlayerControls::videoClicked()
{
    // The second click within doubleClickTime toggles fullscreen. The timer is then invalidated,
    // so a third quick click begins a new pair instead of toggling straight back.
    if (lastClick_.isValid() && lastClick_.elapsed() <= doubleClickTime.count()) {
        lastClick_.invalidate();
        toggleFullscreen();
        return;
    }
    lastClick_.start();
}

void PlayerControls::wheel(int angleDeltaY)
{
    // Only the sign counts: each wheel event is one volume step, however far it turned, and a
    // purely sideways one (0) does nothing.
    if (angleDeltaY != 0)
        stepVolume(angleDeltaY < 0 ? -volumeStep : volumeStep);
}

void PlayerControls::dragMoved(qreal deltaY)
{
    // Downward movement is positive, so dragging down lowers the volume, one step per call.
    if (deltaY != 0)
        stepVolume(deltaY > 0 ? -volumeStep : volumeStep);
}

// Playback -----------------------------------------------------------------------------------

void PlayerControls::togglePause()
{
    MpvEngine *player = engine();
    // Read before the toggle, so the mark names the state about to begin: "play" when paused now.
    showFeedback(player->paused() ? QStringLiteral("play") : QStringLiteral("pause"));
    player->togglePause();
}

void PlayerControls::stepVolume(int delta)
{
    // Steps in quick succession build on the last one asked for, not on the engine's
    // report, which may still be on its way.
    const double base = pendingVolume_ ? *pendingVolume_ : engine()->volume();
    setVolume(base + delta);
}

// Clamps to 0..100 and shows the value asked for at once. The pending value is stored before the
// engine is called, so that a report made during the call already finds it.
void PlayerControls::setVolume(double volume)
{
    const double value = std::clamp(volume, 0.0, 100.0);
    pendingVolume_ = value;
    engine()->setVolume(value);
    showVolume(value);
}

bool PlayerControls::muted() const
{
    return screen_->player()->volume() <= 0;
}

// Muting is simply volume 0, with the old value remembered: 40 goes to 0 and back to 40. The
// pending volume is preferred, so a toggle right after a volume step sees the new value. With no
// remembered volume it returns to 100.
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
    // Seconds become whole microseconds, so 12.5 is 12,500,000; a negative value becomes the
    // start.
    engine()->seek(PlayerController::Micros(qint64(std::max(0.0, seconds) * 1e6)));
}

void PlayerControls::seekRelative(int seconds)
{
    // Not clamped at the end: the engine stops there. A negative target would mean
    // "from the end" to libmpv, so it becomes the start. Presses in quick succession (a
    // held key) build on the last target, not on the engine's position, which lags.
    if (screen_->live()) {
        // For live channels the timeshift does the move and returns the seconds behind the live
        // edge; less than edgeSlack reads "CANLI", while 75 reads "-1:15".
        const double behind = screen_->timeshift()->seekBy(seconds);
        showFeedback(QStringLiteral("seek"),
                     behind < LiveTimeshift::edgeSlack ? QStringLiteral("CANLI")
                                                       : QStringLiteral("-") + timeText(behind));
        return;
    }
    MpvEngine *player = engine();
    const PlayerController::Micros base = pendingSeek_ ? *pendingSeek_ : player->positionNow();
    const PlayerController::Micros target = PlayerController::seekTarget(base, PlayerController::Micros(0), seconds);
    player->seek(target);
    const PlayerController::Micros duration = player->durationNow();
    // Held to the duration so that turning back counts from the real end. With a 100 s item at 95
    // s and steps of 10 s, forward sends 105 but keeps 100, and the next step back goes to 90, not
    // 95. Without a known duration the target is kept as it is.
    pendingSeek_ = duration.count() > 0 ? std::min(target, duration) : target;
    showPosition(target);
}

void PlayerControls::showPosition(std::chrono::microseconds target)
{
    // The engine stops at the end; a stream without a length shows the position alone.
    const PlayerController::Micros duration = engine()->durationNow();
    // With a target of 3725 s in an item of 5400 s this reads "1:02:05 / 1:30:00".
    QString text = timeText(
        std::chrono::duration<double>(duration.count() > 0 ? std::min(target, duration) : target).count());
    if (duration.count() > 0)
        text += QStringLiteral(" / ") + timeText(std::chrono::duration<double>(duration).count());
    showFeedback(QStringLiteral("seek"), text);
}

QString PlayerControls::timeText(double seconds)
{
    // Negative, infinite and NaN values all read "0:00". Fractions are cut, not rounded: 59.9
    // gives "0:59".
    const qint64 total = std::isfinite(seconds) && seconds > 0 ? qint64(seconds) : 0;
    const qint64 hours = total / 3600, minutes = total / 60 % 60, secs = total % 60;
    // Minutes are padded only behind an hour: 3600 gives "1:00:00", while 65 gives "1:05".
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QChar('0')).arg(secs, 2, 10, QChar('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(secs, 2, 10, QChar('0'));
}

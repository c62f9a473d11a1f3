#pragma once
// The control bar of the player screen: which controls it shows, when the bars show,
// the keys of the bar and of the screen (docs/keys.md), which control the keys are on,
// the mark each action leaves on the picture, the pointer actions over the picture,
// volume, fullscreen and keeping the display awake while the engine plays.
// PlayerScreen.qml draws it and hands it every key and pointer event.

#include <QElapsedTimer>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <optional>

class DisplayAwake;
class MpvEngine;
class PlayerController;
class PlayerOptions;
Q_MOC_INCLUDE("screens/player/player_options.h")
class QQuickItem;
class QQuickWindow;

class PlayerControls : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool barsVisible READ barsVisible NOTIFY barsVisibleChanged)
    Q_PROPERTY(bool fullscreen READ fullscreen WRITE setFullscreen NOTIFY fullscreenChanged)
    Q_PROPERTY(QStringList topBar READ topBar NOTIFY barsChanged)
    Q_PROPERTY(QStringList bottomBar READ bottomBar NOTIFY barsChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    // The control the keys are on while the bars show ("playPause", "seek", "back", ...);
    // "" while hidden or when the pointer showed them.
    Q_PROPERTY(QString focused READ focused NOTIFY focusedChanged)
    Q_PROPERTY(PlayerOptions *options READ options CONSTANT)
    // The mark of the last action, for a moment: "play", "pause", "seek" (text: "0:42 / 1:30"),
    // "volume" (text "Ses %45", level 0..1), "mute"; "" when none shows.
    Q_PROPERTY(QString feedback READ feedback NOTIFY feedbackChanged)
    Q_PROPERTY(QString feedbackText READ feedbackText NOTIFY feedbackChanged)
    Q_PROPERTY(double feedbackLevel READ feedbackLevel NOTIFY feedbackChanged)
    // The pause mark that stays on the frozen picture while the bars are hidden.
    Q_PROPERTY(bool pauseMark READ pauseMark NOTIFY pauseMarkChanged)
    // The button of the next episode's card the keys are on while it shows: "playNow"
    // ("Şimdi oynat", where each showing starts) or "cancel" ("İptal").
    Q_PROPERTY(QString upNextFocused READ upNextFocused NOTIFY upNextFocusedChanged)

public:
    // Bars hide this long after the last pointer movement.
    static constexpr std::chrono::milliseconds hideDelay{3000};
    // Two clicks on the picture within this time toggle fullscreen.
    static constexpr std::chrono::milliseconds doubleClickTime{400};
    static constexpr int volumeStep = 5;
    static constexpr int seekStep = 10;
    // How long the mark of an action stays.
    static constexpr std::chrono::milliseconds feedbackTime{1500};

    explicit PlayerControls(PlayerController *screen);

    // The controls act only while their screen is shown. When it opens with its view,
    // fullscreen acts on the view's window; leaving pops the screen's navigator.
    void attach(QQuickItem *view);
    // The screen has closed: a fullscreen window is restored, the display may sleep again.
    void close();

    bool barsVisible() const { return barsVisible_; }
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool fullscreen);
    Q_INVOKABLE void toggleFullscreen() { setFullscreen(!fullscreen_); }

    // The controls of the bars for the current state, in their order: the top bar of the
    // windowed or the fullscreen variant; the bottom bar by live, list size and kind.
    QStringList topBar() const;
    QStringList bottomBar() const;
    static QStringList topBar(bool fullscreen);
    static QStringList bottomBar(bool live, int count, const QString &kind);

    // The controls the keys reach while the bars show, row by row from the top: the top
    // bar's back button, the seek bar, the bottom bar's buttons (mute stands for the volume).
    QList<QStringList> keyRows() const;
    static QList<QStringList> keyRows(const QStringList &topBar, const QStringList &bottomBar);

    // The remote's OK (Return, Enter, Select, a game pad's A) and Back (Escape, Back, Backspace).
    static bool isOk(int key);
    static bool isBack(int key);

    // Keys: the bar's first, then the screen's. True when the key was used.
    Q_INVOKABLE bool barKey(int key);
    Q_INVOKABLE bool screenKey(int key);

    QString focused() const { return focused_; }
    PlayerOptions *options() const { return options_; }
    QString feedback() const { return feedback_; }
    QString feedbackText() const { return feedbackText_; }
    double feedbackLevel() const { return feedbackLevel_; }
    bool pauseMark() const;
    QString upNextFocused() const { return upNextFocused_; }

    // A control of the bars, by its name in keyRows(), pressed by OK or the pointer.
    Q_INVOKABLE void press(const QString &control);
    Q_INVOKABLE void openOptions();

    // Pointer over the picture.
    // The scene repeats hover events under a resting pointer whenever the picture changes;
    // only a new position counts as movement. The first position is where the pointer
    // rests as the player opens (a remote's viewer never touches it), or where it came in.
    Q_INVOKABLE void pointerMoved(QPointF position);
    Q_INVOKABLE void pointerLeft();
    Q_INVOKABLE void videoClicked();
    Q_INVOKABLE void wheel(int angleDeltaY);
    Q_INVOKABLE void dragMoved(qreal deltaY);

    // The bar's buttons.
    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void stepVolume(int delta);
    Q_INVOKABLE void setVolume(double volume);
    bool muted() const;
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void seekTo(double seconds);
    // Leaves the player: pops the screen when the stack has one below it.
    Q_INVOKABLE void leave();

    // "1:05" or "1:02:03".
    Q_INVOKABLE static QString timeText(double seconds);

    DisplayAwake *displayAwake() const { return awake_; }

signals:
    void barsVisibleChanged();
    void fullscreenChanged();
    void barsChanged();
    void mutedChanged();
    void focusedChanged();
    void feedbackChanged();
    void pauseMarkChanged();
    void upNextFocusedChanged();
    // Dialogs the view opens for the bar's buttons.
    void tracksRequested();
    void playlistRequested();
    // Overlays the view opens over the picture when a key or the options panel asks.
    void channelListRequested();
    void optionsRequested();
    void bannerRequested();

private:
    MpvEngine *engine() const;
    void setBarsVisible(bool visible);
    void setFocused(const QString &control);
    // Keys while the next episode's card shows: its buttons take the arrows, OK and Back.
    bool upNextKey(int key);
    void setUpNextFocused(const QString &button);
    // Keys while the bars show / are hidden.
    bool shownKey(int key);
    bool hiddenKey(int key);
    // Back hides what shows, then leaves fullscreen, then the player.
    void back();
    void moveFocus(int rows, int columns);
    void showFeedback(const QString &kind, const QString &text = {}, double level = 0);
    void showVolume(double volume);
    // Keyboard seeks are relative to the engine's position, not clamped at the end.
    void seekRelative(int seconds);
    void showPosition(std::chrono::microseconds target);
    void applyWindowState();
    void followEngine();

    PlayerController *screen_;
    DisplayAwake *awake_;
    QPointer<QQuickWindow> window_;
    QTimer hideTimer_;
    QTimer feedbackTimer_;
    PlayerOptions *options_;
    QString focused_;
    QString upNextFocused_ = QStringLiteral("playNow");
    QString feedback_;
    QString feedbackText_;
    double feedbackLevel_ = 0;
    QElapsedTimer lastClick_;
    std::optional<QPointF> pointer_;
    bool barsVisible_ = false;
    bool fullscreen_ = false;
    QWindow::Visibility restoreTo_ = QWindow::Windowed;
    std::optional<double> pendingVolume_;
    std::optional<std::chrono::microseconds> pendingSeek_;
    double unmutedVolume_ = 100;
    bool following_ = false;
};

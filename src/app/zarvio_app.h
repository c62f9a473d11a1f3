#pragma once
// The application root: the QML engine with the program's singletons, the one window
// with its key bindings, the navigation stack and the first screen.

#include "theme/color_tokens.h"
#include "ui/navigator.h"
#include "ui/prompts.h"

#include <QObject>
#include <QQmlApplicationEngine>
#include <QVariantMap>

#include <functional>
#include <memory>

class KeyBindings;
class QQuickWindow;

class ZarvioApp : public QObject
{
    Q_OBJECT
public:
    explicit ZarvioApp(QObject *parent = nullptr);
    ~ZarvioApp() override;

    // Loads the root and opens the sign-in screen, which signs in by itself with a
    // remembered account when `autoLogin`; false when the root could not be loaded.
    bool start(bool autoLogin = true);
    // The same with another first screen, which `openFirst` opens.
    bool startWith(const std::function<void(Navigator &)> &openFirst);

    QQmlApplicationEngine &engine() { return engine_; }
    QQuickWindow *window() const { return window_; }
    Navigator &navigator() { return navigator_; }
    Prompts &prompts() { return prompts_; }

    // Settings Qt needs before any window exists.
    static void prepareGraphics();

    // Another start of the program asked for this one: its window comes to the front.
    void bringToFront();
    // The window comes to the front (also asked by the desktop's media controls).
    void raiseWindow();

private:
    void followOledSetting();
    // Once per start: a store or key file that was moved aside, by its new name, in a
    // message that stays until closed.
    void tellWhatWasMovedAside();
    // The desktop's media keys and now-playing widget, once the window shows.
    void publishMediaControls();

    Navigator navigator_;
    Prompts prompts_;
    ColorTokens colorTokens_;
    QQmlApplicationEngine engine_;
    QQuickWindow *window_ = nullptr;
    std::unique_ptr<QObject> mediaControls_; // goes before the screens it follows
};

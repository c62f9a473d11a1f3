#pragma once
// The program-wide keys for keyboard and remote control, for every screen of a window:
// - Enter, Numpad Enter, Select and a game pad's A activate the focused control, as
//   Space does (repeats included);
// - the arrows move focus to the nearest control in that direction, except in text fields;
// - with nothing focused (or only a screen's focus scope), the first arrow press focuses
//   the first control in tab order; key repeats are ignored there;
// - Escape, Back and Backspace (outside text fields) go back one screen, through the
//   handler given to setBackHandler();
// - the same keys work in dialogs (menus keep their own arrows), and when a dialog closes
//   focus goes back, visibly, to the control that had it.
// Escape in a popup (closes it) and Tab/Shift+Tab come from Qt Quick itself.
// Keys reach these bindings only when the focused control did not use them, so a screen
// that binds a key itself wins.

#include <QObject>
#include <QPointer>

#include <functional>

class QQuickItem;
class QQuickWindow;
class QKeyEvent;

class KeyBindings : public QObject
{
    Q_OBJECT
public:
    // Game pads reach desktop programs through key mappers, which send Execute for A.
    static constexpr int gameButtonA = Qt::Key_Execute;

    explicit KeyBindings(QQuickWindow *window);

    static bool isActivationKey(int key);
    static bool isBackKey(int key);

    // Called for a back key; answers whether it went back.
    void setBackHandler(std::function<bool()> handler) { back_ = std::move(handler); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QKeyEvent *event, bool inPopup, bool popupHasOwnArrows);
    bool activateFocused();
    bool moveFocus(int key);
    bool focusFirstControl(bool isRepeat);
    void onFocusChanged();

    QPointer<QQuickWindow> window_;
    std::function<bool()> back_;
    QPointer<QQuickItem> lastFocused_;
    QPointer<QQuickItem> beforePopup_; // the control focused when a popup took the focus
    bool focusInPopup_ = false;
};

// Helpers shared with tests and screens.
bool isTextInput(const QQuickItem *item);
bool isFocusableControl(const QQuickItem *item);
// Scrolls the nearest enclosing Flickable so the item is fully visible.
void scrollIntoView(QQuickItem *item);

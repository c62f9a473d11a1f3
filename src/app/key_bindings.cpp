#include "key_bindings.h"

#include "app/focus_geometry.h"

#include <QKeyEvent>
#include <utility>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

bool inherits(const QQuickItem *item, const char *className)
{
    return item && item->inherits(className);
}

bool isOverlay(const QQuickItem *item)
{
    return inherits(item, "QQuickOverlay");
}

// True when the item and all its ancestors are shown.
bool isShown(const QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (!item->isVisible() || item->opacity() <= 0.0)
            return false;
    return true;
}

// The part of the window focus may move within: the popup that holds the focused item,
// else everything outside popups.
QQuickItem *focusArea(QQuickWindow *window, QQuickItem *focused)
{
    for (QQuickItem *item = focused; item; item = item->parentItem())
        if (isOverlay(item->parentItem()))
            return item;
    return window->contentItem();
}

void collectControls(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (!item->isVisible() || item->opacity() <= 0.0 || isOverlay(item))
        return;
    if (isFocusableControl(item))
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collectControls(child, out);
}

FocusDirection directionOf(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return FocusDirection::Left;
    case Qt::Key_Right:
        return FocusDirection::Right;
    case Qt::Key_Up:
        return FocusDirection::Up;
    default:
        return FocusDirection::Down;
    }
}

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// Where the item sits, without its own scale: a focused tile that grows must not reach
// into its neighbours' places.
QRectF sceneRect(const QQuickItem *item)
{
    const QRectF place(item->position(), item->size());
    return item->parentItem() ? item->parentItem()->mapRectToScene(place) : place;
}

} // namespace

bool isTextInput(const QQuickItem *item)
{
    return inherits(item, "QQuickTextInput") || inherits(item, "QQuickTextEdit");
}

bool isFocusableControl(const QQuickItem *item)
{
    return item && item->activeFocusOnTab() && item->isEnabled() && item->width() > 0 && item->height() > 0;
}

void scrollIntoView(QQuickItem *item)
{
    for (QQuickItem *parent = item->parentItem(); parent; parent = parent->parentItem()) {
        if (!parent->inherits("QQuickFlickable"))
            continue;
        const QRectF rect = item->mapRectToItem(parent, QRectF(0, 0, item->width(), item->height()));
        const auto shift = [&](const char *property, double start, double end, double size) {
            double offset = 0;
            if (start < 0)
                offset = start;
            else if (end > size)
                offset = std::min(start, end - size);
            if (offset != 0)
                parent->setProperty(property, parent->property(property).toDouble() + offset);
        };
        shift("contentY", rect.top(), rect.bottom(), parent->height());
        shift("contentX", rect.left(), rect.right(), parent->width());
        return;
    }
}

KeyBindings::KeyBindings(QQuickWindow *window)
    : QObject(window)
    , window_(window)
{
    // Keys a focused item did not accept travel up to the window's root item, or to the
    // item of the popup that holds the focus.
    window->contentItem()->installEventFilter(this);
    connect(window, &QQuickWindow::activeFocusItemChanged, this, &KeyBindings::onFocusChanged);
}

bool KeyBindings::isActivationKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select || key == gameButtonA;
}

bool KeyBindings::isBackKey(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Back || key == Qt::Key_Backspace;
}

void KeyBindings::onFocusChanged()
{
    QQuickItem *focused = window_ ? window_->activeFocusItem() : nullptr;
    QQuickItem *area = focused ? focusArea(window_, focused) : nullptr;
    const bool inPopup = area && area != window_->contentItem();
    const bool wasInPopup = std::exchange(focusInPopup_, inPopup);
    if (inPopup) {
        area->installEventFilter(this); // once per filter and item, however often called
        if (!wasInPopup && lastFocused_)
            beforePopup_ = lastFocused_;
    } else if (wasInPopup && beforePopup_ && !isFocusableControl(focused) && isShown(beforePopup_)) {
        // Qt hands the focus back to the screen's scope; the control gets it back, with
        // its focus mark, unless the popup's own code focused something itself.
        QPointer<QQuickItem> control = beforePopup_;
        beforePopup_ = nullptr;
        control->forceActiveFocus(Qt::TabFocusReason);
        return;
    }
    lastFocused_ = focused;
}

bool KeyBindings::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !window_)
        return QObject::eventFilter(watched, event);
    auto *item = qobject_cast<QQuickItem *>(watched);
    const bool inPopup = item && isOverlay(item->parentItem());
    if (watched != window_->contentItem() && !inPopup)
        return QObject::eventFilter(watched, event);
    // A key that closed its popup must not act again where the focus went back to.
    QQuickItem *focused = window_->activeFocusItem();
    if (focused && focusArea(window_, focused) != watched)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    // A popup item's QObject parent is its popup.
    const bool ownArrows = inPopup && item->parent() && item->parent()->inherits("QQuickMenu");
    if (handleKey(key, inPopup, ownArrows)) {
        key->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool KeyBindings::handleKey(QKeyEvent *event, bool inPopup, bool popupHasOwnArrows)
{
    const int key = event->key();
    QQuickItem *focused = window_->activeFocusItem();
    if (isActivationKey(key))
        return activateFocused();
    if (isBackKey(key)) {
        // A text field keeps Backspace for its text.
        if (key == Qt::Key_Backspace && isTextInput(focused))
            return false;
        // A popup closes itself on Escape only; a remote's Back closes it the same way.
        if (inPopup) {
            if (key == Qt::Key_Escape)
                return false;
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(window_, &escape);
            return true;
        }
        return back_ && back_();
    }
    if (!isArrow(key) || popupHasOwnArrows)
        return false;
    // Focus resting on a scope (a freshly opened screen) is no control to move from.
    const bool onScope = focused && (focused->flags() & QQuickItem::ItemIsFocusScope) && !focused->activeFocusOnTab();
    if (!focused || onScope)
        return focusFirstControl(event->isAutoRepeat());
    // A text field takes the arrows its caret can use; one that reaches us here could not
    // move the caret (start, end, single line), so it leaves the field as on any control.
    return moveFocus(key);
}

bool KeyBindings::activateFocused()
{
    QQuickItem *focused = window_->activeFocusItem();
    if (!focused || isTextInput(focused))
        return false;
    // Every control activates on Space; Enter and friends are made to act the same.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(window_, &press);
    QCoreApplication::sendEvent(window_, &release);
    return true;
}

bool KeyBindings::moveFocus(int key)
{
    QQuickItem *focused = window_->activeFocusItem();
    QList<QQuickItem *> controls;
    collectControls(focusArea(window_, focused), controls);
    controls.removeAll(focused);
    QList<QRectF> rects;
    rects.reserve(controls.size());
    for (const QQuickItem *control : controls)
        rects.append(sceneRect(control));
    const int next = nearestInDirection(sceneRect(focused), rects, directionOf(key));
    if (next < 0)
        return true; // at the edge: stay
    controls[next]->forceActiveFocus(Qt::TabFocusReason);
    scrollIntoView(controls[next]);
    return true;
}

bool KeyBindings::focusFirstControl(bool isRepeat)
{
    if (isRepeat)
        return false;
    QQuickItem *focused = window_->activeFocusItem();
    QQuickItem *start = focused ? focused : window_->contentItem();
    // Walk the tab chain from the scope until a shown control turns up.
    QQuickItem *item = start;
    for (int guard = 0; guard < 10000; ++guard) {
        item = item->nextItemInFocusChain(true);
        if (!item || item == start)
            return false;
        if (isFocusableControl(item) && isShown(item)) {
            item->forceActiveFocus(Qt::TabFocusReason);
            scrollIntoView(item);
            return window_->activeFocusItem() == item;
        }
    }
    return false;
}

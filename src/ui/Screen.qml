import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Zarvio.Ui

// The root of every screen: it opens its controller once the view is complete and closes
// it when the view leaves the stack or goes away.
FocusScope {
    id: screen
    property ScreenController controller

    // The control a remote's first key acts on. It takes the focus, marked, whenever the
    // screen holds the focus but no shown control of it does: when the screen is shown
    // for the first time, and when the focused control went away or hid (a deleted row,
    // a form that disabled itself). A screen coming back keeps the control it had. It may
    // be set late or change (a list that loads); a hidden or disabled one waits until it
    // shows. Null leaves the focus on the screen, where the first arrow press focuses the
    // first control in tab order.
    property Item firstFocus: null

    // Focuses firstFocus, marked; false when there is none to take it yet.
    function focusFirst(): bool {
        if (!screen.firstFocusShown)
            return false
        screen.firstFocus.forceActiveFocus(Qt.TabFocusReason)
        return screen.firstFocus.activeFocus
    }

    // Called as the screen comes to the top of the stack.
    function takeFocus() {
        screen.forceActiveFocus(Qt.TabFocusReason)
        const focused = screen.Window.activeFocusItem
        if (focused && focused !== screen && focused.visible && focused.enabled) {
            // The control it had, marked again as keys left it.
            if (focused instanceof T.Control)
                focused.focusReason = Qt.TabFocusReason
        } else {
            screen.focusFirst()
        }
    }

    // Only while the focus is inside this screen (it is the top one and no dialog has it).
    function settleFocus() {
        if (!screen.activeFocus || !screen.firstFocus)
            return
        const focused = screen.Window.activeFocusItem
        if (focused && focused !== screen && focused.visible && focused.enabled)
            return
        screen.focusFirst()
    }

    readonly property bool firstFocusShown: firstFocus !== null && firstFocus.visible && firstFocus.enabled
    onFirstFocusChanged: settleFocus()
    onFirstFocusShownChanged: settleFocus()
    // Late: focus moves in steps (a scope, then its control) and an item being destroyed
    // hands it on only afterwards.
    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() { settleLater.restart() }
    }
    Timer {
        id: settleLater
        interval: 0
        onTriggered: screen.settleFocus()
    }

    Component.onCompleted: if (controller) controller.open(screen)
    Component.onDestruction: if (controller) controller.close()
    StackView.onRemoved: if (controller) controller.close()
}

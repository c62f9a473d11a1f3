import QtQuick
import QtQuick.Controls
import Zarvio.Ui

// The root of every screen: it opens its controller once the view is complete and closes
// it when the view leaves the stack or goes away.
FocusScope {
    id: screen
    property ScreenController controller
    // A control asked for before this screen came to the front.
    property Item pendingFocus: null

    // Puts the keys on `control`, with its focus mark, while this screen is in front and no
    // dialog holds the focus; before the screen is in front, once it comes there. An answer
    // that arrives late never takes the focus from another screen or from a dialog.
    function focusControl(control: Item) {
        pendingFocus = null
        if (!control)
            return
        if (StackView.status !== StackView.Active && StackView.status !== StackView.Activating) {
            pendingFocus = control
            return
        }
        for (let item = Window.activeFocusItem; item; item = item.parent)
            if (item === Overlay.overlay)
                return
        control.forceActiveFocus(Qt.TabFocusReason)
    }
    function takePendingFocus() {
        if (pendingFocus)
            focusControl(pendingFocus)
    }

    Component.onCompleted: if (controller) controller.open(screen)
    Component.onDestruction: if (controller) controller.close()
    StackView.onRemoved: if (controller) controller.close()
    StackView.onActivating: takePendingFocus()
    StackView.onActivated: takePendingFocus()
}

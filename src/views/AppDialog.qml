import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zarvio.Ui
import Zarvio.Theme

// The program's modal dialog: a title, its content, "Vazgeç" and a filled confirm button.
// Any close other than the confirm button answers "no". One dialog serves one request
// and is gone once it has answered.
SurfaceDialog {
    id: dialog
    property int request: 0
    property string confirmText: "Tamam"
    property string cancelText: "Vazgeç"
    // A confirm button that deletes something is red.
    property bool destructive: false
    property bool answer: false
    // Run by the confirm button; confirmWith(true) answers "yes".
    signal confirmPressed()

    function confirmWith(yes) {
        answer = yes
        close()
    }

    modal: true
    anchors.centerIn: Overlay.overlay
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    focus: true

    footer: DialogButtonBox {
        padding: Sizes.space16
        spacing: Sizes.space8
        background: Item {}
        TextButton {
            id: cancelButton
            objectName: "cancelButton"
            text: dialog.cancelText
            // The 6.4 linter does not see the role enum, which the box takes from a helper type.
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable
        }
        FilledButton {
            id: confirmButton
            objectName: "confirmButton"
            text: dialog.confirmText
            destructive: dialog.destructive
            onClicked: dialog.confirmPressed()
        }
    }
    // A remote's first OK acts at once: on the safe answer when the confirm deletes
    // something, else on the confirm. A dialog with a field focuses it in its own handler,
    // which runs after this one.
    onOpened: (destructive ? cancelButton : confirmButton).forceActiveFocus(Qt.TabFocusReason)
    onRejected: confirmWith(false)
    onClosed: {
        Prompts.answer(request, answer)
        destroy()
    }
}

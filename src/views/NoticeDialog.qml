import QtQuick
import QtQuick.Controls
import Zarvio.Theme

// A message that stays until the user closes it with "Tamam" or Escape; a click beside it
// does not take it away unread. Gone once closed.
SurfaceDialog {
    id: dialog
    property string text
    objectName: "noticeDialog"

    modal: true
    anchors.centerIn: Overlay.overlay
    closePolicy: Popup.CloseOnEscape
    focus: true

    Label {
        objectName: "noticeText"
        text: dialog.text
        wrapMode: Text.WordWrap
        width: Math.min(implicitWidth, 480)
    }
    footer: DialogButtonBox {
        padding: Sizes.space16
        background: Item {}
        FilledButton {
            id: closeButton
            objectName: "noticeCloseButton"
            text: "Tamam"
            onClicked: dialog.close()
        }
    }
    onOpened: closeButton.forceActiveFocus(Qt.TabFocusReason)
    onClosed: destroy()
}

import QtQuick
import QtQuick.Controls

AppDialog {
    id: dialog
    property string text
    objectName: "confirmDialog"

    Label {
        text: dialog.text
        wrapMode: Text.WordWrap
        width: Math.min(implicitWidth, 420)
    }
    onConfirmPressed: confirmWith(true)
}

import QtQuick
import QtQuick.Controls
import Zarvio.Ui

AppDialog {
    id: dialog
    property string text
    objectName: "confirmDialog"
    cancelText: Prompts.cancelTextOf(request)

    Label {
        text: dialog.text
        wrapMode: Text.WordWrap
        width: Math.min(implicitWidth, 420)
    }
    onConfirmPressed: confirmWith(true)
}

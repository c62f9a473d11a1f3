import QtQuick
import QtQuick.Controls
import Zarvio.Theme

// A failed list: the error's text and "Tekrar dene".
Item {
    id: root
    property string message
    // "Tekrar dene": the control a screen showing this view starts on.
    readonly property Item retryButton: retryButton
    signal retry()

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: Sizes.space12
        Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "error_outline"; size: 40; color: ColorTokens.danger }
        Label { width: parent.width; text: root.message; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap }
        TextButton {
            id: retryButton
            objectName: "retryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Tekrar dene"
            onClicked: root.retry()
        }
    }
}

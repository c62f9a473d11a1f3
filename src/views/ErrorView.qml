import QtQuick
import QtQuick.Controls
import Zarvio.Theme
import Zarvio.Ui

// A failed list: the error's text and "Tekrar dene".
Item {
    id: root
    property string message
    // The screen it is shown on: "Tekrar dene" takes the keys whenever the view shows.
    property Screen screen: null
    signal retry()

    onVisibleChanged: if (visible && screen) screen.focusControl(retryButton)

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

import QtQuick
import QtQuick.Controls
import Zarvio.Views
import Zarvio.Screens
import Zarvio.Theme

// The next episode's card near the end of one, bottom right above the bar: the countdown,
// the next title, "Şimdi oynat" and "İptal". The session counts and decides; the keys stay
// with the player's controls, which put them on one of the two buttons (the white ring).
Item {
    id: root
    required property PlayerController session
    readonly property var upNext: root.session.upNext
    readonly property string keyOn: root.session.controls.upNextFocused

    Rectangle {
        id: card
        objectName: "upNextCard"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: Sizes.space24
        // Clear of the control bar while it shows.
        anchors.bottomMargin: root.session.controls.barsVisible ? Sizes.toastMargin : Sizes.space24
        width: Math.min(Math.max(column.implicitWidth, 280) + 2 * Sizes.space20, root.width - 2 * Sizes.space24)
        height: column.implicitHeight + 2 * Sizes.space16
        radius: Sizes.radius16
        color: ColorTokens.videoShade
        border.width: 1
        border.color: ColorTokens.cardBorder
        opacity: root.upNext.shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }

        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 2 * Sizes.space20
            spacing: Sizes.space8
            Label {
                objectName: "upNextCountdown"
                width: parent.width
                text: "Sonraki bölüm " + root.upNext.secondsLeft + " sn içinde"
                color: ColorTokens.secondaryText
                font.pixelSize: Sizes.font14
            }
            Label {
                objectName: "upNextTitle"
                width: parent.width
                text: root.upNext.nextTitle
                color: ColorTokens.foreground
                font.pixelSize: Sizes.font18
                font.bold: true
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Row {
                spacing: Sizes.space12
                topPadding: Sizes.space4
                FilledButton {
                    objectName: "upNextPlayNow"
                    text: "Şimdi oynat"
                    focusPolicy: Qt.NoFocus
                    font.pixelSize: Sizes.font14
                    onClicked: root.upNext.playNow()
                    KeyRing { on: root.keyOn === "playNow" }
                }
                TextButton {
                    objectName: "upNextCancel"
                    text: "İptal"
                    focusPolicy: Qt.NoFocus
                    font.pixelSize: Sizes.font14
                    onClicked: root.upNext.cancel()
                    KeyRing { on: root.keyOn === "cancel" }
                }
            }
        }
    }

    // The white ring of the button the keys are on, just outside it.
    component KeyRing: FocusRing {
        property bool on
        objectName: "upNextRing"
        visible: on
        anchors.fill: parent
        anchors.margins: -gap
        radius: height / 2
    }
}

import QtQuick
import QtQuick.Controls
import Zarvio.Theme

// The transient message at the bottom of the window; a new one replaces the shown one.
Rectangle {
    id: toast
    objectName: "toast"
    property alias text: label.text

    function show(message, durationMs) {
        label.text = message
        hideTimer.interval = durationMs
        hideTimer.restart()
        opacity = 1
    }

    parent: Overlay.overlay
    z: 1000
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    // Above the bottom row of buttons of the home screen and the player's bar.
    anchors.bottomMargin: Sizes.toastMargin
    width: Math.min(label.implicitWidth + 32, (parent ? parent.width : 600) - 48)
    height: label.implicitHeight + 24
    radius: Sizes.radius8
    color: ColorTokens.toast
    // A dark strip on OLED black keeps its shape by its edge.
    border.width: ColorTokens.oled ? 1 : 0
    border.color: ColorTokens.dialogEdge
    opacity: 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 150 } }

    Label {
        id: label
        objectName: "toastText"
        anchors.centerIn: parent
        width: parent.width - 32
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: ColorTokens.onToast
    }
    Timer {
        id: hideTimer
        onTriggered: toast.opacity = 0
    }
}

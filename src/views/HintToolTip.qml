import QtQuick
import QtQuick.Templates as T
import Zarvio.Theme

// The short hint of an icon button, shown on hover and on keyboard focus, in the same
// light-on-dark inverse look as the bottom message. Declared inside the control it names.
T.ToolTip {
    id: tip
    readonly property T.Control owner: parent as T.Control

    visible: owner !== null && (owner.hovered || owner.visualFocus)
    delay: 400
    x: owner ? (owner.width - width) / 2 : 0
    y: owner ? owner.height + 4 : 0
    margins: Sizes.space8
    topPadding: Sizes.space4
    bottomPadding: Sizes.space4
    leftPadding: Sizes.space8
    rightPadding: Sizes.space8
    implicitWidth: contentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(24, contentHeight + topPadding + bottomPadding)
    font.pixelSize: Sizes.font12
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 100 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 75 } }

    contentItem: Text {
        text: tip.text
        font: tip.font
        color: ColorTokens.onToast
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: Sizes.radius4
        color: ColorTokens.toast
    }
}

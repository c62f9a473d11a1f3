import QtQuick
import QtQuick.Controls
import Zarvio.Theme

// A text button: the accent label on a full pill that lights faintly under the pointer,
// when pressed and when focused.
Button {
    id: control
    implicitHeight: 40
    topInset: 0
    bottomInset: 0
    leftPadding: Sizes.space12
    rightPadding: Sizes.space12
    font.capitalization: Font.MixedCase
    font.weight: Font.DemiBold

    contentItem: Label {
        text: control.text
        font: control.font
        color: ColorTokens.accent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        opacity: control.enabled ? 1 : 0.38
    }
    background: Rectangle {
        radius: height / 2
        color: ColorTokens.accent
        opacity: control.down ? 0.12 : control.hovered || control.visualFocus ? 0.08 : 0
    }
}

import QtQuick
import QtQuick.Controls
import Zarvio.Theme

// A filled, full-pill button: the accent with the dark text that reads on it, or the
// destructive red with white text.
Button {
    id: control
    property bool destructive: false
    readonly property color fill: destructive ? ColorTokens.destructive : ColorTokens.accent
    readonly property color textColor: destructive ? ColorTokens.foreground : ColorTokens.onAccent

    implicitHeight: 40
    topInset: 0
    bottomInset: 0
    leftPadding: Sizes.space24
    rightPadding: Sizes.space24
    font.capitalization: Font.MixedCase
    font.weight: Font.DemiBold

    contentItem: Label {
        objectName: "filledButtonText"
        text: control.text
        font: control.font
        color: control.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: height / 2
        color: control.down ? Qt.darker(control.fill, 1.15)
             : control.hovered ? Qt.lighter(control.fill, 1.06) : control.fill
        opacity: control.enabled ? 1 : 0.38
    }
}

import QtQuick
import QtQuick.Templates as T
import Zarvio.Theme

// An on/off switch in the Material 3 form: a wide track, a small outlined handle when off,
// a large dark handle on the accent track when on.
T.Switch {
    id: control
    implicitWidth: implicitIndicatorWidth + leftPadding + rightPadding
    implicitHeight: implicitIndicatorHeight + topPadding + bottomPadding
    padding: Sizes.space4
    contentItem: Item {}

    indicator: Rectangle {
        implicitWidth: 52
        implicitHeight: 32
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? ColorTokens.accent : ColorTokens.switchTrack
        border.width: control.checked ? 0 : 2
        border.color: ColorTokens.switchOutline
        opacity: control.enabled ? 1 : 0.38

        Rectangle {
            objectName: "switchHandle"
            readonly property real size: control.down ? 28 : control.checked ? 24 : 16
            property real centre: control.checked ? parent.width - parent.height / 2 : parent.height / 2
            width: size
            height: width
            radius: width / 2
            x: centre - width / 2
            y: (parent.height - height) / 2
            color: control.checked ? ColorTokens.onAccent : ColorTokens.switchOutline
            Behavior on centre { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
            Behavior on width { NumberAnimation { duration: 120 } }
        }
    }
}

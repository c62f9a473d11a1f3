import QtQuick
import QtQuick.Controls
import Zarvio.Theme

// The press area of one row: focusable, Space (and so Enter) activates it, the row
// focused from the keyboard is lit.
AbstractButton {
    id: settingRow
    width: parent ? parent.width : 0
    leftPadding: Sizes.space16
    rightPadding: Sizes.space16
    topPadding: Sizes.space12
    bottomPadding: Sizes.space12
    activeFocusOnTab: true
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    background: Rectangle {
        anchors.fill: parent
        anchors.leftMargin: Sizes.space6
        anchors.rightMargin: Sizes.space6
        radius: Sizes.radius10
        color: settingRow.visualFocus ? ColorTokens.selectedRow
             : settingRow.hovered && settingRow.enabled ? ColorTokens.rowHover : "transparent"
        border.width: settingRow.visualFocus ? 1 : 0
        border.color: ColorTokens.accent
    }
}

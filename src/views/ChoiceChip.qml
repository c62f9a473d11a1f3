import QtQuick
import QtQuick.Controls
import Zarvio.Theme

// One choice in a strip of chips (an archive's days, a series' seasons); the chosen one is
// lit, the one keys moved to has the accent edge.
Pressable {
    id: chip
    property string text
    property bool chosen
    width: chipLabel.implicitWidth + 28
    height: 36
    Rectangle {
        anchors.fill: parent
        radius: Sizes.radius8
        color: chip.chosen ? ColorTokens.selectedRow : "transparent"
        border.width: chip.focusHighlight ? 2 : 1
        border.color: chip.focusHighlight || chip.chosen ? ColorTokens.accent : ColorTokens.fieldOutline
    }
    Label {
        id: chipLabel
        anchors.centerIn: parent
        text: chip.text
        font.pixelSize: Sizes.font13
        color: chip.chosen ? ColorTokens.accent : ColorTokens.foreground
    }
}

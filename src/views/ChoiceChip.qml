import QtQuick
import QtQuick.Controls
import Zarvio.Theme

// One choice in a strip of chips (an archive's days, a series' seasons): the chosen one is
// filled with the accent, the one keys moved to wears the white focus ring, and a chosen
// chip under the keys both. The ring lies within the chip, so that the strip's clip never
// cuts it.
Pressable {
    id: chip
    property string text
    property bool chosen
    width: chipLabel.implicitWidth + 28 + 2 * ring.gap
    height: 34 + 2 * ring.gap
    Rectangle {
        objectName: "chipFill"
        anchors.fill: parent
        anchors.margins: ring.gap
        radius: Sizes.radius8
        color: chip.chosen ? ColorTokens.accent : "transparent"
        border.width: chip.chosen ? 0 : 1
        border.color: chip.hoverHighlight ? ColorTokens.accent : ColorTokens.divider
    }
    FocusRing {
        id: ring
        anchors.fill: parent
        visible: chip.focusHighlight
        radius: Sizes.radius8 + gap
    }
    Label {
        id: chipLabel
        anchors.centerIn: parent
        text: chip.text
        font.pixelSize: Sizes.font14
        color: chip.chosen ? ColorTokens.onAccent : ColorTokens.foreground
    }
}

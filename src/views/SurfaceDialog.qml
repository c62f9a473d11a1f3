import QtQuick
import QtQuick.Controls
import Zarvio.Theme

// The look of every dialog: the scheme's surface with round corners and roomy padding, an
// edge on OLED black, the title inside the corners, the screen below darkened. Footers lay their buttons on it with
// `background: Item {}`.
Dialog {
    id: surface
    padding: Sizes.space24
    // What lies below a modal dialog darkens, the player's picture too (the style's own
    // dimming lightens a dark screen).
    Overlay.modal: Rectangle { color: ColorTokens.scrim }
    topPadding: Sizes.space20
    background: Rectangle {
        objectName: "dialogSurface"
        radius: Sizes.radius28
        color: ColorTokens.dialogSurface
        // On OLED black the dialog would vanish into the screen without its edge.
        border.width: ColorTokens.oled ? 1 : 0
        border.color: ColorTokens.dialogEdge
    }
    header: Label {
        text: surface.title
        visible: text !== ""
        elide: Label.ElideRight
        padding: Sizes.space24
        bottomPadding: 0
        font.bold: true
        font.pixelSize: Sizes.font18
    }
}

import QtQuick
import Zarvio.Theme

// One glyph of the Material Icons font, named by its ligature ("lock", "home", ...).
Text {
    property string name
    property real size: 24
    text: name
    font.family: "Material Icons"
    font.pixelSize: size
    color: ColorTokens.foreground
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}

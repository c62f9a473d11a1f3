import QtQuick
import Zarvio.Theme

// One glyph of the Material Icons font, named by its ligature ("lock", "home", ...). The
// program's own copy, under a family of its own, so that the system's copies are never read.
Text {
    property string name
    property real size: 24
    text: name
    font.family: IconFont.family
    font.pixelSize: size
    color: ColorTokens.foreground
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}

import QtQuick
import Zarvio.Theme

// A soft shadow or glow of a rounded box: lay it over the box (anchors.fill) beneath it; the
// blur spreads past the box's edges by three sigmas. `blur` is the blur radius as design
// tools give it.
Item {
    id: shadow
    property real radius: 0
    property real blur: 16
    property color color: ColorTokens.shadow
    readonly property real sigma: blur * 0.57735 + 0.5
    readonly property real spread: Math.ceil(3 * sigma)

    ShaderEffect {
        anchors.fill: parent
        anchors.margins: -shadow.spread
        visible: GraphicsInfo.api !== GraphicsInfo.Software
        readonly property size areaSize: Qt.size(width, height)
        readonly property real radius: shadow.radius
        readonly property real sigma: shadow.sigma
        readonly property color color: shadow.color
        fragmentShader: "shaders/soft_shadow.frag.qsb"
    }
}

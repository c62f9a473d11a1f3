import QtQuick
import QtQuick.Window
import Zarvio.Theme

// An image from the network with a placeholder while it loads, when it fails, and for
// addresses that are not http(s) (nothing is requested for those). Picture and placeholder
// share one rounded box: `radius`, or a radius per corner.
Item {
    id: netImage
    property string address
    property bool cover: true          // fill and crop; false: fit inside
    property string placeholderIcon: "movie"
    property real radius: 0
    property real topLeftRadius: radius
    property real topRightRadius: radius
    property real bottomRightRadius: radius
    property real bottomLeftRadius: radius
    readonly property bool ready: image.status === Image.Ready
    // How long an address must stay before its picture is asked for (0: at once): a grid
    // running past thousands of cards would otherwise fetch and decode pictures no one sees.
    property int settleTime: 0
    property string requested: settleTime > 0 ? "" : address
    onAddressChanged: {
        if (settleTime <= 0)
            return
        requested = "" // a reused card drops the previous picture at once
        settle.restart()
    }
    Timer {
        id: settle
        interval: netImage.settleTime
        running: netImage.settleTime > 0 && netImage.requested !== netImage.address
        onTriggered: netImage.requested = netImage.address
    }

    implicitWidth: 60
    implicitHeight: 40

    // The software renderer runs no shaders: it draws the picture with square corners.
    readonly property bool shaded: GraphicsInfo.api !== GraphicsInfo.Software
    // Until the picture is in, a box with one radius is a plain rectangle: drawn with the
    // other cards' in one batch instead of the picture's shader running over every pixel.
    readonly property bool plainBox: !ready && topLeftRadius === topRightRadius
                                     && topRightRadius === bottomRightRadius && bottomRightRadius === bottomLeftRadius

    // Where the picture lies in the box, in fractions of it: cropped beyond the box when it
    // covers, centred within it when it fits inside.
    readonly property rect pictureRect: {
        const iw = image.implicitWidth, ih = image.implicitHeight
        if (!ready || iw <= 0 || ih <= 0 || width <= 0 || height <= 0)
            return Qt.rect(0, 0, 1, 1)
        const wider = iw / ih > width / height
        const w = (wider === cover) ? (iw / ih) / (width / height) : 1
        const h = (wider === cover) ? 1 : (width / height) / (iw / ih)
        return Qt.rect((1 - w) / 2, (1 - h) / 2, w, h)
    }

    ShaderEffect {
        id: shape
        objectName: "netImageShape"
        anchors.fill: parent
        visible: netImage.shaded && !netImage.plainBox
        readonly property var source: image
        readonly property size boxSize: Qt.size(width, height)
        readonly property vector4d radii: Qt.vector4d(netImage.topLeftRadius, netImage.topRightRadius,
                                                      netImage.bottomRightRadius, netImage.bottomLeftRadius)
        readonly property rect picture: netImage.pictureRect
        // A logo that fits inside stands on the placeholder's box, so a channel looks the
        // same size with and without one.
        readonly property color fill: ColorTokens.selectedRow
        readonly property real textured: netImage.ready ? 1 : 0
        fragmentShader: "shaders/rounded_picture.frag.qsb"
    }
    Rectangle {
        anchors.fill: parent
        visible: netImage.shaded ? netImage.plainBox : !netImage.ready || !netImage.cover
        radius: Math.max(netImage.topLeftRadius, netImage.topRightRadius, netImage.bottomRightRadius, netImage.bottomLeftRadius)
        color: ColorTokens.selectedRow
    }
    Icon {
        anchors.centerIn: parent
        visible: !netImage.ready
        name: netImage.placeholderIcon
        size: Math.max(12, Math.min(parent.width, parent.height) * 0.4)
        color: ColorTokens.placeholderIcon
    }
    Image {
        id: image
        objectName: "netImageSource"
        anchors.fill: parent
        // Case matters: only addresses beginning with "http" are loaded, through the
        // program's own loader (see poster_images.h).
        source: netImage.requested.startsWith("http") ? "image://poster/" + encodeURIComponent(netImage.requested) : ""
        fillMode: netImage.cover ? Image.PreserveAspectCrop : Image.PreserveAspectFit
        asynchronous: true
        cache: true
        smooth: true
        // With shaders it is only the texture the rounded box samples.
        visible: !netImage.shaded && netImage.ready
        // Decoded at the width it is drawn: a 600×900 poster on a 180 px card costs a
        // tenth of the decode and upload, and needs no mipmaps.
        sourceSize.width: Math.max(1, Math.ceil(width * Screen.devicePixelRatio))
    }
}

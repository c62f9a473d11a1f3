import QtQuick
import QtQuick.Window
import Zarvio.Theme

// An image from the network with a placeholder while it loads, when it fails, and for
// addresses that are not http(s) (nothing is requested for those).
Item {
    id: netImage
    property string address
    property bool cover: true          // fill and crop; false: fit inside
    property string placeholderIcon: "movie"

    implicitWidth: 60
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        color: ColorTokens.selectedRow
        visible: image.status !== Image.Ready
        Icon {
            anchors.centerIn: parent
            name: netImage.placeholderIcon
            size: Math.max(12, Math.min(parent.width, parent.height) * 0.4)
            color: ColorTokens.placeholderIcon
        }
    }
    Image {
        id: image
        objectName: "netImageSource"
        anchors.fill: parent
        // Case matters: only addresses beginning with "http" are loaded, through the
        // program's own loader (see poster_images.h).
        source: netImage.address.startsWith("http") ? "image://poster/" + encodeURIComponent(netImage.address) : ""
        fillMode: netImage.cover ? Image.PreserveAspectCrop : Image.PreserveAspectFit
        asynchronous: true
        cache: true
        smooth: true
        visible: status === Image.Ready
        // Decoded at the width it is drawn: a 600×900 poster on a 180 px card costs a
        // tenth of the decode and upload, and needs no mipmaps.
        sourceSize.width: Math.max(1, Math.ceil(width * Screen.devicePixelRatio))
    }
}

import QtQuick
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
        // Case matters: only addresses beginning with "http" are loaded.
        source: netImage.address.startsWith("http") ? netImage.address : ""
        fillMode: netImage.cover ? Image.PreserveAspectCrop : Image.PreserveAspectFit
        asynchronous: true
        cache: true
        smooth: true
        mipmap: true
        visible: status === Image.Ready
        sourceSize.width: Math.max(1, width) * 2
    }
}

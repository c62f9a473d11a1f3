import QtQuick
import QtQuick.Controls
import Zarvio.Views
import Zarvio.Screens
import Zarvio.Theme

// Which channel plays: the banner along the bottom after a channel opens (number, logo,
// name, and now and next when the guide knows them), and the number being typed on the
// remote, large in the top right corner. The session decides what and when.
Item {
    id: root
    required property PlayerController session
    readonly property var banner: root.session.banner
    readonly property string typed: root.session.numberEntry.typed
    // How far the control bar reaches up from the bottom while it shows; it grows to two
    // rows in a narrow window.
    property real barHeight: 0
    // Where the banner begins, from the top; the whole height while it is hidden.
    readonly property real bannerTop: panel.visible ? panel.y : height

    Rectangle {
        objectName: "typedNumber"
        visible: root.typed !== ""
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: Sizes.space32
        width: Math.max(height, typedText.implicitWidth + 2 * Sizes.space24)
        height: typedText.implicitHeight + 2 * Sizes.space12
        radius: Sizes.radius12
        color: ColorTokens.videoShade
        Label {
            id: typedText
            objectName: "typedNumberText"
            anchors.centerIn: parent
            text: root.typed
            color: ColorTokens.foreground
            font.pixelSize: Sizes.font48
            font.bold: true
        }
    }

    Rectangle {
        id: panel
        objectName: "channelBanner"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Sizes.space24
        // Clear of the control bar while it shows.
        anchors.bottomMargin: root.session.controls.barsVisible ? Math.max(Sizes.toastMargin, root.barHeight + Sizes.space12)
                                                                : Sizes.space24
        height: row.implicitHeight + 2 * Sizes.space16
        radius: Sizes.radius16
        color: ColorTokens.videoShade
        opacity: root.banner.shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }

        Row {
            id: row
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: Sizes.space20
            anchors.rightMargin: Sizes.space20
            spacing: Sizes.space16

            Label {
                objectName: "bannerNumber"
                visible: root.banner.number > 0
                anchors.verticalCenter: parent.verticalCenter
                text: root.banner.number > 0 ? String(root.banner.number) : ""
                color: ColorTokens.accent
                font.pixelSize: Sizes.font32
                font.bold: true
            }
            NetImage {
                objectName: "bannerLogo"
                anchors.verticalCenter: parent.verticalCenter
                width: 96
                height: 64
                address: root.banner.logo
                cover: false
                placeholderIcon: "tv"
            }
            Column {
                id: details
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - x
                spacing: Sizes.space4
                Label {
                    objectName: "bannerName"
                    width: parent.width
                    text: root.banner.name
                    color: ColorTokens.foreground
                    font.pixelSize: Sizes.font22
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Label {
                    objectName: "bannerNow"
                    width: parent.width
                    visible: root.banner.now !== ""
                    text: root.banner.nowTime + "  " + root.banner.now
                    color: ColorTokens.foreground
                    font.pixelSize: Sizes.font16
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Rectangle {
                    objectName: "bannerProgress"
                    visible: root.banner.progress >= 0
                    width: parent.width
                    height: 4
                    radius: Sizes.radius2
                    color: ColorTokens.seekTrack
                    Rectangle {
                        width: parent.width * Math.min(1, Math.max(0, root.banner.progress))
                        height: parent.height
                        radius: Sizes.radius2
                        color: ColorTokens.accent
                    }
                }
                Label {
                    objectName: "bannerNext"
                    width: parent.width
                    visible: root.banner.next !== ""
                    text: "Sonra: " + root.banner.nextTime + "  " + root.banner.next
                    color: ColorTokens.secondaryText
                    font.pixelSize: Sizes.font14
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }
}

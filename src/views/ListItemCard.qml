import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zarvio.Theme

// A row of the favourites and history lists: thumbnail, title, subtitle, kind, a play
// button and the caller's trailing control. Focusing the row focuses its card, or the
// button of it that had the focus last; the focused card shows the white focus ring.
FocusScope {
    id: root
    property string title
    property string image
    property string subtitle
    property string kind
    property color cardColor: ColorTokens.listCard
    default property alias trailing: trailingSlot.data
    signal activated()

    readonly property var kindLabels: ({ "live": "Canlı TV", "vod": "Film", "series": "Dizi", "episode": "Dizi Bölümü", "catchup": "Arşiv", "recording": "Kayıt" })

    implicitHeight: card.height + 10
    implicitWidth: 480

    Pressable {
        id: card
        objectName: "itemCardBody"
        focus: true
        width: parent.width
        height: 72
        onActivated: {
            pressFlash.restart()
            root.activated()
        }

        Rectangle {
            id: body
            anchors.fill: parent
            radius: Sizes.radius14
            color: root.cardColor
            border.width: card.highlighted ? 2 : 1
            border.color: card.highlighted ? ColorTokens.accent : ColorTokens.cardOutline
            clip: true

            Row {
                anchors.fill: parent
                anchors.leftMargin: Sizes.space12
                anchors.rightMargin: Sizes.space8
                spacing: Sizes.space12

                NetImage {
                    objectName: "itemThumb"
                    width: 60
                    height: 40
                    anchors.verticalCenter: parent.verticalCenter
                    address: root.image
                    cover: root.kind !== "live"
                    placeholderIcon: "movie"
                    radius: Sizes.radius6
                }
                Column {
                    width: parent.width - 60 - 12 - 12 - buttons.width
                    anchors.verticalCenter: parent.verticalCenter
                    Label {
                        objectName: "itemTitle"
                        width: parent.width
                        text: root.title
                        font.pixelSize: Sizes.font15
                        font.bold: true
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Label {
                        objectName: "itemSubtitle"
                        width: parent.width
                        text: root.subtitle
                        font.pixelSize: Sizes.font14
                        color: ColorTokens.muted
                        elide: Text.ElideRight
                        visible: text !== ""
                    }
                    Label {
                        objectName: "kindLine"
                        text: "Tür: " + (root.kindLabels[root.kind] || "")
                        font.pixelSize: Sizes.font14
                        color: ColorTokens.muted
                    }
                }
                Row {
                    id: buttons
                    anchors.verticalCenter: parent.verticalCenter
                    ToolButton {
                        objectName: "itemPlayButton"
                        contentItem: Icon { name: "play_arrow"; color: ColorTokens.playIcon }
                        HintToolTip { text: "Oynat" }
                        onClicked: root.activated()
                    }
                    Item { id: trailingSlot; width: childrenRect.width; height: childrenRect.height }
                }
            }
            // Press feedback: the card darkens within its rounded shape while pressed, and
            // flashes when OK or a click runs it.
            Rectangle {
                id: pressShade
                objectName: "pressShade"
                anchors.fill: parent
                radius: body.radius
                color: ColorTokens.shadow
                opacity: card.pressed ? 0.3 : 0
                SequentialAnimation {
                    id: pressFlash
                    NumberAnimation { target: pressShade; property: "opacity"; to: 0.3; duration: 60 }
                    NumberAnimation { target: pressShade; property: "opacity"; to: 0; duration: 240 }
                }
            }
            // On the card's own edge: a list scrolls a row up to its clipped top edge.
            FocusRing {
                anchors.fill: parent
                visible: card.focusHighlight
                radius: body.radius
                border.width: 3
            }
        }
    }
}

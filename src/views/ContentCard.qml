import QtQuick
import QtQuick.Controls
import Zarvio.Theme

// A grid card: a poster (movies, series) or a logo (channels) with the title, rating and
// favourite badges; grows and glows while highlighted, and shows the white focus ring while
// keys are on it. A logo card can also show what is on
// now with a progress line, and an archive button (also the Menu key) for channels whose
// past programmes can be played. A poster card can show a line under its title (where a
// series goes on), how far it was watched, the "İzlendi" mark once finished, and a remove
// button (also the Menu key) where the card can be taken off its row.
Pressable {
    id: card
    property string title
    property string image
    property bool poster: true
    property var rating: undefined      // a number, or undefined for none
    property bool favorite: false
    property string subtitle            // the programme on now; a poster's second line
    property real progress: -1          // how far it has run, 0 to 1; no line below 0
    property bool watched: false
    property bool removable: false
    property bool archive: false
    property int number: 0              // logo cards: the channel's number; 0 for none
    // Its picture, texts and marks made over the next frames instead of at once: a grid
    // opening makes a few dozen cards in one go. The card takes the focus and keys meanwhile.
    property bool asynchronous: false
    readonly property bool made: face.status === Loader.Ready
    // How long the card stays before it asks for its picture (see NetImage.settleTime).
    property int pictureDelay: 0
    readonly property color focusColor: ColorTokens.accent
    signal archiveRequested()
    signal removeRequested()

    Keys.onMenuPressed: (event) => {
        event.accepted = card.archive || card.removable
        if (card.archive)
            card.archiveRequested()
        else if (card.removable)
            card.removeRequested()
    }

    scale: highlighted ? 1.04 : 1.0
    // Grown from the top edge: a grid scrolls a card up to its clipped top edge, and the gap
    // below and beside each card takes the growth.
    transformOrigin: Item.Top
    Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
    z: highlighted ? 1 : 0

    // Without ComponentBehavior.Bound (Qt 6.4's Loader cannot incubate a bound component
    // asynchronously), the face and the title's copies reach the card by id.
    // qmllint disable unqualified
    Loader {
        id: face
        anchors.fill: parent
        asynchronous: card.asynchronous
        sourceComponent: Item {
            // The glow: the focus colour at 35 %, blurred 16 px around the frame.
            SoftShadow {
                objectName: "cardGlow"
                anchors.fill: frame
                radius: frame.radius
                blur: 16
                color: card.focusColor
                opacity: card.highlighted ? 0.35 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 120 } }
            }

            Rectangle {
                id: frame
                objectName: "cardFrame"
                anchors.fill: parent
                radius: Sizes.radius10
                clip: true
                // Drawn by `edge` above the picture; kept here for what reads the frame.
                border.width: card.highlighted ? 2.5 : 0
                border.color: "transparent"
                Behavior on border.width { NumberAnimation { duration: 120 } }
                // A poster covers the whole frame: the gradient only shows around a logo, and
                // drawing it under a poster would cost the software renderer a card's fill.
                color: "transparent"
                gradient: card.poster ? null : logoBack
                Gradient {
                    id: logoBack
                    GradientStop { position: 0; color: ColorTokens.cardGradientTop }
                    GradientStop { position: 1; color: ColorTokens.cardGradientBottom }
                }

                NetImage {
                    id: art
                    x: card.poster ? 0 : 10
                    y: card.poster ? 0 : 10
                    width: parent.width - 2 * x
                    height: card.poster ? parent.height : parent.height - below.height - 24
                    objectName: "cardArt"
                    address: card.image
                    settleTime: card.pictureDelay
                    cover: card.poster
                    placeholderIcon: card.poster ? "movie" : "tv"
                    radius: card.poster ? frame.radius : Sizes.radius6
                }

                // Poster layout: the title over the image's bottom on a dark gradient.
                Rectangle {
                    visible: card.poster
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: Math.max(56, titleOver.implicitHeight + 24)
                    radius: frame.radius // within the poster's rounded lower corners
                    gradient: Gradient {
                        GradientStop { position: 0; color: "transparent" }
                        GradientStop { position: 1; color: ColorTokens.titleShade }
                    }
                }
                Column {
                    id: titleOver
                    visible: card.poster
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: Sizes.space8
                    // Clear of the progress line.
                    anchors.bottomMargin: card.progress >= 0 ? Sizes.space10 : Sizes.space8
                    spacing: Sizes.space2
                    // The hidden layout's texts stay empty: laying them out costs as much.
                    CardTitle {
                        width: parent.width
                        text: card.poster ? card.title : ""
                    }
                    Label {
                        objectName: "cardLine"
                        visible: text !== ""
                        width: parent.width
                        text: card.poster ? card.subtitle : ""
                        color: ColorTokens.secondaryText
                        font.pixelSize: Sizes.font12
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                    }
                }
                Column {
                    id: below
                    visible: !card.poster
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: Sizes.space8
                    spacing: Sizes.space2
                    CardTitle {
                        width: parent.width
                        text: card.poster ? "" : card.title
                    }
                    // Its line stays, empty, until the guide answers: the logo never jumps.
                    Label {
                        objectName: "cardSubtitle"
                        width: parent.width
                        text: card.poster ? "" : card.subtitle
                        color: ColorTokens.secondaryText
                        font.pixelSize: Sizes.font14
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                    }
                }
                // How far it has run: the whole track, and the part played in the focus colour.
                Rectangle {
                    objectName: "cardProgressTrack"
                    visible: card.progress >= 0
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: ring.visible ? ring.border.width : 0 // just inside the ring
                    height: card.poster ? 4 : 3
                    color: ColorTokens.seekTrack
                    Rectangle {
                        objectName: "cardProgress"
                        width: parent.width * Math.min(1, Math.max(0, card.progress))
                        height: parent.height
                        color: card.focusColor
                    }
                }

                Rectangle {
                    id: edge
                    anchors.fill: parent
                    radius: frame.radius
                    color: "transparent"
                    border.width: frame.border.width
                    border.color: card.highlighted ? card.focusColor : "transparent"
                }
                // On the card's edge, clear of the titles' and badges' margins.
                FocusRing {
                    id: ring
                    anchors.fill: parent
                    visible: card.focusHighlight
                    radius: frame.radius
                    border.width: 3
                }

                Badge {
                    objectName: "ratingBadge"
                    visible: card.rating !== undefined && card.rating !== null && card.rating > 0
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.margins: Sizes.space6
                    icon: "star"
                    iconColor: ColorTokens.rating
                    text: visible ? Number(card.rating).toFixed(1) : ""
                }
                Badge {
                    id: numberBadge
                    objectName: "channelNumber"
                    visible: !card.poster && card.number > 0
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.margins: Sizes.space6
                    text: card.number > 0 ? String(card.number) : ""
                }
                Badge {
                    objectName: "archiveButton"
                    visible: card.archive
                    anchors.left: numberBadge.visible ? numberBadge.right : parent.left
                    anchors.top: parent.top
                    anchors.margins: Sizes.space6
                    icon: "history"
                    iconColor: ColorTokens.foreground
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -Sizes.space6 // a finger's worth around the small badge
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: card.archiveRequested()
                        ToolTip.visible: containsMouse
                        ToolTip.delay: 400
                        ToolTip.text: "Arşiv (Menü tuşu)"
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: Sizes.space6
                    spacing: Sizes.space4
                    layoutDirection: Qt.RightToLeft
                    Badge {
                        objectName: "removeButton"
                        visible: card.removable && card.highlighted
                        icon: "close"
                        iconColor: ColorTokens.foreground
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -Sizes.space6 // a finger's worth around the small badge
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: card.removeRequested()
                            ToolTip.visible: containsMouse
                            ToolTip.delay: 400
                            ToolTip.text: "Listeden kaldır (Menü tuşu)"
                        }
                    }
                    Badge {
                        objectName: "favoriteBadge"
                        visible: card.favorite
                        icon: "favorite"
                        iconColor: ColorTokens.favoriteBadge
                    }
                    Badge {
                        objectName: "watchedBadge"
                        visible: card.watched
                        icon: "check_circle"
                        iconColor: ColorTokens.positive
                        text: "İzlendi"
                    }
                }
            }
        }
    }
    // qmllint enable unqualified

    component CardTitle: Label {
        id: cardTitle
        objectName: "cardTitle"
        color: ColorTokens.foreground
        font.bold: true
        font.pointSize: Sizes.font12_5 * 72 / 96 // pixelSize takes whole pixels only
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        // Copies, not Text.Raised: Qt 6.4 writes past its buffer drawing a style over a
        // colour glyph, and channel names carry flags.
        // A soft black shadow: two faint copies, one and two pixels down (plain texts in the
        // title's font: they need nothing of a control).
        // qmllint disable unqualified
        Repeater {
            model: cardTitle.text === "" ? 0 : 2
            Text {
                required property int index
                z: -1
                y: index + 1
                x: index * 0.5
                width: cardTitle.width
                text: cardTitle.text
                font: cardTitle.font
                horizontalAlignment: cardTitle.horizontalAlignment
                wrapMode: cardTitle.wrapMode
                maximumLineCount: cardTitle.maximumLineCount
                elide: cardTitle.elide
                color: ColorTokens.textShadow
                opacity: index === 0 ? 0.55 : 0.3
            }
        }
        // qmllint enable unqualified
    }
    component Badge: Rectangle {
        id: badge
        property string icon
        property color iconColor
        property alias text: badgeText.text
        radius: Sizes.radius4
        color: ColorTokens.badgeFill
        width: badgeRow.implicitWidth + 8
        height: badgeRow.implicitHeight + 4
        Row {
            id: badgeRow
            anchors.centerIn: parent
            spacing: Sizes.space2
            Icon { visible: badge.icon !== ""; name: badge.icon; size: 14; color: badge.iconColor }
            Label { id: badgeText; visible: text !== ""; color: ColorTokens.foreground; font.pixelSize: Sizes.font12; font.bold: true }
        }
    }
}

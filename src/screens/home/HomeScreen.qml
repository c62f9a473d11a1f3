pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Shapes
import Zarvio.Ui
import Zarvio.Theme
import Zarvio.Views
import Zarvio.Screens

// The hub of a session: section tiles, the top bar, "İzlemeye Devam Et", the pill buttons
// and the account line. HomeController holds the session and does everything; this file
// draws it.
Screen {
    id: root
    objectName: "homeScreen"
    required property HomeController home
    controller: home
    firstFocus: liveTile

    readonly property bool compact: home ? home.isCompact(width) : width < 700
    readonly property var background: ColorTokens.homeBackground
    // A low window: the continue row keeps its title beside its cards and shrinks them,
    // and while it shows the body's gaps close up so that the tiles keep their room.
    readonly property bool low: !compact && height < 520
    readonly property bool tight: low && continueRow.visible

    // --- background: the radial blue, or plain black with the OLED option
    Rectangle {
        anchors.fill: parent
        color: root.background.color
    }
    Shape {
        id: glow
        objectName: "homeGradient"
        anchors.fill: parent
        visible: root.background.isGradient
        // The tested geometry of the decoration, for this size.
        readonly property point gradientCenter: root.background.center(Qt.size(width, height))
        readonly property real gradientRadius: root.background.radius(Qt.size(width, height))
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: glow.gradientCenter.x
                centerY: glow.gradientCenter.y
                centerRadius: glow.gradientRadius
                focalX: centerX
                focalY: centerY
                focalRadius: 0
                spread: ShapeGradient.PadSpread
                GradientStop { position: 0; color: root.background.centerColor }
                GradientStop { position: 1; color: root.background.edgeColor }
            }
            startX: 0; startY: 0
            PathLine { x: glow.width; y: 0 }
            PathLine { x: glow.width; y: glow.height }
            PathLine { x: 0; y: glow.height }
            PathLine { x: 0; y: 0 }
        }
    }

    ColumnLayout {
        id: body
        anchors.fill: parent
        anchors.leftMargin: root.home ? root.home.sideMargin(root.width) : Sizes.space32
        anchors.rightMargin: anchors.leftMargin
        anchors.topMargin: root.compact || root.tight ? Sizes.space8 : Sizes.space20
        anchors.bottomMargin: root.compact || root.tight ? Sizes.space10 : Sizes.space16
        spacing: root.tight ? Sizes.space10 : root.compact ? Sizes.space12 : Sizes.space18

        // --- top bar
        RowLayout {
            Layout.fillWidth: true
            spacing: Sizes.space4
            Label {
                text: "Zarvio Player"
                font.bold: true
                font.pixelSize: root.compact ? Sizes.font19 : Sizes.font22
                color: ColorTokens.foreground
            }
            // The free room sits here, so the clock stays beside the buttons whatever the
            // width did before.
            Item { Layout.fillWidth: true }
            // Its box stays in the row (empty when narrow): a layout that forgets a hidden
            // item's place left the clock mid-bar after the window grew again.
            Item {
                implicitWidth: root.compact ? 0 : clock.implicitWidth + 10
                implicitHeight: clock.implicitHeight
                Label {
                    id: clock
                    objectName: "clockText"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !root.compact
                    text: root.home ? root.home.clockText : ""
                    color: ColorTokens.secondaryText
                    font.pixelSize: Sizes.font15
                }
            }
            BarButton {
                objectName: "settingsButton"
                iconName: "settings"
                tip: "Ayarlar"
                onClicked: root.home.openSettings()
            }
            BarButton {
                objectName: "usersButton"
                iconName: "contacts"
                tip: "Kullanıcılar"
                onClicked: root.home.openUsers()
            }
            BarButton {
                objectName: "refreshButton"
                iconName: "refresh"
                tip: "İçeriği Yenile"
                onClicked: root.home.refresh()
            }
        }

        // --- the three sections
        Item {
            id: tiles
            Layout.fillWidth: true
            Layout.fillHeight: true

            readonly property real gap: root.compact ? 14 : 24
            readonly property real rightGap: root.compact ? 14 : 22
            readonly property real liveHeight: root.compact ? (height - gap) * 5 / 9 : height

            Tile {
                id: liveTile
                compact: root.compact
                objectName: "liveTile"
                title: "Canlı TV"
                iconName: "live_tv"
                fromColor: ColorTokens.liveTileStart
                toColor: ColorTokens.liveTileEnd
                x: 0
                y: 0
                width: root.compact ? tiles.width : (tiles.width - tiles.gap) / 2
                height: tiles.liveHeight
                onClicked: root.home.openLive()
            }
            Tile {
                compact: root.compact
                objectName: "vodTile"
                title: "Film"
                iconName: "movie"
                fromColor: ColorTokens.vodTileStart
                toColor: ColorTokens.vodTileEnd
                x: root.compact ? 0 : (tiles.width + tiles.gap) / 2
                y: root.compact ? tiles.liveHeight + tiles.gap : 0
                width: root.compact ? (tiles.width - tiles.rightGap) / 2 : (tiles.width - tiles.gap) / 2
                height: root.compact ? tiles.height - tiles.liveHeight - tiles.gap
                                     : (tiles.height - tiles.rightGap) / 2
                onClicked: root.home.openVod()
            }
            Tile {
                compact: root.compact
                objectName: "seriesTile"
                title: "Dizi"
                iconName: "video_library"
                fromColor: ColorTokens.seriesTileStart
                toColor: ColorTokens.seriesTileEnd
                x: root.compact ? (tiles.width + tiles.rightGap) / 2 : (tiles.width + tiles.gap) / 2
                y: root.compact ? tiles.liveHeight + tiles.gap : (tiles.height + tiles.rightGap) / 2
                width: root.compact ? (tiles.width - tiles.rightGap) / 2 : (tiles.width - tiles.gap) / 2
                height: root.compact ? tiles.height - tiles.liveHeight - tiles.gap
                                     : (tiles.height - tiles.rightGap) / 2
                onClicked: root.home.openSeries()
            }
        }

        // --- "İzlemeye Devam Et": unfinished movies and episodes, newest first; hidden empty
        GridLayout {
            id: continueRow
            objectName: "continueRow"
            readonly property var cards: root.home ? root.home.continueWatching : null
            // Room around the cards inside the list's clip for their growth and glow.
            readonly property int pad: root.low ? Sizes.space4 : Sizes.space16
            readonly property real cardHeight: root.low ? 60
                                                        : Math.round(Math.max(84, Math.min(150, root.height * 0.19)))
            visible: cards !== null && cards.count > 0
            Layout.fillWidth: true
            columns: root.low ? 2 : 1
            columnSpacing: Sizes.space12
            rowSpacing: Sizes.space4
            Label {
                objectName: "continueTitle"
                text: "İzlemeye Devam Et"
                Layout.preferredWidth: root.low ? 92 : implicitWidth
                Layout.alignment: root.low ? Qt.AlignVCenter : Qt.AlignLeft
                wrapMode: root.low ? Text.Wrap : Text.NoWrap
                color: ColorTokens.foreground
                font.bold: true
                font.pixelSize: root.compact || root.low ? Sizes.font15 : Sizes.font18
            }
            ListView {
                id: continueList
                objectName: "continueList"
                // The card the keys go back to after the list changed under them.
                property int keyRow: 0
                Layout.fillWidth: true
                Layout.preferredHeight: continueRow.cardHeight + 2 * continueRow.pad
                // The cards line up with the tiles; the padding lies in the body's margin.
                Layout.leftMargin: -continueRow.pad
                Layout.rightMargin: -continueRow.pad
                leftMargin: continueRow.pad
                rightMargin: continueRow.pad
                orientation: ListView.Horizontal
                spacing: root.compact ? Sizes.space12 : Sizes.space16
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                highlightMoveDuration: 0
                model: continueRow.cards

                function focusCard(row: int) {
                    if (count === 0)
                        return
                    const at = Math.max(0, Math.min(row, count - 1))
                    positionViewAtIndex(at, ListView.Contain)
                    forceLayout()
                    const card = itemAtIndex(at)
                    if (card)
                        card.forceActiveFocus(Qt.TabFocusReason)
                }
                // Keys resting on the list itself (its card went with a change of the row)
                // go on to a card.
                function settle() {
                    const focused = Window.activeFocusItem
                    if (visible && (focused === continueList || focused === contentItem))
                        focusCard(keyRow)
                }
                onActiveFocusChanged: settleLater.restart()
                Connections {
                    target: continueRow.cards
                    function onModelReset() { settleLater.restart() }
                }
                // Late: the focus moves in steps, and a card being destroyed hands it on
                // only afterwards.
                Timer {
                    id: settleLater
                    interval: 0
                    onTriggered: continueList.settle()
                }

                delegate: ContentCard {
                    id: continueCard
                    required property int index
                    // The roles by the card's own names.
                    required title
                    required image
                    required progress
                    required subtitle
                    objectName: "continueCard"
                    y: continueRow.pad
                    height: continueRow.cardHeight
                    width: Math.round(height * 1.6)
                    poster: true
                    removable: true
                    onActivated: {
                        // The item comes back first in the row.
                        continueList.keyRow = 0
                        root.home.continueWatching.play(index)
                    }
                    onRemoveRequested: {
                        continueList.keyRow = index
                        root.home.continueWatching.remove(index)
                        Prompts.notice("Listeden kaldırıldı")
                    }
                    onActiveFocusChanged: {
                        if (!activeFocus)
                            return
                        continueList.keyRow = index
                        continueList.currentIndex = index
                        continueList.positionViewAtIndex(index, ListView.Contain)
                    }
                    // Left and Right stay in the row; its ends hold the keys.
                    Keys.onLeftPressed: continueList.focusCard(index - 1)
                    Keys.onRightPressed: continueList.focusCard(index + 1)
                }
            }
        }

        // --- history, favourites, logout
        RowLayout {
            Layout.fillWidth: true
            spacing: root.compact ? Sizes.space10 : Sizes.space20
            PillButton {
                objectName: "historyButton"
                iconName: "history"
                label: root.compact ? "Geçmiş" : "Son İzlenenler"
                onClicked: root.home.openHistory()
            }
            PillButton {
                objectName: "favoritesButton"
                iconName: "favorite"
                label: "Favoriler"
                onClicked: root.home.openFavorites()
            }
            PillButton {
                objectName: "guideButton"
                iconName: "event_note"
                label: "Yayın Akışı"
                onClicked: root.home.openGuide()
            }
            PillButton {
                objectName: "recordingsButton"
                iconName: "fiber_manual_record"
                label: "Kayıtlar"
                onClicked: root.home.openRecordings()
            }
            PillButton {
                objectName: "logoutButton"
                iconName: "logout"
                label: root.compact ? "Çıkış" : "Çıkış Yap"
                onClicked: root.home.logout()
            }
        }

        // --- the programme guide's download, or why it failed
        Label {
            objectName: "guideStatus"
            visible: text !== ""
            Layout.fillWidth: true
            text: root.home && root.home.guide ? root.home.guide.statusText : ""
            color: ColorTokens.secondaryText
            font.pixelSize: Sizes.font13
            elide: Text.ElideRight
        }

        // --- a trial account's last days, above the account line
        Label {
            objectName: "trialLine"
            visible: text !== ""
            Layout.fillWidth: true
            text: root.home ? root.home.trialText : ""
            color: ColorTokens.accent
            font.pixelSize: Sizes.font13
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }

        // --- account line
        RowLayout {
            visible: !root.compact
            Layout.fillWidth: true
            Label {
                objectName: "expiryLine"
                text: "Bitiş Tarihi: " + (root.home ? root.home.expiryText : "")
                color: ColorTokens.secondaryText
                font.pixelSize: Sizes.font13
                Layout.fillWidth: true
            }
            Label {
                objectName: "userLine"
                text: "Giriş Yapan Kullanıcı: " + (root.home ? root.home.username : "")
                color: ColorTokens.secondaryText
                font.pixelSize: Sizes.font13
            }
        }
        ColumnLayout {
            visible: root.compact
            Layout.fillWidth: true
            spacing: Sizes.space2
            Label {
                objectName: "compactExpiryLine"
                text: "Bitiş Tarihi: " + (root.home ? root.home.expiryText : "")
                color: ColorTokens.secondaryText
                font.pixelSize: Sizes.font13
            }
            Label {
                objectName: "compactUserLine"
                text: "Kullanıcı: " + (root.home ? root.home.username : "")
                color: ColorTokens.secondaryText
                font.pixelSize: Sizes.font13
            }
        }
    }

    // An icon button of the top bar with its tooltip.
    component BarButton: ToolButton {
        id: barButton
        property string iconName
        property string tip
        activeFocusOnTab: true
        contentItem: Icon { name: barButton.iconName; size: 24; color: ColorTokens.foreground }
        HintToolTip { text: barButton.tip }
    }

    // A section tile: a rounded diagonal gradient that grows and gets a white edge and a
    // deeper shadow while it is focused or under the pointer.
    component Tile: AbstractButton {
        id: tile
        readonly property bool ownFocusMark: true // its white edge
        property string title
        property string iconName
        property color fromColor
        property color toColor
        readonly property bool lit: hovered || activeFocus
        property bool compact: false
        readonly property real cornerRadius: 20

        activeFocusOnTab: true
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        scale: lit ? 1.025 : 1.0
        z: lit ? 1 : 0
        Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.Linear } }

        background: Item {
            // A soft shadow, 6 px down.
            SoftShadow {
                y: 6
                width: tile.width
                height: tile.height
                radius: tile.cornerRadius
                blur: tile.lit ? 22 : 14
                opacity: tile.lit ? 0.45 : 0.30
            }
            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeWidth: tile.lit ? 3 : 0
                    strokeColor: tile.lit ? ColorTokens.focusEdge : "transparent"
                    fillGradient: LinearGradient {
                        x1: 0; y1: 0
                        x2: tile.width; y2: tile.height
                        GradientStop { position: 0; color: tile.fromColor }
                        GradientStop { position: 1; color: tile.toColor }
                    }
                    startX: tile.cornerRadius; startY: 0
                    PathLine { x: tile.width - tile.cornerRadius; y: 0 }
                    PathArc { x: tile.width; y: tile.cornerRadius; radiusX: tile.cornerRadius; radiusY: tile.cornerRadius }
                    PathLine { x: tile.width; y: tile.height - tile.cornerRadius }
                    PathArc { x: tile.width - tile.cornerRadius; y: tile.height; radiusX: tile.cornerRadius; radiusY: tile.cornerRadius }
                    PathLine { x: tile.cornerRadius; y: tile.height }
                    PathArc { x: 0; y: tile.height - tile.cornerRadius; radiusX: tile.cornerRadius; radiusY: tile.cornerRadius }
                    PathLine { x: 0; y: tile.cornerRadius }
                    PathArc { x: tile.cornerRadius; y: 0; radiusX: tile.cornerRadius; radiusY: tile.cornerRadius }
                }
            }
        }
        // A low tile (a low window) takes a smaller icon and title, so both stay inside.
        readonly property bool low: height < 150
        contentItem: Item {
            Column {
                anchors.centerIn: parent
                spacing: tile.low ? Sizes.space4 : tile.compact ? Sizes.space10 : Sizes.space18
                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: tile.iconName
                    size: tile.low ? Math.max(20, Math.min(40, tile.height * 0.3)) : tile.compact ? 40 : 60
                    color: ColorTokens.foreground
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tile.title
                    color: ColorTokens.foreground
                    font.weight: Font.ExtraBold
                    font.pixelSize: tile.low ? Sizes.font16 : tile.compact ? Sizes.font18 : Sizes.font22
                }
            }
        }
    }

    // A rounded translucent button of the bottom row.
    component PillButton: AbstractButton {
        id: pill
        readonly property bool ownFocusMark: true // its white edge
        property string iconName
        property string label
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 46
        activeFocusOnTab: true
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus

        background: Rectangle {
            radius: height / 2
            color: pill.down ? ColorTokens.pillPressed : pill.hovered ? ColorTokens.pillHovered : ColorTokens.pill
            border.width: pill.activeFocus ? 2 : 0
            border.color: ColorTokens.focusEdge
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: Sizes.space8
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: pill.iconName
                    size: 18
                    color: ColorTokens.foreground
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: pill.label
                    color: ColorTokens.foreground
                    font.pixelSize: Sizes.font14
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}

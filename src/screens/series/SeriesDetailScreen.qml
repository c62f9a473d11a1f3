pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zarvio.Settings
import Zarvio.Theme
import Zarvio.Lists
import Zarvio.Views
import Zarvio.Screens

// One series' page. SeriesDetailController loads the seasons, filters the episodes, plays
// and keeps the favourite; this file draws them: in a wide window the series and its
// seasons in a panel on the left, in a narrow one a compact header with season chips; the
// episodes of the chosen season fill the rest. Each season tells how many of its episodes
// were watched ("3/10"), each episode how far, with "İzlendi" once finished; an episode
// left halfway resumes on OK and offers "Baştan başla" beside it.
SectionPage {
    id: page
    objectName: "seriesDetailScreen"
    required property SeriesDetailController details

    readonly property bool narrow: ListToolkit.isNarrow(Window.width > 0 ? Window.width : width)
    readonly property bool compact: AppSettings.compactEpisodes || narrow

    title: page.details.name
    overline: "DİZİLER"
    background: ColorTokens.gridBackground
    barColor: ColorTokens.gridBar
    actions: [
        ToolButton {
            objectName: "seriesFavoriteButton"
            contentItem: Icon {
                name: page.details.favorite ? "favorite" : "favorite_border"
                color: page.details.favorite ? ColorTokens.favoriteBadge : ColorTokens.foreground
            }
            HintToolTip { text: page.details.favorite ? "Favorilerden çıkar" : "Favorilere ekle" }
            onClicked: page.details.toggleFavorite()
        }
    ]

    controller: page.details
    // The first episode, or "Tekrar dene".
    firstFocus: page.details.error !== "" ? errorView.retryButton : episodeList

    Keys.onDownPressed: (event) => { event.accepted = page.focusEpisodes() }

    // Down from the top bar or the search field goes to the first episode.
    function focusEpisodes() {
        if (!episodeList.visible || episodeList.count === 0 || episodeList.activeFocus)
            return false
        if (episodeList.currentIndex < 0)
            episodeList.currentIndex = 0
        episodeList.positionViewAtIndex(episodeList.currentIndex, ListView.Contain)
        if (episodeList.currentItem)
            episodeList.currentItem.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    Connections {
        target: page.details
        function onFocusRequested(row: int) {
            if (row < 0 || row >= episodeList.count)
                return
            episodeList.currentIndex = row
            episodeList.positionViewAtIndex(row, ListView.Contain)
            episodeList.forceLayout()
            const slot = episodeList.itemAtIndex(row)
            if (slot)
                slot.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    // Left from the episodes (or Up from the search in a narrow window) goes to the chosen
    // season: its row in the panel or its chip.
    function focusSeasons(): bool {
        const seasons = page.details.seasons
        let chosen = -1
        for (let i = 0; i < seasons.length; ++i)
            if (seasons[i].number === page.details.season)
                chosen = i
        if (chosen < 0)
            return false
        let target = null
        if (page.narrow) {
            chips.currentIndex = chosen
            chips.positionViewAtIndex(chosen, ListView.Contain)
            chips.forceLayout()
            target = chips.itemAtIndex(chosen)
        } else {
            target = seasonRows.itemAt(chosen)
        }
        if (!target)
            return false
        target.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    function focusSeasonRow(index: int): bool {
        const row = seasonRows.itemAt(index)
        if (!row)
            return false
        row.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    // Wide: the series and its seasons.
    Rectangle {
        id: leftPanel
        objectName: "seriesPanel"
        visible: !page.narrow
        width: page.narrow ? 0 : 298
        height: parent.height
        color: ColorTokens.panelColor

        Flickable {
            anchors.fill: parent
            contentHeight: panelColumn.implicitHeight + 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: panelColumn
                width: parent.width
                spacing: Sizes.space10

                NetImage {
                    objectName: "seriesCover"
                    width: parent.width
                    height: 270
                    address: page.details.cover
                    cover: true
                    placeholderIcon: "video_library"
                    bottomLeftRadius: Sizes.radius16
                    bottomRightRadius: Sizes.radius16
                }
                Label {
                    x: 16
                    width: parent.width - 32
                    text: page.details.name
                    font.pixelSize: Sizes.font22
                    font.bold: true
                    wrapMode: Text.Wrap
                }
                Label {
                    x: 16
                    width: parent.width - 32
                    visible: text !== ""
                    text: page.details.genre
                    font.pixelSize: Sizes.font12
                    color: ColorTokens.muted
                    wrapMode: Text.Wrap
                }
                Label {
                    x: 16
                    width: parent.width - 32
                    visible: text !== ""
                    text: page.details.plot
                    font.pixelSize: Sizes.font13
                    color: ColorTokens.secondaryText
                    wrapMode: Text.Wrap
                    maximumLineCount: 5
                    elide: Text.ElideRight
                }
                Label {
                    x: 16
                    text: "SEZONLAR"
                    font.pixelSize: Sizes.font12
                    font.bold: true
                    font.letterSpacing: 1.5
                    color: ColorTokens.muted
                }
                BusyIndicator {
                    x: 16
                    width: 28
                    height: 28
                    visible: page.details.loading
                    running: visible
                }
                Label {
                    x: 16
                    visible: page.details.loaded && page.details.seasons.length === 0
                    text: "Bölüm bulunamadı."
                    color: ColorTokens.muted
                }
                Repeater {
                    id: seasonRows
                    model: page.details.seasons
                    Pressable {
                        id: seasonRow
                        required property int index
                        required property var modelData
                        readonly property bool chosen: modelData.number === page.details.season
                        readonly property var marks: page.details.seasonMarks[index] ?? {}
                        objectName: "seasonRow"
                        x: 8
                        width: panelColumn.width - 16
                        height: 56
                        onActivated: page.details.season = modelData.number
                        Keys.onRightPressed: (event) => { event.accepted = page.focusEpisodes() }
                        // Up and Down go from season to season, not to the episodes beside.
                        Keys.onUpPressed: (event) => { event.accepted = page.focusSeasonRow(index - 1) }
                        Keys.onDownPressed: (event) => { event.accepted = page.focusSeasonRow(index + 1) }

                        Rectangle {
                            anchors.fill: parent
                            radius: Sizes.radius10
                            color: seasonRow.chosen ? ColorTokens.selectedRow
                                                    : seasonRow.highlighted ? ColorTokens.rowHighlight : "transparent"
                            border.width: seasonRow.focusHighlight ? 2 : 0
                            border.color: ColorTokens.focusEdge
                        }
                        Icon {
                            id: seasonIcon
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            name: seasonRow.chosen ? "play_circle_filled" : "video_library"
                            color: seasonRow.chosen ? ColorTokens.accent : ColorTokens.foreground
                        }
                        Column {
                            anchors.left: seasonIcon.right
                            anchors.leftMargin: Sizes.space12
                            anchors.verticalCenter: parent.verticalCenter
                            Label {
                                text: seasonRow.modelData.label
                                font.pixelSize: Sizes.font15
                                font.weight: Font.Medium
                                color: seasonRow.chosen ? ColorTokens.accent : ColorTokens.foreground
                            }
                            Label {
                                text: seasonRow.modelData.countText
                                font.pixelSize: Sizes.font12
                                color: ColorTokens.muted
                            }
                        }
                        // How many of its episodes were watched; a check once all were.
                        Row {
                            objectName: "seasonWatched"
                            visible: (seasonRow.marks.watched ?? 0) > 0
                            anchors.right: parent.right
                            anchors.rightMargin: Sizes.space12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: Sizes.space4
                            Icon {
                                visible: seasonRow.marks.watched === seasonRow.marks.total
                                name: "check_circle"
                                size: 16
                                color: ColorTokens.positive
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Label {
                                objectName: "seasonWatchedText"
                                text: seasonRow.marks.watchedText ?? ""
                                font.pixelSize: Sizes.font13
                                font.weight: Font.DemiBold
                                color: ColorTokens.secondaryText
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                }
            }
        }
    }
    Rectangle {
        id: divider
        visible: !page.narrow
        anchors.left: leftPanel.right
        width: page.narrow ? 0 : 1
        height: parent.height
        color: ColorTokens.divider
    }

    // Narrow: a compact header and the season chips.
    Rectangle {
        id: narrowHeader
        objectName: "narrowHeader"
        visible: page.narrow
        width: parent.width
        height: page.narrow ? headerRow.height + 24 : 0
        color: ColorTokens.panelColor

        Row {
            id: headerRow
            x: 12
            y: 12
            spacing: Sizes.space12
            NetImage {
                objectName: "seriesPoster"
                width: 70
                height: 100
                address: page.details.cover
                cover: true
                placeholderIcon: "movie"
                radius: Sizes.radius8
            }
            Column {
                width: narrowHeader.width - 70 - 36
                anchors.verticalCenter: parent.verticalCenter
                spacing: Sizes.space4
                Label {
                    width: parent.width
                    text: page.details.name
                    font.pixelSize: Sizes.font16
                    font.bold: true
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Label {
                    width: parent.width
                    visible: text !== ""
                    text: page.details.genre
                    font.pixelSize: Sizes.font12
                    color: ColorTokens.muted
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
    }
    ListView {
        id: chips
        objectName: "seasonChips"
        visible: page.narrow && page.details.seasons.length > 0
        anchors.top: narrowHeader.bottom
        anchors.topMargin: visible ? Sizes.space8 : 0
        x: 12
        width: parent.width - 24
        height: visible ? 40 : 0
        orientation: ListView.Horizontal
        spacing: Sizes.space8
        clip: true
        model: page.details.seasons
        delegate: ChoiceChip {
            required property int index
            required property var modelData
            readonly property var marks: page.details.seasonMarks[index] ?? {}
            objectName: "seasonChip"
            text: (marks.watched ?? 0) > 0 ? modelData.chipLabel + " · " + marks.watchedText : modelData.chipLabel
            chosen: modelData.number === page.details.season
            onActivated: page.details.season = modelData.number
        }
    }

    // The episodes of the chosen season.
    Item {
        id: episodePanel
        anchors.left: page.narrow ? parent.left : divider.right
        anchors.right: parent.right
        anchors.top: page.narrow ? chips.bottom : parent.top
        anchors.bottom: parent.bottom

        ErrorView {
            id: errorView
            objectName: "seriesError"
            anchors.fill: parent
            visible: page.details.error !== ""
            message: page.details.error
            onRetry: page.details.reload()
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: page.details.loading
            running: visible
        }

        Item {
            anchors.fill: parent
            anchors.margins: Sizes.space16
            visible: page.details.loaded && page.details.error === ""

            TextField {
                id: episodeSearch
                objectName: "episodeSearch"
                width: parent.width - countBox.width - 12
                height: 48
                placeholderText: "Bu sezonda bölüm ara"
                leftPadding: searchIcon.x + searchIcon.size + Sizes.space10
                onTextChanged: page.details.query = text
                Keys.onDownPressed: (event) => { event.accepted = page.focusEpisodes() }
                Keys.onUpPressed: (event) => { event.accepted = page.narrow && page.focusSeasons() }
                background: Rectangle {
                    radius: Sizes.radius12
                    color: ColorTokens.cardColor
                    border.width: episodeSearch.activeFocus ? 1 : 0
                    border.color: ColorTokens.accent
                }
                Icon {
                    id: searchIcon
                    name: "search"
                    size: 20
                    color: ColorTokens.muted
                    x: Sizes.space14
                    anchors.verticalCenter: parent.verticalCenter
                }
                // Each season starts with an empty search.
                Connections {
                    target: page.details
                    function onSeasonChanged() { episodeSearch.clear() }
                }
            }
            // The season's number of episodes, as plain text beside the search.
            Item {
                id: countBox
                objectName: "episodeCount"
                anchors.right: parent.right
                width: countRow.implicitWidth + Sizes.space12
                height: 48
                Row {
                    id: countRow
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Sizes.space6
                    Icon { name: "format_list_numbered"; size: 20; color: ColorTokens.muted }
                    Label {
                        text: page.details.episodeCount
                        color: ColorTokens.muted
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }

            EmptyView {
                objectName: "episodesEmpty"
                anchors.top: episodeSearch.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                visible: page.details.episodes.length === 0
                message: "Bölüm bulunamadı"
                icon: "search_off"
            }

            ListView {
                id: episodeList
                objectName: "episodeList"
                anchors.top: episodeSearch.bottom
                anchors.topMargin: Sizes.space12
                anchors.bottom: parent.bottom
                width: parent.width
                visible: page.details.episodes.length > 0
                model: page.details.episodes
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                highlightMoveDuration: 0
                ScrollBar.vertical: ScrollBar {}
                Keys.onLeftPressed: (event) => { event.accepted = page.focusSeasons() }

                delegate: FocusScope {
                    id: slot
                    required property int index
                    required property var modelData
                    readonly property var marks: page.details.episodeMarks[index] ?? {}
                    width: ListView.view.width
                    height: card.height + (page.compact ? 8 : 12)

                    Pressable {
                        id: card
                        objectName: "episodeCard"
                        readonly property string title: slot.modelData.title
                        width: parent.width
                        height: Math.max(cardContent.implicitHeight, art.visible ? art.height : 0) + 2 * padding
                        readonly property real padding: page.compact ? Sizes.space10 : Sizes.space14
                        focus: true
                        // OK resumes an episode left halfway; Right reaches "Baştan başla".
                        onActivated: page.details.play(slot.index)
                        Keys.onRightPressed: (event) => {
                            event.accepted = startButton.visible
                            if (startButton.visible)
                                startButton.forceActiveFocus(Qt.TabFocusReason)
                        }
                        onActiveFocusChanged: {
                            if (!activeFocus)
                                return
                            episodeList.currentIndex = slot.index
                            episodeList.positionViewAtIndex(slot.index, ListView.Contain)
                        }

                        Rectangle {
                            anchors.fill: parent
                            radius: Sizes.radius14
                            color: card.highlighted ? ColorTokens.rowHighlight : ColorTokens.cardColor
                            border.width: card.focusHighlight ? 2 : 1
                            border.color: card.focusHighlight ? ColorTokens.accent : ColorTokens.cardBorder
                        }
                        NetImage {
                            id: art
                            objectName: "episodeImage"
                            visible: AppSettings.episodeImages
                            x: card.padding
                            anchors.verticalCenter: parent.verticalCenter
                            width: visible ? (page.compact ? 80 : 140) : 0
                            height: page.compact ? 46 : 80
                            address: slot.modelData.image
                            cover: true
                            placeholderIcon: "movie"
                            radius: Sizes.radius8
                        }
                        Column {
                            id: cardContent
                            anchors.left: art.right
                            anchors.leftMargin: art.visible ? (page.compact ? Sizes.space12 : Sizes.space18) : 0
                            anchors.right: startButton.visible ? startButton.left : playBadge.left
                            anchors.rightMargin: Sizes.space12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: Sizes.space4
                            Label {
                                objectName: "episodeTitle"
                                width: parent.width
                                text: slot.modelData.title
                                font.bold: true
                                font.pixelSize: Sizes.font15
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Label {
                                objectName: "episodePlot"
                                width: parent.width
                                visible: !page.compact && text !== ""
                                text: slot.modelData.plot
                                font.pixelSize: Sizes.font12
                                color: ColorTokens.secondaryText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                            Row {
                                spacing: Sizes.space10
                                Label {
                                    visible: text !== ""
                                    text: slot.modelData.duration
                                    font.pixelSize: Sizes.font12
                                    color: ColorTokens.accent
                                }
                                Row {
                                    objectName: "episodeWatched"
                                    visible: slot.marks.watched ?? false
                                    spacing: Sizes.space4
                                    Icon { name: "check_circle"; size: 14; color: ColorTokens.positive; anchors.verticalCenter: parent.verticalCenter }
                                    Label { text: "İzlendi"; font.pixelSize: Sizes.font12; color: ColorTokens.secondaryText }
                                }
                                Label {
                                    objectName: "episodeResume"
                                    visible: slot.marks.hasResume ?? false
                                    text: slot.marks.resumeText ?? ""
                                    font.pixelSize: Sizes.font12
                                    font.weight: Font.DemiBold
                                    color: ColorTokens.foreground
                                }
                            }
                        }
                        TextButton {
                            id: startButton
                            objectName: "episodeFromStart"
                            visible: slot.marks.hasResume ?? false
                            anchors.right: playBadge.left
                            anchors.rightMargin: Sizes.space8
                            anchors.verticalCenter: parent.verticalCenter
                            implicitHeight: 34
                            text: "Baştan başla"
                            activeFocusOnTab: true
                            onClicked: page.details.playFromStart(slot.index)
                            Keys.onLeftPressed: card.forceActiveFocus(Qt.TabFocusReason)
                        }
                        // How far it was watched, along the card's bottom within its corners.
                        Rectangle {
                            objectName: "episodeProgress"
                            visible: (slot.marks.progress ?? -1) >= 0
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            anchors.leftMargin: Sizes.space14
                            anchors.rightMargin: Sizes.space14
                            anchors.bottomMargin: Sizes.space4
                            height: 3
                            radius: Sizes.radius2
                            color: ColorTokens.seekTrack
                            Rectangle {
                                width: parent.width * Math.min(1, Math.max(0, slot.marks.progress ?? 0))
                                height: parent.height
                                radius: Sizes.radius2
                                color: ColorTokens.accent
                            }
                        }
                        Rectangle {
                            id: playBadge
                            anchors.right: parent.right
                            anchors.rightMargin: card.padding
                            anchors.verticalCenter: parent.verticalCenter
                            width: 36
                            height: 36
                            radius: height / 2
                            color: ColorTokens.accent
                            Icon { anchors.centerIn: parent; name: "play_arrow"; size: 22; color: ColorTokens.onAccent }
                        }
                    }
                }
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zarvio.Theme
import Zarvio.Views
import Zarvio.Screens

// The programme guide: day chips, the focused programme's title, time and description, the
// half-hour marks and a row per channel with its programmes sized by their length, and the
// "now" line. GuideController holds the focus and answers the keys; this file draws it.
SectionPage {
    id: page
    objectName: "guideScreen"
    required property GuideController guide

    title: page.guide.title
    background: ColorTokens.gridBackground
    barColor: ColorTokens.gridBar

    controller: page.guide
    firstFocus: grid

    readonly property int channelWidth: Math.min(240, Math.max(150, width / 5))
    readonly property real cellsWidth: Math.max(1, width - channelWidth - 32)
    readonly property real perMinute: cellsWidth / page.guide.windowMinutes
    readonly property int rowHeight: 64

    Binding {
        target: page.guide
        property: "windowMinutes"
        value: Math.max(60, Math.floor(page.cellsWidth / 150) * 30)
    }
    Binding {
        target: page.guide
        property: "pageSize"
        value: Math.max(1, Math.floor(rowList.height / page.rowHeight))
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: page.guide.loading
        running: visible
    }
    ErrorView {
        anchors.fill: parent
        visible: page.guide.error !== ""
        message: page.guide.error
        onRetry: page.guide.reload()
    }
    EmptyView {
        objectName: "guideEmpty"
        anchors.fill: parent
        visible: !page.guide.loading && page.guide.error === "" && rowList.count === 0
        message: page.guide.emptyText
        icon: "event_busy"
    }

    // Every key goes to the controller; what it does not use (Back) goes on to the page.
    Item {
        id: grid
        objectName: "guideGrid"
        anchors.fill: parent
        anchors.leftMargin: Sizes.space16
        anchors.rightMargin: Sizes.space16
        visible: rowList.count > 0
        focus: true
        Keys.onPressed: (event) => { event.accepted = page.guide.key(event.key) }

        Row {
            id: dayChips
            objectName: "guideDays"
            y: Sizes.space12
            spacing: Sizes.space8
            Repeater {
                model: page.guide.days
                delegate: ChoiceChip {
                    required property int index
                    required property string modelData
                    objectName: "guideDay"
                    text: modelData
                    chosen: index === page.guide.day
                    activeFocusOnTab: false
                    onActivated: page.guide.chooseDay(index)
                    // The keys stay on the guide; its day row shows where they are.
                    FocusRing {
                        anchors.fill: parent
                        radius: Sizes.radius8 + gap
                        visible: page.guide.onDays && parent.chosen
                    }
                }
            }
        }

        Column {
            id: header
            objectName: "guideHeader"
            anchors.top: dayChips.bottom
            anchors.topMargin: Sizes.space12
            width: parent.width
            spacing: Sizes.space4
            Label {
                objectName: "guideFocusTitle"
                width: parent.width
                text: page.guide.focusTitle
                font.bold: true
                font.pixelSize: Sizes.font19
                elide: Text.ElideRight
            }
            Label {
                objectName: "guideFocusTime"
                text: page.guide.focusTime
                font.pixelSize: Sizes.font13
                color: ColorTokens.accent
            }
            Label {
                width: parent.width
                height: 2 * Sizes.font12 * 1.4
                text: page.guide.focusDescription
                font.pixelSize: Sizes.font12
                color: ColorTokens.secondaryText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }

        Item {
            id: timeline
            anchors.top: header.bottom
            anchors.topMargin: Sizes.space8
            x: page.channelWidth
            width: page.cellsWidth
            height: 24
            clip: true
            Repeater {
                model: { page.guide.revision; return page.guide.ticks() }
                delegate: Label {
                    required property var modelData
                    x: modelData.minute * page.perMinute + Sizes.space4
                    text: modelData.label
                    font.pixelSize: Sizes.font12
                    color: ColorTokens.secondaryText
                }
            }
        }

        ListView {
            id: rowList
            objectName: "guideRows"
            anchors.top: timeline.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            interactive: false
            model: page.guide.rows
            currentIndex: page.guide.row
            highlightMoveDuration: 0
            highlightRangeMode: ListView.ApplyRange
            preferredHighlightBegin: 0
            preferredHighlightEnd: height - page.rowHeight
            // Rows are made for what is in view and a little more: a long list costs nothing.
            cacheBuffer: page.rowHeight * 2

            delegate: Item {
                id: channelRow
                required property int index
                required property int number
                required property string logo
                required property string name
                objectName: "guideRow"
                width: ListView.view.width
                height: page.rowHeight

                Rectangle {
                    width: page.channelWidth - Sizes.space4
                    height: parent.height - Sizes.space4
                    radius: Sizes.radius8
                    color: channelRow.index === page.guide.row ? ColorTokens.rowHighlight : ColorTokens.cardColor
                    Label {
                        id: numberLabel
                        x: Sizes.space8
                        width: 36
                        anchors.verticalCenter: parent.verticalCenter
                        text: channelRow.number
                        font.pixelSize: Sizes.font13
                        color: ColorTokens.secondaryText
                    }
                    NetImage {
                        id: logoImage
                        anchors.left: numberLabel.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 40
                        height: 40
                        cover: false
                        address: channelRow.logo
                        placeholderIcon: "tv"
                    }
                    Label {
                        objectName: "guideChannelName"
                        anchors.left: logoImage.right
                        anchors.leftMargin: Sizes.space8
                        anchors.right: parent.right
                        anchors.rightMargin: Sizes.space8
                        anchors.verticalCenter: parent.verticalCenter
                        text: channelRow.name
                        font.pixelSize: Sizes.font14
                        elide: Text.ElideRight
                    }
                }

                Item {
                    x: page.channelWidth
                    width: page.cellsWidth
                    height: parent.height
                    clip: true
                    Repeater {
                        model: { page.guide.revision; return page.guide.cells(channelRow.index) }
                        delegate: Rectangle {
                            id: cell
                            required property var modelData
                            objectName: "guideCell"
                            readonly property bool focused: modelData.focused
                            x: modelData.start * page.perMinute + Sizes.space2
                            width: Math.max(2, modelData.length * page.perMinute - Sizes.space4)
                            y: Sizes.space2
                            height: parent.height - 3 * Sizes.space2
                            radius: Sizes.radius6
                            color: modelData.running ? ColorTokens.selectedRow : ColorTokens.cardColor
                            opacity: modelData.past ? 0.7 : 1
                            border.width: 1
                            border.color: ColorTokens.cardBorder
                            Label {
                                anchors.fill: parent
                                anchors.leftMargin: Sizes.space8
                                anchors.rightMargin: Sizes.space8
                                verticalAlignment: Text.AlignVCenter
                                text: cell.modelData.title
                                font.pixelSize: Sizes.font13
                                elide: Text.ElideRight
                                maximumLineCount: 2
                                wrapMode: Text.Wrap
                            }
                            Icon {
                                visible: cell.modelData.reminder
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.margins: Sizes.space4
                                name: "notifications"
                                size: 14
                                color: ColorTokens.accent
                            }
                            FocusRing {
                                anchors.fill: parent
                                radius: Sizes.radius6
                                visible: cell.focused
                            }
                        }
                    }
                }
            }
        }

        // What is on now, across every row.
        Rectangle {
            objectName: "guideNowLine"
            x: page.channelWidth + page.guide.nowMinute * page.perMinute
            anchors.top: timeline.top
            anchors.bottom: rowList.bottom
            width: 2
            color: ColorTokens.accent
            visible: page.guide.nowMinute >= 0 && page.guide.nowMinute <= page.guide.windowMinutes
        }
    }
}

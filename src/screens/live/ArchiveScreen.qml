pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zarvio.Theme
import Zarvio.Views
import Zarvio.Screens

// The archive of one channel: day chips on top, the chosen day's past programmes below.
// ArchiveController loads, groups and plays; this file draws it.
SectionPage {
    id: page
    objectName: "archiveScreen"
    required property ArchiveController archive

    title: page.archive.title
    overline: "ARŞİV"
    background: ColorTokens.gridBackground
    barColor: ColorTokens.gridBar

    controller: page.archive
    // The chosen day's newest programme, or "Tekrar dene".
    firstFocus: page.archive.error !== "" ? errorView.retryButton : programmeList

    // Down from the top bar goes to the chosen day.
    Keys.onDownPressed: (event) => {
        event.accepted = !dayChips.activeFocus && !programmeList.activeFocus && page.focusDays()
    }

    function focusDays(): bool {
        if (!dayChips.visible || dayChips.count === 0)
            return false
        dayChips.currentIndex = Math.max(0, page.archive.day)
        dayChips.positionViewAtIndex(dayChips.currentIndex, ListView.Contain)
        if (dayChips.currentItem)
            dayChips.currentItem.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: page.archive.loading
        running: visible
    }
    ErrorView {
        id: errorView
        objectName: "archiveError"
        anchors.fill: parent
        visible: page.archive.error !== ""
        message: page.archive.error
        onRetry: page.archive.reload()
    }
    EmptyView {
        objectName: "archiveEmpty"
        anchors.fill: parent
        visible: page.archive.loaded && page.archive.days.length === 0
        message: "Bu kanalın arşivinde izlenebilecek yayın yok."
        icon: "history"
    }

    ListView {
        id: dayChips
        objectName: "archiveDays"
        visible: page.archive.loaded && page.archive.days.length > 0
        x: 16
        y: 12
        width: parent.width - 32
        height: 40
        orientation: ListView.Horizontal
        spacing: Sizes.space8
        clip: true
        highlightMoveDuration: 0
        model: page.archive.days
        delegate: ChoiceChip {
            required property int index
            required property var modelData
            objectName: "archiveDay"
            text: modelData.label + " (" + modelData.count + ")"
            chosen: index === page.archive.day
            onActivated: page.archive.day = index
            Keys.onDownPressed: (event) => { event.accepted = page.focusProgrammes() }
            onActiveFocusChanged: if (activeFocus) dayChips.currentIndex = index
        }
    }

    function focusProgrammes() {
        if (!programmeList.visible || programmeList.count === 0)
            return false
        if (programmeList.currentIndex < 0)
            programmeList.currentIndex = 0
        programmeList.positionViewAtIndex(programmeList.currentIndex, ListView.Contain)
        if (programmeList.currentItem)
            programmeList.currentItem.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    ListView {
        id: programmeList
        objectName: "archiveProgrammes"
        visible: dayChips.visible
        anchors.top: dayChips.bottom
        anchors.topMargin: Sizes.space12
        anchors.bottom: parent.bottom
        x: 16
        width: parent.width - 32
        model: page.archive.programmes
        clip: true
        spacing: Sizes.space8
        boundsBehavior: Flickable.StopAtBounds
        highlightMoveDuration: 0
        ScrollBar.vertical: ScrollBar {}
        // Up from the newest programme goes back to its day.
        Keys.onUpPressed: (event) => { event.accepted = programmeList.currentIndex <= 0 && page.focusDays() }
        // Each day starts at its newest programme.
        Connections {
            target: page.archive
            function onDayChanged() { programmeList.currentIndex = 0; programmeList.positionViewAtBeginning() }
        }

        delegate: Pressable {
            id: row
            required property int index
            required property var modelData
            objectName: "archiveProgramme"
            readonly property string title: modelData.title
            width: ListView.view.width
            height: rowContent.implicitHeight + 24
            onActivated: page.archive.play(index)
            onActiveFocusChanged: {
                if (!activeFocus)
                    return
                programmeList.currentIndex = index
                programmeList.positionViewAtIndex(index, ListView.Contain)
            }

            Rectangle {
                anchors.fill: parent
                radius: Sizes.radius12
                color: row.highlighted ? ColorTokens.rowHighlight : ColorTokens.cardColor
                border.width: row.focusHighlight ? 2 : 1
                border.color: row.focusHighlight ? ColorTokens.accent : ColorTokens.cardBorder
            }
            Label {
                id: timeLabel
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                width: 110
                text: row.modelData.time
                font.pixelSize: Sizes.font13
                color: ColorTokens.accent
            }
            Column {
                id: rowContent
                anchors.left: timeLabel.right
                anchors.leftMargin: Sizes.space12
                anchors.right: playBadge.left
                anchors.rightMargin: Sizes.space12
                anchors.verticalCenter: parent.verticalCenter
                spacing: Sizes.space4
                Label {
                    width: parent.width
                    text: row.modelData.title
                    font.bold: true
                    font.pixelSize: Sizes.font15
                    elide: Text.ElideRight
                }
                Label {
                    width: parent.width
                    visible: text !== ""
                    text: row.modelData.description
                    font.pixelSize: Sizes.font12
                    color: ColorTokens.secondaryText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
            Rectangle {
                id: playBadge
                anchors.right: parent.right
                anchors.rightMargin: Sizes.space14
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

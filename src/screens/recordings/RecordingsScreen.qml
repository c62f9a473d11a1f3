pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zarvio.Theme
import Zarvio.Views
import Zarvio.Screens

// "Kayıtlar": the recordings, newest first. RecordingsController lists, plays, stops and
// deletes them; this file draws them.
SectionPage {
    id: page
    objectName: "recordingsScreen"
    required property RecordingsController recordings

    title: "Kayıtlar"
    background: ColorTokens.gridBackground
    barColor: ColorTokens.gridBar
    controller: page.recordings

    Keys.onDownPressed: (event) => { event.accepted = page.focusRow(Math.max(0, list.currentIndex)) }

    function focusRow(row: int): bool {
        if (row < 0 || row >= list.count)
            return false
        list.forceLayout()
        list.currentIndex = row
        list.positionViewAtIndex(row, ListView.Contain)
        const cell = list.itemAtIndex(row)
        if (cell)
            cell.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    Connections {
        target: page.recordings
        function onFocusRequested(row: int) { page.focusRow(row) }
    }

    EmptyView {
        objectName: "recordingsEmpty"
        anchors.fill: parent
        visible: page.recordings.count === 0
        message: "Henüz kayıt yok"
        icon: "fiber_manual_record"
    }

    ListView {
        id: list
        objectName: "recordingsList"
        anchors.fill: parent
        visible: count > 0
        model: page.recordings.entries
        clip: true
        keyNavigationEnabled: false
        boundsBehavior: Flickable.StopAtBounds
        highlightMoveDuration: 0
        currentIndex: 0
        // The first recording takes the keys once the rows are read.
        onCountChanged: {
            if (count > 0 && !activeFocus)
                page.focusRow(Math.min(Math.max(0, currentIndex), count - 1))
        }
        topMargin: Sizes.space16
        bottomMargin: Sizes.space16
        ScrollBar.vertical: ScrollBar {}

        delegate: FocusScope {
            id: cell
            required property int index
            required property var modelData
            width: list.width
            height: card.implicitHeight
            onActiveFocusChanged: {
                if (!activeFocus)
                    return
                list.currentIndex = index
                list.positionViewAtIndex(index, ListView.Contain)
            }

            ListItemCard {
                id: card
                objectName: "recordingCard"
                x: Math.max(Sizes.space16, (parent.width - width) / 2)
                width: Math.min(parent.width - 2 * Sizes.space16, 900)
                focus: true
                title: cell.modelData.title
                subtitle: cell.modelData.subtitle
                kind: "recording"
                onActivated: page.recordings.play(cell.index)

                ToolButton {
                    objectName: cell.modelData.writing ? "stopRecordingButton" : "deleteRecordingButton"
                    contentItem: Icon {
                        name: cell.modelData.writing ? "stop" : "delete"
                        color: ColorTokens.danger
                    }
                    HintToolTip { text: cell.modelData.writing ? "Kaydı durdur" : "Sil" }
                    onClicked: page.recordings.remove(cell.index)
                }
            }
        }
    }
}

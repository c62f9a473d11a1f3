pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zarvio.Views
import Zarvio.Screens
import Zarvio.Theme

// The channel list over the picture, on the left: a row per channel of the list the player
// was opened with, and what is on now on the rows in view. It takes the keys while open and
// hands them to the session's list; on closing the keys go back to `returnFocus`.
FocusScope {
    id: root
    objectName: "miniGuide"
    required property PlayerController session
    property Item returnFocus: null
    readonly property var list: root.session.channelList
    readonly property real rowHeight: 64

    anchors.top: parent.top
    anchors.bottom: parent.bottom
    anchors.left: parent.left
    width: Math.min(440, parent.width * 0.45)
    visible: root.list.open

    Keys.onPressed: (event) => { event.accepted = root.list.key(event.key) }

    Connections {
        target: root.list
        function onOpenChanged() {
            if (root.list.open)
                root.forceActiveFocus(Qt.OtherFocusReason)
            else if (root.activeFocus && root.returnFocus)
                root.returnFocus.forceActiveFocus()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: ColorTokens.videoShade
    }

    Label {
        id: heading
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.margins: Sizes.space16
        text: "Kanallar"
        color: ColorTokens.foreground
        font.pixelSize: Sizes.font18
        font.bold: true
    }

    ListView {
        id: rows
        objectName: "miniGuideRows"
        anchors.top: heading.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: Sizes.space8
        clip: true
        cacheBuffer: 0
        // Rows exist while open only: closed, none asks the guide for anything.
        model: root.list.open ? root.list : null
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds
        // A new model resets the view's row: it is set from the list's, not bound to it.
        onCountChanged: {
            if (count === 0)
                return
            currentIndex = root.list.current
            positionViewAtIndex(currentIndex, ListView.Center)
        }
        Connections {
            target: root.list
            function onCurrentChanged() {
                rows.currentIndex = root.list.current
                rows.positionViewAtIndex(rows.currentIndex, ListView.Contain)
            }
        }
        onHeightChanged: root.list.pageSize = Math.max(1, Math.floor(height / root.rowHeight))

        delegate: Rectangle {
            id: channelRow
            objectName: "miniGuideRow"
            required property int index
            required property int number
            required property string logo
            required property string name
            required property string itemId
            readonly property bool isCurrent: ListView.isCurrentItem
            width: ListView.view.width
            height: root.rowHeight
            color: isCurrent ? ColorTokens.rowHighlight : "transparent"

            // The row the keys are on wears the program's white ring, inside its own bounds.
            FocusRing {
                anchors.fill: parent
                anchors.margins: Sizes.space2
                visible: channelRow.isCurrent
                border.width: 3
            }

            // Read again when the guide moves on; asks for this channel while in view.
            readonly property var onNow: {
                const guide = root.session.guide
                if (!guide)
                    return {}
                guide.revision
                return guide.nowNextMap(channelRow.itemId)
            }
            Component.onDestruction: if (root.session.guide) root.session.guide.release(channelRow.itemId)

            Row {
                anchors.fill: parent
                anchors.leftMargin: Sizes.space16
                anchors.rightMargin: Sizes.space16
                spacing: Sizes.space12
                Label {
                    objectName: "miniGuideNumber"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 44
                    horizontalAlignment: Text.AlignRight
                    text: channelRow.number > 0 ? String(channelRow.number) : ""
                    color: channelRow.isCurrent ? ColorTokens.foreground : ColorTokens.secondaryText
                    font.pixelSize: Sizes.font16
                    font.bold: true
                }
                NetImage {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 64
                    height: 44
                    address: channelRow.logo
                    cover: false
                    placeholderIcon: "tv"
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - x
                    Label {
                        objectName: "miniGuideName"
                        width: parent.width
                        text: channelRow.name
                        color: ColorTokens.foreground
                        font.pixelSize: Sizes.font16
                        font.bold: channelRow.isCurrent
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Label {
                        objectName: "miniGuideNow"
                        width: parent.width
                        visible: text !== ""
                        text: channelRow.onNow.now ?? ""
                        color: ColorTokens.secondaryText
                        font.pixelSize: Sizes.font14
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.list.choose(channelRow.index)
            }
        }
    }
}

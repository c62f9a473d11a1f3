pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zarvio.Views
import Zarvio.Theme

// The player's list: one row per item, the current one marked; a chosen row is opened
// once the dialog has closed. It opens with the keys on the current item; Up/Down move
// through the rows, OK chooses, Back closes.
SurfaceDialog {
    id: dialog
    objectName: "playlistDialog"
    property var controller
    property int chosen: -1

    title: controller.live ? "Kanallar" : "Bölümler"
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // The popup takes its size from its one child.
    onOpened: list.moveTo(controller.index)

    ListView {
        id: list
        objectName: "playlistList"
        anchors.fill: parent
        implicitWidth: 460
        implicitHeight: 420
        clip: true
        // One row per item of the player's list, with its name and, for a channel, its logo.
        model: dialog.controller.channelList
        ScrollBar.vertical: ScrollBar {}
        keyNavigationEnabled: false
        currentIndex: -1

        function moveTo(row) {
            if (count === 0)
                return
            currentIndex = Math.max(0, Math.min(count - 1, row))
            positionViewAtIndex(currentIndex, ListView.Contain)
            if (currentItem)
                currentItem.forceActiveFocus(Qt.TabFocusReason)
        }
        Keys.onUpPressed: moveTo(currentIndex - 1)
        Keys.onDownPressed: moveTo(currentIndex + 1)
        delegate: ItemDelegate {
            id: row
            required property int index
            required property string name
            required property string logo
            readonly property bool current: index === dialog.controller.index
            objectName: "playlistRow" + index
            width: ListView.view.width
            height: 44
            highlighted: current
            contentItem: Row {
                spacing: Sizes.space12
                NetImage {
                    objectName: "playlistLogo"
                    visible: dialog.controller.live
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 28
                    address: row.logo
                    cover: false
                    placeholderIcon: "tv"
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !dialog.controller.live || row.current
                    name: row.current ? "play_arrow" : "movie"
                    size: 20
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - x
                    text: row.name
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            onClicked: {
                dialog.chosen = row.index
                dialog.close()
            }
        }
    }

    footer: DialogButtonBox {
        background: Item {}
        TextButton {
            objectName: "playlistCloseButton"
            text: "Kapat"
            // The 6.4 linter does not see the role enum, which the box takes from a helper type.
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable
        }
    }

    onClosed: {
        if (chosen >= 0)
            controller.openIndex(chosen)
        destroy()
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zarvio.Views

// The player's list: one row per item, the current one marked; a chosen row is opened
// once the dialog has closed.
Dialog {
    id: dialog
    objectName: "playlistDialog"
    property var controller
    property int chosen: -1

    title: controller.live ? "Kanallar" : "Bölümler"
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    contentItem: ListView {
        id: list
        objectName: "playlistList"
        implicitWidth: 460
        implicitHeight: 420
        clip: true
        model: dialog.controller.titles
        ScrollBar.vertical: ScrollBar {}
        delegate: ItemDelegate {
            required property int index
            required property string modelData
            readonly property bool current: index === dialog.controller.index
            objectName: "playlistRow" + index
            width: ListView.view.width
            height: 44
            highlighted: current
            contentItem: Row {
                spacing: 12
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: current ? "play_arrow" : "movie"
                    size: 20
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 32
                    text: modelData
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            onClicked: {
                dialog.chosen = index
                dialog.close()
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "playlistCloseButton"
            text: "Kapat"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }

    onClosed: {
        if (chosen >= 0)
            controller.openIndex(chosen)
        destroy()
    }
}

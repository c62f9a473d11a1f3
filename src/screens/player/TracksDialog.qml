pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zarvio.Views
import QtQuick.Layouts
import Zarvio.Theme

// Audio and subtitle tracks as they were when the dialog opened; a tapped row selects
// its track and closes the dialog. It opens with the keys on the audio track in use; the
// arrows move between the rows (the program's key bindings), OK chooses, Back closes.
SurfaceDialog {
    id: dialog
    objectName: "tracksDialog"
    property var controller
    property var snapshot: ({ audio: [], sub: [] })

    title: "Ses ve Altyazı"
    width: 420
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Component.onCompleted: snapshot = controller.trackSnapshot()
    // The rows of the tracks in use; the keys start on the audio one.
    property Item audioInUse: null
    property Item subInUse: null
    onOpened: {
        const row = audioInUse ? audioInUse : subInUse
        if (row)
            row.forceActiveFocus(Qt.TabFocusReason)
    }

    component Heading: Label {
        color: Material.primary
        font.bold: true
        topPadding: Sizes.space8
        bottomPadding: Sizes.space4
    }

    component TrackRow: ItemDelegate {
        id: row
        property var track
        signal chosen()
        Layout.fillWidth: true
        height: 40
        // Rows take no focus of their own; the arrows move between them.
        focusPolicy: Qt.StrongFocus
        highlighted: visualFocus
        contentItem: Row {
            spacing: Sizes.space14
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: row.track.selected ? Material.accent : ColorTokens.radioOutline
                Rectangle {
                    anchors.centerIn: parent
                    width: 10
                    height: 10
                    radius: width / 2
                    color: Material.accent
                    visible: row.track.selected
                }
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: row.track.label
            }
        }
        onClicked: chosen()
    }

    // The popup takes its size from its one child.
    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Heading { text: "Ses" }
        Repeater {
            model: dialog.snapshot.audio
            TrackRow {
                id: audioRow
                required property var modelData
                required property int index
                objectName: "audioRow" + index
                track: modelData
                Component.onCompleted: if (modelData.selected) dialog.audioInUse = audioRow
                onChosen: {
                    dialog.controller.selectAudio(modelData.id)
                    dialog.close()
                }
            }
        }
        MenuSeparator { Layout.fillWidth: true }
        Heading { text: "Altyazı" }
        Repeater {
            model: dialog.snapshot.sub
            TrackRow {
                id: subRow
                required property var modelData
                required property int index
                objectName: "subRow" + index
                track: modelData
                Component.onCompleted: if (modelData.selected) dialog.subInUse = subRow
                onChosen: {
                    dialog.controller.selectSubtitle(modelData.id)
                    dialog.close()
                }
            }
        }
    }

    footer: DialogButtonBox {
        background: Item {}
        TextButton {
            objectName: "tracksCloseButton"
            text: "Kapat"
            // The 6.4 linter does not see the role enum, which the box takes from a helper type.
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable
        }
    }

    onClosed: destroy()
}

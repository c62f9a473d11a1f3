pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zarvio.Theme

// Title, description and one chip per choice; only the stored choice is selected.
Item {
    id: choice
    property string title
    property string description
    property var labels: []
    property int selectedIndex: -1
    signal chosen(int index)
    // The stored choice's chip (else the first), where a screen's first focus may go.
    property Item selectedChip: null
    function findSelectedChip() {
        selectedChip = chips.itemAt(Math.max(0, selectedIndex))
    }
    onSelectedIndexChanged: findSelectedChip()
    width: parent ? parent.width : 0
    implicitHeight: choiceColumn.implicitHeight + 24

    Column {
        id: choiceColumn
        x: 16
        y: 12
        width: parent.width - 32
        spacing: Sizes.space4
        Label {
            text: choice.title
            font.pixelSize: Sizes.font15
            font.weight: Font.DemiBold
        }
        Label {
            text: choice.description
            color: ColorTokens.muted
            font.pixelSize: Sizes.font12
            width: parent.width
            wrapMode: Text.WordWrap
        }
        Flow {
            width: parent.width
            spacing: Sizes.space8
            topPadding: Sizes.space8
            Repeater {
                id: chips
                model: choice.labels
                onItemAdded: choice.findSelectedChip()
                delegate: Chip {
                    required property int index
                    required property string modelData
                    objectName: choice.objectName + "Chip" + index
                    text: modelData
                    selected: index === choice.selectedIndex
                    onClicked: choice.chosen(index)
                }
            }
        }
    }

    component Chip: AbstractButton {
        id: chip
        readonly property bool ownFocusMark: true // its white edge
        property bool selected
        activeFocusOnTab: true
        focusPolicy: Qt.StrongFocus
        hoverEnabled: true
        implicitHeight: 34
        leftPadding: selected ? Sizes.space10 : Sizes.space14
        rightPadding: Sizes.space14
        contentItem: Row {
            spacing: Sizes.space6
            Icon {
                visible: chip.selected
                name: "check"
                size: 18
                color: ColorTokens.accent
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                text: chip.text
                font.pixelSize: Sizes.font14
                color: chip.selected ? ColorTokens.foreground : ColorTokens.chipText
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        background: Rectangle {
            radius: Sizes.radius8
            color: chip.selected ? ColorTokens.chipSelected
                 : chip.hovered ? ColorTokens.chipHover : "transparent"
            border.width: chip.visualFocus ? 2 : 1
            border.color: chip.visualFocus ? ColorTokens.focusEdge : chip.selected ? ColorTokens.accent : ColorTokens.divider
        }
    }
}

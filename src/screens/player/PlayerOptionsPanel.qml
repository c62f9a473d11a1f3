pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zarvio.Views
import Zarvio.Theme

// The options panel over the picture: its rows as PlayerOptions lists them, the current
// row ringed. The keys stay with the control bar, which hands them to PlayerOptions.
Rectangle {
    id: panel
    objectName: "playerOptions"
    required property var options

    visible: options.shown
    width: 340
    height: column.implicitHeight + Sizes.space24
    radius: Sizes.radius16
    color: ColorTokens.dialogSurface
    border.color: ColorTokens.dialogEdge
    border.width: 1

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width - Sizes.space24
        spacing: Sizes.space4

        Label {
            objectName: "playerOptionsHeading"
            width: parent.width
            leftPadding: Sizes.space12
            bottomPadding: Sizes.space4
            text: panel.options.heading
            color: Material.primary
            font.bold: true
            font.pixelSize: Sizes.font16
        }

        Repeater {
            model: panel.options.rows
            Rectangle {
                id: row
                required property var modelData
                required property int index
                readonly property bool current: index === panel.options.current
                objectName: "optionRow" + index
                width: column.width
                height: 44
                radius: Sizes.radius8
                color: current ? ColorTokens.selectedRow : "transparent"
                border.width: current ? 2 : 0
                border.color: ColorTokens.focusEdge

                Icon {
                    id: check
                    anchors.left: parent.left
                    anchors.leftMargin: Sizes.space12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "check"
                    size: 20
                    color: Material.accent
                    visible: row.modelData.selected
                }
                Label {
                    anchors.left: check.right
                    anchors.leftMargin: Sizes.space8
                    anchors.right: value.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.label
                    color: ColorTokens.foreground
                    font.pixelSize: Sizes.font15
                    elide: Text.ElideRight
                }
                Label {
                    id: value
                    anchors.right: parent.right
                    anchors.rightMargin: Sizes.space12
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, row.width / 2)
                    text: row.modelData.value
                    color: ColorTokens.secondaryText
                    font.pixelSize: Sizes.font14
                    elide: Text.ElideRight
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: panel.options.choose(row.index)
                }
            }
        }
    }
}

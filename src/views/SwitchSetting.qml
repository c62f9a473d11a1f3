import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zarvio.Theme

// A switch row; clicking anywhere on it asks for the other value.
SettingRow {
    id: switchRow
    property string title
    property string subtitle
    property bool value
    signal toggled(bool on)
    onClicked: toggled(!value)
    contentItem: RowLayout {
        spacing: Sizes.space12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Sizes.space4
            Label {
                text: switchRow.title
                font.pixelSize: Sizes.font15
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Label {
                text: switchRow.subtitle
                color: ColorTokens.muted
                font.pixelSize: Sizes.font13
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
        }
        ToggleSwitch {
            objectName: switchRow.objectName + "Switch"
            checked: switchRow.value
            // The stored value decides what it shows; a click only asks for the change.
            checkable: false
            focusPolicy: Qt.NoFocus
            activeFocusOnTab: false
            onClicked: switchRow.toggled(!switchRow.value)
        }
    }
}

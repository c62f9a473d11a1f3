import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zarvio.Settings
import Zarvio.Theme

// Asks for the parental PIN; answers "yes" only for the right one.
AppDialog {
    id: dialog
    property string errorText: ""
    objectName: "pinDialog"
    title: "PIN Kodu"

    function submit() {
        if (AppSettings.pinMatches(field.text)) {
            confirmWith(true)
        } else {
            errorText = "PIN hatalı"
            field.clear() // the next try starts empty
        }
    }

    Column {
        spacing: Sizes.space6
        OutlinedField {
            id: field
            objectName: "pinField"
            width: 280
            focus: true
            placeholderText: "PIN girin"
            echoMode: TextInput.Password
            passwordCharacter: "•"
            maximumLength: 8
            inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            leftPadding: lockIcon.x + lockIcon.size + Sizes.space10
            onAccepted: dialog.submit()
            Icon {
                id: lockIcon
                name: "lock"
                size: 20
                color: Material.hintTextColor
                anchors.left: parent.left
                anchors.leftMargin: Sizes.space10
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Label {
            objectName: "pinError"
            visible: dialog.errorText !== ""
            text: dialog.errorText
            color: ColorTokens.dialogError
            font.pixelSize: Sizes.font12
        }
    }
    onConfirmPressed: submit()
    onOpened: field.forceActiveFocus()
}

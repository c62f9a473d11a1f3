import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zarvio.Ui
import Zarvio.Theme
import Zarvio.Views
import Zarvio.Screens

// The login screen: the signing-in view while the remembered account signs in, the form
// otherwise. LoginController decides everything; this file draws it.
Screen {
    id: root
    objectName: "loginScreen"
    required property LoginController login
    controller: login
    // The first empty field, so that typing starts there; the button once all are filled.
    firstFocus: root.login.autoSigning ? null
              : [serverField.input, userField.input, passwordField.input][root.login.firstEmptyField] ?? signInButton

    readonly property var fieldTheme: ColorTokens.theme.textField

    Rectangle {
        objectName: "loginBackground"
        anchors.fill: parent
        color: ColorTokens.screenBackground
    }

    // --- signing-in view
    Column {
        objectName: "signingInView"
        visible: root.login.autoSigning
        anchors.centerIn: parent
        spacing: Sizes.space20

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Zarvio Player"
            font.pixelSize: Sizes.font32
            font.bold: true
        }
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: parent.visible
        }
        Label {
            objectName: "signingInText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.login.keyringWait !== "" ? root.login.keyringWait : "Giriş yapılıyor..."
            color: ColorTokens.muted
        }
    }

    // --- form view
    ToolBar {
        id: titleBar
        objectName: "addAccountBar"
        visible: root.login.addAccountMode && !root.login.autoSigning
        height: visible ? implicitHeight : 0
        anchors { left: parent.left; right: parent.right; top: parent.top }
        Material.background: ColorTokens.gridBar

        RowLayout {
            anchors.fill: parent
            spacing: Sizes.space4
            ToolButton {
                objectName: "backButton"
                activeFocusOnTab: true
                contentItem: Icon { name: "arrow_back"; size: 24 }
                onClicked: Navigator.pop()
            }
            Label {
                text: "Yeni Kullanıcı"
                font.pixelSize: Sizes.font22
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }
        }
    }

    Flickable {
        id: flick
        objectName: "loginForm"
        visible: !root.login.autoSigning
        anchors { left: parent.left; right: parent.right; top: titleBar.bottom; bottom: parent.bottom }
        contentWidth: width
        contentHeight: Math.max(height, form.y + form.implicitHeight + 24)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: form
            width: Math.min(flick.width - 48, 830)
            x: (flick.width - width) / 2
            // Centred without its messages, so a message appearing grows the form downwards
            // instead of moving the field the user is looking at.
            y: Math.max(24, (flick.height - implicitHeight + messageRoom) / 2)
            spacing: Sizes.space14
            readonly property real messageRoom: (errorBox.visible ? errorBox.implicitHeight + spacing : 0)
                + serverField.messageRoom + userField.messageRoom + passwordField.messageRoom

            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "Zarvio Player"
                font.pixelSize: Sizes.font32
                font.bold: true
            }

            Rectangle {
                objectName: "xtreamBadge"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: Sizes.space10
                implicitWidth: badgeRow.implicitWidth + 24
                implicitHeight: badgeRow.implicitHeight + 10
                radius: height / 2
                color: ColorTokens.accentTint
                border.color: ColorTokens.accentTintBorder
                border.width: 1

                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: Sizes.space6
                    Icon { name: "check_circle"; size: 16; color: ColorTokens.accent; anchors.verticalCenter: parent.verticalCenter }
                    Label {
                        text: "Xtream Codes"
                        font.bold: true
                        font.pixelSize: Sizes.font13
                        color: ColorTokens.accent
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }

            LoginField {
                busy: root.login.busy
                id: serverField
                objectName: "serverBlock"
                inputName: "serverField"
                field: LoginController.Server
                value: root.login.server
                errorText: root.login.serverError
                hint: "Sunucu URL"
                iconName: "dns"
                // A playlist link typed by hand signs in here, once it is whole.
                onAccepted: if (!root.login.serverEntered()) userField.input.forceActiveFocus()
            }
            LoginField {
                busy: root.login.busy
                id: userField
                objectName: "userBlock"
                inputName: "userField"
                field: LoginController.User
                value: root.login.user
                errorText: root.login.userError
                hint: "Kullanıcı Adı"
                iconName: "person"
                onAccepted: passwordField.input.forceActiveFocus()
            }
            LoginField {
                busy: root.login.busy
                id: passwordField
                objectName: "passwordBlock"
                inputName: "passwordField"
                field: LoginController.Password
                value: root.login.password
                errorText: root.login.passwordError
                hint: "Şifre"
                iconName: "lock"
                masked: root.login.obscure
                trailingRoom: 44
                onAccepted: root.login.login()

                // A sibling of the input, so it stays usable while the input is disabled.
                ToolButton {
                    id: visibilityButton
                    objectName: "visibilityButton"
                    parent: passwordField.input.parent
                    x: passwordField.input.x + passwordField.input.width - width - 2
                    y: passwordField.input.y + (passwordField.input.height - height) / 2
                    width: 40
                    height: 40
                    topInset: 0
                    bottomInset: 0
                    padding: 0
                    activeFocusOnTab: true
                    contentItem: Icon {
                        name: root.login.obscure ? "visibility" : "visibility_off"
                        size: 22
                        color: root.fieldTheme.iconColor
                    }
                    HintToolTip { text: root.login.obscure ? "Şifreyi göster" : "Şifreyi gizle" }
                    onClicked: root.login.toggleObscure()
                }
            }

            // The label is the box's own text, so the focus ring surrounds both, clear of it.
            CheckBox {
                id: rememberBox
                objectName: "rememberBox"
                text: "Beni hatırla"
                checked: root.login.remember
                enabled: !root.login.busy
                activeFocusOnTab: true
                onToggled: {
                    root.login.remember = checked
                    bounce.restart()
                }
                // The style plays its bounce on every change of state, the first one at
                // creation too, which kept the idle form drawing frames: it plays on a toggle.
                indicator.transitions: []
                SequentialAnimation {
                    id: bounce
                    NumberAnimation {
                        target: rememberBox.indicator
                        property: "scale"
                        to: 1 - 2 / rememberBox.indicator.width
                        duration: 120
                    }
                    NumberAnimation {
                        target: rememberBox.indicator
                        property: "scale"
                        to: 1
                        duration: 120
                    }
                }
                contentItem: Label {
                    objectName: "rememberLabel"
                    leftPadding: rememberBox.indicator.width + rememberBox.spacing
                    text: rememberBox.text
                    color: ColorTokens.muted
                    verticalAlignment: Text.AlignVCenter
                }
            }

            Rectangle {
                id: errorBox
                objectName: "errorBox"
                visible: root.login.error !== ""
                Layout.fillWidth: true
                implicitHeight: errorRow.implicitHeight + 24
                radius: Sizes.radius8
                color: ColorTokens.errorTint
                border.color: ColorTokens.errorTintBorder
                border.width: 1

                RowLayout {
                    id: errorRow
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: Sizes.space12 }
                    spacing: Sizes.space10
                    Icon {
                        name: "error_outline"
                        size: 22
                        color: ColorTokens.error
                        Layout.alignment: Qt.AlignTop
                    }
                    Label {
                        objectName: "errorText"
                        text: root.login.error
                        wrapMode: Text.Wrap
                        color: ColorTokens.errorText
                        Layout.fillWidth: true
                    }
                }
            }

            FilledButton {
                id: signInButton
                objectName: "signInButton"
                Layout.fillWidth: true
                Layout.topMargin: Sizes.space4
                enabled: !root.login.busy
                activeFocusOnTab: true
                text: root.login.busy ? "" : "Giriş Yap"
                font.pixelSize: Sizes.font15
                onClicked: root.login.login()

                BusyIndicator {
                    objectName: "signInProgress"
                    anchors.centerIn: parent
                    Material.accent: ColorTokens.onAccent // drawn on the accent fill
                    width: 26
                    height: 26
                    visible: root.login.busy
                    running: visible
                }
            }

            Label {
                objectName: "keyringWaitText"
                visible: root.login.keyringWait !== ""
                Layout.alignment: Qt.AlignHCenter
                text: root.login.keyringWait
                color: ColorTokens.muted
            }
        }
    }

    // One field of the form with its icon and the message under it.
    component LoginField: ColumnLayout {
        id: block
        readonly property var look: ColorTokens.theme.textField
        property bool busy: false
        property alias input: input
        property string inputName
        property int field
        property string value
        property string errorText
        property string hint
        property string iconName
        property bool masked: false
        property real trailingRoom: 0
        readonly property real messageRoom: message.visible ? message.implicitHeight + spacing : 0
        signal accepted()

        Layout.fillWidth: true
        spacing: Sizes.space4

        // The controller's text goes into the field when the controller changes it.
        onValueChanged: if (input.text !== value) input.text = value
        Component.onCompleted: input.text = value

        Item {
            Layout.fillWidth: true
            implicitHeight: input.implicitHeight

            OutlinedField {
                id: input
                objectName: block.inputName
                anchors.left: parent.left
                anchors.right: parent.right
                enabled: !block.busy
                activeFocusOnTab: true
                placeholderText: block.hint
                hasError: block.errorText !== ""
                echoMode: block.masked ? TextInput.Password : TextInput.Normal
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                leftPadding: fieldIcon.x + fieldIcon.size + Sizes.space12
                rightPadding: input.look.paddingHorizontal + block.trailingRoom

                // The controller keeps what belongs in the field (no whitespace in the server).
                onTextEdited: {
                    const caret = root.login.edit(block.field, text, cursorPosition)
                    if (text !== block.value)
                        text = block.value
                    cursorPosition = caret
                }
                onAccepted: block.accepted()
            }
            Icon {
                id: fieldIcon
                name: block.iconName
                size: 22
                color: block.look.iconColor
                opacity: input.enabled ? 1 : 0.5
                x: 14
                anchors.verticalCenter: input.verticalCenter
            }
        }
        Label {
            id: message
            objectName: block.inputName + "Error"
            visible: block.errorText !== ""
            text: block.errorText
            color: ColorTokens.error
            font.pixelSize: Sizes.font12
            leftPadding: Sizes.space14
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zarvio.Ui
import Zarvio.Theme
import Zarvio.Views
import Zarvio.Screens

// The saved accounts, one card each: switch to one, delete one, or add one. Black
// whatever the OLED option says. UsersController does everything; this file draws it.
Screen {
    id: root
    objectName: "usersScreen"
    required property UsersController users
    controller: users

    // Back from the add-account form: read the list again.
    StackView.onActivated: root.users.redraw()

    readonly property var accounts: root.users.accounts

    // The focus starts on the current account and, after a deletion, goes to the same
    // button of the card that took the deleted one's place.
    property bool focusOnDelete: false
    function chooseFirstFocus() {
        const row = root.users.focusRow
        const card = row >= 0 ? cardRepeater.itemAt(row) : null
        // A card not made yet is waited for.
        root.firstFocus = row < 0 ? addUserButton : !card ? null
                        : card[root.focusOnDelete ? "deleteControl" : "signInControl"]
    }
    Component.onCompleted: chooseFirstFocus()
    Connections {
        target: root.users
        function onAccountsChanged() { root.chooseFirstFocus() }
    }

    Rectangle {
        anchors.fill: parent
        color: ColorTokens.backdrop
    }

    // --- title bar
    Rectangle {
        id: bar
        objectName: "topBar"
        width: parent.width
        height: 56
        color: ColorTokens.backdrop

        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: Sizes.space8
            spacing: Sizes.space4
            ToolButton {
                objectName: "backButton"
                activeFocusOnTab: true
                contentItem: Icon { name: "arrow_back"; size: 24 }
                onClicked: Navigator.pop()
            }
            Label {
                objectName: "pageTitle"
                text: "Zarvio Player - Kullanıcılar"
                font.pixelSize: Sizes.font22
                font.weight: Font.Medium
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            ToolButton {
                id: addUserButton
                objectName: "addUserButton"
                activeFocusOnTab: true
                contentItem: Icon { name: "add"; size: 26 }
                HintToolTip { text: "Yeni kullanıcı ekle" }
                onClicked: root.users.addAccount()
            }
        }
    }

    Label {
        objectName: "noUsersText"
        visible: root.accounts.length === 0
        anchors.centerIn: parent
        text: "Kayıtlı kullanıcı yok"
        color: ColorTokens.muted
        font.pixelSize: Sizes.font15
    }

    Flickable {
        id: list
        objectName: "accountList"
        visible: root.accounts.length > 0
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: cards.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: cards
            x: Math.max(16, (list.width - width) / 2)
            y: 16
            width: Math.min(list.width - 32, 900)
            spacing: Sizes.space10

            Repeater {
                id: cardRepeater
                model: root.accounts
                onItemAdded: root.chooseFirstFocus()
                delegate: AccountCard {
                    required property var modelData
                    account: modelData
                    owner: root.users
                    onDeleteChosen: root.focusOnDelete = true
                    width: cards.width
                }
            }
        }
    }

    // One saved account: avatar, names, and its two buttons.
    component AccountCard: Rectangle {
        id: card
        property var account
        property UsersController owner
        readonly property bool pending: card.owner.pendingKey === account.key
        readonly property alias signInControl: signInButton
        readonly property alias deleteControl: deleteButton
        signal deleteChosen()
        objectName: "accountCard-" + account.username
        implicitHeight: row.implicitHeight + 28
        radius: Sizes.radius14
        color: ColorTokens.accountCard
        border.width: 1
        border.color: account.current ? ColorTokens.accent : ColorTokens.accountCardOutline

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: Sizes.space16
            anchors.rightMargin: Sizes.space10
            spacing: Sizes.space14

            Rectangle {
                objectName: "avatar"
                width: 40
                height: 40
                radius: Sizes.radius20
                color: ColorTokens.avatar
                Label {
                    objectName: "avatarLetter-" + card.account.username
                    anchors.centerIn: parent
                    text: card.account.letter
                    color: ColorTokens.foreground
                    font.bold: true
                    font.pixelSize: Sizes.font18
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: Sizes.space4
                // The name, cut with an ellipsis, and the marker right after it.
                Item {
                    Layout.fillWidth: true
                    implicitHeight: nameLabel.implicitHeight
                    Label {
                        id: nameLabel
                        objectName: "userName-" + card.account.username
                        width: Math.min(implicitWidth, parent.width - (active.visible ? active.implicitWidth + 8 : 0))
                        text: card.account.username
                        font.bold: true
                        font.pixelSize: Sizes.font15
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Label {
                        id: active
                        objectName: "activeMark-" + card.account.username
                        x: nameLabel.width + 8
                        anchors.baseline: nameLabel.baseline
                        visible: card.account.current
                        text: "(aktif)"
                        color: ColorTokens.accent
                        font.pixelSize: Sizes.font12
                    }
                }
                Label {
                    objectName: "retypeLine-" + card.account.username
                    visible: card.account.needsPassword === true
                    text: "Şifre yeniden girilmeli"
                    color: ColorTokens.danger
                    font.pixelSize: Sizes.font13
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "serverLine-" + card.account.username
                    text: "Sunucu: " + card.account.link
                    color: ColorTokens.muted
                    font.pixelSize: Sizes.font13
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    text: "Kullanıcı: " + card.account.username
                    color: ColorTokens.muted
                    font.pixelSize: Sizes.font13
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }

            Item {
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                ToolButton {
                    id: signInButton
                    objectName: "signInButton-" + card.account.username
                    anchors.fill: parent
                    visible: !card.pending
                    enabled: !card.owner.busy
                    activeFocusOnTab: true
                    contentItem: Icon {
                        name: "login"
                        size: 24
                        color: ColorTokens.positive
                        // The spinner takes its place while this account signs in.
                        opacity: card.pending ? 0 : parent.enabled ? 1 : 0.4
                    }
                    HintToolTip { text: "Bu kullanıcıyla giriş yap" }
                    onClicked: card.owner.login(card.account.key)
                }
                BusyIndicator {
                    objectName: "signInProgress-" + card.account.username
                    anchors.centerIn: parent
                    Material.accent: ColorTokens.positive
                    width: 28
                    height: 28
                    visible: card.pending
                    running: visible
                }
            }
            ToolButton {
                id: deleteButton
                objectName: "deleteButton-" + card.account.username
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                enabled: !card.owner.busy
                activeFocusOnTab: true
                contentItem: Icon {
                    name: "delete"
                    size: 24
                    color: ColorTokens.danger
                    opacity: parent.enabled ? 1 : 0.4
                }
                HintToolTip { text: "Sil" }
                onClicked: {
                    card.deleteChosen()
                    card.owner.remove(card.account.key)
                }
            }
        }
    }
}

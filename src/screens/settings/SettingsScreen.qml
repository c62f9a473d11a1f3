pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zarvio.Ui
import Zarvio.Theme
import Zarvio.Settings
import Zarvio.Views
import Zarvio.Screens

// Every user setting in five groups, with immediate effect, and the account's status.
// The values come from Settings each time it announces a change; SettingsController
// decides what a row writes and runs the PIN and reset questions.
Screen {
    id: root
    objectName: "settingsScreen"
    required property SettingsController settings
    controller: settings
    firstFocus: themeSetting.selectedChip

    Connections {
        target: root.settings
        function onNewPinRequested(note: string) {
            (newPinDialog.createObject(root, { note: note }) as AppDialog).open()
        }
    }

    Rectangle {
        objectName: "settingsBackground"
        anchors.fill: parent
        color: ColorTokens.gridBackground
    }

    // --- title bar
    Rectangle {
        id: bar
        objectName: "topBar"
        width: parent.width
        height: 56
        color: ColorTokens.gridBar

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
                text: "Ayarlar"
                font.pixelSize: Sizes.font22
                font.weight: Font.Medium
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "resetButton"
                activeFocusOnTab: true
                contentItem: Icon { name: "restart_alt"; size: 24 }
                HintToolTip { text: "Varsayılanlara dön" }
                onClicked: root.settings.reset()
            }
        }
    }

    Flickable {
        id: page
        objectName: "settingsPage"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: body.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: body
            x: (page.width - width) / 2
            y: 24
            width: Math.min(page.width - 32, 900)
            spacing: Sizes.space24

            Column {
                width: parent.width
                spacing: Sizes.space6
                Label {
                    text: "Uygulamayı kendine göre ayarla"
                    font.pixelSize: Sizes.font22
                    font.bold: true
                }
                Label {
                    text: "Değişiklikler anında uygulanır ve bu cihazda saklanır."
                    color: ColorTokens.muted
                    font.pixelSize: Sizes.font14
                }
            }

            SettingsSection {
                objectName: "appearanceSection"
                iconName: "palette"
                title: "Görünüm"
                ChoiceSetting {
                    id: themeSetting
                    objectName: "themeSetting"
                    title: "Tema"
                    description: "Arayüzün arka plan ve yüzey stilini belirler."
                    labels: ["Gece mavisi", "OLED siyah"]
                    selectedIndex: AppSettings.oled ? 1 : 0
                    onChosen: index => root.settings.chooseTheme(index)
                }
            }

            SettingsSection {
                objectName: "playbackSection"
                iconName: "play_circle"
                title: "Oynatma"
                SwitchSetting {
                    objectName: "autoNextSetting"
                    title: "Sonraki bölümü otomatik oynat"
                    subtitle: "Bir bölüm bittiğinde sıradaki bölüme geçer."
                    value: AppSettings.autoNext
                    onToggled: on => root.settings.setAutoNext(on)
                }
                SwitchSetting {
                    objectName: "rememberPositionSetting"
                    title: "İzleme konumunu hatırla"
                    subtitle: "Film ve bölümlere kaldığın yerden devam et."
                    value: AppSettings.rememberPosition
                    onToggled: on => root.settings.setRememberPosition(on)
                }
                DropdownSetting {
                    objectName: "audioSetting"
                    iconName: "record_voice_over"
                    title: "Varsayılan ses dili"
                    description: "Uygun ses kanalı varsa otomatik seçilir."
                    labels: root.settings.audioLabels
                    storedIndex: root.settings.audioIndex
                    onChosen: index => root.settings.chooseAudio(index)
                }
                DropdownSetting {
                    objectName: "subtitleSetting"
                    iconName: "subtitles"
                    title: "Varsayılan altyazı"
                    description: "Tercih edilen altyazı bulunamazsa mevcut seçim korunur."
                    labels: root.settings.subtitleLabels
                    storedIndex: root.settings.subtitleIndex
                    onChosen: index => root.settings.chooseSubtitle(index)
                }
                ChoiceSetting {
                    objectName: "bufferSetting"
                    title: "Bağlantı tamponu"
                    description: "Düşük hızlarda takılmayı azaltmak için tampon boyutunu belirler."
                    labels: ["Ekonomik", "Dengeli", "Kararlı"]
                    selectedIndex: AppSettings.bufferLevel
                    onChosen: index => root.settings.chooseBuffer(index)
                }
                // Where recordings go; an emptied field returns to the videos folder.
                OutlinedField {
                    objectName: "recordingsFolderField"
                    x: Sizes.space16
                    width: parent.width - 2 * Sizes.space16
                    activeFocusOnTab: true
                    placeholderText: "Kayıt klasörü"
                    text: AppSettings.recordingsFolder
                    onEditingFinished: {
                        if (text !== AppSettings.recordingsFolder)
                            AppSettings.recordingsFolder = text
                    }
                }
            }

            SettingsSection {
                objectName: "seriesSection"
                iconName: "video_library"
                title: "Diziler"
                ChoiceSetting {
                    objectName: "densitySetting"
                    title: "Bölüm listesi yoğunluğu"
                    description: "Ekranda gösterilen bölüm ayrıntısı miktarı."
                    labels: ["Rahat", "Kompakt"]
                    selectedIndex: AppSettings.compactEpisodes ? 1 : 0
                    onChosen: index => root.settings.chooseDensity(index)
                }
                SwitchSetting {
                    objectName: "episodeImagesSetting"
                    title: "Bölüm görsellerini göster"
                    subtitle: "Daha hızlı listeler için kapatılabilir."
                    value: AppSettings.episodeImages
                    onToggled: on => root.settings.setEpisodeImages(on)
                }
            }

            SettingsSection {
                objectName: "parentalSection"
                iconName: "family_restroom"
                title: "Ebeveyn denetimi"
                SwitchSetting {
                    objectName: "parentalLockSetting"
                    title: "Yetişkin kategorilerini kilitle"
                    subtitle: root.settings.lockDescription
                    value: AppSettings.parentalLock
                    onToggled: on => root.settings.setParentalLock(on)
                }
                SettingRow {
                    id: changePinRow
                    objectName: "changePinRow"
                    enabled: AppSettings.parentalLock
                    onClicked: root.settings.changePin()
                    contentItem: RowLayout {
                        spacing: Sizes.space14
                        opacity: changePinRow.enabled ? 1 : 0.38
                        Icon { name: "pin"; size: 24; color: ColorTokens.accent }
                        Label {
                            text: "PIN kodunu değiştir"
                            font.pixelSize: Sizes.font15
                            Layout.fillWidth: true
                        }
                        Icon { name: "chevron_right"; size: 24; color: ColorTokens.muted }
                    }
                }
            }

            SettingsSection {
                objectName: "accountSection"
                iconName: "person"
                title: "Hesap"
                InfoList { rows: root.settings.accountRows }
            }

            SettingsSection {
                objectName: "aboutSection"
                iconName: "info"
                title: "Hakkında"
                InfoList { rows: root.settings.aboutRows }
            }
        }
    }

    // Icon, title and description, and a drop-down field that always shows the stored
    // entry. The field opens its list on a click or the activate keys and leaves the arrows
    // to focus movement, so a remote moving past it never changes the value.
    component DropdownSetting: Item {
        id: dropdown
        property string iconName
        property string title
        property string description
        property var labels: []
        property int storedIndex: 0
        signal chosen(int index)
        width: parent ? parent.width : 0
        implicitHeight: Math.max(texts.implicitHeight, field.implicitHeight) + 24

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Sizes.space16
            anchors.rightMargin: Sizes.space16
            spacing: Sizes.space14
            Icon { name: dropdown.iconName; size: 24; color: ColorTokens.accent }
            ColumnLayout {
                id: texts
                Layout.fillWidth: true
                spacing: Sizes.space4
                Label {
                    text: dropdown.title
                    font.pixelSize: Sizes.font15
                    font.weight: Font.DemiBold
                }
                Label {
                    text: dropdown.description
                    color: ColorTokens.muted
                    font.pixelSize: Sizes.font12
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }
            AbstractButton {
                id: field
                objectName: dropdown.objectName + "Box"
                readonly property string currentText: dropdown.labels[dropdown.storedIndex] ?? ""
                Layout.preferredWidth: 220
                implicitHeight: 44
                activeFocusOnTab: true
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                leftPadding: Sizes.space14
                rightPadding: Sizes.space8
                onClicked: {
                    menu.currentIndex = dropdown.storedIndex
                    menu.open()
                }
                contentItem: RowLayout {
                    spacing: Sizes.space4
                    Label {
                        text: field.currentText
                        font.pixelSize: Sizes.font14
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    Icon { name: "arrow_drop_down"; size: 24; color: ColorTokens.muted }
                }
                background: Rectangle {
                    radius: Sizes.radius6
                    color: ColorTokens.raisedSurface
                    border.width: field.visualFocus || menu.visible ? 2 : 1
                    border.color: field.visualFocus || menu.visible ? ColorTokens.accent
                                : field.hovered ? ColorTokens.fieldOutline : ColorTokens.divider
                }

                SurfaceMenu {
                    id: menu
                    objectName: dropdown.objectName + "Menu"
                    y: field.height + 2
                    width: field.width
                    Repeater {
                        model: dropdown.labels
                        MenuItem {
                            id: item
                            required property int index
                            required property string modelData
                            objectName: dropdown.objectName + "Item" + index
                            text: modelData
                            contentItem: Row {
                                spacing: Sizes.space8
                                Icon {
                                    name: "check"
                                    size: 18
                                    color: ColorTokens.accent
                                    opacity: item.index === dropdown.storedIndex ? 1 : 0
                                }
                                Label { text: item.modelData; anchors.verticalCenter: parent.verticalCenter }
                            }
                            onTriggered: dropdown.chosen(index)
                        }
                    }
                }
            }
        }
    }

    // Read-only rows of {label, value}.
    component InfoList: Column {
        id: list
        property var rows: []
        width: parent ? parent.width : 0
        topPadding: Sizes.space8
        bottomPadding: Sizes.space16
        leftPadding: Sizes.space16
        rightPadding: Sizes.space16
        spacing: Sizes.space10
        Repeater {
            model: list.rows
            delegate: InfoRow {
                required property var modelData
                width: list.width - 32
                label: modelData.label
                value: modelData.value
            }
        }
    }

    // A read-only value that can be selected and copied (a path, the server).
    component InfoRow: RowLayout {
        id: info
        property string label
        property string value
        spacing: 0
        Label {
            text: info.label
            color: ColorTokens.muted
            font.pixelSize: Sizes.font13
            Layout.preferredWidth: 120
            Layout.alignment: Qt.AlignTop
        }
        TextEdit {
            objectName: "accountValue-" + info.label
            text: info.value
            readOnly: true
            selectByMouse: true
            selectByKeyboard: true
            persistentSelection: true
            color: ColorTokens.foreground
            selectionColor: ColorTokens.accent
            selectedTextColor: ColorTokens.onAccent
            font.pixelSize: Sizes.font13
            wrapMode: TextEdit.Wrap
            Layout.fillWidth: true
        }
    }

    Component {
        id: newPinDialog
        AppDialog {
            id: dialog
            property bool saved: false
            // Why a PIN is asked for, when it is not plain from the row chosen.
            property string note: ""
            objectName: "newPinDialog"
            title: "Yeni PIN"
            confirmText: "Kaydet"

            ColumnLayout {
                spacing: Sizes.space12
                Label {
                    objectName: "newPinNote"
                    visible: dialog.note !== ""
                    text: dialog.note
                    wrapMode: Text.Wrap
                    font.pixelSize: Sizes.font13
                    color: ColorTokens.foreground
                    Layout.preferredWidth: 280
                }
                OutlinedField {
                    id: field
                    objectName: "newPinField"
                    implicitWidth: 280 // the dialog takes its width from its content
                    focus: true
                    placeholderText: "En az 4 hane"
                    echoMode: TextInput.Password
                    passwordCharacter: "•"
                    maximumLength: 8
                    inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                    // A remote's OK saves as "Kaydet" does; fewer than 4 characters still do nothing.
                    onAccepted: dialog.confirmPressed()
                    leftPadding: passwordIcon.x + passwordIcon.size + Sizes.space10
                    Icon {
                        id: passwordIcon
                        name: "password"
                        size: 20
                        color: Material.hintTextColor
                        anchors.left: parent.left
                        anchors.leftMargin: Sizes.space10
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            // Fewer than 4 characters: "Kaydet" does nothing and says nothing.
            onConfirmPressed: if (root.settings.acceptsNewPin(field.text)) { saved = true; close() }
            onOpened: field.forceActiveFocus()
            onClosed: root.settings.answerNewPin(saved, field.text)
        }
    }
}

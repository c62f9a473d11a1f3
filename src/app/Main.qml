import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Zarvio.Ui
import Zarvio.Ui as Ui // its Screen, not QtQuick's
import Zarvio.Theme
import Zarvio.Views

ApplicationWindow {
    id: window
    title: "Zarvio Player"
    x: 10
    y: 10
    width: 1280
    height: 800
    visible: false
    color: ColorTokens.sectionBackground

    Material.theme: Material.Dark
    Material.accent: ColorTokens.accent
    Material.primary: ColorTokens.accent
    Material.background: ColorTokens.sectionBackground
    // Texts show as written: Material's upper-casing knows no Turkish ("Sil" became "SIL").
    font.capitalization: Font.MixedCase

    StackView {
        id: stack
        objectName: "navigationStack"
        anchors.fill: parent
        focus: true
        // A screen shown again gives the focus back to its control, marked as keys left it;
        // a fresh one to its firstFocus (else the first arrow press focuses its first control).
        onCurrentItemChanged: {
            const screen = currentItem as Ui.Screen
            if (screen)
                screen.takeFocus()
            else if (currentItem)
                currentItem.forceActiveFocus()
        }
    }

    Connections {
        target: Navigator
        function onPushRequested(url, properties) { stack.push(url, properties) }
        function onPopRequested() { stack.pop() }
        function onReplaceAllRequested(url, properties) {
            stack.clear(StackView.Immediate)
            stack.push(url, properties, StackView.Immediate)
        }
        function onPopToFirstRequested() { stack.pop(null) }
    }

    // The dialogs are made the first time one is asked for: the first frame shows none.
    property var dialogs: ({})
    function openDialog(name: string, properties: var) {
        if (!window.dialogs[name])
            window.dialogs[name] = Qt.createComponent("qrc:/qt/qml/Zarvio/Views/" + name + ".qml")
        const dialog = window.dialogs[name].createObject(window.contentItem, properties) as T.Popup
        if (dialog)
            dialog.open()
    }

    Connections {
        target: Prompts
        function onPinRequested(request, title) {
            window.openDialog("PinDialog", { request: request, title: title })
        }
        function onConfirmRequested(request, title, text, confirmText, destructive) {
            window.openDialog("ConfirmDialog", {
                request: request, title: title, text: text, confirmText: confirmText,
                destructive: destructive })
        }
        function onInformRequested(title, text) {
            window.openDialog("NoticeDialog", { title: title, text: text })
        }
        function onMessageShown(text, durationMs) { toast.show(text, durationMs) }
    }

    Toast { id: toast }
    FocusFrame { host: window }
}

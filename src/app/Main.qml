import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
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

    Component { id: pinDialog; PinDialog {} }
    Component { id: confirmDialog; ConfirmDialog {} }
    Component { id: noticeDialog; NoticeDialog {} }

    Connections {
        target: Prompts
        function onPinRequested(request, title) {
            (pinDialog.createObject(window.contentItem, { request: request, title: title }) as PinDialog).open()
        }
        function onConfirmRequested(request, title, text, confirmText, destructive) {
            (confirmDialog.createObject(window.contentItem, {
                request: request, title: title, text: text, confirmText: confirmText,
                destructive: destructive }) as ConfirmDialog).open()
        }
        function onInformRequested(title, text) {
            (noticeDialog.createObject(window.contentItem, { title: title, text: text }) as NoticeDialog).open()
        }
        function onMessageShown(text, durationMs) { toast.show(text, durationMs) }
    }

    Toast { id: toast }
    FocusFrame { host: window }
}

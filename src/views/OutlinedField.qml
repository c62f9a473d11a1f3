import QtQuick
import QtQuick.Controls
import Zarvio.Theme

// The program's labelled text field: its label (placeholderText) reads as a hint inside
// the empty field and floats above it, at the start, in a gap of the outline, once the
// field has focus or text, so a filled field still says what it holds. The outline tells
// a disabled field, one at rest, the focused one and one in error.
TextField {
    id: field
    property bool hasError: false
    readonly property var look: ColorTokens.theme.textField
    readonly property bool floating: activeFocus || length > 0 || preeditText !== ""

    leftPadding: look.paddingHorizontal
    rightPadding: look.paddingHorizontal
    topPadding: look.paddingVertical
    bottomPadding: look.paddingVertical
    topInset: 0
    bottomInset: 0
    font.pixelSize: Sizes.font15
    selectByMouse: true
    // The label below draws the text; the style's own placeholder only keeps its room.
    placeholderTextColor: "transparent"

    background: Rectangle {
        objectName: "fieldOutline"
        color: ColorTokens.raisedSurface
        radius: field.look.outlineRadius
        border.width: field.activeFocus ? 2 : field.look.outlineWidth
        border.color: field.hasError ? (field.activeFocus ? field.look.outlineFocusedError : field.look.outlineError)
                    : !field.enabled ? field.look.outlineDefault
                    : field.activeFocus ? field.look.outlineFocused
                    : field.look.outlineEnabled

        // The gap: the outline stops on either side of the floating label.
        Rectangle {
            visible: field.floating && label.text !== ""
            x: label.x - field.look.labelGap
            width: label.width + 2 * field.look.labelGap
            height: parent.border.width
            color: parent.color
        }
    }

    Label {
        id: label
        objectName: field.objectName + "Label"
        text: field.placeholderText
        color: field.look.hintColor
        opacity: field.enabled ? 1 : 0.6
        font.pixelSize: field.floating ? Sizes.font12 : field.font.pixelSize
        x: field.floating ? field.look.paddingHorizontal : field.leftPadding
        y: field.floating ? -height / 2 : (field.height - height) / 2
        width: Math.min(implicitWidth, field.width - x - field.rightPadding)
        elide: Text.ElideRight
        // Only moves in a shown window: a field focused before the window first shows has
        // its label floating at once, so the idle first screen draws no frames after its first.
        Behavior on y {
            enabled: field.Window.window !== null && field.Window.window.visible
            NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
        }
    }
}

import QtQuick

// A focus- and hover-aware press area: a click, a tap or the activate keys run the
// action. `highlighted` is true while the pointer is over it or it shows keyboard focus.
FocusScope {
    id: pressable
    signal activated()
    readonly property bool hoverHighlight: mouse.containsMouse
    readonly property bool focusHighlight: activeFocus
    readonly property bool highlighted: hoverHighlight || focusHighlight
    readonly property bool pressed: mouse.pressed

    activeFocusOnTab: true
    Keys.onSpacePressed: pressable.activated()

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: pressable.activated()
    }
}

import QtQuick
import Zarvio.Theme

// The white keyboard focus ring. FocusFrame lays it around a focused button from the
// overlay; cards, rows and chips draw it within their own bounds, so that the clip of the
// list or grid they scroll in never cuts it.
Rectangle {
    objectName: "focusRing"
    // From the ring's outer edge to the control it surrounds: the ring and a dark line.
    readonly property int gap: 3
    color: "transparent"
    border.width: 2
    border.color: ColorTokens.focusEdge
}

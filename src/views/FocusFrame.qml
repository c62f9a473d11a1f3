import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Zarvio.Theme

// The keyboard focus mark of every button on every screen and in dialogs: a white ring
// around the control that keys moved to. Controls that draw their own mark (tiles, pills,
// chips, rows, cards) say so with `ownFocusMark: true`; menus mark their current entry.
FocusRing {
    id: frame
    objectName: "focusFrame"
    property Window host
    // Templates' types: every style's buttons derive from them.
    readonly property T.AbstractButton target: {
        const item = host ? host.activeFocusItem : null
        return item && item instanceof T.AbstractButton && !(item instanceof T.MenuItem)
                && item.visualFocus && item.ownFocusMark !== true ? item : null
    }

    parent: Overlay.overlay
    z: 1e6
    visible: target !== null && target.visible
    radius: (target ? Math.min(target.height / 2, Sizes.radius8) : 0) + gap

    function follow() {
        if (!target || !parent)
            return
        const place = target.mapToItem(parent, 0, 0)
        x = place.x - gap
        y = place.y - gap
        width = target.width + 2 * gap
        height = target.height + 2 * gap
    }
    onTargetChanged: follow()
    // Scrolling, transitions and layout changes move the control: follow it every frame.
    Connections {
        target: frame.host
        enabled: frame.visible
        function onAfterAnimating() { frame.follow() }
    }
}

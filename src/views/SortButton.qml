pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zarvio.Lists
import Zarvio.Views
import Zarvio.Theme

// The sort menu of a top bar: the four orders, the current one checked.
ToolButton {
    id: button
    property int mode: 0            // index into the sort orders
    signal selected(int mode)

    objectName: "sortButton"
    contentItem: Icon { name: "sort" }
    HintToolTip { text: "Sırala" }
    onClicked: {
        menu.currentIndex = button.mode
        menu.open()
    }

    SurfaceMenu {
        id: menu
        objectName: "sortMenu"
        y: button.height
        Repeater {
            model: ListToolkit.sortModeLabels
            MenuItem {
                id: entry
                required property int index
                required property string modelData
                height: 48
                contentItem: Row {
                    spacing: Sizes.space8
                    Icon { name: "check"; size: 18; opacity: entry.index === button.mode ? 1 : 0 }
                    Label { text: entry.modelData; anchors.verticalCenter: parent.verticalCenter }
                }
                onTriggered: button.selected(entry.index)
            }
        }
    }
}

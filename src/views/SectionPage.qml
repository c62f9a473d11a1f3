import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zarvio.Ui
import Zarvio.Theme
import Zarvio.Lists
import Zarvio.Views

// The frame of every catalogue page: a 56 px top bar with back, title, optional search
// field, the caller's actions and the home button; the body fills the rest.
Screen {
    id: page
    property string title
    property string overline            // a small letter-spaced label above the title
    property bool searchable: false
    property color background: ColorTokens.sectionBackground
    property color barColor: ColorTokens.sectionBar
    property alias actions: actionRow.children
    default property alias body: bodySlot.data
    readonly property alias searchText: searchField.text
    signal search(string text)

    // Page Up/Down move a screen of rows and Home/End go to the first and last item of
    // the list or grid that holds the focus.
    Keys.onPressed: (event) => { event.accepted = page.pageFocusedView(event.key) }
    function pageFocusedView(key: int): bool {
        if (key !== Qt.Key_PageUp && key !== Qt.Key_PageDown && key !== Qt.Key_Home && key !== Qt.Key_End)
            return false
        let view = Window.activeFocusItem
        while (view && !(view instanceof ListView) && !(view instanceof GridView))
            view = view.parent
        if (!view)
            return false
        const to = ListToolkit.pagedIndex(key, view.currentIndex, view.count, page.itemsPerPage(view))
        if (to < 0)
            return false
        view.currentIndex = to
        view.positionViewAtIndex(to, ListView.Contain)
        view.forceLayout()
        const target = view.itemAtIndex(to)
        if (target)
            target.forceActiveFocus(Qt.TabFocusReason)
        return true
    }
    function itemsPerPage(view: Item): int {
        if (view instanceof GridView) {
            const across = Math.floor((view.width - view.leftMargin - view.rightMargin) / view.cellWidth)
            const down = Math.floor((view.height - view.topMargin - view.bottomMargin) / view.cellHeight)
            return Math.max(1, across) * Math.max(1, down)
        }
        const item = view.currentItem
        if (!item)
            return 1
        const horizontal = view.orientation === ListView.Horizontal
        const extent = (horizontal ? item.width : item.height) + view.spacing
        return Math.max(1, Math.floor((horizontal ? view.width : view.height) / extent))
    }

    Rectangle { objectName: "pageBackground"; anchors.fill: parent; color: page.background }

    Rectangle {
        id: bar
        objectName: "topBar"
        width: parent.width
        height: 56
        color: page.barColor

        RowLayout {
            anchors.fill: parent
            spacing: 0
            ToolButton {
                objectName: "backButton"
                visible: Navigator.depth > 1
                contentItem: Icon { name: "arrow_back" }
                onClicked: Navigator.pop()
            }
            Item { visible: Navigator.depth <= 1; Layout.preferredWidth: 16 }
            Item {
                id: middle
                Layout.fillWidth: true
                Layout.fillHeight: true
                readonly property bool narrow: ListToolkit.isNarrow(page.Window.width)
                // Title 3 parts, 8 px gap, field up to 4 parts (≤ 250 px), filler 2 parts.
                readonly property real share: (width - (page.searchable ? 8 : 0)) / (page.searchable ? (narrow ? 7 : 9) : 3)

                Column {
                    id: titleColumn
                    width: page.searchable ? middle.share * 3 : middle.width
                    anchors.verticalCenter: parent.verticalCenter
                    Label {
                        objectName: "pageOverline"
                        visible: page.overline !== ""
                        text: page.overline
                        font.pixelSize: Sizes.font12
                        font.letterSpacing: 1.5
                        color: ColorTokens.muted
                    }
                    Label {
                        id: titleLabel
                        objectName: "pageTitle"
                        width: parent.width
                        text: page.title
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: page.searchable || page.overline !== "" ? Sizes.font16 : Sizes.font22
                        font.weight: Font.Medium
                    }
                }
                TextField {
                    id: searchField
                    objectName: "searchField"
                    visible: page.searchable
                    x: titleColumn.width + 8
                    width: Math.min(middle.share * 4, 250)
                    height: 34
                    anchors.verticalCenter: parent.verticalCenter
                    placeholderText: "Ara..."
                    font.pixelSize: Sizes.font13
                    leftPadding: searchIcon.x + searchIcon.size + Sizes.space4
                    topPadding: 0
                    bottomPadding: 0
                    verticalAlignment: TextInput.AlignVCenter
                    onTextChanged: page.search(text)
                    background: Rectangle {
                        objectName: "searchFieldFill"
                        radius: height / 2
                        color: ColorTokens.searchFill
                        // On OLED black the field keeps an edge at rest.
                        border.width: searchField.activeFocus || ColorTokens.oled ? 1 : 0
                        border.color: searchField.activeFocus ? ColorTokens.accent : ColorTokens.dialogEdge
                    }
                    Icon {
                        id: searchIcon
                        name: "search"
                        size: 16
                        color: ColorTokens.muted
                        anchors.left: parent.left
                        anchors.leftMargin: Sizes.space10
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            Row {
                id: actionRow
                Layout.alignment: Qt.AlignVCenter
            }
            ToolButton {
                objectName: "homeButton"
                contentItem: Icon { name: "home" }
                HintToolTip { text: "Ana Sayfa" }
                onClicked: Navigator.popToFirst()
            }
            Item { Layout.preferredWidth: 8 }
        }
    }

    Item {
        id: bodySlot
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zarvio.Theme
import Zarvio.Views
import Zarvio.Screens

// The body of the favourites and the history: the empty text, or the rows as cards with
// their play button and one trailing button. Only the cards in view (and a margin) exist.
// Arrows move by place between cards, their buttons and the top bar.
Item {
    id: body
    required property SavedListController controller
    property color cardColor: ColorTokens.listCard
    property string emptyText
    property string emptyIcon: "inbox"
    property string trailingName
    property string trailingIcon
    property color trailingColor: ColorTokens.danger
    property string trailingHint

    // Down from the top bar, or on a freshly shown screen, goes to the current card.
    function takeFocus(): bool {
        if (list.count === 0 || list.activeFocus)
            return false
        focusRow(Math.max(0, list.currentIndex))
        return true
    }
    function focusRow(row: int) {
        if (row < 0 || row >= list.count)
            return
        list.forceLayout()
        list.currentIndex = row
        list.positionViewAtIndex(row, ListView.Contain)
        const cell = list.itemAtIndex(row)
        if (cell)
            cell.forceActiveFocus(Qt.TabFocusReason)
    }

    // Back from what a card opened, or after a removal: the rows were read again.
    Connections {
        target: body.controller
        function onFocusRequested(row: int) { body.focusRow(row) }
    }

    EmptyView {
        objectName: "savedEmpty"
        anchors.fill: parent
        visible: body.controller.count === 0
        message: body.emptyText
        icon: body.emptyIcon
    }

    ListView {
        id: list
        objectName: "savedList"
        anchors.fill: parent
        visible: count > 0
        model: body.controller.entries
        clip: true
        // The program's arrows move by place, so Down from a trailing button reaches the
        // next row's trailing button.
        keyNavigationEnabled: false
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 400
        highlightMoveDuration: 0
        topMargin: Sizes.space16
        bottomMargin: Sizes.space16
        ScrollBar.vertical: ScrollBar {}

        delegate: FocusScope {
            id: cell
            required property int index
            required property var modelData
            width: list.width
            height: card.implicitHeight
            // The focused card is kept in view.
            onActiveFocusChanged: {
                if (!activeFocus)
                    return
                list.currentIndex = index
                list.positionViewAtIndex(index, ListView.Contain)
            }

            ListItemCard {
                id: card
                objectName: "savedCard"
                x: Math.max(16, (parent.width - width) / 2)
                width: Math.min(parent.width - 32, 900)
                focus: true
                title: cell.modelData.title
                image: cell.modelData.image
                subtitle: cell.modelData.subtitle
                kind: cell.modelData.kind
                cardColor: body.cardColor
                onActivated: body.controller.activate(cell.index)

                ToolButton {
                    objectName: body.trailingName
                    contentItem: Icon { name: body.trailingIcon; color: body.trailingColor }
                    HintToolTip { text: body.trailingHint }
                    onClicked: body.controller.remove(cell.index)
                }
            }
        }
    }
}

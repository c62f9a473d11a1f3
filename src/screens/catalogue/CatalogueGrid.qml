pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zarvio.Api
import Zarvio.Lists
import Zarvio.Views
import Zarvio.Screens

// The body of a catalogue screen: progress, the error with "Tekrar dene", the empty text,
// or the grid of cards. Only the cards in view (and a margin) exist, cards scrolled out
// are reused for those scrolled in, and each loads its own picture.
Item {
    id: body
    required property CatalogueController controller
    // What the screen starts on: the first card, or "Tekrar dene".
    readonly property Item firstFocus: controller.error !== "" ? errorView.retryButton : grid
    property bool poster: true
    property real ratio: 0.69          // width to height of a card
    property string emptyIcon: "movie"
    // Channels: what is on now under each card in view, asked only for those.
    property ChannelGuide guide: null
    // The archive button (or the Menu key) of a card of row `row`.
    signal archiveRequested(int row)

    readonly property real windowWidth: Window.width > 0 ? Window.width : width
    readonly property var padding: ListToolkit.gridPadding(windowWidth)
    readonly property real gap: 16

    // Scrolls the card of `row` into view. The first row is shown with the padding above it
    // (Qt's positioning stops at the content's edge, flush under the top bar), so that its
    // glow shows too.
    function reveal(row: int) {
        grid.positionViewAtIndex(row, GridView.Contain)
        if (row < grid.columns)
            grid.contentY = grid.originY - grid.topMargin
    }

    // Down from the top bar, or on a freshly shown screen, goes to the grid.
    function takeFocus() {
        if (!grid.visible || grid.count === 0 || grid.activeFocus)
            return false
        if (grid.currentIndex < 0)
            grid.currentIndex = 0
        body.reveal(grid.currentIndex)
        if (grid.currentItem)
            grid.currentItem.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    Connections {
        target: body.controller
        function onFocusRequested(row: int) {
            if (row < 0 || row >= grid.count)
                return
            grid.currentIndex = row
            body.reveal(row)
            grid.forceLayout()
            const cell = grid.itemAtIndex(row)
            if (cell)
                cell.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    BusyIndicator {
        objectName: "catalogueBusy"
        anchors.centerIn: parent
        running: body.controller.loading
        visible: running
    }

    ErrorView {
        id: errorView
        objectName: "catalogueError"
        anchors.fill: parent
        visible: body.controller.error !== ""
        message: body.controller.error
        onRetry: body.controller.reload()
    }

    EmptyView {
        objectName: "catalogueEmpty"
        anchors.fill: parent
        visible: body.controller.loaded && body.controller.count === 0
        message: body.controller.emptyText
        icon: body.emptyIcon
    }

    GridView {
        id: grid
        objectName: "catalogueGrid"
        anchors.fill: parent
        visible: body.controller.loaded && body.controller.count > 0
        model: body.controller.model
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: cellHeight * 2
        reuseItems: true
        highlightMoveDuration: 0
        leftMargin: body.padding.left
        // Each cell carries its gap on the right; the last one's lies in the padding.
        rightMargin: body.padding.right - body.gap
        topMargin: body.padding.top
        bottomMargin: body.padding.bottom - body.gap
        ScrollBar.vertical: ScrollBar {}

        // A new search or order starts at the top, on the first card.
        Connections {
            target: body.controller
            function onRowsReplaced() {
                grid.currentIndex = grid.count > 0 ? 0 : -1
                if (grid.count > 0)
                    body.reveal(0)
            }
        }

        // As many columns as keep every card within the largest card width.
        readonly property real room: width - leftMargin - rightMargin
        readonly property int columns: Math.max(1, Math.ceil(room / (ListToolkit.gridExtent(body.windowWidth) + body.gap)))
        cellWidth: Math.floor(room / columns)
        cellHeight: Math.floor((cellWidth - body.gap) / body.ratio + body.gap)

        delegate: FocusScope {
            id: cell
            required property int index
            required property string name
            required property string image
            required property var rating
            required property bool favorite
            required property string itemId
            required property bool archive
            required property int number
            // How far the viewer got: a movie's line and mark, where a series goes on.
            required property real progress
            required property bool watched
            required property string watchPlace
            width: grid.cellWidth
            height: grid.cellHeight

            // Read again when the guide moves on; asks for this channel when unknown.
            readonly property var onNow: {
                if (!body.guide)
                    return {}
                body.guide.revision
                return body.guide.nowNextMap(cell.itemId)
            }
            GridView.onPooled: if (body.guide) body.guide.release(cell.itemId)
            Component.onDestruction: if (body.guide) body.guide.release(cell.itemId)

            ContentCard {
                objectName: "catalogueCard"
                width: parent.width - body.gap
                height: parent.height - body.gap
                title: cell.name
                image: cell.image
                poster: body.poster
                rating: cell.rating
                favorite: cell.favorite
                subtitle: body.guide ? cell.onNow.now ?? "" : cell.watchPlace
                progress: body.guide ? cell.onNow.progress ?? -1 : cell.progress
                watched: cell.watched
                archive: cell.archive
                number: cell.number
                asynchronous: true
                // Cards a jump or a fast flick runs past ask for no poster.
                pictureDelay: 120
                focus: true
                onActivated: body.controller.activate(cell.index)
                onArchiveRequested: body.archiveRequested(cell.index)
                // Arrows move the grid's current card, which takes the focus; the
                // focused card is kept in view.
                onActiveFocusChanged: {
                    if (!activeFocus)
                        return
                    grid.currentIndex = cell.index
                    body.reveal(cell.index)
                }
            }
        }
    }
}

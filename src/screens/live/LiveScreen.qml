import QtQuick
import QtQuick.Controls
import Zarvio.Theme
import Zarvio.Views
import Zarvio.Screens

// The channels of one category: a logo grid with the search field, what is on now under
// each channel, and the archive of channels with catch-up. LiveController loads,
// filters and plays; this file draws it.
SectionPage {
    id: page
    objectName: "liveScreen"
    required property LiveController live

    title: page.live.title
    searchable: true
    background: ColorTokens.gridBackground
    barColor: ColorTokens.gridBar
    onSearch: (text) => page.live.query = text

    actions: [
        ToolButton {
            objectName: "guideButton"
            contentItem: Icon { name: "event_note" }
            HintToolTip { text: "Yayın Akışı (G)" }
            onClicked: page.live.openGuide()
        }
    ]
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_G && event.modifiers === Qt.NoModifier) {
            page.live.openGuide()
            event.accepted = true
        }
    }

    firstFocus: body.firstFocus
    controller: page.live

    Keys.onDownPressed: (event) => { event.accepted = body.takeFocus() }

    CatalogueGrid {
        id: body
        anchors.fill: parent
        controller: page.live
        poster: false
        ratio: 0.68
        emptyIcon: "tv_off"
        guide: page.live.client ? page.live.client.guide : null
        onArchiveRequested: (row) => page.live.openArchive(row)
    }
}

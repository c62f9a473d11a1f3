import QtQuick
import Zarvio.Theme
import Zarvio.Views
import Zarvio.Screens

// The movies of one category: a poster grid with search and the sort menu.
// VodController loads, filters, sorts and opens; this file draws it.
SectionPage {
    id: page
    objectName: "vodScreen"
    required property VodController vod

    title: page.vod.title
    searchable: true
    background: ColorTokens.gridBackground
    barColor: ColorTokens.gridBar
    onSearch: (text) => page.vod.query = text
    actions: [
        SortButton {
            mode: page.vod.sortMode
            onSelected: (mode) => page.vod.sortMode = mode
        }
    ]

    firstFocus: body.firstFocus
    controller: page.vod

    Keys.onDownPressed: (event) => { event.accepted = body.takeFocus() }

    CatalogueGrid {
        id: body
        anchors.fill: parent
        controller: page.vod
        poster: true
        ratio: 0.69
        emptyIcon: "movie"
    }
}

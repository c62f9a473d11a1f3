import QtQuick
import Zarvio.Theme
import Zarvio.Views
import Zarvio.Screens

// The series of one category: a poster grid with search and the sort menu.
// SeriesController loads, filters, sorts and opens; this file draws it.
SectionPage {
    id: page
    objectName: "seriesScreen"
    required property SeriesController series

    title: page.series.title
    searchable: true
    background: ColorTokens.gridBackground
    barColor: ColorTokens.gridBar
    onSearch: (text) => page.series.query = text
    actions: [
        SortButton {
            mode: page.series.sortMode
            onSelected: (mode) => page.series.sortMode = mode
        }
    ]

    firstFocus: body.firstFocus
    controller: page.series

    Keys.onDownPressed: (event) => { event.accepted = body.takeFocus() }

    CatalogueGrid {
        id: body
        anchors.fill: parent
        controller: page.series
        poster: true
        ratio: 0.69
        emptyIcon: "video_library"
    }
}

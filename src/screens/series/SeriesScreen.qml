import QtQuick
import Zarvio.Api
import Zarvio.Theme
import Zarvio.Views
import Zarvio.Screens

// The series of one category: a poster grid with search and the sort menu.
// SeriesScreenController loads, filters, sorts and opens; this file draws it.
SectionPage {
    id: page
    objectName: "seriesScreen"
    property XtreamApi client
    property var category: ({})

    title: controller.title
    searchable: true
    background: ColorTokens.gridBackground
    barColor: ColorTokens.gridBar
    onSearch: (text) => controller.query = text
    actions: [
        SortButton {
            mode: controller.sortMode
            onSelected: (mode) => controller.sortMode = mode
        }
    ]

    SeriesScreenController {
        id: controller
        objectName: "seriesController"
        client: page.client
        category: page.category
    }
    controller: controller

    Keys.onDownPressed: (event) => { event.accepted = body.takeFocus() }

    CatalogueGrid {
        id: body
        anchors.fill: parent
        controller: controller
        poster: true
        ratio: 0.69
        emptyIcon: "video_library"
    }
}

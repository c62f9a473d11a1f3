import QtQuick
import Zarvio.Api
import Zarvio.Theme
import Zarvio.Views
import Zarvio.Screens

// The movies of one category: a poster grid with search and the sort menu.
// VodScreenController loads, filters, sorts and opens; this file draws it.
SectionPage {
    id: page
    objectName: "vodScreen"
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

    VodScreenController {
        id: controller
        objectName: "vodController"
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
        emptyIcon: "movie"
    }
}

import QtQuick
import Zarvio.Api
import Zarvio.Theme
import Zarvio.Views
import Zarvio.Screens

// The channels of one category: a logo grid with the search field, what is on now under
// each channel, and the archive of channels with catch-up. LiveScreenController loads,
// filters and plays; this file draws it.
SectionPage {
    id: page
    objectName: "liveScreen"
    property XtreamApi client
    property var category: ({})

    title: controller.title
    searchable: true
    background: ColorTokens.gridBackground
    barColor: ColorTokens.gridBar
    onSearch: (text) => controller.query = text

    LiveScreenController {
        id: controller
        objectName: "liveController"
        client: page.client
        category: page.category
    }
    controller: controller

    Keys.onDownPressed: (event) => { event.accepted = body.takeFocus() }

    CatalogueGrid {
        id: body
        anchors.fill: parent
        controller: controller
        poster: false
        ratio: 0.68
        emptyIcon: "tv_off"
        guide: page.client ? page.client.guide : null
        onArchiveRequested: (row) => controller.openArchive(row)
    }
}

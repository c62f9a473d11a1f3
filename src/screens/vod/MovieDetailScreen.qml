import QtQuick
import Zarvio.Api
import Zarvio.Views
import Zarvio.Screens

// One movie's page. MovieDetailController loads the details, plays and keeps the
// favourite; DetailLayout draws them.
SectionPage {
    id: page
    objectName: "movieDetailScreen"
    property XtreamApi client
    property var movie

    title: ""

    MovieDetailController {
        id: controller
        objectName: "movieDetailController"
        client: page.client
        movie: page.movie
    }
    controller: controller

    DetailLayout {
        anchors.fill: parent
        title: controller.title
        image: controller.image
        ratingText: controller.ratingText
        duration: controller.duration
        releaseDate: controller.releaseDate
        description: controller.description
        loading: controller.loading
        favorite: controller.favorite
        infoRows: controller.infoRows
        onPlay: controller.play()
        onToggleFavorite: controller.toggleFavorite()
    }
}

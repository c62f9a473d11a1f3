import QtQuick
import Zarvio.Views
import Zarvio.Screens

// One movie's page. MovieDetailController loads the details, plays and keeps the
// favourite; DetailLayout draws them.
SectionPage {
    id: page
    objectName: "movieDetailScreen"
    required property MovieDetailController details

    title: ""

    controller: page.details

    firstFocus: layout.playButton

    DetailLayout {
        id: layout
        anchors.fill: parent
        title: page.details.title
        image: page.details.image
        ratingText: page.details.ratingText
        duration: page.details.duration
        releaseDate: page.details.releaseDate
        description: page.details.description
        loading: page.details.loading
        favorite: page.details.favorite
        infoRows: page.details.infoRows
        hasResume: page.details.hasResume
        resumeText: page.details.resumeText
        progress: page.details.progress
        watched: page.details.watched
        onPlay: page.details.play()
        onPlayFromStart: page.details.playFromStart()
        onToggleFavorite: page.details.toggleFavorite()
    }
}

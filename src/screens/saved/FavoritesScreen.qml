import QtQuick
import Zarvio.Api
import Zarvio.Theme
import Zarvio.Views
import Zarvio.Screens

// The favourite channels, movies and series, newest first. FavoritesController reads,
// opens and removes them; this file draws them.
SectionPage {
    id: page
    objectName: "favoritesScreen"
    property XtreamApi client

    title: "Favoriler"

    FavoritesController {
        id: controller
        objectName: "favoritesController"
        client: page.client
    }
    controller: controller

    Keys.onDownPressed: (event) => { event.accepted = body.takeFocus() }

    SavedList {
        id: body
        anchors.fill: parent
        controller: controller
        cardColor: ColorTokens.favoriteCard
        emptyText: "Henüz favori yok.\nOynatıcıdaki veya detay sayfasındaki ♡ ile ekleyin."
        emptyIcon: "favorite_border"
        trailingName: "unfavoriteButton"
        trailingIcon: "favorite"
        trailingColor: ColorTokens.favoriteOn
        trailingHint: "Favorilerden çıkar"
    }
}

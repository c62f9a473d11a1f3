import QtQuick
import Zarvio.Theme
import Zarvio.Views
import Zarvio.Screens

// The favourite channels, movies and series, newest first. FavoritesController reads,
// opens and removes them; this file draws them.
SectionPage {
    id: page
    objectName: "favoritesScreen"
    required property FavoritesController favorites

    title: "Favoriler"

    controller: page.favorites

    Keys.onDownPressed: (event) => { event.accepted = body.takeFocus() }

    SavedList {
        id: body
        anchors.fill: parent
        controller: page.favorites
        cardColor: ColorTokens.favoriteCard
        emptyText: "Henüz favori yok.\nOynatıcıdaki veya detay sayfasındaki ♡ ile ekleyin."
        emptyIcon: "favorite_border"
        trailingName: "unfavoriteButton"
        trailingIcon: "favorite"
        trailingColor: ColorTokens.favoriteOn
        trailingHint: "Favorilerden çıkar"
    }
}

import QtQuick
import Zarvio.Views

// Cards whose pictures the test serves: a channel logo, a channel without one, a list row.
SectionPage {
    id: page
    property string base
    property string logo
    title: "Resimler"

    Row {
        x: 24
        y: 24
        spacing: 24
        ContentCard { objectName: "logoCard"; width: 180; height: 150; poster: false; title: "Anadolu TV"; image: page.logo }
        ContentCard { objectName: "missingLogoCard"; width: 180; height: 150; poster: false; title: "Gündem 24"; image: "" }
        ListItemCard { objectName: "listRow"; width: 420; title: "Kuzey Işıkları"; subtitle: "5 dakika önce"; kind: "vod"; image: page.base + "/poster.png" }
    }
}

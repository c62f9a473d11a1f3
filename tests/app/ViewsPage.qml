import QtQuick
import QtQuick.Controls
import Zarvio.Views

// Shared views side by side: a section page with search, grid cards, list rows and chips.
SectionPage {
    id: page
    property string base
    property string lastSearch: ""
    title: "Filmler"
    searchable: true
    onSearch: (text) => lastSearch = text
    actions: [ SortButton { } ]

    Flow {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 18
        ContentCard { objectName: "posterCard"; width: 150; height: 225; title: "Kuzey Işıkları"; poster: true; rating: 8; favorite: true; image: page.base + "/poster.png" }
        ContentCard { objectName: "unratedCard"; width: 150; height: 225; title: "Çağrı ile Şölen: Uzun Bir Başlık Ki Sığmaz"; poster: true; rating: 0; image: "" }
        ContentCard { objectName: "ftpCard"; width: 150; height: 120; title: "TRT 1"; poster: false; image: "ftp://127.0.0.1/ftp.png"; subtitle: "Ana Haber Bülteni"; progress: 0.4 }
        ContentCard { objectName: "upperCard"; width: 150; height: 120; title: "Spor"; poster: false; image: page.base.replace("http", "HTTP") + "/upper.png" }
        ContentCard { objectName: "brokenCard"; width: 150; height: 120; title: "Haber"; poster: false; image: page.base + "/missing.png" }
        Column {
            width: 560
            ListItemCard { width: parent.width; objectName: "historyRow"; title: "Gece Yarısı Haberleri"; subtitle: "5 dakika önce"; kind: "live"; image: "" }
            ListItemCard { width: parent.width; objectName: "otherRow"; title: "Bilinmeyen"; subtitle: ""; kind: "radio" }
        }
        Row {
            spacing: 8
            ChoiceChip { objectName: "plainChip"; text: "1. Sezon" }
            ChoiceChip { objectName: "chosenChip"; text: "2. Sezon"; chosen: true }
        }
        ErrorView { width: 360; height: 160; message: "Sunucuya bağlanılamadı." }
        EmptyView { width: 300; height: 120; message: "Sonuç bulunamadı"; icon: "search_off" }
    }
}

import QtQuick
import QtQuick.Controls
import Zarvio.Theme
import Zarvio.Views

// A channel name as panels write them, a flag first: in the program's own label font, and
// on a channel card as the live grid shows it.
Rectangle {
    color: ColorTokens.gridBackground
    Label {
        objectName: "flagName"
        x: 40
        y: 40
        text: "🇹🇷 TRT 1"
        color: ColorTokens.foreground
        font.pixelSize: Sizes.font32
    }
    ContentCard {
        objectName: "flagCard"
        x: 40
        y: 120
        width: 150
        height: 220
        title: "🇹🇷 TRT 1"
        poster: false
        image: ""
    }
}

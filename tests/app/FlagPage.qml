import QtQuick
import QtQuick.Controls
import Zarvio.Theme

// A channel name as panels write them, a flag first, in the program's own label font.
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
}

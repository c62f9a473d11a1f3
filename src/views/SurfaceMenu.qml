import QtQuick
import QtQuick.Controls
import Zarvio.Theme

// A pop-up menu on the dialogs' surface, with their edge on OLED black.
Menu {
    background: Rectangle {
        objectName: "menuSurface"
        implicitWidth: 200
        implicitHeight: 48
        radius: Sizes.radius4
        color: ColorTokens.dialogSurface
        border.width: ColorTokens.oled ? 1 : 0
        border.color: ColorTokens.dialogEdge
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zarvio.Theme

// A group: icon and title, a divider, then its rows.
Rectangle {
    id: section
    property string iconName
    property string title
    default property alias rows: rowColumn.data
    width: parent ? parent.width : 0
    height: header.height + 1 + rowColumn.height
    radius: Sizes.radius16
    color: ColorTokens.cardColor
    border.width: 1
    border.color: ColorTokens.cardBorder

    RowLayout {
        id: header
        width: parent.width
        height: 54
        spacing: Sizes.space12
        Item { Layout.preferredWidth: 6 }
        Icon { name: section.iconName; size: 22; color: ColorTokens.accent }
        Label {
            text: section.title
            font.bold: true
            font.pixelSize: Sizes.font15
            Layout.fillWidth: true
        }
    }
    Rectangle {
        y: header.height
        width: parent.width
        height: 1
        color: ColorTokens.divider
    }
    Column {
        id: rowColumn
        y: header.height + 1
        width: parent.width
        topPadding: Sizes.space6
        bottomPadding: Sizes.space6
    }
}

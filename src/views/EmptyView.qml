import QtQuick
import QtQuick.Controls
import Zarvio.Theme

Item {
    id: root
    property string message
    property string icon: "inbox"

    Column {
        anchors.centerIn: parent
        spacing: Sizes.space10
        Icon { anchors.horizontalCenter: parent.horizontalCenter; name: root.icon; size: 40; color: ColorTokens.muted }
        Label { anchors.horizontalCenter: parent.horizontalCenter; text: root.message; color: ColorTokens.muted; horizontalAlignment: Text.AlignHCenter }
    }
}

import QtQuick
import QtQuick.Controls

Item {
    id: root
    property string message
    property string icon: "inbox"

    Column {
        anchors.centerIn: parent
        spacing: 10
        Icon { anchors.horizontalCenter: parent.horizontalCenter; name: root.icon; size: 40; color: "#9AA1B2" }
        Label { anchors.horizontalCenter: parent.horizontalCenter; text: root.message; color: "#9AA1B2" }
    }
}

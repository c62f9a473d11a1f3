import QtQuick
import QtQuick.Controls

// A screen of plain controls for the key tests: two rows of buttons and a text field.
FocusScope {
    id: page
    property int activations: 0
    property string lastActivated: ""

    component Target: Button {
        width: 120
        height: 48
        text: objectName
        onClicked: { page.activations++; page.lastActivated = objectName }
    }

    Column {
        x: 40
        y: 40
        spacing: 20
        Row {
            spacing: 20
            Target { objectName: "a1" }
            Target { objectName: "a2" }
            Target { objectName: "a3" }
        }
        Row {
            spacing: 20
            Target { objectName: "b1" }
            Target { objectName: "b2" }
            TextField { objectName: "field"; width: 200; text: "abcdef" }
        }
    }
}

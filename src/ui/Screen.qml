import QtQuick
import QtQuick.Controls
import Zarvio.Ui

// The root of every screen: it opens its controller once the view is complete and closes
// it when the view leaves the stack or goes away.
FocusScope {
    id: screen
    property ScreenController controller

    Component.onCompleted: if (controller) controller.open(screen)
    Component.onDestruction: if (controller) controller.close()
    StackView.onRemoved: if (controller) controller.close()
}

/*
 * Builds a small error window from QML text held in the source, with an engine that lives only for
 * the call. The call blocks in the event loop until the window is closed or its button quits, then
 * returns the exit code.
 */
#include "startup_failure.h"

#include "core/logging.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

namespace {

// Plain Qt Quick only: the program's own module may be what failed.
const char *const failureWindow = R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    required property string message
    visible: true
    title: "Zarvio Player"
    width: 560
    height: 240
    color: "#0B1020"
    Column {
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 24
        Label {
            objectName: "startupFailure"
            width: parent.width
            text: message
            wrapMode: Text.Wrap
            color: "#FFFFFF"
            font.pixelSize: 16
        }
        Button {
            text: "Kapat"
            anchors.horizontalCenter: parent.horizontalCenter
            focus: true
            onClicked: Qt.quit()
            Keys.onReturnPressed: Qt.quit()
            Keys.onEscapePressed: Qt.quit()
        }
    }
}
)";

} // namespace

int showStartupFailure(const QString &message)
{
    qCCritical(lcApp).noquote() << "start-up failed:" << message;
    QQmlApplicationEngine engine;
    // The QML marks `message` as required, so without a value set before loading the window would
    // not be created.
    engine.setInitialProperties({{QStringLiteral("message"), message}});
    engine.loadData(failureWindow);
    // Without a root object nothing could end the loop, so it is entered only when the window
    // exists.
    if (!engine.rootObjects().isEmpty())
        QGuiApplication::exec();
    return 2;
}

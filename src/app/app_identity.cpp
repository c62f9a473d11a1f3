#include "app_identity.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zarvio"));
    QCoreApplication::setApplicationName(QStringLiteral("Zarvio Player"));
    QCoreApplication::setApplicationVersion(applicationVersionText());
}

void setWindowIdentity()
{
    // Wayland compositors match the window to app.zarvio.Player.desktop by this name;
    // X11 desktops read the icon from the window itself (_NET_WM_ICON).
    QGuiApplication::setDesktopFileName(QStringLiteral("app.zarvio.Player"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.zarvio.Player.svg")));
}

QString applicationVersionText()
{
    return QStringLiteral(ZARVIO_VERSION_TEXT);
}

/*
 * Stores the program's names and version in QCoreApplication, which must happen before per-user
 * folders are looked up, as Qt builds their paths from these names.
 */
#include "app_identity.h"

#include <QCoreApplication>

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zarvio"));
    QCoreApplication::setApplicationName(QStringLiteral("Zarvio Player"));
    QCoreApplication::setApplicationVersion(applicationVersionText());
}

QString applicationVersionText()
{
    return QStringLiteral(ZARVIO_VERSION_TEXT);
}

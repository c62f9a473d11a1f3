/*
 * Keeps the list of open screens by name and asks a listener, through signals, to show the
 * matching change. The list is changed first, then the request goes out, then `depthChanged`, so a
 * directly connected slot already finds the new list.
 */
#include "navigator.h"

Navigator::Navigator(QObject *parent)
    : QObject(parent)
{
}

QUrl Navigator::screenUrl(const QString &screen)
{
    if (screen.contains(QLatin1Char(':'))) // a full address, e.g. a test page
        return QUrl(screen);
    // A plain name such as "home" becomes "qrc:/qml/screens/home.qml".
    return QUrl(QStringLiteral("qrc:/qml/screens/%1.qml").arg(screen));
}

void Navigator::push(const QString &screen, const QVariantMap &properties)
{
    screens_.append(screen);
    emit pushRequested(screenUrl(screen), properties);
    emit depthChanged();
}

void Navigator::pop()
{
    if (screens_.size() <= 1)
        return; // the first screen stays
    screens_.removeLast();
    emit popRequested();
    emit depthChanged();
}

void Navigator::replaceAll(const QString &screen, const QVariantMap &properties)
{
    screens_ = {screen};
    emit replaceAllRequested(screenUrl(screen), properties);
    emit depthChanged();
}

void Navigator::popToFirst()
{
    if (screens_.size() <= 1)
        return;
    screens_ = {screens_.first()};
    emit popToFirstRequested();
    emit depthChanged();
}

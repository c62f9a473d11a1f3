#pragma once
// The icon font (Material Icons, embedded), added the first time a view asks for its family.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class IconFont : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)

public:
    // The family to draw icons with; the first call adds the font.
    static QString family();

    // `font` with every family name "Material Icons" made "Zarvio Symbols"; a file it
    // cannot read comes back as it is.
    static QByteArray renamed(QByteArray font);
};

#pragma once
// The list toolkit for the views: the same functions, callable from QML as the
// singleton ListToolkit.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ListToolkit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The sort menu's labels, in the order of SortMode.
    Q_PROPERTY(QStringList sortModeLabels READ sortModeLabels CONSTANT)

public:
    using QObject::QObject;

    QStringList sortModeLabels() const;

    Q_INVOKABLE QString norm(const QString &text) const;
    Q_INVOKABLE bool matches(const QString &name, const QString &query) const;
    // Milliseconds since the epoch; null, undefined or a non-number gives "".
    Q_INVOKABLE QString timeAgo(const QVariant &msSinceEpoch) const;
    Q_INVOKABLE QString hhmm(const QDateTime &local) const;
    // A date-time; null or undefined gives "Sınırsız".
    Q_INVOKABLE QString dmy(const QVariant &local) const;
    Q_INVOKABLE bool isNarrow(qreal windowWidth) const;
    Q_INVOKABLE qreal gridExtent(qreal windowWidth) const;
    // {left, top, right, bottom}: QML has no value type for margins.
    Q_INVOKABLE QVariantMap gridPadding(qreal windowWidth) const;
    // The item a paging key moves to, -1 when it moves nowhere.
    Q_INVOKABLE int pagedIndex(int key, int current, int count, int perPage) const;
};

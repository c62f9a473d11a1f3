#include "list_toolkit_object.h"

#include "views/list_toolkit.h"

QStringList ListToolkitObject::sortModeLabels() const
{
    QStringList labels;
    for (const SortMode mode : allSortModes)
        labels << sortModeLabel(mode);
    return labels;
}

QString ListToolkitObject::norm(const QString &text) const
{
    return ::norm(text);
}

bool ListToolkitObject::matches(const QString &name, const QString &query) const
{
    return normContains(::norm(name), ::norm(query));
}

QString ListToolkitObject::timeAgo(const QVariant &msSinceEpoch) const
{
    bool ok = false;
    const qint64 ms = msSinceEpoch.isNull() ? 0 : msSinceEpoch.toLongLong(&ok);
    return ::timeAgo(ok ? std::optional<qint64>(ms) : std::nullopt);
}

QString ListToolkitObject::hhmm(const QDateTime &local) const
{
    return ::hhmm(local);
}

QString ListToolkitObject::dmy(const QVariant &local) const
{
    if (!local.isValid() || local.isNull() || !local.canConvert<QDateTime>())
        return ::dmy(std::nullopt);
    return ::dmy(local.toDateTime());
}

bool ListToolkitObject::isNarrow(qreal windowWidth) const
{
    return ::isNarrow(windowWidth);
}

qreal ListToolkitObject::gridExtent(qreal windowWidth) const
{
    return ::gridExtent(windowWidth);
}

QMarginsF ListToolkitObject::gridPadding(qreal windowWidth) const
{
    return ::gridPadding(windowWidth);
}

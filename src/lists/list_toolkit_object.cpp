/*
 * Offers the list helpers as methods of one object, turning loosely typed variants into the
 * optionals the free functions take and their results into plain lists and maps. The methods carry
 * the names of the functions they call, so the leading `::` is essential: without it a call would
 * resolve to the method itself.
 */
#include "list_toolkit_object.h"

#include "lists/list_toolkit.h"

QStringList ListToolkit::sortModeLabels() const
{
    QStringList labels;
    for (const SortMode mode : allSortModes)
        labels << sortModeLabel(mode);
    return labels;
}

QString ListToolkit::norm(const QString &text) const
{
    return ::norm(text);
}

bool ListToolkit::matches(const QString &name, const QString &query) const
{
    return normContains(::norm(name), ::norm(query));
}

QString ListToolkit::timeAgo(const QVariant &msSinceEpoch) const
{
    // Stays false for a null value, so null and unconvertible input both become "no time", while a
    // real 0 is passed on as a time.
    bool ok = false;
    const qint64 ms = msSinceEpoch.isNull() ? 0 : msSinceEpoch.toLongLong(&ok);
    return ::timeAgo(ok ? std::optional<qint64>(ms) : std::nullopt);
}

QString ListToolkit::hhmm(const QDateTime &local) const
{
    return ::hhmm(local);
}

QString ListToolkit::dmy(const QVariant &local) const
{
    // Anything that can't become a date takes the same path as a missing one.
    if (!local.isValid() || local.isNull() || !local.canConvert<QDateTime>())
        return ::dmy(std::nullopt);
    return ::dmy(local.toDateTime());
}

bool ListToolkit::isNarrow(qreal windowWidth) const
{
    return ::isNarrow(windowWidth);
}

qreal ListToolkit::gridExtent(qreal windowWidth) const
{
    return ::gridExtent(windowWidth);
}

QVariantMap ListToolkit::gridPadding(qreal windowWidth) const
{
    const QMarginsF padding = ::gridPadding(windowWidth);
    return {{QStringLiteral("left"), padding.left()},
            {QStringLiteral("top"), padding.top()},
            {QStringLiteral("right"), padding.right()},
            {QStringLiteral("bottom"), padding.bottom()}};
}

int ListToolkit::pagedIndex(int key, int current, int count, int perPage) const
{
    return ::pagedIndex(key, current, count, perPage);
}

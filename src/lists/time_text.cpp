#include "time_text.h"

#include <limits>

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString timeAgo(std::optional<qint64> msSinceEpoch)
{
    return timeAgo(msSinceEpoch, std::chrono::system_clock::now());
}

QString timeAgo(std::optional<qint64> msSinceEpoch, std::chrono::system_clock::time_point now)
{
    if (!msSinceEpoch || *msSinceEpoch <= 0)
        return QString();
    const qint64 ms = *msSinceEpoch;
    // A stored value far in the future would overflow in microseconds; it is "Az önce"
    // like any other instant ahead of now.
    constexpr qint64 maxMs = std::numeric_limits<qint64>::max() / 1000;
    if (ms > maxMs)
        return QStringLiteral("Az önce");
    const qint64 nowMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const qint64 d = nowMicros - ms * 1000; // no overflow: both sides are positive
    if (d / 60'000'000 < 1)
        return QStringLiteral("Az önce");
    if (d / 3'600'000'000 < 1)
        return QString::number(d / 60'000'000) + QStringLiteral(" dakika önce");
    const qint64 days = d / 86'400'000'000;
    if (days < 1)
        return QString::number(d / 3'600'000'000) + QStringLiteral(" saat önce");
    if (days < 30)
        return QString::number(days) + QStringLiteral(" gün önce");
    return dmy(QDateTime::fromMSecsSinceEpoch(ms));
}

QString hhmm(const QDateTime &local)
{
    const QTime time = local.time();
    return twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute());
}

QString dmy(const std::optional<QDateTime> &local)
{
    if (!local || !local->isValid())
        return QStringLiteral("Sınırsız");
    const QDate date = local->date();
    return twoDigits(date.day()) + QLatin1Char('.') + twoDigits(date.month()) + QLatin1Char('.')
        + QString::number(date.year());
}

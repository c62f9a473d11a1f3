#include "server_clock.h"

#include <cmath>

namespace {

constexpr double quarterHour = 15 * 60;
constexpr double widestOffset = 14 * 60 * 60;

// Both clocks are read a moment apart, and real offsets are whole quarter hours.
std::optional<int> offsetFromClocks(const JsonObject &serverInfo)
{
    const std::optional<QDateTime> wall = serverTime(str(serverInfo, "time_now").trimmed(), QTimeZone::utc());
    const std::optional<qint64> stamp = toInt(serverInfo, "timestamp_now");
    if (!wall || !stamp || *stamp <= 0)
        return std::nullopt;
    // In floating point, so that a junk timestamp cannot overflow the difference.
    const double seconds = double(wall->toSecsSinceEpoch()) - double(*stamp);
    const double offset = std::round(seconds / quarterHour) * quarterHour;
    if (!(std::abs(offset) <= widestOffset))
        return std::nullopt;
    return int(offset);
}

} // namespace

QTimeZone serverZoneOf(const JsonObject &serverInfo)
{
    // An empty name would be the viewer's own zone to Qt.
    const QByteArray name = str(serverInfo, "timezone").trimmed().toUtf8();
    if (!name.isEmpty()) {
        // Qt also reads POSIX rules, so a junk name such as "Europe42:53" can be a valid zone
        // 42 hours behind: no real clock is.
        if (QTimeZone named(name);
            named.isValid() && std::abs(named.offsetFromUtc(QDateTime::currentDateTimeUtc())) <= widestOffset)
            return named;
    }
    if (const std::optional<int> offset = offsetFromClocks(serverInfo))
        return QTimeZone(*offset);
    return QTimeZone::utc();
}

std::optional<QDateTime> serverTime(const QString &text, const QTimeZone &zone)
{
    // Date and time are read apart: read as one, a time in a gap of the viewer's own
    // daylight saving change would be no time at all.
    if (text.size() != 19 || text[10] != u' ')
        return std::nullopt;
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime at(date, time, zone.isValid() ? zone : QTimeZone::utc());
    if (!at.isValid())
        return std::nullopt;
    return at.toUTC();
}

/*
 * Turns instants, dates and running times into Turkish text. The relative form falls back on dmy
 * once 30 days have passed, and hhmm and dmy share one zero-padding helper. The two functions that
 * read server text match it against fixed patterns, convert what fits and otherwise hand back the
 * trimmed text. Running times end in secondsText whether they came as a number or as text, so both
 * are rounded alike. The patterns and the unit table are static locals, built on first use and
 * then reused.
 */
#include "time_text.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

// Two is a minimum width: 7 becomes "07", and a longer number is not cut.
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
    // Zero and negative values count as no instant at all, so they never reach the arithmetic
    // below.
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
    // Integer division drops the fraction: 59 s is 59'000'000 / 60'000'000 = 0. A negative d, an
    // instant ahead of now, is below 1 too and ends here.
    if (d / 60'000'000 < 1)
        return QStringLiteral("Az önce");
    if (d / 3'600'000'000 < 1)
        return QString::number(d / 60'000'000) + QStringLiteral(" dakika önce");
    // Whole periods of 24 hours, not calendar days: 36 hours ago gives 1, even if two midnights
    // have passed.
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

namespace {

// Past ten years a number is no running time but a broken field.
constexpr qint64 longestSeconds = 10LL * 366 * 24 * 3600;

// Expects a positive count; durationText checks that before each call.
QString secondsText(qint64 seconds)
{
    // Rounded to the nearest minute but never below one: 20 s gives 50 / 60 = 0, raised to 1, and
    // 5380 s gives 5410 / 60 = 90, which splits into 1 hour and 30 minutes.
    const qint64 minutes = std::max<qint64>(1, (seconds + 30) / 60);
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (hours == 0)
        return QString::number(rest) + QStringLiteral(" dk");
    if (rest == 0)
        return QString::number(hours) + QStringLiteral(" sa");
    return QString::number(hours) + QStringLiteral(" sa ") + QString::number(rest) + QStringLiteral(" dk");
}

// Seconds in one unit as servers and people write it; 0 for a word that is none.
qint64 unitSeconds(const QString &unit)
{
    static const QHash<QString, qint64> units{
        {QStringLiteral("h"), 3600},    {QStringLiteral("hr"), 3600},    {QStringLiteral("hrs"), 3600},
        {QStringLiteral("hour"), 3600}, {QStringLiteral("hours"), 3600}, {QStringLiteral("sa"), 3600},
        {QStringLiteral("saat"), 3600}, {QStringLiteral("m"), 60},       {QStringLiteral("min"), 60},
        {QStringLiteral("mins"), 60},   {QStringLiteral("minute"), 60},  {QStringLiteral("minutes"), 60},
        {QStringLiteral("dk"), 60},     {QStringLiteral("dak"), 60},     {QStringLiteral("dakika"), 60},
        {QStringLiteral("s"), 1},       {QStringLiteral("sec"), 1},      {QStringLiteral("secs"), 1},
        {QStringLiteral("second"), 1},  {QStringLiteral("seconds"), 1},  {QStringLiteral("sn"), 1},
        {QStringLiteral("saniye"), 1},
    };
    return units.value(unit.toLower(), 0);
}

// The seconds a server's running-time text gives; none when it is no running time.
std::optional<qint64> parseDuration(const QString &text)
{
    // Minutes and seconds stop at 59, so "01:75:00" does not fit and is not taken for a clock
    // time.
    static const QRegularExpression clock(QStringLiteral(R"(^(\d{1,4}):([0-5]?\d):([0-5]?\d)$)"));
    // At most nine digits, so the product with 60 stays far inside qint64. The sign is accepted so
    // that a negative number counts as a time of no length rather than as foreign text.
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?\d{1,9}$)"));
    static const QRegularExpression units(QStringLiteral(R"(^(\s*\d{1,6}\s*[^\d\s.,]+\.?\s*,?)+$)"));
    static const QRegularExpression part(QStringLiteral(R"((\d{1,6})\s*([^\d\s.,]+))"));
    if (const auto m = clock.match(text); m.hasMatch())
        return m.captured(1).toLongLong() * 3600 + m.captured(2).toLongLong() * 60 + m.captured(3).toLongLong();
    if (number.match(text).hasMatch())
        return text.toLongLong() * 60; // a bare number is minutes
    // The whole text must consist of number and word pairs before the pairs are read one by one;
    // otherwise the search below would pick a pair out of any sentence.
    if (!units.match(text).hasMatch())
        return std::nullopt;
    qint64 seconds = 0;
    for (auto it = part.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const qint64 unit = unitSeconds(m.captured(2));
        // One unknown word rejects the whole text, since a sum without it would be wrong.
        if (unit == 0)
            return std::nullopt;
        // "1h 30m" adds 1 * 3600 and 30 * 60 to give 5400.
        seconds += m.captured(1).toLongLong() * unit;
    }
    return seconds;
}

} // namespace

QString dateText(const QString &serverText)
{
    // A time of day after the date is dropped; the page shows the day.
    static const QString time = QStringLiteral(
        R"((?:[ T]\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:?\d{2})?)?$)");
    // The back-reference demands the same separator twice, so "2008-01/14" fits neither pattern.
    // The separator is group 2, which is why the month is read from group 3.
    static const QRegularExpression yearFirst(QStringLiteral(R"(^(\d{4})([-/])(\d{1,2})\2(\d{1,2}))") + time);
    static const QRegularExpression dayFirst(QStringLiteral(R"(^(\d{1,2})([./-])(\d{1,2})\2(\d{4}))") + time);
    const QString text = serverText.trimmed();
    int year = 0;
    int month = 0;
    int day = 0;
    if (const auto m = yearFirst.match(text); m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(3).toInt();
        day = m.captured(4).toInt();
    } else if (const auto m = dayFirst.match(text); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(3).toInt();
        year = m.captured(4).toInt();
    } else {
        return text;
    }
    // Panels write zeros for a date nobody entered.
    if (year == 0 && month == 0 && day == 0)
        return QString();
    // A date that is only partly zero, such as "2008-00-00", gets this far, is invalid and comes
    // back as text.
    const QDate date(year, month, day);
    return date.isValid() ? longDate(date) : text;
}

QString durationText(const QString &serverText, std::optional<qint64> seconds)
{
    // A missing, non-positive or implausibly large number is ignored and the text decides instead.
    if (seconds && *seconds > 0 && *seconds <= longestSeconds)
        return secondsText(*seconds);
    const QString text = serverText.trimmed();
    if (text.isEmpty())
        return QString();
    const std::optional<qint64> parsed = parseDuration(text);
    // The same limit holds for parsed text: "999999999" would be 59'999'999'940 seconds, so it is
    // shown as written.
    if (!parsed || *parsed > longestSeconds)
        return text;
    return *parsed > 0 ? secondsText(*parsed) : QString();
}

/*
 * Turns the digits of an XMLTV time into UTC milliseconds, doing the calendar arithmetic itself.
 * read() checks the fields, counts seconds on the written clock, then subtracts the offset in the
 * text or, if there is none, the one from offsetAt(). That call remembers its last answer, so
 * reading changes the object.
 */
#include "xmltv_time.h"

#include <QDateTime>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Years run from March so that the leap day falls last: 1970-01-01 becomes year 1969, era 4,
    // yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

bool leap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysIn(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

// The number in `count` digits at `at`, or -1.
int digits(QByteArrayView text, qsizetype at, int count)
{
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

XmltvTime::XmltvTime(QTimeZone serverZone)
    : zone_(serverZone.isValid() ? std::move(serverZone) : QTimeZone::utc())
{
}

std::optional<qint64> XmltvTime::read(QByteArrayView text)
{
    const int year = digits(text, 0, 4), month = digits(text, 4, 2), day = digits(text, 6, 2);
    const int hour = digits(text, 8, 2);
    // The day is compared last because daysIn() indexes its table by month, which must be 1 to 12
    // by then.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || day > daysIn(year, month))
        return std::nullopt;
    qsizetype at = 10;
    int minute = 0, second = 0;
    if (const int m = digits(text, at, 2); m >= 0) {
        minute = m;
        at += 2;
        if (const int s = digits(text, at, 2); s >= 0) {
            second = s;
            at += 2;
        }
    }
    // Second 60, a leap second, passes and rolls over: 23:59:60 becomes 00:00:00 of the next day.
    if (minute > 59 || second > 60)
        return std::nullopt;
    const qint64 local = daysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 + minute * 60
        + second;
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at == text.size())
        return (local - offsetAt(local)) * 1000;
    const char sign = text[at];
    const int hh = digits(text, at + 1, 2), mm = digits(text, at + 3, 2);
    if ((sign != '+' && sign != '-') || hh < 0 || hh > 14 || mm < 0 || mm > 59)
        return std::nullopt;
    // 12:00 at +0300 is 10800 seconds ahead of UTC, so it comes out as 09:00 UTC.
    const qint64 offset = (sign == '-' ? -1 : 1) * (hh * 3600 + mm * 60);
    return (local - offset) * 1000;
}

qint64 XmltvTime::offsetAt(qint64 localSeconds)
{
    // The lookup uses the start of the hour, so 20:05 and 20:55 on one day share an answer.
    const qint64 hour = localSeconds / 3600;
    if (hour != cachedHour_) {
        // The local wall time read as UTC, then placed on the zone's clock.
        const QDateTime wall = QDateTime::fromSecsSinceEpoch(hour * 3600, QTimeZone::utc());
        const QDateTime there(wall.date(), wall.time(), zone_);
        cachedOffset_ = there.isValid() ? there.offsetFromUtc() : 0;
        cachedHour_ = hour;
    }
    return cachedOffset_;
}

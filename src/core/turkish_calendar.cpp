/*
 * Looks up Turkish month and weekday names by their one-based number in fixed UTF-8 tables, and
 * joins day, month name and year into a long date.
 */
#include "turkish_calendar.h"

namespace {

const char *const months[] = {"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                              "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};
const char *const weekdays[] = {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"};

} // namespace

QString turkishMonth(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf8(months[month - 1]) : QString();
}

QString turkishWeekday(int dayOfWeek)
{
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromUtf8(weekdays[dayOfWeek - 1]) : QString();
}

QString longDate(const QDate &date)
{
    // An invalid QDate reports 0 for day, month and year, which would otherwise be printed.
    if (!date.isValid())
        return QString();
    return QString::number(date.day()) + QLatin1Char(' ') + turkishMonth(date.month()) + QLatin1Char(' ')
        + QString::number(date.year());
}

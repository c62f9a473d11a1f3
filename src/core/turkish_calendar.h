#pragma once
// Turkish month and weekday names and the one long form of a date the program writes,
// "14 Ocak 2008": the service's messages and the screens share it.

#include <QDate>
#include <QString>

// "Ocak" for 1 ... "Aralık" for 12; "" outside.
QString turkishMonth(int month);
// "Pazartesi" for 1 (Monday) ... "Pazar" for 7; "" outside.
QString turkishWeekday(int dayOfWeek);
// The day without a leading zero, the month's name and the year; "" for an invalid date.
QString longDate(const QDate &date);

#pragma once
// Turkish time, date and running-time texts for lists, pages and settings.

#include "core/turkish_calendar.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <optional>

// How long ago an instant (milliseconds since the Unix epoch) was: "Az önce",
// "5 dakika önce", "3 saat önce", "12 gün önce", or from 30 days on the local date as dmy
// writes it. Nothing, or a value not above 0, gives "".
QString timeAgo(std::optional<qint64> msSinceEpoch);
QString timeAgo(std::optional<qint64> msSinceEpoch, std::chrono::system_clock::time_point now);

// "09:07": hour and minute of a local date-time.
QString hhmm(const QDateTime &local);

// "05.03.2025": day, month and year of a local date-time; "Sınırsız" for nothing (a
// subscription without an end date). An invalid date-time counts as nothing.
QString dmy(const std::optional<QDateTime> &local);

// A date as the server writes it ("2008-01-14", "2008-01-14 00:00:00", "14/01/2008",
// "14.01.2008") in the long form, "14 Ocak 2008". Empty or all-zero gives ""; anything
// else, an impossible date too, is shown as the server wrote it.
QString dateText(const QString &serverText);

// A running time the way viewers read it: "1 sa 30 dk", "2 sa", "45 dk", and "1 dk" for
// anything under a minute. Seconds above 0 win; otherwise the server's text is read as
// "01:30:00", minutes ("90", "90 min") or units ("1h 30m", "1 saat 30 dakika"). Nothing, or
// a time of 0, gives ""; text that is no running time is shown as the server wrote it.
QString durationText(const QString &serverText, std::optional<qint64> seconds = std::nullopt);

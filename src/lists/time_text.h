#pragma once
// Short Turkish time and date texts for lists and settings.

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

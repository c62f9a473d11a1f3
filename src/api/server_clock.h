#pragma once
// The server's clock: the zone its text times are given in, and how such a text is read.

#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

// The zone of a server's text times, from its sign-in's "server_info": the zone it names
// ("timezone") when that is a zone Qt knows; else its offset from UTC, as its wall clock
// ("time_now", "YYYY-MM-DD HH:MM:SS") stands against its Unix clock ("timestamp_now"),
// to the nearest quarter hour; else UTC (neither usable, or an offset beyond ±14 h).
QTimeZone serverZoneOf(const JsonObject &serverInfo);

// "YYYY-MM-DD HH:MM:SS" on the clock of `zone` (UTC when invalid), as a UTC time; none
// when the text is no such time.
std::optional<QDateTime> serverTime(const QString &text, const QTimeZone &zone);

#pragma once
// A channel's programme guide as the server sends it ("epg_listings" of get_short_epg and
// get_simple_data_table): titles and descriptions are base64 of UTF-8 or, with some panels,
// plain text; times come as Unix timestamps and as text in the server's zone.

#include "core/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

struct Programme
{
    QString title;
    QString description;
    QDateTime start; // UTC
    QDateTime end;   // UTC
    bool archived = false; // the server can play it again

    // "20:00 – 21:00" on the viewer's clock.
    QString hoursText() const;

    friend bool operator==(const Programme &, const Programme &) = default;
};

// The programmes of an answer in start order; "epg_listings" may be an array or an object
// keyed by index. The titles of an answer are taken as base64 when every one of them decodes
// to UTF-8 text without control characters, else as plain text; descriptions likewise (line
// breaks allowed). An item with no start or no end after its start is skipped; "has_archive"
// is true, 1 or "1" when the server can play it again. Times are the Unix timestamps
// ("start_timestamp", "stop_timestamp") when present, else the texts ("start", "end" or
// "stop", "YYYY-MM-DD HH:MM:SS") read in `serverZone`.
QList<Programme> programmesFrom(const JsonValue &answer, const QTimeZone &serverZone);

// "20:00": a programme time on the viewer's clock.
QString viewerClock(const QDateTime &at);

// What names a past programme in a timeshift address: "<minutes>/<YYYY-MM-DD:HH-MM>", the
// length rounded up to whole minutes (at least one) and the start in the server's zone.
QString timeshiftSpan(const QDateTime &start, const QDateTime &end, const QTimeZone &serverZone);

// Strict base64 of UTF-8; none for anything else.
std::optional<QString> decodeBase64Text(const QString &encoded);

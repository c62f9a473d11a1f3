#pragma once
// The rules of recording a channel, apart from any engine or screen: where a recording goes
// and what it is called, how much of the disk it may take, whether the account's connections
// allow it, and when a planned recording is due.

#include <QDateTime>
#include <QDir>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace recording {

// A piece of a file name: no path separators, no "..", no control characters, no characters
// other systems refuse, trimmed, at most `maxChars` characters; "" when nothing is left.
QString safePart(const QString &text, int maxChars);
// "<channel> - <yyyy-MM-dd HH.mm> - <title>.ts" (the title only when known), safe and bounded.
QString fileName(const QString &channel, const QDateTime &startLocal, const QString &title);
// `name` in `folder`, or with " (2)", " (3)", ... before its extension when taken.
QString uniquePath(const QDir &folder, const QString &name);

// What may stay free on the disk whatever is recorded: 5 % of it, at most 1 GiB.
qint64 safetyMargin(qint64 totalBytes);
// Whether recording may go on with this much free: more than the margin.
bool roomLeft(qint64 availableBytes, qint64 totalBytes);

// How a channel can be recorded with the account's connections (`max_connections`, 0 when
// the panel says nothing): the channel watched reuses its stream; another needs a second
// connection, which an account of one does not have.
enum class Connection { SameStream, Second, Refused };
Connection connectionFor(bool channelWatched, qint64 maxConnections);
// The Turkish sentence for a refused one.
QString refusedText();

// A recording planned for later: a channel from start to end, both in UTC.
struct RecordingPlan
{
    QString channelId;
    QString channel;
    QString title;
    QDateTime start; // UTC
    QDateTime end;   // UTC

    // From a day and the wall-clock times of the server's zone, as a guide lists them: an
    // end not after the start falls on the next day; a time that a DST change skips moves
    // on past the gap. None when the times make no programme.
    static std::optional<RecordingPlan> fromServerClock(const QString &channelId, const QString &channel,
                                                        const QString &title, QDate day, QTime start, QTime end,
                                                        const QTimeZone &zone);
    qint64 seconds() const { return start.secsTo(end); }
};

enum class PlanState { Waiting, Due, Over };
struct PlanCheck
{
    PlanState state = PlanState::Waiting;
    // Why it starts late or did not record, in Turkish; "" when it runs as planned.
    QString message;
};
// A plan checked at `now`: waiting before its start, due until its end, over after. A first
// check after the start (the program was closed then) says so.
PlanCheck check(const RecordingPlan &plan, const QDateTime &now, bool firstCheck);

} // namespace recording

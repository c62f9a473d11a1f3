#pragma once
// A programme's key in the store: its channel and its start (whole seconds, as XMLTV gives
// them) in one integer. The table is then SQLite's own row-id tree, ordered by channel and
// time, which a guide written channel by channel fills page after page with no slack.

#include <QtGlobal>

namespace programmekey {

constexpr int startBits = 33; // seconds from 1970 to the year 2242
constexpr qint64 startLimit = qint64(1) << startBits;

// Whether a start in UTC ms fits a key.
constexpr bool fits(qint64 startMs)
{
    return startMs >= 0 && startMs / 1000 < startLimit;
}
constexpr qint64 of(int channel, qint64 startMs)
{
    return (qint64(channel) << startBits) | (startMs / 1000);
}
// The key of `ms` on the channel, clamped to the channel's range; rounded up or down.
constexpr qint64 bound(int channel, qint64 ms, bool up)
{
    const qint64 seconds = ms <= 0 ? 0 : up ? ms / 1000 + (ms % 1000 != 0) : ms / 1000;
    return (qint64(channel) << startBits) + (seconds < startLimit ? seconds : startLimit);
}
constexpr qint64 startOf(qint64 key)
{
    return (key & (startLimit - 1)) * 1000;
}

} // namespace programmekey

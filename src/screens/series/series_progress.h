#pragma once
// How far the viewer got in one series: each episode's place and the one after it, the
// watched count of a season, where the series goes on, and the season that follows an
// episode's. Episodes are found in the watch progress by their stream address.

#include "api/models.h"
#include "screens/player/play_item.h"
#include "storage/watch_progress.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class XtreamApi;

namespace seriesprogress {

// A season's episode, as `info` holds it.
struct Spot
{
    qint64 season = 0;
    int index = 0;
    bool operator==(const Spot &) const = default;
};

// The episode at `spot` and the one after it: the next of its season, else the first of
// the next season with episodes.
EpisodePlace placeOf(const SeriesInfo &info, Spot spot);
// The player's items for a whole season, each knowing its place.
QList<PlayItem> seasonItems(const XtreamApi &client, const SeriesItem &series, const SeriesInfo &info, qint64 season);
// The season after the one holding the episode, if one with episodes follows.
std::optional<qint64> seasonAfter(const SeriesInfo &info, const QString &episodeId);
// What plays on after the episode: the rest of its season, else the next season's list;
// empty after the series' last.
QList<PlayItem> itemsAfter(const XtreamApi &client, const SeriesItem &series, const SeriesInfo &info,
                           const QString &episodeId);
// The entry of an episode, if it has one.
const WatchEntry *entryOf(const XtreamApi &client, const Episode &episode, const QHash<QString, WatchEntry> &entries);
int watchedCount(const XtreamApi &client, const QList<Episode> &episodes, const QHash<QString, WatchEntry> &entries);
// Where the series goes on: the episode in progress watched last, else the first one not
// watched after the last watched; none before any is watched or after the last one.
std::optional<Spot> whereToGoOn(const XtreamApi &client, const SeriesInfo &info,
                                const QHash<QString, WatchEntry> &entries);

} // namespace seriesprogress

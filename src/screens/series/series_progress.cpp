/*
 * Works out how far a viewer got in a series and what comes next, from the loaded seasons and the
 * saved watch entries. A position is a season number with an index into that season's list, which
 * is not the episode number. Watch entries are matched through entryOf, on which watchedCount and
 * whereToGoOn rest. Nothing is kept between calls.
 */
#include "series_progress.h"

#include "api/xtream_api.h"
#include "screens/series/series_detail_controller.h"

namespace seriesprogress {

EpisodePlace placeOf(const SeriesInfo &info, Spot spot)
{
    const auto season = info.seasons.find(spot.season);
    if (season == info.seasons.end() || spot.index < 0 || spot.index >= season->second.size())
        return {};
    // The two zeros stay when nothing follows. With two episodes in season 1, none in season 2 and
    // some in season 3, the spot {1, 1} gets season 3 and its first episode's number.
    EpisodePlace place{int(spot.season), int(season->second[spot.index].episodeNum), 0, 0};
    if (spot.index + 1 < season->second.size()) {
        place.nextSeason = place.season;
        place.nextEpisode = int(season->second[spot.index + 1].episodeNum);
        return place;
    }
    for (auto next = std::next(season); next != info.seasons.end(); ++next) {
        if (!next->second.isEmpty()) {
            place.nextSeason = int(next->first);
            place.nextEpisode = int(next->second.first().episodeNum);
            break;
        }
    }
    return place;
}

QList<PlayItem> seasonItems(const XtreamApi &client, const SeriesItem &series, const SeriesInfo &info, qint64 season)
{
    const auto found = info.seasons.find(season);
    if (found == info.seasons.end())
        return {};
    QList<PlayItem> items = SeriesDetailController::seasonItems(client, series, found->second);
    for (int i = 0; i < items.size(); ++i)
        items[i].place = placeOf(info, {season, i});
    return items;
}

std::optional<qint64> seasonAfter(const SeriesInfo &info, const QString &episodeId)
{
    bool passed = false;
    for (const auto &[number, episodes] : info.seasons) {
        // Tested before passed is updated, so the season holding the episode is not returned
        // itself. Empty seasons are stepped over.
        if (passed && !episodes.isEmpty())
            return number;
        passed = passed
            || std::any_of(episodes.cbegin(), episodes.cend(), [&](const Episode &e) { return e.id == episodeId; });
    }
    return std::nullopt;
}

QList<PlayItem> itemsAfter(const XtreamApi &client, const SeriesItem &series, const SeriesInfo &info,
                           const QString &episodeId)
{
    for (const auto &[number, episodes] : info.seasons) {
        for (int i = 0; i < episodes.size(); ++i) {
            if (episodes[i].id != episodeId)
                continue;
            // The season is built whole and then cut, so each item's place is still worked out
            // from its real index. With 10 episodes and i = 3, the items at 4 to 9 remain.
            if (i + 1 < episodes.size())
                return seasonItems(client, series, info, number).mid(i + 1);
            const std::optional<qint64> next = seasonAfter(info, episodeId);
            return next ? seasonItems(client, series, info, *next) : QList<PlayItem>();
        }
    }
    return {};
}

const WatchEntry *entryOf(const XtreamApi &client, const Episode &episode, const QHash<QString, WatchEntry> &entries)
{
    const auto found = entries.constFind(
        WatchProgress::digest(client.episodeUrl(episode.id, episode.containerExtension)));
    // The pointer leads into the caller's hash and holds only while that is unchanged.
    return found == entries.cend() ? nullptr : &*found;
}

int watchedCount(const XtreamApi &client, const QList<Episode> &episodes, const QHash<QString, WatchEntry> &entries)
{
    int count = 0;
    for (const Episode &episode : episodes) {
        const WatchEntry *entry = entryOf(client, episode, entries);
        count += entry && entry->watched ? 1 : 0;
    }
    return count;
}

std::optional<Spot> whereToGoOn(const XtreamApi &client, const SeriesInfo &info,
                                const QHash<QString, WatchEntry> &entries)
{
    std::optional<Spot> inProgress;
    qint64 latest = 0;
    std::optional<Spot> lastWatched;
    std::optional<Spot> firstUnwatchedAfter;
    for (const auto &[season, episodes] : info.seasons) {
        for (int i = 0; i < episodes.size(); ++i) {
            const WatchEntry *entry = entryOf(client, episodes[i], entries);
            // The most recently updated episode wins; on a tie the earlier one stays.
            if (entry && entry->hasResume() && (!inProgress || entry->updatedMs > latest)) {
                inProgress = Spot{season, i};
                latest = entry->updatedMs;
            }
            if (entry && entry->watched) {
                lastWatched = Spot{season, i};
                // A later watched episode discards the gap before it: with 1 and 3 watched but not
                // 2 and 4, the answer is 4.
                firstUnwatchedAfter.reset();
            } else if (lastWatched && !firstUnwatchedAfter) {
                firstUnwatchedAfter = Spot{season, i};
            }
        }
    }
    // A half-watched episode goes before the next unwatched one. With neither, the result is
    // empty.
    return inProgress ? inProgress : firstUnwatchedAfter;
}

} // namespace seriesprogress

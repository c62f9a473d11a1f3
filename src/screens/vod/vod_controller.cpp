/*
 * Loads one category's movies for the catalogue base class in two steps: fetch() or
 * readSavedFavorites() fills pending_, and adoptPending() moves it into movies_. The entries and
 * the opened rows come from movies_, so a running load does not disturb them. Watch marks reach
 * the model separately, whenever WatchProgress changes.
 */
#include "vod_controller.h"

#include "api/xtream_api.h"
#include "screens/vod/movie_detail_controller.h"
#include "screens/watch_marks.h"
#include "storage/storage.h"
#include "ui/navigator.h"

#include <algorithm>

VodController::VodController(XtreamApi *client, Category category, QObject *parent)
    : CatalogueController(client, std::move(category), parent)
{
    setObjectName(QStringLiteral("vodController"));
    // The cards show how far each movie got; it changes while the player is on top.
    const auto readMarks = [this] { model()->setWatchMarks(watchmarks::movieMarks()); };
    connect(&WatchProgress::notifier(), &WatchProgress::changed, this, readMarks);
    // The signal reports later changes only, so the marks known by now are read once here.
    readMarks();
}

QList<VodStream> VodController::latest(QList<VodStream> movies)
{
    // Stable, so movies with the same `added` keep the order they came in.
    std::stable_sort(movies.begin(), movies.end(),
                     [](const VodStream &a, const VodStream &b) { return a.added > b.added; });
    // Only ever cuts: growing a list of 12 to 30 would add 18 blank movies.
    if (movies.size() > latestCount)
        movies.resize(latestCount);
    return movies;
}

// MovieDetailController::readWatch() finds the saved progress by this item's url, so both must
// keep using the same address.
PlayItem VodController::movieItem(const XtreamApi &client, const VodStream &movie)
{
    const QString kind = contentKindName(ContentKind::Vod);
    return PlayItem{movie.name(),
                    client.movieUrl(movie.streamId(), movie.containerExtension()),
                    kind,
                    movie.streamId(),
                    movie.raw.object(),
                    HistoryEntry{kind, movie.streamId(), movie.name(), movie.icon(), movie.raw.object()}};
}

QCoro::Task<> VodController::openMovieDetail(Navigator *navigator, XtreamApi *client, VodStream movie)
{
    if (!navigator || !client)
        co_return;
    co_await navigator->openAndWait<MovieDetailController>(client, std::move(movie));
}

QCoro::Task<> VodController::fetch()
{
    const StillShown shown(this);
    const QString id = category().id; // a copy: the screen may be gone when the answer comes
    const bool whole = id == Category::allId || id == Category::recentId;
    // Outside the co_await expression, as on the channel list (g++ 12 double destruction).
    const std::optional<QString> only = whole ? std::nullopt : std::optional<QString>(id);
    QList<VodStream> movies = co_await client()->vodStreams(only);
    if (!shown)
        co_return;
    // Filtered before latest() picks its 30, so hidden movies take up no places among them.
    movies = co_await parentalFilter().without(std::move(movies), kind());
    if (!shown)
        co_return;
    pending_ = id == Category::recentId ? latest(std::move(movies)) : std::move(movies);
}

void VodController::readSavedFavorites()
{
    pending_.clear();
    for (const JsonObject &saved : Storage::favorites(kind()))
        if (!parentalFilter().hidesSaved(contentKindName(kind()), saved))
            pending_.append(VodStream::fromJson(saved));
}

CatalogueController::EntryMaker VodController::entryMaker() const
{
    // Captures its own copy of the list, which QList shares cheaply, so the maker needs neither
    // the controller nor an unchanged movies_. Entries keep the order of movies_, which openRow()
    // relies on.
    return [records = movies_] {
        std::vector<CatalogueModel::Entry> entries;
        entries.reserve(size_t(records.size()));
        for (const VodStream &movie : records)
            entries.push_back(
                {movie.raw, movie.idSpan, movie.nameSpan, movie.iconSpan, movie.rating, movie.added, false});
        return entries;
    };
}

QCoro::Task<int> VodController::openRow(int row)
{
    // The row counts in the grid as shown; movies_ is indexed by source row.
    const int source = model()->sourceRow(row);
    co_await openMovieDetail(navigator(), client(), movies_[source]);
    co_return row;
}

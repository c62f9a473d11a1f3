/*
 * Feeds the series catalogue and opens a series' page. fetch() loads a category from the server
 * and readSavedFavorites() reads the store; both leave the parentally filtered result in pending_.
 * entryMaker() and openRow() work on series_, whose order must match the model's source rows.
 */
#include "series_controller.h"

#include "api/xtream_api.h"
#include "screens/series/series_detail_controller.h"
#include "screens/watch_marks.h"
#include "storage/storage.h"
#include "ui/navigator.h"

#include <algorithm>

SeriesController::SeriesController(XtreamApi *client, Category category, QObject *parent)
    : CatalogueController(client, std::move(category), parent)
{
    setObjectName(QStringLiteral("seriesController"));
    // The cards show where each series goes on; it changes while the player is on top.
    const auto readMarks = [this] { model()->setWatchMarks(watchmarks::seriesMarks()); };
    // With this as context the connection ends with the controller, so the lambda never runs on a
    // destroyed one. The direct call below fills in the marks that exist before the first change.
    connect(&WatchProgress::notifier(), &WatchProgress::changed, this, readMarks);
    readMarks();
}

QList<SeriesItem> SeriesController::latest(QList<SeriesItem> series)
{
    std::stable_sort(series.begin(), series.end(),
                     [](const SeriesItem &a, const SeriesItem &b) { return a.lastModified > b.lastModified; });
    // Cut only after sorting, so the newest latestCount remain; a shorter list is kept whole.
    if (series.size() > latestCount)
        series.resize(latestCount);
    return series;
}

QCoro::Task<> SeriesController::openSeriesDetail(Navigator *navigator, XtreamApi *client, SeriesItem series)
{
    if (!navigator || !client)
        co_return;
    co_await navigator->openAndWait<SeriesDetailController>(client, std::move(series));
}

QCoro::Task<> SeriesController::fetch()
{
    const StillShown shown(this);
    const QString id = category().id; // a copy: the screen may be gone when the answer comes
    // These two ids are not server categories: both ask for the series of all categories, and the
    // recent one is narrowed down afterwards.
    const bool whole = id == Category::allId || id == Category::recentId;
    // Outside the co_await expression (g++ 12 destroys a conditional's temporary twice there).
    const std::optional<QString> only = whole ? std::nullopt : std::optional<QString>(id);
    QList<SeriesItem> series = co_await client()->series(only);
    if (!shown)
        co_return;
    series = co_await parentalFilter().without(std::move(series), kind());
    if (!shown)
        co_return;
    // Taking the latest comes after the parental filter, so hidden series do not use up places
    // among the latestCount.
    pending_ = id == Category::recentId ? latest(std::move(series)) : std::move(series);
}

void SeriesController::readSavedFavorites()
{
    pending_.clear();
    for (const JsonObject &saved : Storage::favorites(kind()))
        if (!parentalFilter().hidesSaved(contentKindName(kind()), saved))
            pending_.append(SeriesItem::fromJson(saved));
}

CatalogueController::EntryMaker SeriesController::entryMaker() const
{
    // The closure holds its own copy of the list, cheap because QList shares its data, so it
    // depends neither on this controller nor on later changes to series_.
    return [records = series_] {
        std::vector<CatalogueModel::Entry> entries;
        entries.reserve(size_t(records.size()));
        for (const SeriesItem &item : records)
            entries.push_back(
                {item.raw, item.idSpan, item.nameSpan, item.coverSpan, std::nullopt, item.lastModified, false});
        return entries;
    };
}

QCoro::Task<int> SeriesController::openRow(int row)
{
    // The row on screen may differ from the position in series_, so the model translates it first.
    // After the wait only the parameter is used, which lives in the coroutine itself.
    const int source = model()->sourceRow(row);
    co_await openSeriesDetail(navigator(), client(), series_[source]);
    co_return row;
}

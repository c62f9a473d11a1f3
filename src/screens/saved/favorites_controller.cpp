/*
 * Builds the favourites rows from the store for the base class. readRows() gathers the records of
 * each content kind into one list, orders it with newestFirst() and turns each record into a
 * SavedRow. removeRow() goes the other way, from a row's kind and id back to a toggle in the
 * store.
 */
#include "favorites_controller.h"

#include "storage/storage.h"
#include "lists/time_text.h"

#include <algorithm>
#include <optional>

FavoritesController::FavoritesController(XtreamApi *client, QObject *parent)
    : SavedListController(client, parent)
{
    setObjectName(QStringLiteral("favoritesController"));
}

qint64 FavoritesController::addedAt(const JsonObject &record)
{
    return toInt(record, "__ts").value_or(0);
}

QList<FavoritesController::Favorite> FavoritesController::newestFirst(QList<Favorite> favorites)
{
    // Stable, so records without a time, which count as 0, end up last in the order they were
    // read: by kind, then as stored.
    std::stable_sort(favorites.begin(), favorites.end(),
                     [](const Favorite &a, const Favorite &b) { return addedAt(a.record) > addedAt(b.record); });
    return favorites;
}

SavedRow FavoritesController::row(const Favorite &favorite)
{
    const JsonObject &record = favorite.record;
    // The optional is passed on as it is, so a missing time stays distinct from 0; an empty text
    // leaves the subtitle empty instead of a lone "eklendi".
    const QString ago = timeAgo(toInt(record, "__ts"));
    const char *image = favorite.kind == ContentKind::Series ? "cover" : "stream_icon";
    return SavedRow{contentKindName(favorite.kind),
                    str(record, "__fid"),
                    str(record, "name"),
                    str(record, image),
                    ago.isEmpty() ? QString() : ago + QStringLiteral(" eklendi"),
                    record};
}

QList<SavedRow> FavoritesController::readRows() const
{
    QList<Favorite> all;
    for (ContentKind kind : contentKinds)
        for (JsonObject &record : Storage::favorites(kind))
            all.append(Favorite{kind, std::move(record)});
    QList<SavedRow> rows;
    for (const Favorite &favorite : newestFirst(std::move(all)))
        rows.append(row(favorite));
    return rows;
}

QCoro::Task<> FavoritesController::removeRow(SavedRow row)
{
    // The row is a favourite, so the toggle takes it out.
    if (const std::optional<ContentKind> kind = parseContentKind(row.kind))
        co_await Storage::toggleFavorite(*kind, row.id, row.record);
}

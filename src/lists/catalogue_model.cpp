/*
 * Shows a catalogue as rows that are positions into an immutable index. An arrangement brings the
 * index and its full order; `refilter` narrows that order to the rows matching the folded query,
 * and `showRows` swaps them in and tells the view. Both a new arrangement and a new query end in
 * that path, while favourites and watch marks only refresh their own roles, as they don't affect
 * which rows are shown. Positions mean something only together with the index they were computed
 * from.
 */
#include "catalogue_model.h"

#include "core/release_later.h"
#include "lists/norm.h"

namespace {

constexpr size_t keptQueries = 16;

} // namespace

CatalogueModel::Arrangement CatalogueModel::arrange(std::vector<Entry> entries, SortMode mode)
{
    return reorder(std::make_shared<const CatalogueIndex>(std::move(entries)), mode);
}

CatalogueModel::Arrangement CatalogueModel::reorder(std::shared_ptr<const CatalogueIndex> index, SortMode mode)
{
    // Ordered on its own line because the return moves `index` away.
    std::vector<int> order = index ? index->order(mode) : std::vector<int>();
    return {std::move(index), mode, std::move(order)};
}

void CatalogueModel::setArrangement(Arrangement arrangement)
{
    releaseLater(std::exchange(index_, std::move(arrangement.index)));
    mode_ = arrangement.mode;
    order_ = std::make_shared<const std::vector<int>>(std::move(arrangement.order));
    // Kept hits are positions in the old index and follow the old order, so none may outlive
    // either.
    hits_.clear();
    refilter();
}

void CatalogueModel::setQuery(const QString &query)
{
    const QString folded = norm(query);
    // Compared after folding: a query that folds to the same text leaves the rows alone.
    if (folded == foldedQuery_)
        return;
    foldedQuery_ = folded;
    refilter();
}

void CatalogueModel::setFavoriteIds(QSet<QString> ids)
{
    if (ids == favorites_)
        return;
    favorites_ = std::move(ids);
    // With no rows there is no valid index to name in the signal.
    if (!rows_->empty())
        emit dataChanged(index(0), index(int(rows_->size()) - 1), {FavoriteRole});
}

void CatalogueModel::setWatchMarks(QHash<QString, WatchMark> marks)
{
    if (marks == marks_)
        return;
    marks_ = std::move(marks);
    if (!rows_->empty())
        emit dataChanged(index(0), index(int(rows_->size()) - 1), {ProgressRole, WatchedRole, WatchPlaceRole});
}

int CatalogueModel::sourceRow(int row) const
{
    return row >= 0 && row < int(rows_->size()) ? (*rows_)[size_t(row)] : -1;
}

void CatalogueModel::refilter()
{
    if (foldedQuery_.isEmpty() || !index_) {
        showRows(order_);
        return;
    }
    // A query holding an earlier one only ever drops hits: start from the hits of the
    // longest such query; the same query again takes its hits as they were.
    Rows from = order_;
    qsizetype startLength = 0;
    for (const auto &[query, hits] : hits_) {
        if (query.size() > startLength && foldedQuery_.contains(query)) {
            from = hits;
            startLength = query.size();
        }
    }
    // A contained query of equal length is the query itself. After "a", "ab" and "abc", going back
    // to "ab" ends here with its earlier hits, while a new "abcd" filters only those of "abc".
    if (startLength == foldedQuery_.size()) {
        showRows(std::move(from));
        return;
    }
    const CatalogueIndex &index = *index_;
    // The mask test is cheap and rejects most names lacking a character; the folded text is
    // searched only when the bits are all there and don't settle it.
    const quint64 needed = CatalogueIndex::maskOf(foldedQuery_);
    const bool maskDecides = CatalogueIndex::maskDecides(foldedQuery_);
    std::vector<int> hits;
    hits.reserve(from->size());
    for (const int source : *from)
        if ((index.charMask(source) & needed) == needed
            && (maskDecides || normContains(index.folded(source), foldedQuery_)))
            hits.push_back(source);
    hits.shrink_to_fit();
    Rows rows = std::make_shared<const std::vector<int>>(std::move(hits));
    // The oldest query makes room. Its rows stay alive if they are still shown, since `rows_`
    // shares them.
    if (hits_.size() == keptQueries)
        hits_.erase(hits_.begin());
    hits_.emplace_back(foldedQuery_, rows);
    showRows(std::move(rows));
}

void CatalogueModel::showRows(Rows rows)
{
    // Rows added or dropped at the end, every kept row's content changed: the view
    // updates the cards it has instead of making them all again.
    const int before = int(rows_->size());
    const int after = int(rows->size());
    // The row count must change between the begin and end calls. Going from 100 rows to 30 removes
    // 30–99, then reports 0–29 as changed; going from 30 to 100 inserts 30–99 and reports the same
    // 0–29.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        rows_ = std::move(rows);
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows({}, before, after - 1);
        rows_ = std::move(rows);
        endInsertRows();
    } else {
        rows_ = std::move(rows);
    }
    const int kept = std::min(before, after);
    if (kept > 0)
        emit dataChanged(index(0), index(kept - 1));
    emit rowsReplaced();
}

int CatalogueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_->size());
}

QVariant CatalogueModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, which `sourceRow` turns into -1 as well, so it yields an empty
    // value.
    const int source = sourceRow(index.row());
    if (source < 0)
        return {};
    const Entry &entry = index_->entries()[size_t(source)];
    switch (role) {
    case NameRole:
        return entry.name();
    case ImageRole:
        return entry.image();
    case RatingRole:
        return entry.rating ? QVariant(*entry.rating) : QVariant();
    case FavoriteRole:
        return favorites_.contains(entry.id());
    case IdRole:
        return entry.id();
    case ArchiveRole:
        return entry.archive;
    case NumberRole:
        return entry.number;
    // An id without a mark gets a default `WatchMark`: progress -1, not watched, no place.
    case ProgressRole:
        return marks_.value(entry.id()).progress;
    case WatchedRole:
        return marks_.value(entry.id()).watched;
    case WatchPlaceRole:
        return marks_.value(entry.id()).place;
    default:
        return {};
    }
}

QHash<int, QByteArray> CatalogueModel::roleNames() const
{
    // QML reserves `id`, hence "itemId" for the entry's id.
    return {{NameRole, "name"},       {ImageRole, "image"},          {RatingRole, "rating"}, {FavoriteRole, "favorite"},
            {IdRole, "itemId"},       {ArchiveRole, "archive"},      {NumberRole, "number"}, {ProgressRole, "progress"},
            {WatchedRole, "watched"}, {WatchPlaceRole, "watchPlace"}};
}

/*
 * Serves a filtered, sorted list of entries to a view without copying them: rows_ holds indexes
 * into entries_. A new entry list, query or sort mode ends in refilter(), which rebuilds rows_
 * inside a model reset. Names are folded once, when the entries are set, and searches run on that
 * folded text. The cached order and the hits of earlier queries depend on the entries and the sort
 * mode, so both are dropped when either changes.
 */
#include "catalogue_model.h"

#include "views/norm.h"

namespace {

constexpr size_t keptQueries = 16;

// Maps a character to one of 64 bits: a to z take 0 to 25, digits 26 to 35, and the rest share 36
// to 63. A space (32) gives 36 + 32 % 28 = 40.
quint64 charBit(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return quint64(1) << (c - u'a');
    if (c >= u'0' && c <= u'9')
        return quint64(1) << (26 + (c - u'0'));
    return quint64(1) << (36 + c % 28);
}

quint64 charMask(QStringView folded)
{
    quint64 mask = 0;
    for (const QChar c : folded)
        mask |= charBit(c.unicode());
    return mask;
}

} // namespace

// The folded names lie end to end in one string, with one more offset than there are entries, so
// each name ends where the next begins. Folded names "ab" and "cde" give the offsets 0, 2, 5.
void CatalogueModel::setEntries(std::vector<Entry> entries)
{
    entries_ = std::move(entries);
    foldedNames_.clear();
    foldedStart_.clear();
    foldedStart_.reserve(entries_.size() + 1);
    charMasks_.clear();
    charMasks_.reserve(entries_.size());
    qsizetype total = 0;
    for (const Entry &entry : entries_)
        total += entry.name.size();
    foldedNames_.reserve(total);
    for (const Entry &entry : entries_) {
        foldedStart_.push_back(foldedNames_.size());
        const QString folded = norm(entry.name);
        charMasks_.push_back(charMask(folded));
        foldedNames_.append(folded);
    }
    foldedStart_.push_back(foldedNames_.size());
    orderValid_ = false;
    forgetHits();
    refilter();
}

void CatalogueModel::setQuery(const QString &query)
{
    const QString folded = norm(query);
    if (folded == foldedQuery_)
        return;
    foldedQuery_ = folded;
    refilter();
}

void CatalogueModel::setSortMode(SortMode mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    orderValid_ = false;
    forgetHits();
    refilter();
}

void CatalogueModel::setFavoriteIds(QSet<QString> ids)
{
    if (ids == favorites_)
        return;
    favorites_ = std::move(ids);
    // An empty list has no first or last row to report. The favourites affect neither filter nor
    // order, so no refilter is needed.
    if (!rows_.empty())
        emit dataChanged(index(0), index(int(rows_.size()) - 1), {FavoriteRole});
}

int CatalogueModel::sourceRow(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)] : -1;
}

QStringView CatalogueModel::folded(int source) const
{
    const qsizetype start = foldedStart_[size_t(source)];
    return QStringView(foldedNames_).mid(start, foldedStart_[size_t(source) + 1] - start);
}

const std::vector<int> &CatalogueModel::ordered() const
{
    if (!orderValid_) {
        const auto order = sortOrder(
            mode_, qsizetype(entries_.size()), [this](qsizetype i) { return folded(int(i)); },
            [this](qsizetype i) { return entries_[size_t(i)].added; });
        order_.assign(order.begin(), order.end());
        orderValid_ = true;
    }
    return order_;
}

void CatalogueModel::forgetHits()
{
    hits_.clear();
}

void CatalogueModel::refilter()
{
    std::vector<int> rows;
    if (foldedQuery_.isEmpty()) {
        rows = ordered();
    } else {
        // A query holding an earlier one only ever drops hits: start from the hits of the
        // longest such query; the same query again takes its hits as they were.
        const std::vector<int> *from = &ordered();
        qsizetype startLength = 0;
        // With hits kept for "a" and "ar", the query "ars" searches only those of "ar".
        for (const auto &[query, hits] : hits_) {
            if (query.size() > startLength && foldedQuery_.contains(query)) {
                from = &hits;
                startLength = query.size();
            }
        }
        if (startLength == foldedQuery_.size()) {
            rows = *from;
        } else {
            const quint64 needed = charMask(foldedQuery_);
            rows.reserve(from->size());
            // The mask test is a cheap first pass: a name lacking one of the needed bits cannot
            // contain the query. Shared bits can let a wrong name through, which normContains()
            // then rejects. Hits keep the order of the list they came from.
            for (const int source : *from)
                if ((charMasks_[size_t(source)] & needed) == needed && normContains(folded(source), foldedQuery_))
                    rows.push_back(source);
            // Drops the oldest query. This must follow the loop, because from may point into
            // hits_.
            if (hits_.size() == keptQueries)
                hits_.erase(hits_.begin());
            hits_.emplace_back(foldedQuery_, rows);
        }
    }
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int CatalogueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant CatalogueModel::data(const QModelIndex &index, int role) const
{
    const int source = sourceRow(index.row());
    if (source < 0)
        return {};
    const Entry &entry = entries_[size_t(source)];
    switch (role) {
    case NameRole:
        return entry.name;
    case ImageRole:
        return entry.image;
    case RatingRole:
        return entry.rating ? QVariant(*entry.rating) : QVariant();
    case FavoriteRole:
        return favorites_.contains(entry.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> CatalogueModel::roleNames() const
{
    return {{NameRole, "name"}, {ImageRole, "image"}, {RatingRole, "rating"}, {FavoriteRole, "favorite"}};
}

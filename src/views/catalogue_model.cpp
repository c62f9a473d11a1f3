#include "catalogue_model.h"

#include "views/norm.h"

void CatalogueModel::setEntries(std::vector<Entry> entries)
{
    entries_ = std::move(entries);
    foldedNames_.clear();
    foldedStart_.clear();
    foldedStart_.reserve(entries_.size() + 1);
    qsizetype total = 0;
    for (const Entry &entry : entries_)
        total += entry.name.size();
    foldedNames_.reserve(total);
    for (const Entry &entry : entries_) {
        foldedStart_.push_back(foldedNames_.size());
        foldedNames_.append(norm(entry.name));
    }
    foldedStart_.push_back(foldedNames_.size());
    orderValid_ = false;
    refilter(false);
}

void CatalogueModel::setQuery(const QString &query)
{
    const QString folded = norm(query);
    if (folded == foldedQuery_)
        return;
    // A longer query only ever drops hits: search the current ones, not everything.
    const bool narrowing = !foldedQuery_.isEmpty() && folded.contains(foldedQuery_);
    foldedQuery_ = folded;
    refilter(narrowing);
}

void CatalogueModel::setSortMode(SortMode mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    orderValid_ = false;
    refilter(false);
}

void CatalogueModel::setFavoriteIds(QSet<QString> ids)
{
    if (ids == favorites_)
        return;
    favorites_ = std::move(ids);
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

void CatalogueModel::refilter(bool narrowing)
{
    std::vector<int> rows;
    if (foldedQuery_.isEmpty()) {
        rows = ordered();
    } else {
        const std::vector<int> &from = narrowing ? rows_ : ordered();
        rows.reserve(from.size());
        for (const int source : from)
            if (normContains(folded(source), foldedQuery_))
                rows.push_back(source);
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

#pragma once
// The grid of a catalogue screen (channels, movies, series): the loaded entries, the ones
// whose folded name holds the folded query, in the chosen order, with favourite badges.
// Built for 250,000 entries: names are folded once per load into one buffer with a mask of
// the characters each holds, a search starts from the hits of the longest earlier query it
// contains (deleting a letter finds its hits kept), and rows are an index vector.

#include "views/sort_items.h"

#include <QAbstractListModel>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class CatalogueModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { NameRole = Qt::UserRole + 1, ImageRole, RatingRole, FavoriteRole };

    struct Entry
    {
        QString id;
        QString name;
        QString image;
        std::optional<double> rating; // none: no badge
        qint64 added = 0;             // the date the "newest" order uses
    };

    using QAbstractListModel::QAbstractListModel;

    // Replaces the entries; query, order and favourites stay.
    void setEntries(std::vector<Entry> entries);
    void clear() { setEntries({}); }
    void setQuery(const QString &query);
    void setSortMode(SortMode mode);
    // The ids that show the favourite badge.
    void setFavoriteIds(QSet<QString> ids);

    SortMode sortMode() const { return mode_; }
    qsizetype entryCount() const { return qsizetype(entries_.size()); }
    // The position in the loaded entries of a shown row, -1 outside.
    int sourceRow(int row) const;
    // The loaded positions of every shown row, in their order.
    const std::vector<int> &shownRows() const { return rows_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QStringView folded(int source) const;
    const std::vector<int> &ordered() const;
    void refilter();
    void forgetHits();

    std::vector<Entry> entries_;
    // Every folded name back to back; name i spans [foldedStart_[i], foldedStart_[i + 1]).
    QString foldedNames_;
    std::vector<qsizetype> foldedStart_;
    // Which characters each folded name holds (one bit per letter, digit or class of other
    // characters): a name without every character of the query is skipped unread.
    std::vector<quint64> charMasks_;
    // The hits of the queries typed since the list or the order last changed, latest last.
    std::vector<std::pair<QString, std::vector<int>>> hits_;
    // All entries in the current order, computed when the order or the entries change.
    mutable std::vector<int> order_;
    mutable bool orderValid_ = false;
    std::vector<int> rows_;
    QString foldedQuery_;
    SortMode mode_ = SortMode::original;
    QSet<QString> favorites_;
};

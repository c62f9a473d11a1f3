#pragma once
// The grid of a catalogue screen (channels, movies, series): the loaded entries, the ones
// whose folded name holds the folded query, in the chosen order, with favourite badges.
// Built for 250,000 entries: folding and ordering happen in `arrange`/`reorder`, which a
// worker thread runs; the model only shows the outcome. A search starts from the hits of
// the longest earlier query it contains (deleting a letter finds its hits kept), rows are
// an index vector, and a new set of rows changes the rows in place instead of resetting
// the model, so the grid keeps its cards.

#include "lists/catalogue_index.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class CatalogueModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        ImageRole,
        RatingRole,
        FavoriteRole,
        IdRole,
        ArchiveRole,
        NumberRole,
        ProgressRole,
        WatchedRole,
        WatchPlaceRole
    };
    using Entry = CatalogueEntry;

    // How far the viewer got, by entry id: "progress" is 0..1 for a movie with a resume
    // position and -1 without one, "watched" its finished mark, "watchPlace" where a
    // series goes on ("2. Sezon 5. Bölüm", "" when not started).
    struct WatchMark
    {
        double progress = -1;
        bool watched = false;
        QString place;
        bool operator==(const WatchMark &) const = default;
    };

    // Entries ready to show: folded, and every position in one order.
    struct Arrangement
    {
        std::shared_ptr<const CatalogueIndex> index;
        SortMode mode = SortMode::original;
        std::vector<int> order;
    };

    // Thread-safe and slow at 250,000 entries: for a worker thread.
    static Arrangement arrange(std::vector<Entry> entries, SortMode mode);
    static Arrangement reorder(std::shared_ptr<const CatalogueIndex> index, SortMode mode);

    using QAbstractListModel::QAbstractListModel;

    // Shows an arrangement; the query and the favourites stay.
    void setArrangement(Arrangement arrangement);
    void clear() { setArrangement({}); }
    void setQuery(const QString &query);
    // The ids that show the favourite badge.
    void setFavoriteIds(QSet<QString> ids);
    void setWatchMarks(QHash<QString, WatchMark> marks);

    const std::shared_ptr<const CatalogueIndex> &catalogue() const { return index_; }
    SortMode sortMode() const { return mode_; }
    qsizetype entryCount() const { return index_ ? index_->size() : 0; }
    // The position in the loaded entries of a shown row, -1 outside.
    int sourceRow(int row) const;
    // The loaded positions of every shown row, in their order.
    const std::vector<int> &shownRows() const { return *rows_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    // Other rows are shown: a new arrangement or query (not a favourite badge).
    void rowsReplaced();

private:
    void refilter();
    // Rows are shared between the order, the kept hits and what is shown: never copied.
    using Rows = std::shared_ptr<const std::vector<int>>;
    void showRows(Rows rows);

    std::shared_ptr<const CatalogueIndex> index_;
    SortMode mode_ = SortMode::original;
    // Every entry in the current order.
    Rows order_ = std::make_shared<const std::vector<int>>();
    // The hits of the queries typed since the arrangement last changed, latest last.
    std::vector<std::pair<QString, Rows>> hits_;
    Rows rows_ = order_;
    QString foldedQuery_;
    QSet<QString> favorites_;
    QHash<QString, WatchMark> marks_;
};

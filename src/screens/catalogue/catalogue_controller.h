#pragma once
// What the channel and movie grids share: the chosen category, loading it (or the saved
// favourites for the "Favoriler" entry), the search and order, the favourite badges and
// the return from what a tile opened. Each screen says how it fetches, what a tile shows
// and what activating one does.

#include "api/models.h"
#include "screens/parental_filter.h"
#include "ui/load_state.h"
#include "ui/screen_controller.h"
#include "lists/catalogue_model.h"

#include <QCoro/QCoroQmlTask>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

class XtreamApi;
Q_MOC_INCLUDE("api/xtream_api.h")

class CatalogueController : public ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the catalogue screens' controllers")
    Q_PROPERTY(XtreamApi *client READ client CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)

    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int sortMode READ sortMode WRITE setSortMode NOTIFY sortModeChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(CatalogueModel *model READ model CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    CatalogueController(XtreamApi *client, Category category, QObject *parent = nullptr);
    ~CatalogueController() override;

    XtreamApi *client() const;
    const Category &category() const { return category_; }
    QString title() const { return category_.name; }
    bool showsFavorites() const { return category_.id == Category::favoritesId; }

    const QString &query() const { return query_; }
    void setQuery(const QString &query);
    int sortMode() const { return int(sortMode_); }
    void setSortMode(int mode);
    bool loading() const { return state_.loading(); }
    bool loaded() const { return state_.loaded(); }
    const QString &error() const { return state_.error(); }
    CatalogueModel *model() { return &model_; }
    int count() const { return model_.rowCount(); }
    virtual QString emptyText() const = 0;

    // "Tekrar dene". Once the screen has closed, late answers are dropped.
    Q_INVOKABLE QCoro::QmlTask reload();
    // A tile was clicked or activated; completes when what it opened has closed.
    Q_INVOKABLE QCoro::QmlTask activate(int row);

signals:
    void queryChanged();
    void sortModeChanged();
    void stateChanged();
    void countChanged();
    // The grid shows other rows (a new list, search or order), not only new badges.
    void rowsReplaced();
    // Once what a card opened has closed, the card to come back to: the one last watched
    // or opened.
    void focusRequested(int row);

protected:
    void onOpened(QQuickItem *view) override;

    // What the parental lock leaves out of this list: nothing unless it mixes categories.
    const ParentalFilter &parentalFilter() const { return parental_; }
    // The section the records belong to.
    virtual ContentKind kind() const = 0;
    // Fetches the category's records from the server into the pending list (throws
    // XtreamException); returns at once without touching the screen if it closed meanwhile.
    virtual QCoro::Task<> fetch() = 0;
    // The saved favourites into the pending list.
    virtual void readSavedFavorites() = 0;
    // Makes the pending list the screen's records; called only for the newest load.
    virtual void adoptPending() = 0;
    // Makes the tiles of the loaded records, in their order. It holds its own share of the
    // records, so a worker thread runs it: 250,000 tiles take longer than a frame.
    using EntryMaker = std::function<std::vector<CatalogueModel::Entry>()>;
    virtual EntryMaker entryMaker() const = 0;
    // What activating shown row `row` does; completes when that has closed, with the shown
    // row to come back to.
    virtual QCoro::Task<int> openRow(int row) = 0;

private:
    QCoro::Task<> load_();
    // Shows the made entries (or, without a maker, the loaded ones again) in the chosen
    // order; making, folding and sorting run on a worker thread. False when something newer replaced it.
    QCoro::Task<bool> arrange_(EntryMaker makeEntries);
    QCoro::Task<> activate_(int row);
    void readFavoriteIds();

    const QPointer<XtreamApi> client_;
    const Category category_;
    ParentalFilter parental_;
    QString query_;
    LoadState state_;
    int arrangeRound_ = 0;
    SortMode sortMode_ = SortMode::original; // chosen; the model follows when sorted
    CatalogueModel model_;
};

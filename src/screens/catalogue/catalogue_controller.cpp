/*
 * Loads the records of one category, or the saved favourites, turns them into sorted tiles on a
 * worker thread and puts them into the model that the grid shows. Opening the screen, a retry and
 * the return from a tile of the favourites list run load_, which fills the pending list, adopts it
 * and hands over to arrange_. Both are coroutines: after a wait they go on only if the screen is
 * still shown and their round number is still the newest. A new load also raises the arranging
 * round, which retires an order still being computed for the old records.
 */
#include "catalogue_controller.h"

#include "api/xtream_api.h"
#include "api/xtream_exception.h"
#include "storage/storage.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

CatalogueController::CatalogueController(XtreamApi *client, Category category, QObject *parent)
    : ScreenController(parent)
    , client_(client)
    , category_(std::move(category))
{
    // count() reads the model's row count directly, so its change signal is passed on from the
    // model's row insertions and removals.
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &CatalogueController::countChanged);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, &CatalogueController::countChanged);
    connect(&model_, &CatalogueModel::rowsReplaced, this, &CatalogueController::rowsReplaced);
}

CatalogueController::~CatalogueController() = default;

XtreamApi *CatalogueController::client() const
{
    return client_;
}

void CatalogueController::setQuery(const QString &query)
{
    if (query == query_)
        return;
    query_ = query;
    model_.setQuery(query);
    emit queryChanged();
}

void CatalogueController::setSortMode(int mode)
{
    // A mode is a position in allSortModes, so anything outside 0 to size - 1 is ignored, as is
    // the mode already chosen.
    if (mode < 0 || mode >= int(allSortModes.size()) || mode == sortMode())
        return;
    sortMode_ = allSortModes[size_t(mode)];
    emit sortModeChanged();
    // While a list loads, its arrangement takes the new order when it is ready.
    if (state_.loaded())
        arrange_(nullptr);
}

void CatalogueController::onOpened(QQuickItem *)
{
    load_();
}

QCoro::QmlTask CatalogueController::reload()
{
    return load_();
}

QCoro::QmlTask CatalogueController::activate(int row)
{
    return activate_(row);
}

QCoro::Task<> CatalogueController::load_()
{
    if (!isShown())
        co_return;
    // If a reload starts while the first fetch still waits, the first finds its round outdated
    // when it resumes and leaves the list, error and state to the second.
    const int round = state_.begin();
    ++arrangeRound_; // an order still being computed belongs to the old list
    model_.clear();
    emit stateChanged();
    const StillShown shown(this);
    std::exception_ptr failure;
    try {
        // A list of one category was opened past the lock; one that mixes them leaves
        // out what the lock guards.
        parental_ = ParentalFilter();
        if (category_.isAll() || category_.isRecent() || showsFavorites()) {
            const QList<ContentKind> kinds{kind()}; // g++ 12 fails on braced lists inside co_await
            ParentalFilter filter = co_await ParentalFilter::current(client_, kinds);
            if (!shown || !state_.isLatest(round))
                co_return;
            parental_ = std::move(filter);
        }
        if (showsFavorites())
            readSavedFavorites();
        else if (client_)
            co_await fetch();
        else
            throw XtreamException(QStringLiteral("Bilinmeyen hata"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!shown || !state_.isLatest(round))
        co_return;
    if (failure) {
        state_.fail(failureMessage(failure), QStringLiteral("Bilinmeyen hata"));
        emit stateChanged();
        co_return;
    }
    // The order matters: entryMaker() works on the loaded records, so the pending ones must be
    // adopted first, and the badges are set before the new tiles arrive.
    adoptPending();
    readFavoriteIds();
    const bool arranged = co_await arrange_(entryMaker());
    if (!arranged || !shown || !state_.isLatest(round))
        co_return;
    // Loading ends only here, once the tiles are in the model, not when the server has answered.
    state_.succeed();
    emit stateChanged();
}

QCoro::Task<bool> CatalogueController::arrange_(EntryMaker makeEntries)
{
    const int round = ++arrangeRound_;
    const StillShown shown(this);
    std::shared_ptr<const CatalogueIndex> index = model_.catalogue();
    SortMode mode = sortMode_;
    // Kept out of the co_await expressions (g++ 12 and temporaries there).
    QFuture<CatalogueModel::Arrangement> arranging;
    if (makeEntries)
        arranging = QtConcurrent::run([makeEntries, mode] { return CatalogueModel::arrange(makeEntries(), mode); });
    else
        arranging = QtConcurrent::run(&CatalogueModel::reorder, index, mode);
    // Usually one pass. If the user picks another mode while a load is being arranged, setSortMode
    // only stores it; the finished arrangement is shown, the modes differ, and a second pass
    // reorders the same index. On a loaded list setSortMode starts a new arrange_ instead, and the
    // older one leaves through the round test.
    for (;;) {
        CatalogueModel::Arrangement arrangement = co_await arranging;
        if (!shown || round != arrangeRound_)
            co_return false;
        index = arrangement.index;
        model_.setArrangement(std::move(arrangement));
        if (mode == sortMode_)
            co_return true;
        // Another order was chosen meanwhile.
        mode = sortMode_;
        arranging = QtConcurrent::run(&CatalogueModel::reorder, index, mode);
    }
}

QCoro::Task<> CatalogueController::activate_(int row)
{
    if (!isShown() || model_.sourceRow(row) < 0)
        co_return;
    const StillShown shown(this);
    const int back = co_await openRow(row);
    if (!shown)
        co_return;
    // The player and the detail page may have changed the favourites.
    if (showsFavorites())
        co_await load_();
    else
        readFavoriteIds();
    // A favourite may be gone after the reload: coming back to row 9 of a list that now has 9 rows
    // focuses row 8. A negative row asks for no focus.
    if (shown && back >= 0 && count() > 0)
        emit focusRequested(std::min(back, count() - 1));
}

void CatalogueController::readFavoriteIds()
{
    model_.setFavoriteIds(Storage::favoriteIds(kind()));
}

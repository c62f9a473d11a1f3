/*
 * Holds the rows of a saved list and runs opening and removing them. On opening, open_() waits for
 * the parental filter and only then fills the rows; redraw() takes them from the subclass's
 * readRows() and drops the hidden ones. activate_() and remove_() copy their row, wait, check that
 * the screen is still shown, redraw, and then request focus through rowAfterRedraw().
 */
#include "saved_list_controller.h"

#include "api/xtream_api.h"
#include "api/xtream_exception.h"
#include "screens/saved/saved_items.h"

#include <QVariantMap>

#include <algorithm>
#include <exception>

SavedListController::SavedListController(XtreamApi *client, QObject *parent)
    : ScreenController(parent)
    , client_(client)
{
}

SavedListController::~SavedListController() = default;

XtreamApi *SavedListController::client() const
{
    return client_;
}

QVariantList SavedListController::entries() const
{
    QVariantList entries;
    entries.reserve(rows_.size());
    for (const SavedRow &row : rows_)
        entries.append(QVariantMap{{QStringLiteral("title"), row.title},
                                   {QStringLiteral("image"), row.image},
                                   {QStringLiteral("subtitle"), row.subtitle},
                                   {QStringLiteral("kind"), row.kind}});
    return entries;
}

void SavedListController::onOpened(QQuickItem *)
{
    // The task is not awaited: a QCoro task starts at once and runs on by itself, so the screen
    // opens with an empty list until the filter arrives.
    open_();
}

QCoro::Task<> SavedListController::open_()
{
    const StillShown shown(this);
    // The saved rows mix every section.
    ParentalFilter filter = co_await ParentalFilter::current(client_, ParentalFilter::sections);
    if (!shown)
        co_return;
    parental_ = std::move(filter);
    redraw();
}

void SavedListController::redraw()
{
    rows_.clear();
    // Until the filter is known the list stays empty, so an early redraw cannot reveal a hidden
    // row.
    if (parental_) {
        rows_ = readRows();
        rows_.removeIf([this](const SavedRow &row) { return parental_->hidesSaved(row.kind, row.record); });
    }
    emit entriesChanged();
}

QCoro::QmlTask SavedListController::activate(int row)
{
    return activate_(row);
}

QCoro::QmlTask SavedListController::remove(int row)
{
    return remove_(row);
}

int SavedListController::rowAfterRedraw(const SavedRow &wanted, int was) const
{
    // Kind and id are compared together, since an id is unique only within its kind. A history
    // entry opened at row 5 and moved to the top gives 0; a removed last row, 4 of 5, gives min(4,
    // 3) = 3.
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].kind == wanted.kind && rows_[i].id == wanted.id)
            return i;
    return rows_.isEmpty() ? -1 : std::min(was, int(rows_.size()) - 1);
}

QCoro::Task<> SavedListController::activate_(int row)
{
    if (!isShown() || opening_ || row < 0 || row >= rows_.size())
        co_return;
    // A copy, because a redraw during the wait would clear the list it comes from.
    const SavedRow opened = rows_[row];
    const StillShown shown(this);
    opening_ = true;
    QString failure;
    try {
        co_await openSavedItem(this, client_, opened.kind, opened.record);
    } catch (...) {
        // The text is taken inside the handler, where the exception is current, and shown only
        // once the screen is known to be there.
        failure = failureMessage(std::current_exception());
    }
    if (!shown)
        co_return;
    opening_ = false;
    if (!failure.isEmpty() && prompts())
        prompts()->error(failure);
    // The player may have changed the favourites, and playing moves an entry to the
    // top of the history.
    redraw();
    emit focusRequested(rowAfterRedraw(opened, row));
}

QCoro::Task<> SavedListController::remove_(int row)
{
    if (!isShown() || row < 0 || row >= rows_.size())
        co_return;
    const SavedRow removed = rows_[row];
    const StillShown shown(this);
    bool failed = false;
    try {
        co_await removeRow(removed);
    } catch (...) {
        failed = true;
    }
    if (!shown)
        co_return;
    if (failed && prompts())
        prompts()->error(removeFailedText());
    // After a failed removal the row is still in the store, so it is found again and keeps the
    // focus.
    redraw();
    emit focusRequested(rowAfterRedraw(removed, row));
}

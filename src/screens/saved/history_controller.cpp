/*
 * Supplies the history rows to the base class and empties the whole history on request. readRows()
 * keeps the store's order, and removeRow() deletes by kind and id. clearAll_() asks, clears and
 * redraws, checking after each wait that the screen is still shown.
 */
#include "history_controller.h"

#include "screens/history_kinds.h"
#include "storage/storage.h"
#include "lists/time_text.h"

HistoryController::HistoryController(XtreamApi *client, QObject *parent)
    : SavedListController(client, parent)
{
    setObjectName(QStringLiteral("historyController"));
}

SavedRow HistoryController::row(const JsonObject &entry)
{
    SavedRow row{str(entry, "kind"), str(entry, "id"),   str(entry, "title"),
                 str(entry, "image"), timeAgo(toInt(entry, "ts")), {}};
    // Without a "raw" object the row still shows its title and image, but its record stays empty.
    if (const JsonValue *raw = json::member(entry, "raw"); raw && raw->is_object())
        row.record = raw->get_object();
    // An episode's record does not name it; the entry does.
    if (row.kind == QLatin1String(HistoryKind::episode))
        row.record["title"] = json::utf8(row.title);
    return row;
}

QList<SavedRow> HistoryController::readRows() const
{
    QList<SavedRow> rows;
    for (const JsonObject &entry : Storage::history())
        rows.append(row(entry));
    return rows;
}

QCoro::Task<> HistoryController::removeRow(SavedRow row)
{
    co_await Storage::removeHistory(row.kind, row.id);
}

QCoro::QmlTask HistoryController::clearAll()
{
    return clearAll_();
}

QCoro::Task<> HistoryController::clearAll_()
{
    // An empty list asks nothing, as there is nothing to clear.
    if (!isShown() || !prompts() || rows().isEmpty())
        co_return;
    const StillShown shown(this);
    const bool yes = co_await prompts()->confirm(QStringLiteral("Geçmişi Temizle"),
                                                 QStringLiteral("Tüm son izlenenler silinsin mi?"),
                                                 QStringLiteral("Temizle"), true);
    if (!yes || !shown)
        co_return;
    bool failed = false;
    try {
        co_await Storage::clearHistory();
    } catch (...) {
        // Only noted here: prompts() may be used only after the check that the screen is still
        // shown.
        failed = true;
    }
    if (!shown)
        co_return;
    if (failed && prompts())
        prompts()->error(QStringLiteral("Geçmiş temizlenemedi."));
    // Done after a failure too, so the rows match what the store really holds.
    redraw();
}

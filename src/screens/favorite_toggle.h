#pragma once
// Marking or unmarking a favourite from a detail page: a failed write is told to the user
// instead of passing unnoticed.

#include "core/json.h"
#include "storage/preference_store.h"
#include "storage/storage.h"
#include "ui/prompts.h"
#include "ui/screen_controller.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

// What the user reads when a favourite could not be kept, with the reason when one is known.
inline QString favoriteFailureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const StoreError &error) {
        if (!error.reason().isEmpty())
            return QStringLiteral("Favoriler kaydedilemedi: %1.").arg(error.reason());
    } catch (...) {
    }
    return QStringLiteral("Favoriler kaydedilemedi.");
}

// The new state (true: now a favourite), or nothing when the write failed or `screen`
// closed meanwhile.
inline QCoro::Task<std::optional<bool>> toggleFavoriteFor(ScreenController *screen, ContentKind kind, QString id,
                                                          JsonObject record)
{
    const ScreenController::StillShown shown(screen);
    std::optional<bool> on;
    try {
        on = co_await Storage::toggleFavorite(kind, std::move(id), std::move(record));
    } catch (...) {
        if (shown && screen->prompts())
            screen->prompts()->error(favoriteFailureText(std::current_exception()));
    }
    if (!shown)
        co_return std::nullopt;
    co_return on;
}

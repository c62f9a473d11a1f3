#pragma once
// Marking or unmarking a favourite from a detail page: a failed write is told to the user
// instead of passing unnoticed.

#include "core/json.h"
#include "storage/storage.h"
#include "ui/prompts.h"
#include "ui/screen_controller.h"

#include <QCoro/QCoroTask>

#include <optional>

// The new state (true: now a favourite), or nothing when the write failed or `screen`
// closed meanwhile.
inline QCoro::Task<std::optional<bool>> toggleFavoriteFor(ScreenController *screen, QString kind, QString id,
                                                          JsonObject record)
{
    const ScreenController::StillShown shown(screen);
    std::optional<bool> on;
    try {
        on = co_await Storage::toggleFavorite(std::move(kind), std::move(id), std::move(record));
    } catch (...) {
        if (shown && screen->prompts())
            screen->prompts()->error(QStringLiteral("Favoriler kaydedilemedi."));
    }
    if (!shown)
        co_return std::nullopt;
    co_return on;
}

#pragma once
// Marking or unmarking a favourite from a detail page or the player: a failed write is
// told to the user instead of passing unnoticed.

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
inline QCoro::Task<std::optional<bool>> toggleFavoriteFor(ScreenController *screen, QString kind, QString id,
                                                          JsonObject record)
{
    const ScreenController::StillShown shown(screen);
    std::optional<bool> on;
    try {
        on = co_await Storage::toggleFavorite(std::move(kind), std::move(id), std::move(record));
    } catch (...) {
        if (shown && screen->prompts())
            screen->prompts()->error(favoriteFailureText(std::current_exception()));
    }
    if (!shown)
        co_return std::nullopt;
    co_return on;
}

// Whether one item is a favourite, as a page shows it: read from the store when first
// needed, forgotten when something else (the player's own heart) may have changed it.
class FavoriteFlag
{
public:
    void setItem(QString kind, QString id)
    {
        kind_ = std::move(kind);
        id_ = std::move(id);
        on_.reset();
    }
    bool isOn() const
    {
        if (!on_)
            on_ = !kind_.isEmpty() && Storage::isFavorite(kind_, id_);
        return *on_;
    }
    void forget() { on_.reset(); }
    // The new state, or nothing when the write failed or `screen` closed meanwhile.
    QCoro::Task<std::optional<bool>> toggle(ScreenController *screen, JsonObject record)
    {
        const std::optional<bool> on = co_await toggleFavoriteFor(screen, kind_, id_, std::move(record));
        if (on)
            on_ = on;
        co_return on;
    }

private:
    QString kind_;
    QString id_;
    mutable std::optional<bool> on_;
};

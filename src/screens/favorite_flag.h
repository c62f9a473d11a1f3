#pragma once
// Whether one item is a favourite, as a detail page or the player shows it, and marking or
// unmarking it: a failed write comes back with the text the user reads instead of passing
// unnoticed.

#include "api/content_kind.h"
#include "core/json.h"
#include "storage/preference_store.h"
#include "storage/storage.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <optional>

class FavoriteFlag
{
public:
    // An item of a section; one of none (a past programme) cannot be a favourite.
    void setItem(std::optional<ContentKind> kind, QString id)
    {
        kind_ = kind;
        id_ = std::move(id);
        on_.reset();
    }
    bool canBeFavorite() const { return kind_.has_value(); }
    // Read from the store when first needed.
    bool isOn() const
    {
        if (!on_)
            on_ = canBeFavorite() && Storage::isFavorite(*kind_, id_);
        return *on_;
    }
    // Something else (the player's own heart) may have changed it.
    void forget() { on_.reset(); }

    struct Outcome
    {
        std::optional<bool> on; // the new state; none when the write failed
        QString failure;        // what the user reads then
    };
    QCoro::Task<Outcome> toggle(JsonObject record)
    {
        Outcome outcome;
        if (!canBeFavorite())
            co_return outcome;
        try {
            outcome.on = co_await Storage::toggleFavorite(*kind_, id_, std::move(record));
            on_ = outcome.on;
        } catch (...) {
            on_.reset();
            outcome.failure = failureText(std::current_exception());
        }
        co_return outcome;
    }

private:
    // With the reason when one is known.
    static QString failureText(const std::exception_ptr &failure)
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

    std::optional<ContentKind> kind_;
    QString id_;
    mutable std::optional<bool> on_;
};

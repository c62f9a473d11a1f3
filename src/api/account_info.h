#pragma once
// The account status that a sign-in returns, read leniently from "user_info".

#include "core/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct AccountInfo
{
    QString username;
    QString status; // case as received
    std::optional<QDateTime> expDate; // local time
    qint64 maxConnections = 0;
    qint64 activeCons = 0;
    bool isTrial = false;

    static AccountInfo fromJson(const JsonObject &userInfo);
    // Why an expired account cannot sign in, with its end date when the server gave one:
    // "Aboneliğinizin süresi dolmuş. Bitiş tarihi: 14 Ocak 2026."
    QString expiredText() const;
    // Unix seconds as a local date-time; none unless greater than 0.
    static std::optional<QDateTime> unix_(const JsonValue *value);
};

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
    // Unix seconds as a local date-time; none unless greater than 0.
    static std::optional<QDateTime> unix_(const JsonValue *value);
};

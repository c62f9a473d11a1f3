/*
 * Reads the account status out of the JSON object a sign-in returns and words the notice shown
 * once the account has expired, with the date only if unix_ found a usable one.
 */
#include "account_info.h"

#include "core/turkish_calendar.h"

AccountInfo AccountInfo::fromJson(const JsonObject &userInfo)
{
    AccountInfo info;
    info.username = str(userInfo, "username");
    info.status = str(userInfo, "status");
    info.expDate = unix_(json::member(userInfo, "exp_date"));
    // Whatever toInt cannot read becomes 0, so later code cannot tell it from a 0 the server
    // really sent.
    info.maxConnections = toInt(userInfo, "max_connections").value_or(0);
    info.activeCons = toInt(userInfo, "active_cons").value_or(0);
    // Any text but "1" leaves the account a normal one.
    info.isTrial = str(userInfo, "is_trial") == QLatin1String("1");
    return info;
}

QString AccountInfo::expiredText() const
{
    const QString text = QStringLiteral("Aboneliğinizin süresi dolmuş.");
    if (!expDate)
        return text;
    return text + QStringLiteral(" Bitiş tarihi: ") + longDate(expDate->toLocalTime().date()) + QLatin1Char('.');
}

std::optional<QDateTime> AccountInfo::unix_(const JsonValue *value)
{
    const auto seconds = toInt(value);
    if (!seconds || *seconds <= 0)
        return std::nullopt;
    // Beyond the dates Qt can hold (about 292 million years) there is no date to show.
    QDateTime date = QDateTime::fromSecsSinceEpoch(*seconds, Qt::LocalTime);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

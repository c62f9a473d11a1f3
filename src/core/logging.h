#pragma once
// The program's log categories, one per layer ("zarvio.<layer>"), and the one way an
// address or a text that may hold one gets into a log line. Each category writes
// warnings by default; QT_LOGGING_RULES (e.g. "zarvio.*=true") turns on the rest.
//
// A log line never carries a password, a PIN or an address with user name and password.

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

Q_DECLARE_LOGGING_CATEGORY(lcApi)
Q_DECLARE_LOGGING_CATEGORY(lcStorage)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcGuide)

namespace logsafe {

// What stands where a secret was.
inline constexpr QLatin1StringView mask{"***"};

// The text with the credentials of every address in it masked: the user info before
// "@", the values of the "username" and "password" query items, and the two path
// segments after /live/, /movie/, /series/ and /timeshift/ (Xtream Codes stream
// addresses). Each of `secrets` (user name, password) is masked too wherever it appears,
// as written or percent-encoded; those shorter than three characters are left, as they
// would mask half the line.
QString redacted(const QString &text, const QStringList &secrets = {});

// The user name and password an address carries in any of those places, as written in
// it and decoded, for masking them where they show up outside an address.
QStringList secretsIn(const QString &address);

} // namespace logsafe

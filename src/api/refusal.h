#pragma once
// What a server that refuses a request says about why, made fit to show: the same words
// for the sign-in, the lists and the streams, with nothing of the address or the
// credentials in them.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace refusal {

// Longest reason shown; a server's longer text is cut there.
inline constexpr qsizetype maxReason = 200;

// The reason a refusing answer's body gives: the "message" text of a JSON object (else its
// "error" text), or a short plain text of a few lines. Empty when the body gives none: no
// body, an HTML page, a long text, JSON without either text. Control characters are
// dropped, white space folded, the length bounded, and each of `secrets` masked.
QString reasonIn(const QByteArray &body, const QStringList &secrets = {});

// "Sunucu erişimi reddetti: <reason>".
QString refusedText(const QString &reason);

// Asks a stream address once for its first bytes, bounded in time and size. The message
// for a server that refuses it (an HTTP status of 400 or more), with its reason when it
// gives one; none when the stream answers or the server cannot be reached.
QCoro::Task<std::optional<QString>> streamRefusal(QString address);

} // namespace refusal

#pragma once
// The two percent-encodings the server sees: form encoding for the query of API requests
// (space as "+"), and URI-component encoding for the path of stream addresses (space as "%20").
// Both leave letters, digits and "-._~" as they are and write every other UTF-8 byte as %XX
// with capital hex digits, as QUrl::toPercentEncoding does; only the departures from it are
// spelled out below, so the bytes stay those the client has always sent.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace urlencoding {

// "*" and the other marks are encoded; a space is kept only to become "+".
inline QByteArray formComponent(const QString &text)
{
    return QUrl::toPercentEncoding(text, " ").replace(' ', '+');
}

// "!*'()" stay as they are, as encodeURIComponent leaves them in the addresses providers
// are used to; every other mark is encoded.
inline QByteArray uriComponent(const QString &text)
{
    return QUrl::toPercentEncoding(text, "!*'()");
}

} // namespace urlencoding

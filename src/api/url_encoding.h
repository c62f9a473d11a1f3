#pragma once
// The two percent-encodings the server sees: form encoding for the query of API requests
// (space as "+"), and URI-component encoding for the path of stream addresses (space as "%20").

#include <QByteArray>
#include <QString>

namespace urlencoding {

QByteArray formComponent(const QString &text);
QByteArray uriComponent(const QString &text);

} // namespace urlencoding

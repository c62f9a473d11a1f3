/*
 * Turns the address a user types or pastes into one canonical server form and keeps it with the
 * account's link, user name and password. Text without a scheme is read as http, and
 * withHttpScheme and parseWithAuthority prepare each address before its parts are examined. The
 * constructor normalises the server itself, so withServer and fromPlaylistLink yield objects that
 * keep this rule without extra work. looksLikeShortLink and fromPlaylistLink judge the text alone
 * and send no request.
 */
#include "credentials.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {

QString withHttpScheme(const QString &trimmed)
{
    if (trimmed.startsWith(QLatin1String("http://")) || trimmed.startsWith(QLatin1String("https://")))
        return trimmed;
    return QLatin1String("http://") + trimmed;
}

// Parses without failing: an address that does not parse or names no host gives none.
std::optional<QUrl> parseWithAuthority(const QString &address)
{
    QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

Credentials::Credentials(const QString &server, const QString &link, const QString &username,
                         const QString &password)
    : server_(normalizeServer(server))
    , link_(link.trimmed())
    , username_(username)
    , password_(password)
{
}

Credentials Credentials::withServer(const QString &server) const
{
    return Credentials(server, link_, username_, password_);
}

QString Credentials::normalizeServer(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return trimmed;
    QString result = withHttpScheme(trimmed);
    if (auto url = parseWithAuthority(result)) {
        const int defaultPort = url->scheme() == QLatin1String("https") ? 443 : 80;
        if (url->port() == defaultPort)
            url->setPort(-1);
        result = url->scheme() + QLatin1String("://") + url->authority(QUrl::FullyEncoded);
    }
    // Matters for text that did not parse, which is kept as typed apart from its scheme and end
    // slashes.
    while (result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

bool Credentials::looksLikeShortLink(const QString &text)
{
    const auto url = parseWithAuthority(withHttpScheme(text.trimmed()));
    if (!url)
        return false;
    static const QRegularExpression outerSlashes(QStringLiteral("^/+|/+$"));
    const QString path = url->path().replace(outerSlashes, QString()).toLower();
    if (path.isEmpty())
        return false;
    return !(path.endsWith(QLatin1String(".php")) || path.endsWith(QLatin1String(".m3u"))
             || path.endsWith(QLatin1String(".m3u8")));
}

std::optional<Credentials> Credentials::fromPlaylistLink(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype schemeEnd = trimmed.indexOf(QLatin1String("://"));
    const QString scheme = trimmed.left(schemeEnd).toLower();
    // Without "://" the index is -1 and left() returns the whole text, so the scheme is compared
    // only when one was found.
    if (schemeEnd >= 0 && scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    const auto url = parseWithAuthority(withHttpScheme(schemeEnd >= 0 ? scheme + trimmed.mid(schemeEnd) : trimmed));
    if (!url)
        return std::nullopt;
    const QString file = url->path().section(QLatin1Char('/'), -1).toLower();
    if (file != QLatin1String("get.php") && file != QLatin1String("player_api.php"))
        return std::nullopt;
    // Copied out of a web page the separators may come HTML-escaped; a '+' is a space, as
    // the panels' PHP reads it (a plus itself is sent as %2B).
    const QUrlQuery query(url->query(QUrl::FullyEncoded)
                              .replace(QLatin1String("&amp;"), QLatin1String("&"))
                              .replace(QLatin1Char('+'), QLatin1String("%20")));
    // Values are decoded only after the query has been split, so a "%26" inside a password stays
    // part of it instead of ending it.
    const QString user = query.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded);
    // An empty password is accepted as long as the item is there; an empty user name is not.
    if (user.isEmpty() || !query.hasQueryItem(QStringLiteral("password")))
        return std::nullopt;
    const QString password = query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded);
    QUrl server;
    server.setScheme(url->scheme());
    server.setHost(url->host());
    server.setPort(url->port());
    const QString address = normalizeServer(server.toString(QUrl::FullyEncoded));
    return Credentials(address, address, user, password);
}

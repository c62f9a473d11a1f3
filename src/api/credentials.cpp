#include "credentials.h"

#include <QRegularExpression>
#include <QUrl>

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

#pragma once
// The sign-in input of one account. Immutable; the server is always kept normalised.

#include <QString>

#include <optional>
#include <string_view>

class Credentials
{
public:
    Credentials() = default;
    Credentials(const QString &server, const QString &link, const QString &username,
                const QString &password);

    const QString &server() const { return server_; }
    const QString &link() const { return link_; }
    const QString &username() const { return username_; }
    const QString &password() const { return password_; }

    Credentials withServer(const QString &server) const;

    static QString normalizeServer(const QString &text);
    // The account in a playlist link a provider sends, e.g.
    // "http://host:8080/get.php?username=U&password=P&type=m3u_plus" or
    // ".../player_api.php?username=U&password=P": the server as scheme, host and port
    // (never the link, which carries the password), the user name and the password,
    // decoded as PHP decodes a query ('+' is a space). Separators written "&amp;" count
    // as '&'. None for any other text.
    static std::optional<Credentials> fromPlaylistLink(const QString &text);
    static bool looksLikeShortLink(const QString &text);

    friend bool operator==(const Credentials &, const Credentials &) = default;

private:
    QString server_;
    QString link_;
    QString username_;
    QString password_;
};

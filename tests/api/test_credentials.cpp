/*
 * Checks how typed server addresses and pasted playlist links turn into Credentials. Table-driven
 * tests cover three static functions: one brings an address to scheme, host and port, one tells a
 * short link from a server, and one takes the server, user and password out of a playlist link.
 * Two further tests cover the constructor and withServer, which normalise the server but leave the
 * name and password as they are. The tests work on text alone and share no state, so they can run
 * in any order.
 */
#include "api/credentials.h"

#include <QTest>

class TestCredentials : public QObject
{
    Q_OBJECT
private slots:
    void normalizeServer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("server");
        QTest::newRow("host, port, slash") << "host:8080/" << "http://host:8080";
        // The host goes to lower case, 443 is dropped as the default of https, and the page and
        // query go too.
        QTest::newRow("https default port, page, query") << "https://Host:443/get.php?x=1" << "https://host";
        QTest::newRow("http default port") << "http://host:80" << "http://host";
        // 80 is the default of http, not of https, so dropping it here would lead to another port.
        QTest::newRow("other port kept") << "https://host:80" << "https://host:80";
        QTest::newRow("surrounding blanks") << "  http://tv.example.com/  " << "http://tv.example.com";
        QTest::newRow("short link path dropped") << "host/abc" << "http://host";
        QTest::newRow("only blanks") << "   " << "";
        QTest::newRow("ip address") << "127.0.0.1:8088" << "http://127.0.0.1:8088";
        QTest::newRow("unparsable keeps text") << "http://" << "http:";
    }
    void normalizeServer()
    {
        QFETCH(QString, typed);
        QFETCH(QString, server);
        QCOMPARE(Credentials::normalizeServer(typed), server);
    }

    void looksLikeShortLink_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("shortLink");
        QTest::newRow("bare server with slash") << "http://host:8080/" << false;
        QTest::newRow("bare server") << "host" << false;
        QTest::newRow("playlist page") << "http://host/get.php?username=a" << false;
        // Page names are compared without regard to case.
        QTest::newRow("player page upper case") << "http://host/PLAYER_API.PHP" << false;
        QTest::newRow("m3u") << "host/list.m3u" << false;
        // The slash at the end must not hide the playlist ending.
        QTest::newRow("m3u8") << "host/list.m3u8/" << false;
        QTest::newRow("host and path") << "host/abc" << true;
        // A short link needs a host and a path that still has something in it once the outer
        // slashes are gone; /// in the next row leaves nothing.
        QTest::newRow("path with slashes around") << "https://host//s/demo//" << true;
        QTest::newRow("only slashes") << "http://host///" << false;
        QTest::newRow("no host") << "" << false;
    }
    void looksLikeShortLink()
    {
        QFETCH(QString, typed);
        QFETCH(bool, shortLink);
        QCOMPARE(Credentials::looksLikeShortLink(typed), shortLink);
    }

    // Rows that are not taken leave the last three columns empty, as the test returns before
    // comparing them.
    void fromPlaylistLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("get.php m3u_plus")
            << "http://tv.example.com:8080/get.php?username=ali&password=s3cret&type=m3u_plus&output=ts" << true
            << "http://tv.example.com:8080" << "ali" << "s3cret";
        QTest::newRow("player_api.php") << "http://tv.example.com/player_api.php?username=ali&password=p" << true
                                        << "http://tv.example.com" << "ali" << "p";
        QTest::newRow("https, its default port dropped")
            << "https://TV.example.com:443/get.php?password=p&username=ali" << true << "https://tv.example.com"
            << "ali" << "p";
        QTest::newRow("no scheme") << "1.2.3.4:25461/get.php?username=ali&password=p" << true
                                   << "http://1.2.3.4:25461" << "ali" << "p";
        // The query is split at & before the values are decoded: a%26b%20c%3Dd must give a&b c=d
        // and not end at the decoded &.
        QTest::newRow("percent-encoded & and spaces")
            << "http://h:8000/get.php?username=Ay%C5%9Fe%20K&password=a%26b%20c%3Dd&type=m3u" << true
            << "http://h:8000" << "Ayşe K" << "a&b c=d";
        // A bare + has to become a space before percent-decoding, or the plus that %2B yields
        // would be lost: p%26ss%2Bw+rd gives p&ss+w rd.
        QTest::newRow("plus is a space, %2B a plus")
            << "http://h/get.php?username=u+v&password=p%26ss%2Bw+rd" << true << "http://h" << "u v" << "p&ss+w rd";
        // Links copied from HTML may carry &amp; for &. Split at the & alone, the second key would
        // read amp;password and the password would be missed.
        QTest::newRow("&amp; separators") << "http://h/get.php?username=u&amp;password=a%20b&amp;type=m3u" << true
                                          << "http://h" << "u" << "a b";
        QTest::newRow("path before the page dropped") << "http://h:81/panel/get.php?username=u&password=p" << true
                                                       << "http://h:81" << "u" << "p";
        QTest::newRow("page in capitals") << "http://h/GET.PHP?username=u&password=p" << true << "http://h" << "u"
                                          << "p";
        // An empty password is accepted when the parameter is there. A missing password or an
        // empty user, further down, is refused.
        QTest::newRow("empty password kept") << "http://h/get.php?username=u&password=" << true << "http://h" << "u"
                                             << "";
        QTest::newRow("no credentials: today's path") << "http://h:8080/get.php?type=m3u_plus" << false << "" << ""
                                                     << "";
        QTest::newRow("no password") << "http://h/get.php?username=u" << false << "" << "" << "";
        QTest::newRow("empty user") << "http://h/get.php?username=&password=p" << false << "" << "" << "";
        QTest::newRow("other page") << "http://h/list.php?username=u&password=p" << false << "" << "" << "";
        QTest::newRow("bare server") << "http://h:8080" << false << "" << "" << "";
        QTest::newRow("short link") << "h/s/demo" << false << "" << "" << "";
        QTest::newRow("other scheme") << "ftp://h/get.php?username=u&password=p" << false << "" << "" << "";
    }
    void fromPlaylistLink()
    {
        QFETCH(QString, link);
        QFETCH(bool, taken);
        const std::optional<Credentials> c = Credentials::fromPlaylistLink(link);
        QCOMPARE(c.has_value(), taken);
        // Leaves before c is dereferenced, as it is empty for a refused link.
        if (!taken)
            return;
        // QTEST compares with the column of that name in the current row, so these need no QFETCH.
        QTEST(c->server(), "server");
        QCOMPARE(c->link(), c->server()); // the link with its password is never kept
        QTEST(c->username(), "user");
        QTEST(c->password(), "password");
    }

    void constructionNormalisesServerAndLinkOnly()
    {
        // Blanks around the server and link come from typing and are removed, but in a user name
        // or password they may be meant, so they stay. The link gets no scheme, unlike the server.
        const Credentials c(" host:8080/ ", "  host/abc  ", " user ", " pass ");
        QCOMPARE(c.server(), "http://host:8080");
        QCOMPARE(c.link(), "host/abc");
        QCOMPARE(c.username(), " user ");
        QCOMPARE(c.password(), " pass ");
    }

    void withServerKeepsTheLinkAsTyped()
    {
        const Credentials typed("host/s/demo", "host/s/demo", "demo", "pw");
        // The new server is normalised like a typed one: lower case, without port 80 and without
        // the page. The link keeps what the user entered, although the server now differs from it.
        const Credentials resolved = typed.withServer("http://Real.Example:80/player_api.php");
        QCOMPARE(resolved.link(), "host/s/demo");
        QCOMPARE(resolved.server(), "http://real.example");
        QCOMPARE(resolved.username(), "demo");
        QCOMPARE(resolved.password(), "pw");
    }
};

QTEST_GUILESS_MAIN(TestCredentials)
#include "test_credentials.moc"

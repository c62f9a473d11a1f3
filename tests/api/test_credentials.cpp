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
        QTest::newRow("https default port, page, query") << "https://Host:443/get.php?x=1" << "https://host";
        QTest::newRow("http default port") << "http://host:80" << "http://host";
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
        QTest::newRow("player page upper case") << "http://host/PLAYER_API.PHP" << false;
        QTest::newRow("m3u") << "host/list.m3u" << false;
        QTest::newRow("m3u8") << "host/list.m3u8/" << false;
        QTest::newRow("host and path") << "host/abc" << true;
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

    void constructionNormalisesServerAndLinkOnly()
    {
        const Credentials c(" host:8080/ ", "  host/abc  ", " user ", " pass ");
        QCOMPARE(c.server(), "http://host:8080");
        QCOMPARE(c.link(), "host/abc");
        QCOMPARE(c.username(), " user ");
        QCOMPARE(c.password(), " pass ");
    }

    void withServerKeepsTheLinkAsTyped()
    {
        const Credentials typed("host/s/demo", "host/s/demo", "demo", "pw");
        const Credentials resolved = typed.withServer("http://Real.Example:80/player_api.php");
        QCOMPARE(resolved.link(), "host/s/demo");
        QCOMPARE(resolved.server(), "http://real.example");
        QCOMPARE(resolved.username(), "demo");
        QCOMPARE(resolved.password(), "pw");
    }
};

QTEST_GUILESS_MAIN(TestCredentials)
#include "test_credentials.moc"

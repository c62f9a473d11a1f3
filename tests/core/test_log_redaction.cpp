// The one way addresses reach a log line: user names and passwords masked in every place
// an address carries them, and known secrets masked in any spelling.

#include "core/logging.h"

#include <QTest>

class TestLogRedaction : public QObject
{
    Q_OBJECT

private slots:
    void redacted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("secrets");
        QTest::addColumn<QString>("expected");
        QTest::newRow("request address")
            << "http://h:8080/player_api.php?username=ali&password=p%20w&action=get_live_streams" << QStringList()
            << "http://h:8080/player_api.php?username=***&password=***&action=get_live_streams";
        QTest::newRow("query names in any case, form-encoded values")
            << "GET /player_api.php?Password=gizli+%26+%C5%9Fifre&USERNAME=a+b" << QStringList()
            << "GET /player_api.php?Password=***&USERNAME=***";
        QTest::newRow("empty values") << "http://h/player_api.php?username=&password=" << QStringList()
                                      << "http://h/player_api.php?username=***&password=***";
        QTest::newRow("live stream") << "http://h/live/ali/p%2Fw/12.ts" << QStringList() << "http://h/live/***/***/12.ts";
        QTest::newRow("movie under a path") << "https://h/tv/movie/ali/pw/7.mkv" << QStringList()
                                            << "https://h/tv/movie/***/***/7.mkv";
        QTest::newRow("episode") << "http://h/series/ali/pw/5.mp4" << QStringList() << "http://h/series/***/***/5.mp4";
        QTest::newRow("time shift") << "http://h/timeshift/ali/pw/60/2024-01-01:10-00/1.ts" << QStringList()
                                    << "http://h/timeshift/***/***/60/2024-01-01:10-00/1.ts";
        QTest::newRow("HLS segment") << "http://h/live/ali/pw/1/27.ts" << QStringList()
                                     << "http://h/live/***/***/1/27.ts";
        QTest::newRow("user info") << "Failed to open http://ali:pw@h/x.ts." << QStringList()
                                   << "Failed to open http://***@h/x.ts.";
        QTest::newRow("two addresses in a sentence")
            << "Error transferring http://h/live/u/p/1.ts - redirected to http://g/player_api.php?username=u&password=p"
            << QStringList()
            << "Error transferring http://h/live/***/***/1.ts - redirected to http://g/player_api.php?username=***&password=***";
        QTest::newRow("a name after such a word is no address")
            << "series/Dizi and http://h/live/Kanal 1" << QStringList() << "series/Dizi and http://h/live/Kanal 1";
        QTest::newRow("no address") << "Sunucu hatası (500)." << QStringList() << "Sunucu hatası (500).";
        QTest::newRow("known secret as typed")
            << "password=gizli & şifre was refused for misafir kullanıcı"
            << QStringList{"misafir kullanıcı", "gizli & şifre"} << "password=*** was refused for ***";
        QTest::newRow("known secret percent-encoded") << "at h/x/gizli%20%26%20%C5%9Fifre/y"
                                                      << QStringList{"gizli & şifre"} << "at h/x/***/y";
        QTest::newRow("known secret form-encoded, any hex case") << "p=gizli+%26+%c5%9fifre;"
                                                                 << QStringList{"gizli & şifre"} << "p=***;";
        QTest::newRow("short secrets are left") << "ab is in tab" << QStringList{"ab"} << "ab is in tab";
    }
    void redacted()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, secrets);
        QTEST(logsafe::redacted(text, secrets), "expected");
    }

    void secretsOfAnAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("secrets");
        QTest::newRow("stream path") << "http://h/live/ali%20v/p%2Fw/1.ts"
                                     << QStringList{"ali%20v", "ali v", "p%2Fw", "p/w"};
        QTest::newRow("query") << "http://h/get.php?username=a+b&password=c%26d&type=m3u"
                               << QStringList{"a+b", "a b", "c%26d", "c&d"};
        QTest::newRow("user info") << "http://u:p%40q@h/x" << QStringList{"u", "p%40q", "p@q"};
        QTest::newRow("none") << "http://h/movie.mkv" << QStringList();
    }
    void secretsOfAnAddress()
    {
        QFETCH(QString, address);
        QTEST(logsafe::secretsIn(address), "secrets");
    }
};

QTEST_APPLESS_MAIN(TestLogRedaction)
#include "test_log_redaction.moc"

// A server that refuses with 401 or 403: its own reason reaches the user, at sign-in and
// for a list during the session, when its answer gives one; otherwise the wrong
// credentials are meant.
#include "api/refusal.h"
#include "api/xtream_api.h"
#include "support/await_task.h"
#include "support/json_fixture.h"
#include "support/test_server.h"

#include <QTest>

namespace {

// Expected when the body yields no reason that can be shown.
const QString wrongCredentials = QStringLiteral("Kullanıcı adı veya şifre hatalı.");
// The server's reason follows this prefix, so a row with it proves that the body was used.
const QString refused = QStringLiteral("Sunucu erişimi reddetti: ");
// Distinctive values, so that the masking row can find them in a body; no other row contains them.
const QString user = QStringLiteral("zeynep");
const QString password = QStringLiteral("gizli-sifre-77");

} // namespace

class TestServerRefusal : public QObject
{
    Q_OBJECT

private slots:
    // The shown column holds the complete message. Rows mix 401 and 403 because both statuses must
    // be treated alike.
    void refusal_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        const auto text = [](const std::string &body) { return QByteArray::fromStdString(body); };
        QTest::newRow("JSON message over error")
            << 403 << text(j("{'error':'Access Denied','message':'Your IP is blocked'}")) << refused + "Your IP is blocked";
        QTest::newRow("JSON error only") << 401 << text(j("{'error':'Access Denied'}")) << refused + "Access Denied";
        // A message of the wrong type is passed over, and error is tried next.
        QTest::newRow("JSON message not a text") << 403 << text(j("{'message':42,'error':'Banned'}"))
                                                 << refused + "Banned";
        QTest::newRow("short text") << 403 << QByteArray("Max connections reached") << refused + "Max connections reached";
        // The outer white space goes, and the line break inside becomes a single space.
        QTest::newRow("short text, trimmed, two lines")
            << 401 << QByteArray("\r\n  Account expired\r\nRenew it\n\n") << refused + "Account expired Renew it";
        QTest::newRow("empty") << 403 << QByteArray() << wrongCredentials;
        QTest::newRow("white space") << 401 << QByteArray(" \n\t ") << wrongCredentials;
        // This is sent as text/plain, so the page must be recognised by its content and not by its
        // content type.
        QTest::newRow("HTML page") << 403
                                   << QByteArray("<html><head><title>403 Forbidden</title></head>"
                                                 "<body><h1>Forbidden</h1></body></html>")
                                   << wrongCredentials;
        // An overlong plain body is dropped entirely, whereas an overlong JSON message further
        // down is shortened.
        QTest::newRow("huge text") << 403 << QByteArray(100'000, 'x') << wrongCredentials;
        // Five lines are too many to be a reason; the two lines above still pass.
        QTest::newRow("text of many lines") << 403 << QByteArray("a\nb\nc\nd\ne") << wrongCredentials;
        QTest::newRow("JSON without message or error")
            << 401 << text(j("{'user_info':{'auth':0}}")) << wrongCredentials;
        QTest::newRow("JSON array") << 403 << text(j("['Your IP is blocked']")) << wrongCredentials;
        // Short as it is, a body that starts like JSON but does not parse must not be shown as
        // plain text.
        QTest::newRow("broken JSON") << 403 << QByteArray("{\"message\":\"Your IP") << wrongCredentials;
        // The escape, bell, direction override and null characters vanish, the line break becomes
        // a space and the final tab is trimmed. The printable "[31m" after the escape character
        // stays.
        QTest::newRow("JSON with control characters")
            << 403 << QByteArray("{\"message\":\"\\u001b[31mYour\\u0007 IP\\nis\\u202e blocked\\u0000\\t\"}")
            << refused + "[31mYour IP is blocked";
        // The ellipsis counts towards the limit: maxReason - 1 letters and one more character make
        // exactly maxReason.
        QTest::newRow("long JSON message is cut")
            << 403 << text(j("{'message':'" + std::string(500, 'y') + "'}"))
            << refused + QString(refusal::maxReason - 1, 'y') + QChar(0x2026);
        // The address, the user name in both places and the password are each replaced by three
        // stars.
        QTest::newRow("the credentials and the address never show")
            << 403 << QByteArray("Blocked: {server}/player_api.php?username=zeynep&password=gizli-sifre-77 (zeynep)")
            << refused + "Blocked: ***/player_api.php?username=***&password=*** (***)";
    }

    void refusal()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        TestServer server;
        // The server's port is known only once it runs, so the address is filled in here and not
        // in the table.
        body.replace("{server}", server.base().toUtf8());
        ScriptedReply reply;
        reply.status = status;
        reply.body = body.toStdString();
        reply.contentType = body.startsWith('{') ? "application/json" : "text/plain";
        server.reply("/player_api.php", reply);
        const Credentials credentials(server.base(), server.base(), user, password);

        const auto signIn = awaitTask(XtreamApi::connect(credentials));
        QVERIFY(!signIn.ok());
        // value_or turns a missing error into a readable mismatch.
        QCOMPARE(signIn.error.value_or("(no message)"), shown);

        // A fresh client asks for a list without having signed in, so the same reply now takes the
        // path of a request during the session.
        XtreamApi client(credentials);
        const auto list = awaitTask(client.liveStreams());
        QVERIFY(!list.ok());
        QCOMPARE(list.error.value_or("(no message)"), shown);
        // One request for the sign-in and one for the list: a refusal is neither repeated nor
        // answered from a cache.
        QCOMPARE(server.hits("/player_api.php"), 2);
    }
};

QTEST_GUILESS_MAIN(TestServerRefusal)
#include "test_server_refusal.moc"

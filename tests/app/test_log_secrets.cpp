// A whole session with every zarvio.* log category on and every log line of the process
// captured: a sign-in that a failing server answers with an error, a sign-in with a
// distinctive password, a PIN prompt answered, and with the demo server's account whose
// name and password need encoding a live stream played and one that does not exist. No
// line may carry a password, a user name, the PIN or an address with them; and the lines
// that name such addresses are there, masked.

#include "screens/app_window.h"
#include "player/engine_options.h"
#include "screens/player/player_controller.h"
#include "support/test_server.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <clocale>

using namespace std::chrono_literals;

namespace {

// Typed into the login form, which takes no white space.
const QString user = QStringLiteral("zeynep_k");
const QString password = QStringLiteral("Parola&Şifre/42?");
// The demo server's account whose name and password need encoding in every address.
const QString streamUser = QStringLiteral("misafir kullanıcı");
const QString streamPassword = QStringLiteral("gizli & şifre");
const QString pin = QStringLiteral("5081937");

QMutex linesLock;
QStringList lines; // "category: message"
QtMessageHandler previousHandler = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker locker(&linesLock);
        lines << QString::fromUtf8(context.category ? context.category : "default") + QStringLiteral(": ") + message;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

QStringList captured()
{
    QMutexLocker locker(&linesLock);
    return lines;
}

QStringList matching(const QString &pattern)
{
    return captured().filter(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
}

} // namespace

class TestLogSecrets : public QObject
{
    Q_OBJECT
    AppWindow w_;
    TestServer failing_;
    TestServer signing_; // takes the sign-in and answers every list empty

    // Replaces a field's text; pasted, as the typing helper takes Latin-1 only.
    void fill(const QString &field, const QString &text) const
    {
        w_.type(field, QString());
        w_.paste(field, text);
        QTRY_COMPARE(w_.item(field)->property("text").toString(), text);
    }
    void submitLogin(const QString &server) const
    {
        QTRY_VERIFY(w_.shown(QStringLiteral("loginForm")));
        w_.type(QStringLiteral("serverField"), server);
        fill(QStringLiteral("userField"), user);
        fill(QStringLiteral("passwordField"), password);
        w_.key(Qt::Key_Return);
    }
    PlayerController *openPlayer(const PlayItem &item, bool live)
    {
        w_.app().navigator().open<PlayerController>(QList<PlayItem>{item}, 0, live);
        w_.waitForStack();
        QQuickItem *screen = w_.item(QStringLiteral("playerScreen"));
        return screen ? screen->findChild<PlayerController *>(QStringLiteral("playerController")) : nullptr;
    }
    void closePlayer()
    {
        w_.app().navigator().pop();
        w_.waitForStack();
        QTRY_VERIFY(!w_.item(QStringLiteral("playerScreen")));
    }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("zarvio.*=true"));
        previousHandler = qInstallMessageHandler(capture);
        // libmpv wants the "C" numeric locale; no sound device is asked for.
        std::setlocale(LC_NUMERIC, "C");
        EngineTuning::current().extraOptions = {{"ao", "null"}};
        failing_.reply("/player_api.php", ScriptedReply::json("{}", 500));
        signing_.handle("/player_api.php", [](const SeenRequest &request) {
            if (request.query("username") != user.toStdString() || request.query("password") != password.toStdString())
                return ScriptedReply::json("{\"user_info\":{\"auth\":0}}");
            if (!request.hasQuery("action"))
                return ScriptedReply::json("{\"user_info\":{\"auth\":1,\"status\":\"Active\"},\"server_info\":{}}");
            return ScriptedReply::json("[]");
        });
        w_.start(QStringLiteral(DEMO_MEDIA_DIR));
    }

    void cleanupTestCase()
    {
        w_.stop();
        qInstallMessageHandler(previousHandler);
    }

    void aSessionLogsNoSecret()
    {
        // A failed exchange: the server answers the sign-in with an error.
        submitLogin(failing_.base());
        QTRY_VERIFY(w_.shown(QStringLiteral("errorBox")));
        QVERIFY(failing_.hits("/player_api.php") > 0);

        // The sign-in that works.
        submitLogin(signing_.base());
        QTRY_VERIFY_WITH_TIMEOUT(w_.item(QStringLiteral("homeScreen")) && !w_.item(QStringLiteral("loginScreen")),
                                 20000);
        w_.waitForStack();

        // A PIN prompt, answered with the PIN set just before.
        QSignalSpy stored(&AppSettings::instance(), &AppSettings::changed);
        AppSettings::instance().setPin(pin);
        // Hashing the PIN is slow on purpose; on a loaded machine slower still.
        QTRY_VERIFY_WITH_TIMEOUT(stored.count() > 0, 30000);
        QCoro::Task<bool> asked = w_.app().prompts().askPin();
        QTRY_VERIFY(w_.overlayItem("pinField") && w_.overlayItem("pinField")->hasActiveFocus());
        for (const QChar c : pin)
            QTest::keyClick(w_.window(), c.toLatin1());
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(!w_.overlayObject("pinDialog"));
        QVERIFY(QCoro::waitFor(std::move(asked)));

        // A live stream that plays, then one the server does not have.
        XtreamApi api(Credentials(w_.server(), w_.server(), streamUser, streamPassword));
        const QList<LiveStream> channels = QCoro::waitFor(api.liveStreams());
        QVERIFY(!channels.isEmpty());
        PlayerController *session = openPlayer({channels.first().name(),
                                                api.liveUrl(channels.first().streamId()),
                                                QStringLiteral("live"),
                                                channels.first().streamId(),
                                                {}},
                                               true);
        QVERIFY(session);
        QTRY_VERIFY_WITH_TIMEOUT(session->player()->positionNow() > 0ms, 20000);
        closePlayer();
        const QString missing = api.liveUrl(QStringLiteral("987654"));
        QVERIFY(missing.contains(QStringLiteral("/live/")));
        session = openPlayer({QStringLiteral("Yok"), missing, QStringLiteral("live"), QStringLiteral("987654"), {}},
                             true);
        QVERIFY(session);
        QTRY_VERIFY_WITH_TIMEOUT(!matching(R"(^zarvio\.player: .*987654)").isEmpty(), 20000);
        closePlayer();

        // The lines that name credentialed addresses are there, masked.
        QVERIFY2(!matching(R"(^zarvio\.api: exchange failed: .*password=\*\*\*)").isEmpty(),
                 qPrintable(captured().join('\n')));
        QVERIFY2(!matching(R"(^zarvio\.player: .*/live/\*\*\*/\*\*\*/987654)").isEmpty(),
                 qPrintable(captured().join('\n')));
        QVERIFY(!matching(R"(^zarvio\.app: window shown$)").isEmpty());

        // None carries a secret, in any spelling, nor an address that still has them.
        const QStringList forbidden = {
            R"(Parola.{0,6}(ş|%C5%9[EF])ifre)",                               // the password signed in with
            R"(zeynep)",                                                       // its user name
            R"(gizli.{0,12}(&|%26).{0,12}(ş|%C5%9F)ifre)",                    // the password of the streams
            R"(misafir.{0,6}kullan)",                                          // their user name
            QRegularExpression::escape(pin),                                   // the PIN
            R"([?&](username|password)=(?!\*\*\*))",                           // a query that keeps them
            R"(/(live|movie|series|timeshift)/(?!\*\*\*/\*\*\*/)[^/\s]+/[^/\s]+/)", // a stream path that keeps them
        };
        for (const QString &pattern : forbidden) {
            const QStringList hits = matching(pattern);
            QVERIFY2(hits.isEmpty(), qPrintable(pattern + QStringLiteral(" in:\n") + hits.join('\n')));
        }
        qInfo("%lld log lines captured, %lld of them zarvio.*", qlonglong(captured().size()),
              qlonglong(matching(R"(^zarvio\.)").size()));
    }
};

QTEST_MAIN(TestLogSecrets)
#include "test_log_secrets.moc"

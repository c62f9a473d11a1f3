// The real program started while the desktop's keyring owns its bus name and never answers
// (on a private session bus): the window shows, the signing-in view says what it waits
// for, and once the keyring is given up the remembered account signs in with the password
// the key file opens.

#include "storage/preference_store.h"
#include "storage/storage.h"
#include "support/program_run.h"
#include "support/session_bus.h"
#include "support/test_home.h"
#include "support/test_server.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QTest>

namespace {

const QString playerBinary = QStringLiteral(ZARVIO_PLAYER_BINARY);

bool sawPassword(const TestServer &server, const std::string &password)
{
    for (const SeenRequest &request : server.requests())
        if (request.query("password") == password)
            return true;
    return false;
}

} // namespace

class TestStartWithSilentKeyring : public QObject
{
    Q_OBJECT
    TestHome home_;

private slots:
    void windowShowsWhileTheKeyringIsSilent()
    {
        TestServer server;
        server.reply("/player_api.php", ScriptedReply::json("{}", 500));
        // Remembered the way a run without the keyring does: under the key file's key (this
        // process has no session bus).
        PreferenceStore::openShared();
        const Credentials remembered(server.base(), server.base(), QStringLiteral("ayse"), QStringLiteral("gizli-şifre"));
        QCoro::waitFor(Storage::saveCredentials(remembered));
        PreferenceStore::closeShared();

        SessionBus bus;
        QVERIFY2(bus.running(), "dbus-daemon did not start");
        QVERIFY2(bus.startSilentSecretService(), "the silent service did not take its name");
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toLocal8Bit());
        ProgramRun run(playerBinary, home_.path());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");

        QVERIFY2(run.waitFor("window shown"), run.log().constData());
        QVERIFY2(run.waitFor("signing in waits for the keyring"), run.log().constData());
        QVERIFY2(run.waitFor("the Secret Service did not answer"), run.log().constData());
        QTRY_VERIFY2_WITH_TIMEOUT(sawPassword(server, "gizli-şifre"), run.log().constData(), 20000);
        const QByteArray &log = run.log();
        QVERIFY(log.indexOf("window shown") < log.indexOf("signing in waits for the keyring"));
        QVERIFY(!log.contains("cannot be opened"));
    }
};

QTEST_MAIN(TestStartWithSilentKeyring)

#include "test_start_with_silent_keyring.moc"

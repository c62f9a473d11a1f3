// The real program (ZarvioPlayer) signing in with a remembered account against a server
// whose sign-in answer never ends: the transfer is cut off at the sign-in's ceiling, the
// form tells why, and the process stays small all along (its peak resident size, VmHWM).

#include "api/xtream_api.h"
#include "core/json.h"
#include "support/peak_memory.h"
#include "support/program_run.h"
#include "support/test_home.h"
#include "support/test_server.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const QString playerBinary = QStringLiteral(ZARVIO_PLAYER_BINARY);
// The program at its sign-in form holds ~150 MB; an unbounded answer took 4 GiB in 5 s.
constexpr qint64 peakBound = qint64(256) << 20;
constexpr qint64 inFlight = qint64(24) << 20;

} // namespace

class TestHostileSignIn : public QObject
{
    Q_OBJECT
    TestHome home_;

private slots:
    void endlessSignInAnswerIsCutOff_data()
    {
        QTest::addColumn<bool>("toldATerabyte");
        QTest::newRow("chunked, no length") << false;
        QTest::newRow("told a terabyte") << true;
    }
    void endlessSignInAnswerIsCutOff()
    {
        QFETCH(bool, toldATerabyte);
        TestServer server;
        ScriptedReply endless;
        endless.body = R"({"user_info":{"auth":1,"status":"Active"},"server_info":{})";
        endless.flood = size_t(1) << 40;
        if (toldATerabyte)
            endless.announced = size_t(1) << 40;
        server.reply("/player_api.php", endless);

        QDir(home_.dataFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(home_.dataFolder()));
        const QString login = QStringLiteral("{\"server\":\"%1\",\"link\":\"%1\",\"username\":\"demo\",\"password\":\"demo\"}")
                                  .arg(server.base());
        QFile store(QDir(home_.dataFolder()).filePath(QStringLiteral("preferences.json")));
        QVERIFY(store.open(QIODevice::WriteOnly));
        store.write(QStringLiteral("{\"zarvio.credentials\":%1,\"zarvio.migrated_v2\":true}")
                        .arg(QString::fromStdString(json::serialize(JsonValue(json::utf8(login)))))
                        .toUtf8());
        store.close();

        ProgramRun program(playerBinary, home_.path());
        QVERIFY2(program.waitFor("sign-in failed"), program.log().constData());
        const qint64 peak = peakmemory::peak(program.pid());
        QVERIFY(program.running());
        QVERIFY2(program.log().contains("sign-in failed: Sunucunun yanıtı çok büyük."), program.log().constData());
        QTRY_VERIFY_WITH_TIMEOUT(server.flood("/player_api.php").ended, 20000);
        const FloodOutcome flood = server.flood("/player_api.php");
        qInfo("%s: %lld bytes sent, the program's peak %lld MiB", QTest::currentDataTag(), qlonglong(flood.sent),
              qlonglong(peak >> 20));
        QVERIFY(flood.cutByClient);
        QVERIFY2(qint64(flood.sent) < XtreamRequests::smallCeiling + inFlight, qPrintable(QString::number(flood.sent)));
        QVERIFY(peak > 0);
        if (peakmemory::bounded)
            QVERIFY2(peak < peakBound, qPrintable(QStringLiteral("peak %1 MiB").arg(peak >> 20)));
        // No credential reached the log on the way.
        QVERIFY(!program.log().contains("password=demo"));
    }
};

QTEST_GUILESS_MAIN(TestHostileSignIn)
#include "test_hostile_sign_in.moc"

// The real program (ZarvioPlayer) over damaged or unusual local data: a store it cannot
// read nor set aside ends with a visible Turkish message instead of a hang; files that are
// no store are set aside and the user is told; a byte order mark is accepted; a second
// start hands over to the first one instead of racing it for the store; what a killed run
// leaves (temporary files, the instance socket) is cleared or reused by the next start.

#include "app/single_instance.h"
#include "core/json.h"
#include "storage/secret_box.h"
#include "support/program_run.h"
#include "support/scratch_mount.h"
#include "support/test_home.h"
#include "support/test_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

const QString playerBinary = QStringLiteral(ZARVIO_PLAYER_BINARY);
// Every start carries arguments: a second start hands them over to the first.
const QStringList arguments = {QStringLiteral("bir"), QStringLiteral("ikinci değer")};

} // namespace

class TestLocalDataFaults : public QObject
{
    Q_OBJECT
    TestHome home_;

    QString storePath() const { return QDir(home_.dataFolder()).filePath(QStringLiteral("preferences.json")); }
    void writeStore(const QByteArray &content) const
    {
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

private slots:
    void init()
    {
        QDir(home_.dataFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(home_.dataFolder()));
    }

    void secondStartHandsOverToTheFirst()
    {
        ProgramRun first(playerBinary, home_.path(), arguments);
        QVERIFY2(first.waitFor("window shown"), first.log().constData());
        ProgramRun second(playerBinary, home_.path(), arguments);
        QVERIFY2(second.finishesWithin(20000), "the second start did not end");
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(!second.log().contains("window shown"), second.log().constData());
        QVERIFY2(first.waitFor("brought to the front", 10000), first.log().constData());
        QVERIFY(first.running());
        // Once the first is gone, a new start is the first again (a stale lock is no lock).
        first.stop();
        ProgramRun third(playerBinary, home_.path(), arguments);
        QVERIFY2(third.waitFor("window shown"), third.log().constData());
    }

    // One socket per data folder whatever happened to the runs before: a kill leaves it
    // and the next start takes it over, an ordinary end (SIGTERM, as at log-out) removes it.
    void instanceSocketIsReusedAndRemoved_data()
    {
        QTest::addColumn<bool>("runtimeFolder");
        QTest::newRow("in the runtime folder") << true;
        QTest::newRow("in the temporary folder") << false;
    }
    void instanceSocketIsReusedAndRemoved()
    {
        QFETCH(bool, runtimeFolder);
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray temporary = qgetenv("TMPDIR");
        const QString folder = home_.path() + (runtimeFolder ? QStringLiteral("/run") : QStringLiteral("/tmp"));
        QVERIFY(QDir().mkpath(folder));
        if (!runtimeFolder) {
            qunsetenv("XDG_RUNTIME_DIR");
            qputenv("TMPDIR", folder.toLocal8Bit());
        }
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", runtime);
            if (temporary.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", temporary);
        });
        const auto sockets = [&] {
            return QDir(folder).entryList({QStringLiteral("zarvio-player-*")}, QDir::AllEntries | QDir::System | QDir::Hidden);
        };
        const QString lock = QDir(home_.dataFolder()).filePath(QStringLiteral("instance.lock"));

        ProgramRun killed(playerBinary, home_.path(), arguments);
        QVERIFY2(killed.waitFor("window shown"), killed.log().constData());
        QCOMPARE(sockets().size(), 1);
        killed.kill();
        QCOMPARE(sockets().size(), 1); // nothing removes it after a kill
        {
            ProgramRun next(playerBinary, home_.path(), arguments);
            QVERIFY2(next.waitFor("window shown"), next.log().constData());
            QCOMPARE(sockets().size(), 1);
            // The socket the kill left was taken over: a second start reaches this one.
            ProgramRun second(playerBinary, home_.path(), arguments);
            QVERIFY2(second.finishesWithin(20000), "the second start did not end");
            QCOMPARE(second.exitCode(), 0);
            QVERIFY2(next.waitFor("brought to the front", 10000), next.log().constData());
            next.stop();
            QVERIFY2(next.endedNormally(), next.log().constData());
            QVERIFY2(next.log().contains("ending on signal"), next.log().constData());
        }
        QCOMPARE(sockets(), QStringList());
        QVERIFY(!QFileInfo::exists(lock));
    }

    // Something else listening on the instance's socket while no instance holds the lock:
    // the program starts, and leaves that socket alone.
    void socketThatAnswersIsNotTakenAway()
    {
        const QString name = SingleInstance::serverNameFor(home_.dataFolder());
        QVERIFY(QDir::isAbsolutePath(name)); // in the test's runtime folder
        QLocalServer other;
        QVERIFY(other.listen(name));
        ProgramRun program(playerBinary, home_.path(), arguments);
        QVERIFY2(program.waitFor("window shown"), program.log().constData());
        QVERIFY2(program.log().contains("something else answers"), program.log().constData());
        program.stop();
        QVERIFY(QFileInfo::exists(name));
        QLocalSocket client;
        client.connectToServer(name);
        QVERIFY(client.waitForConnected(5000));
    }

    // A process of another user listening under the instance's name (possible where the
    // socket sits in a shared folder): a second start hands it nothing, not even its arguments.
    void socketOfAnotherUserIsHandedNothing()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to start a listener as another user");
        QTemporaryDir shared;
        QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777)));
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", shared.path().toLocal8Bit());
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", runtime); });
        const QString name = SingleInstance::serverNameFor(home_.dataFolder());
        const QString heard = shared.filePath(QStringLiteral("heard"));
        QProcess squatter;
        squatter.start(QStringLiteral("setpriv"),
                       {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                        QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"),
                        QStringLiteral("import socket,sys\n"
                                       "s=socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(8)\n"
                                       "print('listening', flush=True)\n"
                                       "while True:\n"
                                       "  c,_=s.accept(); d=c.recv(65536)\n"
                                       "  open(sys.argv[2],'ab').write(d); c.close()\n"),
                        name, heard});
        const auto stopSquatter = qScopeGuard([&] {
            squatter.kill();
            squatter.waitForFinished();
        });
        QVERIFY2(squatter.waitForReadyRead(10000), squatter.readAllStandardError().constData());
        QVERIFY(QFileInfo(name).ownerId() != ::geteuid());
        ProgramRun first(playerBinary, home_.path(), arguments);
        QVERIFY2(first.waitFor("window shown"), first.log().constData());
        ProgramRun second(playerBinary, home_.path(), {QStringLiteral("http://tv.example/get.php?password=gizli")});
        QVERIFY2(second.waitFor("belongs to another user", 20000), second.log().constData());
        second.stop();
        QFile file(heard);
        QVERIFY(!file.open(QIODevice::ReadOnly) || !file.readAll().contains("gizli"));
    }

    // Temporary files of the store and of its key that a kill left are gone after the next
    // start; anything else beside them stays as it is.
    void leftoversOfAKilledRunAreRemovedAtTheNextStart()
    {
        const QDir data(home_.dataFolder());
        writeStore("{\"zarvio.last_username\":\"ayse\"}");
        const QStringList leftovers = {QStringLiteral("preferences.json.tmp-Ab12Cd"), QStringLiteral("store.key.tmp-x9Y8z7")};
        const QStringList others = {QStringLiteral("preferences.json.tmp-Ab12C"), QStringLiteral("preferences.json.tmp-Ab12Cd.yedek"),
                                    QStringLiteral("notlar.txt.tmp-Ab12Cd"), QStringLiteral("preferences.json.unreadable-20240101-000000-000")};
        for (const QString &name : leftovers + others) {
            QFile file(data.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\"zarvio.last_username\":");
        }
        ProgramRun program(playerBinary, home_.path(), arguments);
        QVERIFY2(program.waitFor("window shown"), program.log().constData());
        program.stop();
        for (const QString &name : leftovers)
            QVERIFY2(!data.exists(name), qPrintable(name));
        for (const QString &name : others)
            QVERIFY2(data.exists(name), qPrintable(name));
        QFile store(storePath());
        QVERIFY(store.open(QIODevice::ReadOnly));
        QVERIFY(store.readAll().contains("ayse"));
    }

    void damagedStoreOnAReadOnlyDiskEndsWithAMessage()
    {
        ScratchMount disk(home_.dataFolder(), QStringLiteral("size=256k"));
        SKIP_UNLESS_MOUNTED(disk);
        writeStore("{ damaged");
        QVERIFY(disk.remountReadOnly());
        ProgramRun program(playerBinary, home_.path(), arguments);
        QVERIFY2(program.waitFor("start-up failed", 30000), program.log().constData());
        QVERIFY2(program.running(), "the message window did not stay"); // shown, not hung before it
        QVERIFY(!program.log().contains("window shown"));
        QVERIFY2(program.log().contains("Ayar dosyası okunamadı ve kenara alınamadı"), program.log().constData());
    }

    void unreadableForPermissionEndsWithAMessage()
    {
        if (::geteuid() == 0)
            QSKIP("root reads any file: a 0000 store cannot be denied here");
        writeStore("{\"zarvio.last_username\":\"ayse\"}");
        QVERIFY(QFile::setPermissions(storePath(), {}));
        ProgramRun program(playerBinary, home_.path(), arguments);
        QVERIFY2(program.waitFor("start-up failed", 30000), program.log().constData());
        QVERIFY(program.log().contains("Ayar dosyası okunamıyor (erişim izni yok)"));
        program.stop();
        QVERIFY(QFile::setPermissions(storePath(), QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFileInfo::exists(storePath())); // not set aside
    }

    void foreignStoreIsSetAsideAndTold_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to /dev/zero") << "device";
        QTest::newRow("unparseable") << "damaged";
    }
    void foreignStoreIsSetAsideAndTold()
    {
        QFETCH(QString, kind);
        if (kind == "device")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), storePath()));
        else
            writeStore("{\"zarvio.accounts\": [");
        ProgramRun program(playerBinary, home_.path(), arguments);
        QVERIFY2(program.waitFor("window shown"), program.log().constData());
        QVERIFY2(program.log().contains("it was kept as"), program.log().constData());
        // The notice names the file by its own name only.
        QVERIFY(program.waitFor("told until closed:"));
        const QByteArray log = program.log();
        const QByteArray notice = log.mid(log.indexOf("told until closed:")).split('\n').first();
        QVERIFY2(notice.contains(" preferences.json.unreadable-"), notice.constData());
        QVERIFY2(!notice.contains(home_.path().toUtf8()) && !notice.contains('/'), notice.constData());
        program.stop();
        const QStringList aside = QDir(home_.dataFolder()).entryList({QStringLiteral("preferences.json.unreadable-*")},
                                                                     QDir::Files | QDir::System);
        QCOMPARE(aside.size(), 1);
    }

    // A remembered sign-in against a server that says yes, on a disk that takes no write:
    // the user gets in all the same, is told once that the account is not remembered, and
    // the store keeps its last content.
    void signInGoesOnWhenTheDiskRefuses_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("full disk") << false;
        QTest::newRow("read-only folder") << true;
    }
    void signInGoesOnWhenTheDiskRefuses()
    {
        QFETCH(bool, readOnly);
        TestServer server;
        server.reply("/player_api.php",
                     ScriptedReply::json("{\"user_info\":{\"auth\":1,\"status\":\"Active\"},\"server_info\":{\"url\":\"x\"}}"));
        ScratchMount disk(home_.dataFolder(), QStringLiteral("size=64k"));
        SKIP_UNLESS_MOUNTED(disk);
        const QString login = QStringLiteral("{\"server\":\"%1\",\"link\":\"%1\",\"username\":\"demo\",\"password\":\"demo\"}")
                                  .arg(server.base());
        writeStore(QStringLiteral("{\"zarvio.credentials\":%1,\"zarvio.migrated_v2\":true}")
                       .arg(QString::fromStdString(json::serialize(JsonValue(json::utf8(login)))))
                       .toUtf8());
        QFile stored(storePath());
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray before = stored.readAll();
        stored.close();
        if (readOnly)
            QVERIFY(disk.remountReadOnly());
        else
            disk.fill();
        ProgramRun program(playerBinary, home_.path(), arguments);
        QVERIFY2(program.waitFor("screen opened: HomeScreen"), program.log().constData());
        QVERIFY2(program.waitFor("error shown: Giriş yapıldı, ancak hesap hatırlanamadı."), program.log().constData());
        QCOMPARE(program.log().count("error shown:"), 1);
        QVERIFY(server.hits("/player_api.php") >= 1);
        QVERIFY(program.running());
        program.stop();
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), before);
    }

    // The key file replaced by another key: the remembered password is asked for again
    // (no sign-in with an empty one) and the sealed values stay as they were.
    void replacedKeyAsksForThePasswordAgain()
    {
        TestServer server;
        const QString sealed = SecretBox::protect(QStringLiteral("demo")); // makes store.key here
        QVERIFY(QFile::exists(home_.dataFolder() + QStringLiteral("/store.key")));
        const QString login = QStringLiteral("{\"server\":\"%1\",\"link\":\"%1\",\"username\":\"demo\",\"password\":\"%2\"}")
                                  .arg(server.base(), sealed);
        const QString text = QString::fromStdString(json::serialize(JsonValue(json::utf8(login))));
        writeStore(QStringLiteral("{\"zarvio.credentials\":%1,\"zarvio.accounts\":[%1],\"zarvio.migrated_v2\":true}")
                       .arg(text)
                       .toUtf8());
        QFile key(home_.dataFolder() + QStringLiteral("/store.key"));
        QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write(QByteArray(32, 'z'));
        key.close();
        QFile stored(storePath());
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray before = stored.readAll();
        stored.close();
        ProgramRun program(playerBinary, home_.path(), arguments);
        QVERIFY2(program.waitFor("asked for again"), program.log().constData());
        QVERIFY(program.waitFor("window shown"));
        program.stop();
        QCOMPARE(server.hits("/player_api.php"), 0);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), before);
    }

    void byteOrderMarkIsAccepted()
    {
        writeStore("\xEF\xBB\xBF{\"zarvio.last_username\":\"ayşe\",\"zarvio.set_oled\":true}");
        ProgramRun program(playerBinary, home_.path(), arguments);
        QVERIFY2(program.waitFor("window shown"), program.log().constData());
        program.stop();
        QVERIFY2(!program.log().contains("kept as"), program.log().constData());
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("ayşe"));
    }
};

QTEST_GUILESS_MAIN(TestLocalDataFaults)
#include "test_local_data_faults.moc"

// The real program (ZarvioPlayer) over damaged or unusual local data: a store it cannot
// read nor set aside ends with a visible Turkish message instead of a hang; files that are
// no store are set aside and the user is told; a byte order mark is accepted; a second
// start hands over to the first one instead of racing it for the store.

#include "core/json.h"
#include "storage/secret_box.h"
#include "support/program_run.h"
#include "support/scratch_mount.h"
#include "support/test_home.h"
#include "support/test_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <unistd.h>

namespace {

const QString playerBinary = QStringLiteral(ZARVIO_PLAYER_BINARY);
// Every start carries arguments: a second start hands them over to the first.
const QStringList arguments = {QStringLiteral("--bir"), QStringLiteral("ikinci değer")};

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

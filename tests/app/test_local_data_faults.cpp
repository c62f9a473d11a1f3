// The real program (ZarvioPlayer) over damaged or unusual local data: a store it cannot
// read nor set aside ends with a visible Turkish message instead of a hang; files that are
// no store are set aside and the user is told; a byte order mark is accepted; a second
// start hands over to the first one instead of racing it for the store.

#include "support/scratch_mount.h"
#include "support/test_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <unistd.h>

namespace {

// One run of the program with the test's home, its log collected.
class ProgramRun : public QObject
{
public:
    explicit ProgramRun(const QString &home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(); // carries the test home
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zarvio.app.info=true"));
        process_.setProcessEnvironment(environment);
        connect(&process_, &QProcess::readyReadStandardError, this, [this] { log_ += process_.readAllStandardError(); });
        process_.start(QStringLiteral(ZARVIO_PLAYER_BINARY), {QStringLiteral("--bir"), QStringLiteral("ikinci değer")});
    }
    ~ProgramRun() override { stop(); }

    bool waitFor(const char *line, int ms = 60000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!log_.contains(line) && process_.state() != QProcess::NotRunning && waited.elapsed() < ms)
            QTest::qWait(50);
        return log_.contains(line);
    }
    bool running() const { return process_.state() != QProcess::NotRunning; }
    bool finishesWithin(int ms) { return process_.waitForFinished(ms); }
    int exitCode() const { return process_.exitCode(); }
    const QByteArray &log() const { return log_; }
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }

private:
    QProcess process_;
    QByteArray log_;
};

} // namespace

class TestLocalDataFaults : public QObject
{
    Q_OBJECT
    TestHome home_;

    QString storePath() const { return QDir(home_.dataFolder()).filePath(QStringLiteral("preferences.json")); }
    void writeStore(const QByteArray &content)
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
        ProgramRun first(home_.path());
        QVERIFY2(first.waitFor("window shown"), first.log().constData());
        ProgramRun second(home_.path());
        QVERIFY2(second.finishesWithin(20000), "the second start did not end");
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(!second.log().contains("window shown"), second.log().constData());
        QVERIFY2(first.waitFor("brought to the front", 10000), first.log().constData());
        QVERIFY(first.running());
        // Once the first is gone, a new start is the first again (a stale lock is no lock).
        first.stop();
        ProgramRun third(home_.path());
        QVERIFY2(third.waitFor("window shown"), third.log().constData());
    }

    void damagedStoreOnAReadOnlyDiskEndsWithAMessage()
    {
        ScratchMount disk(home_.dataFolder(), QStringLiteral("size=256k"));
        SKIP_UNLESS_MOUNTED(disk);
        writeStore("{ damaged");
        QVERIFY(disk.remountReadOnly());
        ProgramRun program(home_.path());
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
        ProgramRun program(home_.path());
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
        ProgramRun program(home_.path());
        QVERIFY2(program.waitFor("window shown"), program.log().constData());
        QVERIFY2(program.log().contains("it was kept as"), program.log().constData());
        program.stop();
        const QStringList aside = QDir(home_.dataFolder()).entryList({QStringLiteral("preferences.json.unreadable-*")},
                                                                     QDir::Files | QDir::System);
        QCOMPARE(aside.size(), 1);
    }

    void byteOrderMarkIsAccepted()
    {
        writeStore("\xEF\xBB\xBF{\"zarvio.last_username\":\"ayşe\",\"zarvio.set_oled\":true}");
        ProgramRun program(home_.path());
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

// The store key with the desktop's keyring on a private session bus: a keyring that never
// answers costs the waiting program at most a few seconds and never its event loop, and a
// run without the keyring between two runs with it costs no password. Each step runs the
// program's code in a child process with the bus (or none) in its environment, since a
// process keeps the first session bus it meets.

#include "app/app_identity.h"
#include "storage/preference_store.h"
#include "storage/secret_box.h"
#include "storage/storage.h"
#include "support/await_task.h"
#include "support/session_bus.h"
#include "support/test_home.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

Credentials account(const QString &name)
{
    return Credentials("http://tv.example", "http://tv.example", name, QStringLiteral("şifre-") + name);
}

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Child mode: one step, its outcome on standard output.
int runChild(const QString &step, const QString &argument)
{
    try {
        if (step == "seal") {
            runToEnd(SecretBox::prepareToSeal());
            say(SecretBox::protect(argument));
        } else if (step == "open") {
            runToEnd(SecretBox::loadKeys());
            say(SecretBox::open(argument).value_or(QStringLiteral("LOST")));
        } else if (step == "wait") {
            // A timer of the waiting thread goes on firing while the keyring is asked.
            int ticks = 0;
            QTimer timer;
            QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
            timer.start(20);
            runToEnd(SecretBox::loadKeys());
            say(QStringLiteral("ticks %1").arg(ticks));
            runToEnd(SecretBox::prepareToSeal());
            say(SecretBox::open(SecretBox::protect(QStringLiteral("sır"))).value_or(QStringLiteral("LOST")));
        } else if (step == "add") {
            QCoro::waitFor(Storage::init());
            runToEnd(Storage::addAccount(account(argument)));
            say(QStringLiteral("added"));
        } else if (step == "passwords") {
            QCoro::waitFor(Storage::init());
            runToEnd(Storage::loadKeys());
            for (const Credentials &c : Storage::accounts())
                say(c.username() + QLatin1Char(' ') + (Storage::needsPassword(c) ? QStringLiteral("LOST") : c.password()));
        }
    } catch (const std::exception &error) {
        say(QStringLiteral("ERROR ") + QString::fromUtf8(error.what()));
    }
    PreferenceStore::closeShared();
    return 0;
}

} // namespace

class TestKeyring : public QObject
{
    Q_OBJECT
    TestHome home_;

    QString keyPath() const { return home_.dataFolder() + QStringLiteral("/store.key"); }

    // One step; `bus` null runs it the way a terminal login does, with no session bus.
    QStringList child(const SessionBus *bus, const QString &step, const QString &argument = {})
    {
        QProcess process;
        QProcessEnvironment environment = bus ? bus->environment() : QProcessEnvironment::systemEnvironment();
        if (!bus)
            environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), step, argument});
        // Far below the ~100 s that libsecret's own calls wait on a silent service.
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return {QStringLiteral("TIMEOUT")};
        }
        return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static QStringList sorted(QStringList lines)
    {
        lines.sort();
        return lines;
    }

private slots:
    void init()
    {
        QDir(home_.dataFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(home_.dataFolder()));
    }

    // The keyring owns its name and never answers: the key is given up within the bound,
    // the waiting thread serves its events meanwhile, and the key file keeps a new key.
    void silentKeyringIsGivenUp()
    {
        SessionBus bus;
        QVERIFY2(bus.running(), "dbus-daemon did not start");
        QVERIFY2(bus.startSilentSecretService(), "the silent service did not take its name");
        const QStringList lines = child(&bus, "wait");
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith("ticks "), qPrintable(lines.join('\n')));
        // Blocked, the timer would have fired once at most.
        QVERIFY2(lines[0].mid(6).toInt() >= 5, qPrintable(lines[0]));
        QCOMPARE(lines[1], QStringLiteral("sır"));
        QVERIFY(QFile::exists(keyPath()));
    }

    // keyring → no keyring → keyring: what each run sealed opens in the last one.
    void sealedWithAndWithoutTheKeyringBothOpen()
    {
        SessionBus bus;
        QVERIFY2(bus.running(), "dbus-daemon did not start");
        QVERIFY2(bus.startKeyring(), "gnome-keyring-daemon did not take its name");
        const QStringList first = child(&bus, "seal", "birinci");
        QCOMPARE(first.size(), 1);
        QVERIFY(!QFile::exists(keyPath())); // the keyring keeps the key
        QCOMPARE(child(&bus, "open", first[0]), QStringList{"birinci"});

        // Without the keyring a key has to be made to seal anything at all.
        const QStringList second = child(nullptr, "seal", "ikinci");
        QCOMPARE(second.size(), 1);
        QVERIFY(QFile::exists(keyPath()));
        QCOMPARE(child(nullptr, "open", first[0]), QStringList{"LOST"});

        QCOMPARE(child(&bus, "open", first[0]), QStringList{"birinci"});
        QCOMPARE(child(&bus, "open", second[0]), QStringList{"ikinci"});
        // A new seal goes under the keyring's key, the one kept.
        const QStringList third = child(&bus, "seal", "üçüncü");
        QVERIFY(QFile::remove(keyPath()));
        QCOMPARE(child(&bus, "open", third[0]), QStringList{"üçüncü"});
        QCOMPARE(child(&bus, "open", second[0]), QStringList{"LOST"});
    }

    // The same through the accounts the program keeps: none asks for its password again
    // once the keyring is back, and the next write seals them all under its key.
    void accountsSurviveARunWithoutTheKeyring()
    {
        SessionBus bus;
        QVERIFY2(bus.running(), "dbus-daemon did not start");
        QVERIFY2(bus.startKeyring(), "gnome-keyring-daemon did not take its name");
        QCOMPARE(child(&bus, "add", "ayse"), QStringList{"added"});
        QCOMPARE(child(nullptr, "add", "mehmet"), QStringList{"added"});
        // That run could not open the keyring's; it kept the stored text.
        QCOMPARE(sorted(child(nullptr, "passwords")), (QStringList{"ayse LOST", "mehmet şifre-mehmet"}));
        QCOMPARE(sorted(child(&bus, "passwords")), (QStringList{"ayse şifre-ayse", "mehmet şifre-mehmet"}));

        QCOMPARE(child(&bus, "add", "zeynep"), QStringList{"added"});
        QVERIFY(QFile::remove(keyPath()));
        QCOMPARE(sorted(child(&bus, "passwords")),
                 (QStringList{"ayse şifre-ayse", "mehmet şifre-mehmet", "zeynep şifre-zeynep"}));
    }
};

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        setApplicationIdentity(); // the folders come with the parent's environment
        return runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    TestKeyring test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_keyring.moc"

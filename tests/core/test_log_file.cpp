// The log file a user can send: what the categories let through, with addresses and known
// secrets masked as on the console, in a folder only its owner reads; past its limit it
// moves to zarvio.log.1 and a new one starts, so two files at most are ever kept.

#include "core/log_file.h"
#include "core/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The owner's, group's and others' bits of a mode.
constexpr auto modeBits = QFileDevice::Permissions::fromInt(0x7077);

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestLogFile : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { logfile::stop(); }

    void defaultFolderFollowsTheStateHome_data()
    {
        QTest::addColumn<QByteArray>("stateHome");
        QTest::addColumn<QString>("folder");
        QTest::newRow("set") << QByteArray("/srv/state") << QStringLiteral("/srv/state/zarvio-player");
        QTest::newRow("unset") << QByteArray() << QDir::homePath() + QStringLiteral("/.local/state/zarvio-player");
        QTest::newRow("relative, which the rule ignores")
            << QByteArray("state") << QDir::homePath() + QStringLiteral("/.local/state/zarvio-player");
    }
    void defaultFolderFollowsTheStateHome()
    {
        QFETCH(QByteArray, stateHome);
        const QByteArray before = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", stateHome);
        QTEST(logfile::defaultFolder(), "folder");
        QCOMPARE(logfile::defaultPath(), logfile::defaultFolder() + QStringLiteral("/zarvio.log"));
        qputenv("XDG_STATE_HOME", before);
    }

    void linesAreWrittenMasked()
    {
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("state/zarvio-player"));
        QVERIFY(logfile::start(folder));
        const QString password = QStringLiteral("Parola&Şifre/42?");
        // Masked by the call site as every address is, and by the file for what slips past.
        qCWarning(lcApi).noquote() << "exchange failed:"
                                   << logsafe::redacted(QStringLiteral("refused for ") + password, {password});
        qCWarning(lcPlayer).noquote() << "open failed: http://tv.example/live/zeynep_k/gizli42/7.ts";
        qCCritical(lcApp).noquote() << "sign-in: http://ali:gizli42@tv.example/get.php?username=ali&password=gizli42";
        qCDebug(lcApi) << "off unless asked for";
        logfile::stop();
        qCWarning(lcApp) << "after the file was closed";

        const QString path = QDir(folder).filePath(QStringLiteral("zarvio.log"));
        const QString text = QString::fromUtf8(contentOf(path));
        QVERIFY2(text.contains(QStringLiteral(" W zarvio.api: exchange failed: refused for ***\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(" W zarvio.player: open failed: http://tv.example/live/***/***/7.ts\n")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(
                     " C zarvio.app: sign-in: http://***@tv.example/get.php?username=***&password=***\n")),
                 qPrintable(text));
        for (const QString &secret : {password, QStringLiteral("gizli42"), QStringLiteral("zeynep_k")})
            QVERIFY2(!text.contains(secret), qPrintable(secret));
        QVERIFY(!text.contains(QStringLiteral("off unless asked for")));
        QVERIFY(!text.contains(QStringLiteral("after the file was closed")));
        QCOMPARE(text.count(QLatin1Char('\n')), 3);

        QCOMPARE(QFileInfo(folder).permissions() & modeBits,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(QFileInfo(path).permissions() & modeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void keepsTwoFilesWithinTheLimit()
    {
        QTemporaryDir folder;
        constexpr qint64 limit = 4096;
        QVERIFY(logfile::start(folder.path(), limit));
        // 200 lines of about 80 bytes: rotated about four times.
        for (int i = 0; i < 200; ++i)
            qCWarning(lcStorage, "line %03d %s", i, "................................................");
        logfile::stop();

        const QByteArray current = contentOf(folder.filePath(QStringLiteral("zarvio.log")));
        const QByteArray older = contentOf(folder.filePath(QStringLiteral("zarvio.log.1")));
        QVERIFY(current.size() <= limit);
        QVERIFY(older.size() <= limit);
        QVERIFY(older.size() > limit / 2);
        QVERIFY(current.contains("line 199"));
        QVERIFY(!current.contains("line 000"));
        QVERIFY(!older.contains("line 000")); // dropped with the oldest file
        // The older file ends where the current one begins.
        const int lastOlder = older.mid(older.lastIndexOf("line ") + 5, 3).toInt();
        const int firstCurrent = current.mid(current.indexOf("line ") + 5, 3).toInt();
        QCOMPARE(firstCurrent, lastOlder + 1);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);
    }

    void aFullFileIsMovedAsideAtStart()
    {
        QTemporaryDir folder;
        QFile full(folder.filePath(QStringLiteral("zarvio.log")));
        QVERIFY(full.open(QIODevice::WriteOnly));
        full.write(QByteArray(5000, 'x'));
        full.close();
        QVERIFY(logfile::start(folder.path(), 4096));
        qCWarning(lcSettings) << "new run";
        logfile::stop();
        QCOMPARE(contentOf(folder.filePath(QStringLiteral("zarvio.log.1"))), QByteArray(5000, 'x'));
        QVERIFY(contentOf(folder.filePath(QStringLiteral("zarvio.log"))).endsWith("zarvio.settings: new run\n"));
    }

    void aFolderThatCannotBeMadeWritesNothing()
    {
        QTemporaryDir home;
        QFile blocker(home.filePath(QStringLiteral("state")));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder would go
        blocker.close();
        QVERIFY(!logfile::start(home.filePath(QStringLiteral("state/zarvio-player"))));
        qCWarning(lcApp) << "still on the console";
    }
};

QTEST_GUILESS_MAIN(TestLogFile)
#include "test_log_file.moc"

#include "storage/preference_store.h"
#include "support/test_home.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <cstdio>

namespace {

// Child mode of the crash test: write forever, report each write once it is on disk.
int runWriterChild(const QString &path)
{
    PreferenceStore store(path);
    for (qint64 i = 0;; ++i) {
        store.setString(QStringLiteral("slot%1").arg(i % 50), QStringLiteral("value%1").arg(i));
        QFuture<void> done = store.setInt(QStringLiteral("counter"), i);
        done.waitForFinished();
        std::printf("%lld\n", static_cast<long long>(i));
        std::fflush(stdout);
    }
}

} // namespace

class TestPreferenceStore : public QObject
{
    Q_OBJECT
    TestHome home_;
    int fileNumber_ = 0;

    QString freshPath() { return home_.path() + QStringLiteral("/store%1.json").arg(++fileNumber_); }

private slots:
    void valuesOfEveryKindSurviveReopening()
    {
        const QString path = freshPath();
        {
            PreferenceStore store(path);
            store.setString("s", "Işık İstanbul");
            store.setBool("b", false);
            store.setInt("i", 9007199254740993ll);
            store.setDouble("d", 2.0);
            finished(store.setStringList("l", {"a", "", "{\"x\":1}"}));
        }
        PreferenceStore store(path);
        QCOMPARE(store.getString("s"), std::optional<QString>("Işık İstanbul"));
        QCOMPARE(store.getBool("b"), std::optional<bool>(false));
        QCOMPARE(store.getInt("i"), std::optional<qint64>(9007199254740993ll));
        QCOMPARE(store.getDouble("d"), std::optional<double>(2.0)); // a whole double stays a double
        QCOMPARE(store.getStringList("l"), std::optional<QStringList>({"a", "", "{\"x\":1}"}));
        const QStringList keys = store.keys();
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()), QSet<QString>({"s", "b", "i", "d", "l"}));
    }

    void memoryChangesBeforeTheWriteLands()
    {
        PreferenceStore store(freshPath());
        QFuture<void> write = store.setString("k", "v");
        QCOMPARE(store.getString("k"), std::optional<QString>("v"));
        QFuture<void> removal = store.remove("k");
        QVERIFY(!store.contains("k"));
        finished(removal);
        QVERIFY(write.isFinished());
    }

    void readingAnotherKindIsAnError_data()
    {
        QTest::addColumn<int>("getter");
        QTest::newRow("string") << 0;
        QTest::newRow("bool") << 1;
        QTest::newRow("double") << 2;
        QTest::newRow("list") << 3;
    }
    void readingAnotherKindIsAnError()
    {
        QFETCH(int, getter);
        PreferenceStore store(freshPath());
        store.setInt("n", 3);
        QVERIFY_THROWS_EXCEPTION(StoreError, [&] {
            switch (getter) {
            case 0: store.getString("n"); break;
            case 1: store.getBool("n"); break;
            case 2: store.getDouble("n"); break;
            default: store.getStringList("n"); break;
            }
        }());
        QVERIFY(!store.getInt("absent"));
    }

    void missingOrEmptyFileIsAnEmptyStore_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("create");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("blank") << QByteArray(" \n") << true;
    }
    void missingOrEmptyFileIsAnEmptyStore()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        const QString path = freshPath();
        if (create) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        PreferenceStore store(path);
        QVERIFY(store.keys().isEmpty());
        QVERIFY(store.movedAsidePath().isEmpty());
    }

    void unreadableFileIsKeptAsideAndTheStoreStartsEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("truncated") << QByteArray("{\"zarvio.accounts\":[\"a\"");
        QTest::newRow("not an object") << QByteArray("[1,2,3]");
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe garbage", 12);
    }
    void unreadableFileIsKeptAsideAndTheStoreStartsEmpty()
    {
        QFETCH(QByteArray, content);
        const QString path = freshPath();
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        PreferenceStore store(path);
        QVERIFY(store.keys().isEmpty());
        QVERIFY(!store.movedAsidePath().isEmpty());
        QFile aside(store.movedAsidePath());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), content);
        finished(store.setString("k", "v"));
        QCOMPARE(PreferenceStore(path).getString("k"), std::optional<QString>("v"));
    }

    void fileIsPrivateToTheUser()
    {
        const QString path = freshPath();
        PreferenceStore store(path);
        finished(store.setString("k", "v"));
        QCOMPARE(unixMode(path), 0600);
    }

    void writeFailureReachesTheWaitingCaller()
    {
        const QString blocker = freshPath();
        QFile(blocker).open(QIODevice::WriteOnly); // a file where the folder should be
        PreferenceStore store(blocker + QStringLiteral("/store.json"));
        QVERIFY_THROWS_EXCEPTION(StoreError, finished(store.setString("k", "v")));
        QCOMPARE(store.getString("k"), std::optional<QString>("v")); // memory still has it
    }

    void survivesBeingKilledWhileWriting()
    {
        qint64 writesSeen = 0;
        for (int round = 0; round < 30; ++round) {
            const QString path = freshPath();
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {"--writer-child", path});
            QVERIFY(child.waitForStarted());
            // Killed at a random moment once it writes (a slow, sanitized start is not the test).
            QVERIFY(child.waitForReadyRead(60000));
            QTest::qWait(QRandomGenerator::global()->bounded(0, 300));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());
            qint64 reported = -1;
            for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
                if (!line.isEmpty())
                    reported = line.toLongLong();

            PreferenceStore store(path);
            QVERIFY2(store.movedAsidePath().isEmpty(), "the store did not parse after a kill");
            if (reported < 0)
                continue;
            writesSeen += reported + 1;
            const auto counter = store.getInt("counter");
            QVERIFY(counter && *counter >= reported);
            // Every slot written up to the last reported write holds that write or a later one.
            for (qint64 i = std::max<qint64>(0, reported - 49); i <= reported; ++i) {
                const auto value = store.getString(QStringLiteral("slot%1").arg(i % 50));
                QVERIFY(value);
                QVERIFY2(value->mid(5).toLongLong() >= i, qPrintable(*value));
            }
        }
        QVERIFY2(writesSeen > 0, "the child never completed a write before being killed");
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--writer-child") == 0) {
        QCoreApplication app(argc, argv);
        return runWriterChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestPreferenceStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_preference_store.moc"

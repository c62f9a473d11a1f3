// Where the engine keeps what it buffers of a stream: in memory, bounded by the buffer
// setting, with libmpv's cache folder private and cleared, played through the real libmpv.

#include "player_fixture.h"
#include "player_log.h"

#include "player/engine_options.h"
#include "player/handle_reaper.h"
#include "support/test_home.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Files this process has open whose path names libmpv's cache file, unlinked ones included.
QStringList openCacheFiles()
{
    QStringList found;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (const QString target = fd.symLinkTarget(); target.contains(QLatin1String("mpv-cache")))
            found << target;
    return found;
}

QString cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/player";
}

} // namespace

class TestEngineCache : public QObject
{
    Q_OBJECT
    TestHome home_;
    std::unique_ptr<MediaFixture> media_;

private slots:
    void initTestCase()
    {
        preparePlayerTests();
        QCoro::waitFor(settings().init());
        media_ = std::make_unique<MediaFixture>();
        QVERIFY2(media_->ok(), qPrintable(media_->error()));
    }

    void cleanupTestCase() { QVERIFY(HandleReaper::instance().waitIdle(20s)); }

    // Left by an earlier run, in a folder anyone could read: the first engine folder of the
    // process is the user's alone and empty. It runs first, before anything asks for it.
    void folderIsPrivateAndEmptied()
    {
        const QString folder = cacheFolder();
        QVERIFY(folder.startsWith(home_.path()));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        for (const char *name : {"mpv-cache-a1B2c3.dat", ".hidden"}) {
            QFile stale(folder + "/" + name);
            QVERIFY(stale.open(QIODevice::WriteOnly));
            QCOMPARE(stale.write(QByteArray(4096, 'x')), 4096);
        }
        QCOMPARE(unixMode(folder), 0755);

        QCOMPARE(playerCacheFolder(), folder);
        QCOMPARE(unixMode(folder), 0700);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
        // Only the first call clears: a second engine must not take a running one's file.
        QFile later(folder + "/mpv-cache-later.dat");
        QVERIFY(later.open(QIODevice::WriteOnly));
        later.close();
        QCOMPARE(playerCacheFolder(), folder);
        QVERIFY(later.exists());
        QVERIFY(later.remove());
    }

    void playsFromMemoryWithinTheBuffer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("bytes");
        QTest::newRow("live, Ekonomik") << "live" << 0 << "33554432";
        QTest::newRow("movie, Dengeli") << "movie" << 1 << "67108864";
        QTest::newRow("episode, Kararlı") << "episode" << 2 << "167772160";
    }

    // What libmpv itself reports it was given for each kind of stream and buffer setting,
    // while the stream plays: the cache in memory, as far ahead and behind as the buffer
    // setting says, no cache file on disk and no complaint about one.
    void playsFromMemoryWithinTheBuffer()
    {
        QFETCH(QString, kind);
        QFETCH(int, level);
        QFETCH(QString, bytes);
        settings().setBufferLevel(level);
        QTRY_COMPARE(settings().bufferLevel(), level);
        const QString url = kind == "live" ? media_->server().liveUrl(TestMedia::channel)
            : kind == "movie"              ? media_->server().url(TestMedia::movie)
                                           : media_->server().url(TestMedia::episode1);

        PlayerLog log;
        MpvEngine engine(settings().bufferBytes());
        QVERIFY(engine.isValid());
        VideoWindow view(&engine);
        QSignalSpy started(&engine, &MpvEngine::started);
        engine.open(url);
        QVERIFY(started.wait(engineWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionNow() > 300ms, engineWaitMs);

        QCOMPARE(mpvProperty(&engine, "options/cache"), "yes");
        QCOMPARE(mpvProperty(&engine, "options/cache-on-disk"), "no");
        QCOMPARE(mpvProperty(&engine, "options/demuxer-max-bytes"), bytes);
        QCOMPARE(mpvProperty(&engine, "options/demuxer-max-back-bytes"), bytes);
        QCOMPARE(mpvProperty(&engine, "options/cache-dir"), cacheFolder());
        QCOMPARE(mpvProperty(&engine, "options/cache-unlink-files"), "immediate");
        QVERIFY2(openCacheFiles().isEmpty(), qPrintable(openCacheFiles().join('|')));
        QCOMPARE(QDir(cacheFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        QVERIFY2(log.lines().filter("cache", Qt::CaseInsensitive).isEmpty(), qPrintable(log.lines().join('|')));
        engine.release();
    }
};

QTEST_MAIN(TestEngineCache)
#include "test_engine_cache.moc"

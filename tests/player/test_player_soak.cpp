// Opening and closing the player many times, and zapping through channels, with the real
// engine and its picture: nothing may crash and no threads may pile up.
//
// ctest runs a few rounds; scripts/soak runs many more through the environment:
//   ZARVIO_SOAK_OPEN_ROUNDS  open/close rounds (default 50)
//   ZARVIO_SOAK_ZAPS         channel changes on one screen (default 100)
// At the end it prints the rounds done, threads and resident memory, so a long run can
// tell a leak from the caches that fill once.

#include "player_fixture.h"

#include "player/engine_options.h"
#include "player/handle_reaper.h"
#include "screens/player/player_controller.h"
#include "settings/app_settings.h"
#include "storage/preference_store.h"
#include "support/test_home.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cstdio>

#include <malloc.h>

using namespace std::chrono_literals;

namespace {

constexpr int checkEvery = 10;

// A positive count from the environment, the default when unset, 0 when unusable.
int countFromEnvironment(const char *name, int fallback)
{
    if (!qEnvironmentVariableIsSet(name))
        return fallback;
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : 0;
}

// Resident memory of this process in KiB, -1 when it cannot be read.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // /proc files report size 0, so read line by line rather than with atEnd().
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:")) {
            bool ok = false;
            const long kib = line.mid(6).trimmed().split(' ').value(0).toLong(&ok);
            return ok ? kib : -1;
        }
    }
    return -1;
}

// Bytes the C heap holds for live allocations, in KiB. Unlike resident memory it does not
// count freed blocks the allocator keeps, nor driver mappings, so it tells a leak of ours
// (or of a library using malloc) from fragmentation.
long heapInUseKiB()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

double mib(long kib)
{
    return double(kib) / 1024.0;
}

// Resident memory at one point of a loop.
struct Sample
{
    int step = 0;
    long kib = 0;
    long heapKib = 0;
};

// Growth per 100 steps between the first and the last sample: the first sample is taken
// after some steps, so caches that fill once do not count as growth.
QByteArray growthPer100(const QList<Sample> &samples)
{
    if (samples.size() < 2 || samples.last().step == samples.first().step)
        return "n/a (too few rounds)";
    const double steps = double(samples.last().step - samples.first().step);
    const double rss = double(samples.last().kib - samples.first().kib) * 100.0 / steps;
    const double heap = double(samples.last().heapKib - samples.first().heapKib) * 100.0 / steps;
    return "RSS " + QByteArray::number(rss, 'f', 0) + " KiB, heap in use " + QByteArray::number(heap, 'f', 0)
           + " KiB (steps " + QByteArray::number(samples.first().step) + ".."
           + QByteArray::number(samples.last().step) + ")";
}

} // namespace

class TestPlayerSoak : public QObject
{
    Q_OBJECT
    TestHome home_;
    std::unique_ptr<MediaFixture> media_;
    int openRounds_ = 0;
    int zaps_ = 0;
    int baseline_ = 0;
    QElapsedTimer clock_;

    // What the summary reports, filled as the run goes so a failed run still says how far it got.
    int roundsDone_ = 0;
    int zapsDone_ = 0;
    int threadsAfterRounds_ = -1;
    int threadsWhileZapping_ = -1;
    long rssStart_ = -1;
    long rssWarm_ = -1;
    long rssAfterRounds_ = -1;
    long heapWarm_ = -1;
    long heapAfterRounds_ = -1;
    QList<Sample> roundSamples_;
    QList<Sample> zapSamples_;

    // Threads once every released engine is gone.
    int settledThreads()
    {
        QTest::qWait(100);
        [&] { QVERIFY(HandleReaper::instance().waitIdle(30s)); }();
        QTest::qWait(200); // libmpv's helper threads end just after the handle
        return threadCount();
    }

private slots:
    void initTestCase()
    {
        clock_.start();
        rssStart_ = residentKiB();
        openRounds_ = countFromEnvironment("ZARVIO_SOAK_OPEN_ROUNDS", 50);
        zaps_ = countFromEnvironment("ZARVIO_SOAK_ZAPS", 100);
        QVERIFY2(openRounds_ > 0, "ZARVIO_SOAK_OPEN_ROUNDS must be a positive whole number");
        QVERIFY2(zaps_ > 0, "ZARVIO_SOAK_ZAPS must be a positive whole number");
        preparePlayerTests();
        // Released handles still go through the reaper, only sooner, so counts settle fast.
        EngineTuning::current().releaseDelay = 500ms;
        QCoro::waitFor(AppSettings::instance().init());
        media_ = std::make_unique<MediaFixture>();
        QVERIFY2(media_->ok(), qPrintable(media_->error()));
        // Warm up once: the first engine loads libraries and starts process-wide threads.
        {
            PlayerController screen({PlayItem{"Film", media_->server().url(TestMedia::movie), "vod", "1", {}}}, 0, false);
            VideoWindow view(screen.player());
            screen.open();
            QTRY_VERIFY_WITH_TIMEOUT(view.item()->renderedFrames() > 0, 10000);
        }
        baseline_ = settledThreads();
        rssWarm_ = residentKiB();
        heapWarm_ = heapInUseKiB();
    }

    void openAndClose()
    {
        const PlayItem movie{"Film", media_->server().url(TestMedia::movie), "vod", "1", {}};
        QList<int> counts;
        for (int round = 1; round <= openRounds_; ++round) {
            auto screen = std::make_unique<PlayerController>(QList<PlayItem>{movie}, 0, false);
            auto view = std::make_unique<VideoWindow>(screen->player());
            screen->open();
            QTRY_VERIFY_WITH_TIMEOUT(screen->player()->positionNow() > 0ms, 10000);
            // The screen closes with its view while the process goes on.
            screen->close();
            view.reset();
            screen.reset();
            roundsDone_ = round;
            if (round % checkEvery == 0 || round == openRounds_) {
                counts << settledThreads();
                roundSamples_ << Sample{round, residentKiB(), heapInUseKiB()};
            }
        }
        threadsAfterRounds_ = counts.last();
        rssAfterRounds_ = residentKiB();
        heapAfterRounds_ = heapInUseKiB();
        std::printf("open/close: threads at start %d, after every %d rounds:", baseline_, checkEvery);
        for (int count : counts)
            std::printf(" %d", count);
        std::printf("\n");
        QVERIFY2(counts.last() <= baseline_ + 2, "threads piled up");
        QCOMPARE(counts.last(), counts.first());
    }

    void zapping()
    {
        QList<PlayItem> channels;
        for (int i = 0; i < 5; ++i)
            channels << PlayItem{QStringLiteral("Kanal %1").arg(i + 1),
                                 media_->server().url(TestMedia::channel) + "?ch=" + QString::number(i), "live",
                                 QString::number(i), {}};
        int told = 0;
        PlayerController screen(channels, 0, true, [&](int) { ++told; });
        VideoWindow view(screen.player());
        screen.open();
        QTRY_VERIFY_WITH_TIMEOUT(screen.player()->openCount() == 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(screen.player()->positionNow() > 0ms, 10000);
        QList<int> counts;
        for (int zap = 1; zap <= zaps_; ++zap) {
            QCoro::waitFor(screen.openIndex_((screen.index() + 1) % channels.size()));
            zapsDone_ = zap;
            if (zap % checkEvery == 0 || zap == zaps_) {
                QTRY_VERIFY_WITH_TIMEOUT(screen.player()->positionNow() > 0ms, 10000);
                counts << threadCount();
                zapSamples_ << Sample{zap, residentKiB(), heapInUseKiB()};
            }
        }
        threadsWhileZapping_ = counts.last();
        QCOMPARE(told, zaps_);
        QCOMPARE(screen.player()->openCount(), zaps_ + 1);
        screen.close();
        view.dropItem();
        const int after = settledThreads();
        std::printf("zaps: threads at start %d; playing, after every %d zaps:", baseline_, checkEvery);
        for (int count : counts)
            std::printf(" %d", count);
        std::printf("; after close %d\n", after);
        // The count levels off: the second half of the zaps adds none.
        QVERIFY2(counts.last() <= counts[(counts.size() - 1) / 2] + 2, "threads piled up while zapping");
        QVERIFY2(after <= baseline_ + 2, "threads piled up");
    }

    void cleanupTestCase()
    {
        const int threadsEnd = settledThreads();
        const long rssEnd = residentKiB();
        std::printf("\nsoak summary (%.0f s)\n", double(clock_.elapsed()) / 1000.0);
        std::printf("  open/close rounds done: %d of %d\n", roundsDone_, openRounds_);
        std::printf("  zaps done:              %d of %d\n", zapsDone_, zaps_);
        std::printf("  threads: baseline %d, after open/close %d, playing after zaps %d, end %d\n", baseline_,
                    threadsAfterRounds_, threadsWhileZapping_, threadsEnd);
        std::printf("  RSS: start %.1f MiB, after warm-up %.1f MiB, after open/close %.1f MiB, end %.1f MiB\n",
                    mib(rssStart_), mib(rssWarm_), mib(rssAfterRounds_), mib(rssEnd));
        // Freed memory the allocator keeps in its per-thread arenas counts as resident; handing
        // it back shows what the process really still holds.
        malloc_trim(0);
        const long rssTrimmed = residentKiB();
        std::printf("  heap in use: after warm-up %.1f MiB, after open/close %.1f MiB, end %.1f MiB\n", mib(heapWarm_),
                    mib(heapAfterRounds_), mib(heapInUseKiB()));
        std::printf("  RSS at the end once freed memory is handed back (malloc_trim): %.1f MiB\n", mib(rssTrimmed));
        std::printf("  growth per 100 open/close rounds: %s\n", growthPer100(roundSamples_).constData());
        std::printf("  growth per 100 zaps:              %s\n", growthPer100(zapSamples_).constData());
        std::fflush(stdout);
        // Whatever happened before, the process must end with the threads it started with.
        QVERIFY2(threadsEnd <= baseline_ + 2, "threads did not return to the baseline");
    }
};

QTEST_MAIN(TestPlayerSoak)
#include "test_player_soak.moc"

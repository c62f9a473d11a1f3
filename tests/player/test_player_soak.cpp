// Opening and closing the player many times, and zapping through channels, with the real
// engine and its picture: nothing may crash and no threads may pile up.

#include "player_fixture.h"

#include "player/engine_options.h"
#include "player/handle_reaper.h"
#include "screens/player/player_controller.h"
#include "settings/app_settings.h"
#include "storage/preference_store.h"
#include "support/test_home.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <cstdio>

using namespace std::chrono_literals;

class TestPlayerSoak : public QObject
{
    Q_OBJECT
    TestHome home_;
    std::unique_ptr<MediaFixture> media_;
    int baseline_ = 0;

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
    }

    void openAndClose50Times()
    {
        const PlayItem movie{"Film", media_->server().url(TestMedia::movie), "vod", "1", {}};
        QList<int> counts;
        for (int round = 1; round <= 50; ++round) {
            auto screen = std::make_unique<PlayerController>(QList<PlayItem>{movie}, 0, false);
            auto view = std::make_unique<VideoWindow>(screen->player());
            screen->open();
            QTRY_VERIFY_WITH_TIMEOUT(screen->player()->positionNow() > 0ms, 10000);
            // The screen closes with its view while the process goes on.
            screen->close();
            view.reset();
            screen.reset();
            if (round % 10 == 0)
                counts << settledThreads();
        }
        std::printf("open/close: threads at start %d, after every 10 rounds:", baseline_);
        for (int count : counts)
            std::printf(" %d", count);
        std::printf("\n");
        QVERIFY2(counts.last() <= baseline_ + 2, "threads piled up");
        QCOMPARE(counts.last(), counts.first());
    }

    void hundredZaps()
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
        for (int zap = 1; zap <= 100; ++zap) {
            QCoro::waitFor(screen.openIndex_((screen.index() + 1) % channels.size()));
            if (zap % 10 == 0) {
                QTRY_VERIFY_WITH_TIMEOUT(screen.player()->positionNow() > 0ms, 10000);
                counts << threadCount();
            }
        }
        QCOMPARE(told, 100);
        QCOMPARE(screen.player()->openCount(), 101);
        screen.close();
        view.dropItem();
        const int after = settledThreads();
        std::printf("zaps: threads at start %d; playing, after every 10 zaps:", baseline_);
        for (int count : counts)
            std::printf(" %d", count);
        std::printf("; after close %d\n", after);
        // The count levels off: the second half of the zaps adds none.
        QVERIFY2(counts.last() <= counts[4] + 2, "threads piled up while zapping");
        QVERIFY2(after <= baseline_ + 2, "threads piled up");
    }
};

QTEST_MAIN(TestPlayerSoak)
#include "test_player_soak.moc"

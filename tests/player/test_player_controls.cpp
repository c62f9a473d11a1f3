// The player screen in the program's own window with the real libmpv: which controls
// the bars show, the buttons, keys and pointer actions, the two dialogs, fullscreen,
// leaving, the favourite toggle, pausing when the application is suspended and keeping
// the display awake. With ZARVIO_SCREENSHOTS set it saves player.png.

#include "player_fixture.h"

#include "app/zarvio_app.h"
#include "player/display_awake.h"
#include "player/engine_options.h"
#include "player/handle_reaper.h"
#include "screens/player/player_controls.h"
#include "screens/player/player_controller.h"
#include "settings/app_settings.h"
#include "storage/preference_store.h"
#include "storage/storage.h"
#include "support/test_home.h"
#include "support/window_driver.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Counts what the display guard asks of the platform.
struct AwakeCalls
{
    int inhibits = 0;
    int releases = 0;
};
AwakeCalls awakeCalls;

class RecordingBackend : public DisplayAwake::Backend
{
public:
    void inhibit() override { ++awakeCalls.inhibits; }
    void release() override { ++awakeCalls.releases; }
};

} // namespace

class TestPlayerControls : public QObject, private WindowDriver
{
    Q_OBJECT
    TestHome home_;
    std::unique_ptr<MediaFixture> media_;
    std::unique_ptr<ZarvioApp> app_;
    QList<int> moves_;

    MediaServer &server() { return media_->server(); }

    // Unlike WindowDriver::key, also takes the remote's keys, which have no character of
    // their own.
    void remoteKey(int key) const
    {
        const QString text = key < 0x80 ? QString(QChar(key)).toLower() : QString();
        QTest::sendKeyEvent(QTest::Press, window(), Qt::Key(key), text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, window(), Qt::Key(key), text, Qt::NoModifier);
    }
    // Moves the pointer over the picture: the bars show.
    void showBars() const
    {
        static int step = 0;
        QTest::mouseMove(window(), QPoint(600 + (++step % 2) * 10, 300));
        QTRY_VERIFY(shown("bottomBar"));
    }
    static QString microsText(std::chrono::microseconds value) { return QStringLiteral("at %1 µs").arg(value.count()); }
    // A stream's frames sit where its timestamps put them: a seek lands within a frame.
    static bool near(MpvEngine *engine, std::chrono::seconds target)
    {
        return std::chrono::abs(engine->positionNow() - std::chrono::microseconds(target)) < 150ms;
    }

    // Pushes a player over the first screen and waits until it plays.
    PlayerController *open(const QList<PlayItem> &items, int start, bool live, bool waitPlaying = true)
    {
        moves_.clear();
        const PlayerController::IndexCallback moved = [this](int index) { moves_ << index; };
        app_->navigator().open<PlayerController>(items, start, live, moved);
        waitForStack();
        QQuickItem *screen = item("playerScreen");
        if (!screen)
            return nullptr;
        auto *session = screen->findChild<PlayerController *>("playerController");
        if (session && waitPlaying) {
            // Empty on success; the QTRY macros return from this function on failure. A
            // movie's resume seek goes out when its length is known: a test's own seek
            // before that could be overtaken by it.
            [&] {
                QTRY_VERIFY_WITH_TIMEOUT(session->player()->positionNow() > 0ms, engineWaitMs);
                if (!live)
                    QTRY_VERIFY_WITH_TIMEOUT(session->player()->durationNow() > 0ms, engineWaitMs);
            }();
        }
        return session;
    }
    void closePlayer()
    {
        if (app_->navigator().depth() > 1)
            app_->navigator().pop();
        waitForStack();
        QVERIFY(!item("playerScreen"));
    }
    QStringList shownOf(const QStringList &names) const
    {
        QStringList list;
        for (const QString &name : names)
            if (shown(name))
                list << name;
        return list;
    }

private slots:
    void initTestCase()
    {
        preparePlayerTests();
        EngineTuning::current().releaseDelay = 500ms;
        DisplayAwake::setBackendFactory([] { return std::make_unique<RecordingBackend>(); });
        media_ = std::make_unique<MediaFixture>();
        QVERIFY2(media_->ok(), qPrintable(media_->error()));

        ZarvioApp::prepareGraphics();
        QCoro::waitFor(Storage::init());
        QCoro::waitFor(settings().init());
        QCoro::waitFor(Storage::setAccount(Credentials("http://tv.example", "http://tv.example", "ali", "sifre")));
        app_ = std::make_unique<ZarvioApp>();
        QVERIFY(app_->start(false));
        attach(app_->window());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        waitForStack();
        settings().setSubtitleLang("");
    }

    void cleanup()
    {
        closePlayer();
        window()->showNormal();
    }

    void cleanupTestCase()
    {
        app_.reset();
        QVERIFY(HandleReaper::instance().waitIdle(20s));
    }

    void barsFollowTheList_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("live");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one movie") << 1 << false << "vod"
                                   << QStringList{"positionText", "seekBar", "back10Button", "forward10Button",
                                                  "favButton"};
        QTest::newRow("episodes") << 3 << false << "series"
                                  << QStringList{"positionText", "seekBar", "previousButton", "back10Button",
                                                 "forward10Button", "nextButton", "favButton", "playlistButton"};
        QTest::newRow("one channel") << 1 << true << "live" << QStringList{"liveBadge", "favButton"};
        QTest::newRow("channels") << 3 << true << "live"
                                  << QStringList{"liveBadge", "previousButton", "nextButton", "favButton",
                                                 "playlistButton"};
        QTest::newRow("saved episode without its series") << 1 << false << ""
                                                          << QStringList{"positionText", "seekBar", "back10Button",
                                                                         "forward10Button"};
    }

    void barsFollowTheList()
    {
        QFETCH(int, count);
        QFETCH(bool, live);
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        QList<PlayItem> items;
        for (int i = 0; i < count; ++i)
            items << playItem(QStringLiteral("Yayın %1").arg(i + 1),
                          server().url(live ? TestMedia::channel : TestMedia::movie) + "?" + QString::number(i), kind,
                          QString::number(i));
        PlayerController *session = open(items, 0, live);
        QVERIFY(session);
        showBars();
        const QStringList all = {"positionText", "liveBadge", "seekBar", "previousButton", "back10Button",
                                 "forward10Button", "nextButton", "favButton", "playlistButton"};
        QCOMPARE(shownOf(all), expected);
        // The controls every variant has.
        QCOMPARE(shownOf({"muteButton", "playPauseButton", "tracksButton", "fitButton", "fullscreenButton",
                          "playerBackButton", "titleChip"}),
                 QStringList({"muteButton", "playPauseButton", "tracksButton", "fitButton", "fullscreenButton",
                              "playerBackButton", "titleChip"}));
        QCOMPARE(text("titleText"), QStringLiteral("Yayın 1"));
        if (live)
            QCOMPARE(item("liveBadge")->findChildren<QQuickItem *>().constFirst()->property("text").toString(),
                     QStringLiteral("CANLI"));
        if (count == 1) {
            // Nothing to move to: the list keys do nothing.
            for (int key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_ChannelDown, Qt::Key_ChannelUp})
                remoteKey(key);
            QTest::qWait(200);
            QCOMPARE(session->index(), 0);
            QCOMPARE(session->player()->openCount(), 1);
            QVERIFY(moves_.isEmpty());
        }
    }

    void barsHideAfterThePointerLeaves()
    {
        PlayerController *session = open({playItem("Film", server().url(TestMedia::movie))}, 0, false, false);
        QVERIFY(session);
        showBars();
        QVERIFY(session->controls()->barsVisible());
        // Three seconds without movement fade them out.
        QTRY_VERIFY_WITH_TIMEOUT(!shown("bottomBar"), 5000);
        showBars();
        session->controls()->pointerLeft();
        QTRY_VERIFY(!shown("bottomBar"));
    }

    void tenSecondButtonsClamp()
    {
        PlayerController *session = open({playItem("Film", server().url(TestMedia::movie))}, 0, false);
        QVERIFY(session);
        MpvEngine *engine = session->player();
        engine->setPaused(true);
        QTRY_VERIFY_WITH_TIMEOUT(engine->paused(), engineWaitMs);
        engine->seek(5s);
        // Where the seek lands is the engine's matter (within a frame, as everywhere here);
        // the clamp below is this test's: back to exactly 0, not before it.
        QTRY_VERIFY2_WITH_TIMEOUT(near(engine, 5s), qPrintable(microsText(engine->positionNow())), engineWaitMs);
        showBars();
        click("back10Button");
        QTRY_VERIFY2_WITH_TIMEOUT(engine->positionNow() == 0s, qPrintable(microsText(engine->positionNow())),
                                  engineWaitMs);

        const auto duration = engine->durationNow();
        engine->seek(duration - 5s);
        QTRY_VERIFY_WITH_TIMEOUT(engine->positionNow() >= duration - 6s, engineWaitMs);
        QVERIFY(!engine->completedNow());
        engine->setPaused(false);
        showBars();
        click("forward10Button");
        // To the end and not beyond: the engine reaches its last frame.
        QTRY_VERIFY_WITH_TIMEOUT(engine->completedNow(), engineWaitMs);
        QVERIFY(engine->positionNow() >= duration - 1s);
    }

    void keyboardSeeksAndVolume()
    {
        PlayerController *session = open({playItem("Kanal", server().url(TestMedia::channel), "live")}, 0, true);
        QVERIFY(session);
        MpvEngine *engine = session->player();
        engine->setPaused(true);
        QTRY_VERIFY_WITH_TIMEOUT(engine->paused(), engineWaitMs);
        engine->seek(20s);
        QTRY_VERIFY_WITH_TIMEOUT(near(engine, 20s), engineWaitMs);
        // The bar keeps the keys while its bars are faded out.
        session->controls()->pointerLeft();
        QTRY_VERIFY(!shown("bottomBar"));
        // Live too: the arrows and J/I still seek.
        remoteKey(Qt::Key_Left);
        QTRY_VERIFY_WITH_TIMEOUT(near(engine, 18s), engineWaitMs);
        remoteKey(Qt::Key_J);
        QTRY_VERIFY_WITH_TIMEOUT(near(engine, 8s), engineWaitMs);
        remoteKey(Qt::Key_I);
        QTRY_VERIFY_WITH_TIMEOUT(near(engine, 18s), engineWaitMs);
        remoteKey(Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(near(engine, 20s), engineWaitMs);

        QTRY_COMPARE(engine->volume(), 100.0);
        remoteKey(Qt::Key_Up);
        QTest::qWait(100);
        QCOMPARE(engine->volume(), 100.0);
        remoteKey(Qt::Key_Down);
        remoteKey(Qt::Key_Down);
        QTRY_COMPARE(engine->volume(), 90.0);
        QTest::mouseMove(window(), QPoint(640, 300));
        QWheelEvent down(QPointF(640, 300), QPointF(640, 300), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window(), &down);
        QTRY_COMPARE(engine->volume(), 85.0);
        QWheelEvent up(QPointF(640, 300), QPointF(640, 300), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window(), &up);
        QTRY_COMPARE(engine->volume(), 90.0);
        // A drag down by three movements, then up by one.
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, QPoint(640, 300));
        for (int y : {310, 320, 330, 320})
            QTest::mouseMove(window(), QPoint(640, y));
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, QPoint(640, 320));
        QTRY_COMPARE(engine->volume(), 80.0);

        remoteKey(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!engine->paused(), engineWaitMs);
        remoteKey(Qt::Key_MediaPause);
        QTRY_VERIFY_WITH_TIMEOUT(engine->paused(), engineWaitMs);
        remoteKey(Qt::Key_MediaPlay);
        QTRY_VERIFY_WITH_TIMEOUT(!engine->paused(), engineWaitMs);
    }

    void fitCyclesThroughThreeModes()
    {
        PlayerController *session = open({playItem("Film", server().url(TestMedia::movie))}, 0, false);
        QVERIFY(session);
        QSignalSpy toasts(session, &PlayerController::toastShown);
        QQuickItem *video = item("playerVideo");
        const QStringList labels = {"Ekranı Doldur", "Uzat", "Orijinal"};
        const QStringList panscan = {"1.000000", "0.000000", "0.000000"};
        const QStringList keepaspect = {"yes", "no", "yes"};
        for (int press = 0; press < 3; ++press) {
            showBars();
            click("fitButton");
            QTRY_COMPARE(toasts.size(), press + 1);
            QCOMPARE(toasts.last().first().toString(), "Görüntü: " + labels[press]);
            QTRY_COMPARE(text("playerToastText"), "Görüntü: " + labels[press]);
            QCOMPARE(video->property("fit").toInt(), (press + 1) % 3);
            QTRY_COMPARE(mpvProperty(session->player(), "panscan"), panscan[press]);
            QTRY_COMPARE(mpvProperty(session->player(), "keepaspect"), keepaspect[press]);
        }
    }

    void listKeysMoveThroughTheList()
    {
        settings().setAutoNext(false);
        QList<PlayItem> items;
        for (int i = 0; i < 3; ++i)
            items << playItem(QStringLiteral("Kanal %1").arg(i + 1), server().url(TestMedia::channel) + "?" + QString::number(i),
                          "live", QString::number(i));
        PlayerController *session = open(items, 0, true);
        QVERIFY(session);
        const QList<QPair<int, int>> steps = {{Qt::Key_PageDown, 1},  {Qt::Key_ChannelDown, 2}, {Qt::Key_PageDown, 2},
                                              {Qt::Key_ChannelUp, 1}, {Qt::Key_PageUp, 0},      {Qt::Key_ChannelUp, 0}};
        for (const auto &[pressed, index] : steps) {
            remoteKey(pressed);
            QTRY_COMPARE(session->index(), index);
        }
        // The ends of the list do nothing: no move is told there.
        QTRY_COMPARE(moves_, QList<int>({1, 2, 1, 0}));
        QCOMPARE(text("titleText"), QStringLiteral("Kanal 1"));
        settings().setAutoNext(true);
    }

    // The player opened through the navigator takes its items, start, kind and callback as given.
    void openedWithItemsAndACallback()
    {
        QList<int> told;
        QList<PlayItem> items;
        for (int i = 0; i < 2; ++i) {
            const std::string data = "{\"name\":\"Kanal\",\"stream_id\":" + std::to_string(i + 10) + "}";
            items << PlayItem{QStringLiteral("Kanal %1").arg(i + 1),
                              server().url(TestMedia::channel) + "?" + QString::number(i), "live",
                              QString::number(i + 10), *json::parseObject(data)};
        }
        const PlayerController::IndexCallback moved = [&told](int index) { told << index; };
        app_->navigator().open<PlayerController>(items, 1, true, moved);
        waitForStack();
        auto *session = item("playerScreen")->findChild<PlayerController *>("playerController");
        QVERIFY(session);
        QCOMPARE(session->count(), 2);
        QCOMPARE(session->index(), 1);
        QVERIFY(session->live());
        QCOMPARE(session->item()->id, QStringLiteral("11"));
        QCOMPARE(json::serializeToQString(session->item()->data), QStringLiteral("{\"name\":\"Kanal\",\"stream_id\":11}"));
        QTRY_VERIFY_WITH_TIMEOUT(session->player()->positionNow() > 0ms, 15000);
        remoteKey(Qt::Key_PageUp);
        QTRY_COMPARE(session->index(), 0);
        QTRY_COMPARE(told, QList<int>{0});
    }

    void playlistDialog_data()
    {
        QTest::addColumn<bool>("live");
        QTest::addColumn<QString>("title");
        QTest::newRow("channels") << true << "Kanallar";
        QTest::newRow("episodes") << false << "Bölümler";
    }

    void playlistDialog()
    {
        QFETCH(bool, live);
        QFETCH(QString, title);
        settings().setAutoNext(false);
        QList<PlayItem> items;
        for (int i = 0; i < 3; ++i)
            items << playItem(QStringLiteral("Öğe %1").arg(i + 1),
                          server().url(live ? TestMedia::channel : TestMedia::movie) + "?" + QString::number(i),
                          live ? "live" : "series", "7");
        PlayerController *session = open(items, 1, live);
        QVERIFY(session);
        showBars();
        click("playlistButton");
        QTRY_VERIFY(item("playlistDialog") || overlayObject("playlistDialog"));
        QObject *dialog = overlayObject("playlistDialog");
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), title);
        QQuickItem *row2 = nullptr;
        QTRY_VERIFY((row2 = item("playlistRow2")));
        QVERIFY(item("playlistRow1")->property("highlighted").toBool());
        QVERIFY(!row2->property("highlighted").toBool());
        click(row2);
        QTRY_COMPARE(session->index(), 2);
        QTRY_COMPARE(moves_, QList<int>{2});
        QTRY_VERIFY(!overlayObject("playlistDialog"));
        // Keys reach the player again.
        remoteKey(Qt::Key_PageUp);
        QTRY_COMPARE(session->index(), 1);

        // Escape closes the dialog and changes nothing.
        showBars();
        click("playlistButton");
        QTRY_VERIFY(overlayObject("playlistDialog")
                    && overlayObject("playlistDialog")->property("opened").toBool());
        remoteKey(Qt::Key_Escape);
        QTRY_VERIFY(!overlayObject("playlistDialog"));
        QCOMPARE(session->index(), 1);
        settings().setAutoNext(true);
    }

    void tracksDialog()
    {
        PlayerController *session = open({playItem("Film", server().url(TestMedia::movie))}, 0, false);
        QVERIFY(session);
        QTRY_VERIFY(session->player()->trackLists().sub.size() == 4);
        auto rows = [&](const QString &prefix) {
            QStringList labels;
            for (int i = 0; QQuickItem *row = item(prefix + QString::number(i)); ++i)
                labels << row->property("track").toMap().value("label").toString()
                              + (row->property("track").toMap().value("selected").toBool() ? "*" : "");
            return labels;
        };
        // Rows take their places only once the dialog has opened; a click before then
        // lands on whichever row is laid out under it.
        auto openTracks = [&] {
            showBars();
            click("tracksButton");
            QTRY_VERIFY(overlayObject("tracksDialog")
                        && overlayObject("tracksDialog")->property("opened").toBool());
        };
        openTracks();
        snapshot(QStringLiteral("player-tracks"));
        QCOMPARE(overlayObject("tracksDialog")->property("title").toString(), "Ses ve Altyazı");
        QCOMPARE(rows("audioRow"), QStringList({"Otomatik*", "Türkçe • TUR", "English • ENG"}));
        QCOMPARE(rows("subRow"), QStringList({"Otomatik*", "Kapalı", "TUR", "ENG"}));
        click(item("subRow3"));
        QTRY_VERIFY(!overlayObject("tracksDialog"));
        QTRY_COMPARE(mpvProperty(session->player(), "sid"), "2");

        openTracks();
        QCOMPARE(rows("subRow"), QStringList({"Otomatik", "Kapalı", "TUR", "ENG*"}));
        click(item("audioRow2"));
        QTRY_VERIFY(!overlayObject("tracksDialog"));
        QTRY_COMPARE(mpvProperty(session->player(), "aid"), "2");
    }

    void fullscreenAndLeaving()
    {
        PlayerController *session = open({playItem("Film", server().url(TestMedia::movie))}, 0, false, false);
        QVERIFY(session);
        PlayerControls *controls = session->controls();
        showBars();
        QVERIFY(shown("playerBackButton"));
        remoteKey(Qt::Key_F);
        QTRY_VERIFY(controls->fullscreen());
        QTRY_COMPARE(window()->visibility(), QWindow::FullScreen);
        showBars();
        QVERIFY(!shown("playerBackButton"));
        // Escape leaves fullscreen, not the player.
        remoteKey(Qt::Key_Escape);
        QTRY_VERIFY(!controls->fullscreen());
        QTRY_VERIFY(window()->visibility() != QWindow::FullScreen);
        QVERIFY(item("playerScreen"));
        showBars();
        QVERIFY(shown("playerBackButton"));

        // Two clicks on the picture within 400 ms.
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(640, 300));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(640, 300));
        QTRY_VERIFY(controls->fullscreen());
        // Clicks far apart do nothing.
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(640, 300), 0);
        QTest::qWait(500);
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(640, 300), 0);
        QTest::qWait(100);
        QVERIFY(controls->fullscreen());

        // Backspace leaves the player from fullscreen; the window is restored.
        remoteKey(Qt::Key_Backspace);
        waitForStack();
        QTRY_VERIFY(!item("playerScreen"));
        QCOMPARE(app_->navigator().depth(), 1);
        QTRY_VERIFY(window()->visibility() != QWindow::FullScreen);
    }

    void backButtonLeaves()
    {
        QVERIFY(open({playItem("Film", server().url(TestMedia::movie))}, 0, false, false));
        showBars();
        click("playerBackButton");
        waitForStack();
        QTRY_VERIFY(!item("playerScreen"));
        QCOMPARE(app_->navigator().depth(), 1);
    }

    // A stream its server refuses: the reason stays on screen with "Geri", which keys reach
    // as the mouse does; the item never goes into the history.
    void refusedStreamLeadsBack_data()
    {
        QTest::addColumn<bool>("live");
        QTest::addColumn<QList<int>>("keys"); // none: a click on "Geri"
        QTest::newRow("channel, Enter") << true << QList<int>{Qt::Key_Return};
        QTest::newRow("movie, an arrow and Enter") << false << QList<int>{Qt::Key_Right, Qt::Key_Enter};
        QTest::newRow("movie, Escape") << false << QList<int>{Qt::Key_Escape};
        QTest::newRow("channel, Back") << true << QList<int>{Qt::Key_Back};
        QTest::newRow("movie, the mouse") << false << QList<int>{};
    }
    void refusedStreamLeadsBack()
    {
        QFETCH(bool, live);
        QFETCH(QList<int>, keys);
        QCoro::waitFor(Storage::clearHistory());
        PlayItem refused = playItem("Dolu Kanal", server().refusingUrl("kanal.ts"), live ? "live" : "vod", "9");
        refused.history = {refused.kind, "9", refused.title, "", {}};
        PlayerController *session = open({refused}, 0, live, false);
        QVERIFY(session);
        QTRY_VERIFY_WITH_TIMEOUT(shown("playerFailure"), engineWaitMs);
        QCOMPARE(text("playerFailureText"), "Yayın açılamadı. Sunucu erişimi reddetti: Max connections reached");
        QVERIFY(item("playerFailureBack")->hasActiveFocus());
        QVERIFY(!shown("playerFailureRetry")); // refused for good: nothing to try again
        snapshot(QStringLiteral("player-refused"));
        QVERIFY(session->toast().isEmpty());
        if (keys.isEmpty()) {
            click("playerFailureBack");
        } else {
            for (const int key : keys)
                remoteKey(key);
        }
        waitForStack();
        QTRY_VERIFY(!item("playerScreen"));
        QCOMPARE(app_->navigator().depth(), 1);
        QVERIFY(Storage::history().isEmpty());
    }

    void favouriteToggles()
    {
        PlayerController *session = open({playItem("Film", server().url(TestMedia::movie), "vod", "42")}, 0, false, false);
        QVERIFY(session);
        QSignalSpy toasts(session, &PlayerController::toastShown);
        QVERIFY(!Storage::isFavorite(ContentKind::Vod, "42"));
        showBars();
        click("favButton");
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Favorilere eklendi"));
        QVERIFY(Storage::isFavorite(ContentKind::Vod, "42"));
        QTRY_COMPARE(item("favButton")->property("glyph").toString(), QStringLiteral("favorite"));
        showBars();
        click("favButton");
        QTRY_COMPARE(toasts.size(), 2);
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Favorilerden çıkarıldı"));
        QVERIFY(!Storage::isFavorite(ContentKind::Vod, "42"));
        QTRY_COMPARE(item("favButton")->property("glyph").toString(), QStringLiteral("favorite_border"));
    }

    void suspendPausesAndDisplayStaysAwakeWhilePlaying()
    {
        awakeCalls = {};
        PlayerController *session = open({playItem("Film", server().url(TestMedia::movie))}, 0, false);
        QVERIFY(session);
        MpvEngine *engine = session->player();
        DisplayAwake *awake = session->controls()->displayAwake();
        QTRY_VERIFY(awake->held());
        QCOMPARE(awakeCalls.inhibits, 1);
        emit qGuiApp->applicationStateChanged(Qt::ApplicationSuspended);
        QTRY_VERIFY_WITH_TIMEOUT(engine->paused(), engineWaitMs);
        QTRY_VERIFY(!awake->held());
        QCOMPARE(awakeCalls.releases, 1);
        // It does not resume by itself.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTest::qWait(300);
        QVERIFY(engine->paused());
        remoteKey(Qt::Key_Space);
        QTRY_VERIFY(awake->held());
        QCOMPARE(awakeCalls.inhibits, 2);
        closePlayer();
        QCOMPARE(awakeCalls.releases, 2);
    }

    void screenshot()
    {
        settings().setSubtitleLang("tur");
        PlayerController *session = open({playItem("Dünya Belgeseli: Anadolu'nun Renkleri", server().url(TestMedia::movie)),
                                      playItem("İkinci Bölüm", server().url(TestMedia::movie) + "?2")},
                                     0, false);
        settings().setSubtitleLang("");
        QVERIFY(session);
        session->player()->seek(10s);
        QTRY_VERIFY_WITH_TIMEOUT(text("subtitleText").startsWith(QStringLiteral("Merhaba dünya, altyazı")), 10000);
        QCOMPARE(session->player()->selectedSubtitle(), QStringLiteral("1"));
        session->player()->setPaused(true);
        QTRY_VERIFY_WITH_TIMEOUT(session->player()->paused(), engineWaitMs);
        QTRY_VERIFY(!text("subtitleText").isEmpty());
        showBars();
        const QString folder = qEnvironmentVariable("ZARVIO_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(300);
        showBars();
        QTest::qWait(200);
        const QImage image = window()->grabWindow();
        QCOMPARE(image.size(), QSize(1280, 800));
        QVERIFY(image.save(folder + QStringLiteral("/player.png")));
    }
};

QTEST_MAIN(TestPlayerControls)
#include "test_player_controls.moc"

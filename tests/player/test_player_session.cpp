// The player session with the real libmpv in a real window: resume, the next episode's
// card and moving on (into the next season) or leaving at the end, reconnecting live channels and trying them again
// quietly once given up, language preferences, the list bounds and the controls.

#include "player_fixture.h"

#include "player/engine_options.h"
#include "player/handle_reaper.h"
#include "screens/player/player_controller.h"
#include "settings/app_settings.h"
#include "storage/preference_store.h"
#include "storage/storage.h"
#include "storage/watch_progress.h"
#include "support/test_home.h"
#include "ui/navigator.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

using namespace std::chrono_literals;
using Micros = std::chrono::microseconds;

namespace {

const QString resumeText = "Kaldığınız yerden devam ediliyor";
const QString unavailableText = "Yayın şu an açılamıyor";
// The limit of 3 is part of the text, so n runs from 1 to 3; after the third attempt failedText is
// expected.
QString reconnectText(int n)
{
    return QStringLiteral("Bağlantı koptu, yeniden bağlanılıyor... (%1/3)").arg(n);
}

// Warnings of the player's logging category, counted while a test wants them counted.
std::atomic<int> playerWarnings{0};
QtMessageHandler defaultHandler = nullptr;
void countingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type >= QtWarningMsg && qstrcmp(context.category, "zarvio.player") == 0)
        ++playerWarnings;
    defaultHandler(type, context, message);
}

// One player screen with its video view, shown above another screen.
struct Session
{
    Navigator navigator{nullptr};
    std::unique_ptr<PlayerController> screen;
    std::unique_ptr<VideoWindow> view;
    QStringList toasts;
    QList<int> moves;

    Session(QList<PlayItem> items, int start, bool live, bool withCallback = true,
            PlayerController::Timings timings = {}, PlayerController::NextList nextList = {})
    {
        PlayerController::IndexCallback callback;
        if (withCallback)
            callback = [this](int index) { moves << index; };
        screen = std::make_unique<PlayerController>(std::move(items), start, live, callback, nullptr,
                                                    std::move(nextList));
        screen->setTimings(timings);
        QObject::connect(screen.get(), &PlayerController::toastShown, [this](const QString &text) { toasts << text; });
        view = std::make_unique<VideoWindow>(screen->player());
        navigator.push("HomeScreen");
        navigator.push("PlayerScreen");
        screen->open(nullptr, &navigator, nullptr);
    }
    ~Session()
    {
        screen->close();
        screen.reset();
        view.reset();
    }
    MpvEngine *engine() const { return screen->player(); }
    int reconnects() const { return int(toasts.filter("yeniden bağlanılıyor").size()); }
    bool left() const { return navigator.depth() == 1; }
};

// The next episode's card counting `seconds` of 100 ms.
PlayerController::Timings upNextTimings(int seconds)
{
    PlayerController::Timings timings;
    timings.upNextSeconds = seconds;
    timings.upNextTick = 100ms;
    return timings;
}

// Quick reconnects; quiet attempts after them every `retry`.
PlayerController::Timings quickTimings(std::chrono::milliseconds retry)
{
    PlayerController::Timings timings;
    timings.reconnectDelay = 300ms;
    timings.retryInterval = retry;
    return timings;
}

} // namespace

class TestPlayerSession : public QObject
{
    Q_OBJECT
    TestHome home_;
    std::unique_ptr<MediaFixture> media_;

    // Valid only once initTestCase() has filled media_; Qt Test skips the test slots if that step
    // fails.
    MediaServer &server() { return media_->server(); }

private slots:
    void initTestCase()
    {
        preparePlayerTests();
        EngineTuning::current().releaseDelay = 500ms;
        Navigator::setScreenCheckForTesting([](const QString &) { return true; });
        defaultHandler = qInstallMessageHandler(countingHandler);
        media_ = std::make_unique<MediaFixture>();
        QVERIFY2(media_->ok(), qPrintable(media_->error()));
    }

    // The shared store is closed before its file is removed, since an open store would go on using
    // the deleted file. Only then are settings and storage loaded and the account set, so no
    // position or favourite carries over from an earlier row.
    void init()
    {
        PreferenceStore::closeShared();
        QFile::remove(PreferenceStore::defaultPath());
        QCoro::waitFor(settings().init());
        QCoro::waitFor(Storage::init());
        QCoro::waitFor(Storage::setAccount(Credentials("http://tv.example", "http://tv.example", "ali", "sifre")));
    }

    void cleanupTestCase()
    {
        QVERIFY(HandleReaper::instance().waitIdle(20s));
    }

    void resume_data()
    {
        QTest::addColumn<int>("leftAt");
        QTest::addColumn<bool>("fromStart"); // "Baştan başla" the second time
        QTest::addColumn<bool>("saved");
        QTest::newRow("left at 45 s of 90") << 45 << false << true;
        QTest::newRow("left at 45 s, then from the start") << 45 << true << true;
        QTest::newRow("left after 20 s") << 20 << false << false;
        QTest::newRow("left after 88 s of 90") << 88 << false << false;
    }

    void resume()
    {
        QFETCH(int, leftAt);
        QFETCH(bool, fromStart);
        QFETCH(bool, saved);
        const bool resumes = saved && !fromStart;
        const QString url = server().url(TestMedia::movie);
        {
            Session first({playItem("Film", url)}, 0, false);
            QTRY_VERIFY_WITH_TIMEOUT(first.engine()->durationNow() > 0s, 10000);
            QVERIFY(!first.toasts.contains(resumeText));
            first.engine()->seek(std::chrono::seconds(leftAt));
            QTRY_VERIFY_WITH_TIMEOUT(first.engine()->positionNow() >= std::chrono::seconds(leftAt), 10000);
        } // leaving saves the position
        QCOMPARE(WatchProgress::resumePosition(url).has_value(), saved);
        // Left before it really started: nothing is kept; finished: the mark alone.
        const auto entry = WatchProgress::entry(url);
        QCOMPARE(entry.has_value(), leftAt != 20);
        if (entry) {
            QCOMPARE(entry->watched, leftAt == 88);
            QCOMPARE(entry->durationMs / 1000, 90);
        }

        PlayItem again = playItem("Film", url);
        again.fromStart = fromStart;
        Session second({again}, 0, false);
        QTRY_VERIFY_WITH_TIMEOUT(second.engine()->positionNow() > 1s, 10000);
        if (resumes) {
            QTRY_VERIFY_WITH_TIMEOUT(second.engine()->positionNow() >= std::chrono::seconds(leftAt - 1), 10000);
            QCOMPARE(second.toasts, QStringList{resumeText});
        } else {
            QVERIFY(second.engine()->positionNow() < 10s);
            QVERIFY(second.toasts.isEmpty());
        }
    }

    // At its end an episode announces the next one, counts down and moves on; "Şimdi oynat"
    // moves at once, "İptal" stays on the episode. With none to follow, or with autoNext
    // off (no card then), the player leaves for the screen it came from. The finished item
    // keeps no position, but its watched mark.
    void completion_data()
    {
        QTest::addColumn<bool>("autoNext");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("action"); // "", "playNow" or "cancel" once the card shows
        QTest::addColumn<int>("endsOn");     // -1: the player left
        QTest::newRow("counts down, then the next") << true << 0 << "" << 1;
        QTest::newRow("Şimdi oynat") << true << 0 << "playNow" << 1;
        QTest::newRow("İptal stays") << true << 1 << "cancel" << 1;
        QTest::newRow("auto next off leaves") << false << 0 << "" << -1;
        QTest::newRow("last episode leaves") << true << 2 << "" << -1;
        QTest::newRow("a movie leaves") << true << 3 << "" << -1;
    }

    void completion()
    {
        QFETCH(bool, autoNext);
        QFETCH(int, start);
        QFETCH(QString, action);
        QFETCH(int, endsOn);
        settings().setAutoNext(autoNext);
        QList<PlayItem> episodes = {playItem("1. Bölüm", server().url(TestMedia::episode1), "series", "7"),
                                    playItem("2. Bölüm", server().url(TestMedia::episode2), "series", "7"),
                                    playItem("3. Bölüm", server().url(TestMedia::episode3), "series", "7")};
        if (start == 3)
            episodes = {playItem("Film", server().url(TestMedia::movie))};
        // Acting on the card needs it to stay up; waiting needs it to run out.
        Session session(episodes, start % 3, false, true, upNextTimings(action.isEmpty() ? 3 : 600));
        UpNext *upNext = session.screen->upNext();
        QList<int> counted;
        QList<QString> titles;
        QObject::connect(upNext, &UpNext::changed, [&] {
            if (upNext->shown() && (counted.isEmpty() || counted.last() != upNext->secondsLeft())) {
                counted << upNext->secondsLeft();
                titles << upNext->nextTitle();
            }
        });
        QSignalSpy popped(&session.navigator, &Navigator::popRequested);
        if (start == 3) {
            // 90 s is long to sit through: near its end first.
            QTRY_VERIFY_WITH_TIMEOUT(session.engine()->durationNow() > 0s, engineWaitMs);
            session.engine()->seek(87s);
        }
        QSignalSpy completed(session.engine(), &MpvEngine::completedChanged);
        QTRY_VERIFY_WITH_TIMEOUT(completed.contains(QVariantList{true}), engineWaitMs);
        if (action == "playNow" || action == "cancel") {
            QTRY_VERIFY(upNext->shown());
            QCOMPARE(upNext->nextTitle(), episodes[start + 1].title);
            QCOMPARE(upNext->secondsLeft(), 600);
            if (action == "playNow")
                upNext->playNow();
            else
                upNext->cancel();
            QVERIFY(!upNext->shown());
        }
        if (action == "cancel") {
            // Stays on the last frame until the viewer leaves; the card does not come back.
            QVERIFY(upNext->cancelled());
            upNext->playNow();
            QCOMPARE(session.screen->index(), start);
            QVERIFY(!session.left());
            QVERIFY(session.moves.isEmpty());
            QVERIFY(popped.isEmpty());
        } else if (endsOn >= 0) {
            QTRY_COMPARE_WITH_TIMEOUT(session.moves, QList<int>{endsOn}, 10000);
            QCOMPARE(session.screen->index(), endsOn);
            QVERIFY(!session.left());
            if (action.isEmpty()) {
                QCOMPARE(counted, QList<int>({3, 2, 1, 0}));
                QCOMPARE(titles.first(), episodes[endsOn].title);
            }
        } else {
            QTRY_VERIFY(session.left());
            QCOMPARE(popped.size(), 1);
            QVERIFY(session.moves.isEmpty());
            QVERIFY2(counted.isEmpty(), "nothing follows: no card");
        }
        // A finished item keeps no position, but its mark.
        const QString finished = episodes[start % 3].url;
        QTRY_VERIFY(WatchProgress::entry(finished).has_value());
        QVERIFY(!WatchProgress::resumePosition(finished));
        QVERIFY(WatchProgress::entry(finished)->watched);
        settings().setAutoNext(true);
    }

    // A long item announces the next one before its end, and seeking back takes the card
    // away until the end nears again; going on from its last seconds marks it watched.
    void upNextBeforeTheEnd()
    {
        Session session({playItem("Film", server().url(TestMedia::movie)),
                         playItem("Sonraki", server().url(TestMedia::episode1))},
                        0, false, true, upNextTimings(600));
        UpNext *upNext = session.screen->upNext();
        bool endedWhenShown = true;
        QObject::connect(upNext, &UpNext::changed, [&] {
            if (upNext->shown())
                endedWhenShown = session.engine()->completedNow();
        });
        QTRY_VERIFY_WITH_TIMEOUT(session.engine()->durationNow() > 0s, engineWaitMs);
        session.engine()->seek(78s);
        QTRY_VERIFY_WITH_TIMEOUT(upNext->shown(), engineWaitMs);
        QVERIFY2(!endedWhenShown, "shown while the film still plays");
        QCOMPARE(upNext->nextTitle(), QString("Sonraki"));
        session.engine()->seek(30s);
        QTRY_VERIFY_WITH_TIMEOUT(!upNext->shown(), engineWaitMs);
        QCOMPARE(session.screen->index(), 0);
        session.engine()->seek(82s);
        QTRY_VERIFY_WITH_TIMEOUT(upNext->shown(), engineWaitMs);
        QVERIFY(session.engine()->positionNow() < 86s); // short of 95 %
        upNext->playNow();
        QTRY_COMPARE_WITH_TIMEOUT(session.moves, QList<int>{1}, 10000);
        const QString film = session.screen->items().first().url;
        QVERIFY(WatchProgress::entry(film) && WatchProgress::entry(film)->watched);
        QVERIFY(!WatchProgress::resumePosition(film));
    }

    // After a season's last episode the player asks for the next season's list and goes on
    // with its first episode, telling that list's callback; after the series' last one
    // nothing follows and it leaves.
    void seasonRollover_data()
    {
        QTest::addColumn<bool>("nextSeason");
        QTest::newRow("last of season 1, then the first of season 2") << true;
        QTest::newRow("last of the series leaves") << false;
    }

    void seasonRollover()
    {
        QFETCH(bool, nextSeason);
        QList<int> secondMoves;
        QList<QString> askedWith;
        const QList<PlayItem> second = {playItem("2x1", server().url(TestMedia::episode3), "series", "7"),
                                        playItem("2x2", server().url(TestMedia::episode1), "series", "7")};
        PlayerController::NextList next = [&](PlayItem last) -> QCoro::Task<PlayerController::FollowingList> {
            askedWith << last.title;
            if (!nextSeason)
                co_return PlayerController::FollowingList{};
            co_return PlayerController::FollowingList{second, [&](int index) { secondMoves << index; }};
        };
        Session session({playItem("1x1", server().url(TestMedia::episode1), "series", "7"),
                         playItem("1x2", server().url(TestMedia::episode2), "series", "7")},
                        1, false, true, upNextTimings(2), next);
        QSignalSpy popped(&session.navigator, &Navigator::popRequested);
        if (nextSeason) {
            QTRY_VERIFY_WITH_TIMEOUT(session.screen->upNext()->shown(), engineWaitMs);
            QCOMPARE(session.screen->upNext()->nextTitle(), QString("2x1"));
            QTRY_COMPARE_WITH_TIMEOUT(secondMoves, QList<int>{0}, 10000);
            QCOMPARE(session.screen->count(), 2);
            QCOMPARE(session.screen->titles(), QStringList({"2x1", "2x2"}));
            QCOMPARE(session.screen->title(), QString("2x1"));
            QVERIFY(session.moves.isEmpty());
            // The new list's own moves go to its callback.
            QTRY_COMPARE_WITH_TIMEOUT(secondMoves, QList<int>({0, 1}), engineWaitMs);
            QCOMPARE(session.screen->title(), QString("2x2"));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(session.left(), engineWaitMs);
            QCOMPARE(popped.size(), 1);
            QVERIFY(!session.screen->upNext()->shown());
        }
        QCOMPARE(askedWith, QStringList{"1x2"});
    }

    // A position the earlier build kept, under "pos:" and the digest, resumes; the first
    // save takes it over.
    void earlierPositionResumes()
    {
        const QString url = server().url(TestMedia::movie);
        const QString legacy = "pos:" + WatchProgress::digest(url);
        finished(PreferenceStore::shared().setInt(legacy, 40000));
        {
            Session session({playItem("Film", url)}, 0, false);
            QTRY_VERIFY_WITH_TIMEOUT(session.toasts.contains(resumeText), engineWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(session.engine()->positionNow() >= 39s, engineWaitMs);
        }
        QVERIFY(!PreferenceStore::shared().contains(legacy));
        QVERIFY(WatchProgress::resumePosition(url) >= std::optional<std::chrono::milliseconds>(40000));
    }

    // A channel that ends (the server stopped sending, no error on the way) counts as a
    // drop: reconnects, then the final message; no position is saved, no item is left.
    void liveEndIsADrop()
    {
        const QString url = server().url(TestMedia::shortChannel);
        Session session({playItem("Kanal 1", url, "live", "1"), playItem("Kanal 2", url + "?2", "live", "2")}, 0, true,
                        true, quickTimings(1h));
        QSignalSpy errors(session.engine(), &MpvEngine::error);
        QTRY_COMPARE_WITH_TIMEOUT(session.screen->failure(), unavailableText, 40000);
        QVERIFY(session.screen->retrying());
        QCOMPARE(session.toasts, QStringList({reconnectText(1), reconnectText(2), reconnectText(3)}));
        QVERIFY2(errors.isEmpty(), "the file plays to its end without an error");
        QCOMPARE(session.engine()->openCount(), 4);
        QCOMPARE(session.screen->index(), 0);
        QVERIFY(session.moves.isEmpty());
        QVERIFY(!session.left());
        session.screen->close();
        QVERIFY(!settings().savedPosition(url));
        QVERIFY(PreferenceStore::shared().keys().filter("pos:").isEmpty());
        QVERIFY(WatchProgress::entries().isEmpty());
    }

    void liveRefused()
    {
        MediaServer gone(media_->folder());
        const QString url = gone.url(TestMedia::channel);
        gone.refuse();
        PlayerController::Timings timings;
        timings.retryInterval = 1h;
        Session session({playItem("Kanal", url, "live")}, 0, true, true, timings);
        QTRY_COMPARE_WITH_TIMEOUT(session.screen->failure(), unavailableText, 30000);
        QCOMPARE(session.toasts, QStringList({reconnectText(1), reconnectText(2), reconnectText(3)}));
        // Three reopenings were made after the first open; the quiet ones wait their time.
        QTRY_COMPARE_WITH_TIMEOUT(session.engine()->openCount(), 4, 15000);
    }

    // A live server that drops the connection mid-stream and takes the next one: libmpv
    // reconnects by itself and splices the new answer on, which breaks audio frames; those
    // errors are what the player sees.
    void liveDropReconnects()
    {
        const QString url = server().droppingUrl(TestMedia::channel, 188 * 640);
        Session session({playItem("Kanal", url, "live")}, 0, true, true, quickTimings(1h));
        QTRY_COMPARE_WITH_TIMEOUT(session.screen->failure(), unavailableText, 30000);
        QCOMPARE(session.toasts, QStringList({reconnectText(1), reconnectText(2), reconnectText(3)}));
        QTRY_COMPARE_WITH_TIMEOUT(session.engine()->openCount(), 4, 15000);
        QCOMPARE(session.screen->index(), 0);
        QVERIFY(session.moves.isEmpty());
    }

    // A channel whose server goes away while it plays: three reconnects, then the lasting
    // panel while it is tried again quietly (no more messages, no more log lines); once the
    // server is back it plays again with nobody pressing anything.
    void liveOutageRecoversByItself()
    {
        MediaServer feed(media_->folder());
        // About one and a half times its playing pace: the engine holds little ahead, so a
        // server that goes is missed at once.
        feed.setLiveRate(long(QFileInfo(media_->folder() + "/" + TestMedia::channel).size() * 3 / 2 / 60));
        Session session({playItem("Kanal", feed.liveUrl(TestMedia::channel), "live")}, 0, true, true,
                        quickTimings(500ms));
        QTRY_VERIFY_WITH_TIMEOUT(session.engine()->positionNow() > 1s, engineWaitMs);
        QVERIFY(session.toasts.isEmpty());

        feed.refuse();
        QTRY_COMPARE_WITH_TIMEOUT(session.screen->failure(), unavailableText, engineWaitMs);
        QVERIFY(session.screen->retrying());
        QCOMPARE(session.toasts, QStringList({reconnectText(1), reconnectText(2), reconnectText(3)}));
        // Quiet attempts go on.
        playerWarnings = 0;
        const int opened = session.engine()->openCount();
        QTRY_VERIFY_WITH_TIMEOUT(session.engine()->openCount() >= opened + 3, engineWaitMs);
        QCOMPARE(session.toasts.size(), 3);
        QCOMPARE(playerWarnings.load(), 0);
        QCOMPARE(session.screen->failure(), unavailableText);

        feed.accept();
        QTRY_VERIFY_WITH_TIMEOUT(session.screen->failure().isEmpty(), engineWaitMs);
        QVERIFY(!session.screen->retrying());
        const Micros back = session.engine()->positionNow();
        QTRY_VERIFY_WITH_TIMEOUT(session.engine()->positionNow() > back + 500ms, engineWaitMs);
        QCOMPARE(session.toasts.size(), 3);
        QVERIFY(!session.left());
        // Playing again, it is no longer tried: the opens stay as they are.
        const int playing = session.engine()->openCount();
        QTest::qWait(1500); // three retry intervals
        QCOMPARE(session.engine()->openCount(), playing);
    }

    // "Tekrar dene" does not wait for the next quiet attempt.
    void retryNowTriesAtOnce()
    {
        MediaServer feed(media_->folder());
        const QString url = feed.url(TestMedia::channel);
        feed.refuse();
        Session session({playItem("Kanal", url, "live")}, 0, true, true, quickTimings(1h));
        QTRY_VERIFY_WITH_TIMEOUT(session.screen->retrying(), engineWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(session.engine()->openCount(), 4, engineWaitMs);
        session.screen->retryNow(); // still down: one more attempt, the panel stays
        QTRY_COMPARE_WITH_TIMEOUT(session.engine()->openCount(), 5, engineWaitMs);
        QVERIFY(session.screen->retrying());
        feed.accept();
        session.screen->retryNow();
        QTRY_VERIFY_WITH_TIMEOUT(session.screen->failure().isEmpty() && session.engine()->positionNow() > 500ms,
                                 engineWaitMs);
        QCOMPARE(session.engine()->openCount(), 6);
        QCOMPARE(session.reconnects(), 3);
    }

    // Zapping away from a channel that is being tried again ends the attempts.
    void zapStopsRetrying()
    {
        MediaServer gone(media_->folder());
        const QString url = gone.url(TestMedia::channel);
        gone.refuse();
        Session session({playItem("Kapalı", url, "live", "1"),
                         playItem("Açık", server().url(TestMedia::channel), "live", "2")},
                        0, true, true, quickTimings(300ms));
        QTRY_VERIFY_WITH_TIMEOUT(session.screen->retrying(), engineWaitMs);
        session.screen->next();
        QTRY_VERIFY_WITH_TIMEOUT(session.engine()->positionNow() > 500ms, engineWaitMs);
        QCOMPARE(session.screen->index(), 1);
        QVERIFY(!session.screen->retrying());
        QVERIFY(session.screen->failure().isEmpty());
        const int opened = session.engine()->openCount();
        QTest::qWait(1500); // five retry intervals
        QCOMPARE(session.engine()->openCount(), opened);
        QCOMPARE(session.screen->index(), 1);
    }

    // A position past 15 s after a reconnect starts the count again.
    void fifteenSecondReset()
    {
        MediaServer feed(media_->folder());
        const QString url = feed.url(TestMedia::channel);
        feed.refuse();
        PlayerController::Timings quick;
        quick.reconnectDelay = 300ms;
        Session session({playItem("Kanal", url, "live")}, 0, true, true, quick);
        QTRY_VERIFY_WITH_TIMEOUT(!session.toasts.isEmpty(), 15000);
        QCOMPARE(session.toasts[0], reconnectText(1));
        feed.accept();
        // Every scheduled reopening has run and the channel plays.
        QTRY_VERIFY_WITH_TIMEOUT(session.engine()->openCount() == 1 + session.reconnects()
                                     && session.engine()->positionNow() > 500ms,
                                 20000);
        // Playing again is not enough to clear the count; it must still stand here, or the check
        // after the seek would prove nothing.
        QVERIFY(session.screen->retries() > 0);
        // Jumps past the 15 s mark instead of playing up to it.
        session.engine()->seek(20s);
        QTRY_COMPARE_WITH_TIMEOUT(session.screen->retries(), 0, 15000);

        // The channel fails again: the count starts from 1.
        session.toasts.clear();
        feed.refuse();
        // Opens on the engine directly, past the controller, so the count starting at 1 comes from
        // the reset and not from a change of item.
        session.engine()->open(url);
        QTRY_VERIFY_WITH_TIMEOUT(!session.toasts.isEmpty(), 20000);
        QCOMPARE(session.toasts[0], reconnectText(1));
    }

    // A stream its server refuses is asked about once and given up at once, a channel too:
    // the lasting message quotes the server, and the item is not in the history.
    void refusedStreamIsNotRetried_data()
    {
        QTest::addColumn<bool>("live");
        QTest::newRow("channel") << true;
        QTest::newRow("movie") << false;
    }
    void refusedStreamIsNotRetried()
    {
        QFETCH(bool, live);
        PlayerController::Timings quick;
        quick.reconnectDelay = 100ms;
        const int before = server().refusals();
        PlayItem item = playItem("Dolu", server().refusingUrl(live ? "kanal.ts" : "film.mkv"), live ? "live" : "vod");
        item.history = {item.kind, item.id, item.title, "", {}};
        Session session({item}, 0, live, true, quick);
        QTRY_COMPARE_WITH_TIMEOUT(session.screen->failure(),
                                  QStringLiteral("Yayın açılamadı. Sunucu erişimi reddetti: Max connections reached"),
                                  engineWaitMs);
        const int asked = server().refusals() - before;
        QVERIFY2(asked >= 2, "libmpv and the player's own question");
        QTest::qWait(1000); // ten reconnect delays: none may come
        QCOMPARE(session.engine()->openCount(), 1);
        QCOMPARE(server().refusals() - before, asked);
        QCOMPARE(session.reconnects(), 0);
        QVERIFY(!session.screen->retrying()); // for good: only the way back
        QVERIFY(session.screen->toast().isEmpty());
        QVERIFY(Storage::history().isEmpty());
    }

    // What starts playing goes to the top of the history once, with the entry its screen
    // made: a seek does not record it again; an item moved to that is refused is not kept.
    void historyFollowsWhatPlays()
    {
        QList<PlayItem> items = {playItem("Film", server().url(TestMedia::movie), "vod", "1"),
                                 playItem("Dolu", server().refusingUrl("film.mkv"), "vod", "2"),
                                 playItem("Bölüm", server().url(TestMedia::episode1), "series", "7")};
        for (PlayItem &item : items)
            item.history = {item.kind == "series" ? "episode" : item.kind, item.id, item.title, "img", {}};
        Session session(items, 0, false);
        QTRY_COMPARE_WITH_TIMEOUT(Storage::history().size(), 1, engineWaitMs);
        const JsonObject first = Storage::history().value(0);
        QCOMPARE(str(first, "id"), "1");
        QCOMPARE(str(first, "title"), "Film");
        QCOMPARE(str(first, "image"), "img");
        session.engine()->seek(30s);
        QTRY_VERIFY_WITH_TIMEOUT(session.engine()->positionNow() >= 30s, engineWaitMs);
        session.screen->next();
        QTRY_VERIFY_WITH_TIMEOUT(!session.screen->failure().isEmpty(), engineWaitMs);
        QCOMPARE(Storage::history().size(), 1);
        QVERIFY(Storage::history().value(0) == first); // the same time: written once
        session.screen->next();
        QTRY_COMPARE_WITH_TIMEOUT(Storage::history().size(), 2, engineWaitMs);
        QVERIFY(session.screen->failure().isEmpty());
        QCOMPARE(str(Storage::history().value(0), "kind"), "episode");
        QCOMPARE(str(Storage::history().value(0), "id"), "7");
    }

    // In the film, audio track 1 is Turkish and 2 English, and subtitle 2 is English. "off"
    // becomes "no", while an empty or unmatched preference leaves the engine's own choice, track 1
    // for both.
    void trackPreferences_data()
    {
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("subtitles");
        QTest::addColumn<QString>("aid");
        QTest::addColumn<QString>("sid");
        QTest::newRow("eng and off") << "eng" << "off" << "2" << "no";
        QTest::newRow("tur and eng") << "tur" << "eng" << "1" << "2";
        QTest::newRow("no match keeps the engine's") << "ger" << "rus" << "1" << "1";
        QTest::newRow("empty keeps the engine's") << "" << "" << "1" << "1";
    }

    void trackPreferences()
    {
        QFETCH(QString, audio);
        QFETCH(QString, subtitles);
        QFETCH(QString, aid);
        QFETCH(QString, sid);
        settings().setAudioLang(audio);
        settings().setSubtitleLang(subtitles);
        Session session({playItem("Film", server().url(TestMedia::movie))}, 0, false);
        MpvEngine *engine = session.engine();
        // Four entries are the two built-in ones and the file's two tracks.
        QTRY_VERIFY_WITH_TIMEOUT(engine->trackLists().audio.size() == 4 && engine->positionNow() > 300ms, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(engine, "aid"), aid, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(engine, "sid"), sid, 5000);

        // Once per item: a later track report leaves the user's choice alone.
        session.screen->selectAudio("2");
        session.screen->selectSubtitle("2");
        QTRY_COMPARE(mpvProperty(engine, "aid"), "2");
        // Hands in the same report a second time. If it were applied again, the row "eng and off"
        // would turn the subtitles to "no" and "tur and eng" would put the audio back to 1.
        session.screen->applyTrackPrefs_(engine->trackLists());
        QTRY_COMPARE(mpvProperty(engine, "sid"), "2");
        QCOMPARE(mpvProperty(engine, "aid"), "2");
        settings().setAudioLang("");
        settings().setSubtitleLang("off");
    }

    // Had the early report counted as the one application, the file's subtitles would stay on
    // track 1 instead of going to "no".
    void preferencesWaitForTheFilesTracks()
    {
        settings().setSubtitleLang("off");
        Session session({playItem("Film", server().url(TestMedia::movie))}, 0, false);
        // Reports of the built-in entries alone do not use up the item's one application.
        session.screen->applyTrackPrefs_(TrackLists::empty());
        QTRY_VERIFY_WITH_TIMEOUT(session.engine()->trackLists().sub.size() == 4, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(session.engine(), "sid"), "no", 5000);
    }

    void openIndexOutOfRange()
    {
        const QList<PlayItem> items = {playItem("A", server().url(TestMedia::movie)), playItem("B", server().url(TestMedia::episode1))};
        Session session(items, 1, false);
        // The first opening has to be done, or it could be mistaken below for one caused by a bad
        // index.
        QTRY_VERIFY_WITH_TIMEOUT(session.engine()->openCount() == 1, 10000);
        QSignalSpy moved(session.screen.get(), &PlayerController::indexChanged);
        // One below the list, one just past its end and one far beyond; each must complete and
        // change nothing.
        for (int index : {-1, 2, 99}) {
            QCoro::waitFor(session.screen->openIndex_(index));
            QCOMPARE(session.screen->index(), 1);
        }
        session.screen->next(); // at the end of the list
        QTest::qWait(200);
        QCOMPARE(moved.size(), 0);
        QCOMPARE(session.engine()->openCount(), 1);
        QVERIFY(session.moves.isEmpty()); // and never for the start index
        // A valid index does reach the callback, which shows that the empty list of moves above
        // was not due to a missing connection.
        QCoro::waitFor(session.screen->openIndex_(0));
        QCOMPARE(session.moves, QList<int>{0});
    }

    void controls()
    {
        Session session({playItem("Film", server().url(TestMedia::movie), "vod", "42")}, 0, false);
        MpvEngine *engine = session.engine();
        QTRY_VERIFY_WITH_TIMEOUT(engine->durationNow() > 0s, 10000);

        for (int i = 0; i < 3; ++i)
            session.screen->cycleFit();
        QCOMPARE(session.toasts, QStringList({"Görüntü: Ekranı Doldur", "Görüntü: Uzat", "Görüntü: Orijinal"}));
        QCOMPARE(session.screen->fit(), PlayerController::Fit::Original);

        engine->seek(5s);
        QTRY_VERIFY_WITH_TIMEOUT(engine->positionNow() >= 5s, 10000);
        session.screen->seekBy(-10);
        QTRY_VERIFY_WITH_TIMEOUT(engine->positionNow() < 3s, 10000);
        engine->seek(85s);
        QTRY_VERIFY_WITH_TIMEOUT(engine->positionNow() >= 85s, 10000);
        session.screen->seekBy(10);
        QTRY_VERIFY_WITH_TIMEOUT(engine->completedNow(), engineWaitMs);

        session.toasts.clear();
        QVERIFY(!session.screen->favorite());
        QCoro::waitFor(session.screen->toggleFavorite_());
        QVERIFY(session.screen->favorite());
        QVERIFY(Storage::isFavorite(ContentKind::Vod, "42"));
        QCoro::waitFor(session.screen->toggleFavorite_());
        QVERIFY(!session.screen->favorite());
        QCOMPARE(session.toasts, QStringList({"Favorilere eklendi", "Favorilerden çıkarıldı"}));
    }

    // Leaving before anything has played: nothing awaits for ever, nothing crashes.
    void closedAtOnce()
    {
        // Even rounds close without letting the event loop run, odd ones after 20 ms, so closing
        // meets the opening at different stages.
        for (int round = 0; round < 10; ++round) {
            Session session({playItem("Film", server().url(TestMedia::movie))}, 0, false);
            if (round % 2)
                QTest::qWait(20);
        }
        QVERIFY(HandleReaper::instance().waitIdle(20s));
    }

    void noFavouriteWithoutKind()
    {
        Session session({playItem("Bölüm", server().url(TestMedia::episode1), "", "")}, 0, false);
        QCoro::waitFor(session.screen->toggleFavorite_());
        QVERIFY(session.toasts.isEmpty());
        QVERIFY(!session.screen->favorite());
    }
};

QTEST_MAIN(TestPlayerSession)
#include "test_player_session.moc"

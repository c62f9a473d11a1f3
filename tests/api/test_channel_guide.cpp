// Now and next of the channels in view: asked once while it runs, asked again when it ends,
// nothing (and no error) without a guide, only a few requests at a time, newest first.
#include "api/channel_guide.h"
#include "api/xtream_api.h"
#include "support/test_server.h"

#include <QTest>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

// Both scripted replies and the counting handler are registered under this one path. Requests are
// told apart only by their query, which is why guideRequests filters on the action.
const std::string api = "/player_api.php";

std::string b64(const char *text)
{
    return QByteArray(text).toBase64().toStdString();
}

// Titles go out in base64 and times as quoted whole seconds since the epoch, so the item means the
// same moment in whatever zone the test runs.
std::string item(const char *title, const QDateTime &start, const QDateTime &end)
{
    return "{\"title\":\"" + b64(title) + "\",\"description\":\"\",\"start_timestamp\":\""
           + std::to_string(start.toSecsSinceEpoch()) + "\",\"stop_timestamp\":\""
           + std::to_string(end.toSecsSinceEpoch()) + "\"}";
}

// On now: "Ana Haber" from ten minutes ago for half an hour; next "Spor Gündemi".
struct Schedule
{
    // Members are initialised in declaration order, and each one builds on the one before, so the
    // order must stay. With the present at T, start is T-600 s, end is T+1200 s and nextEnd is
    // T+4800 s.
    QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-600);
    QDateTime end = start.addSecs(1800);
    QDateTime nextEnd = end.addSecs(3600);

    std::string answer() const
    {
        return "{\"epg_listings\":[" + item("Ana Haber", start, end) + "," + item("Spor Gündemi", end, nextEnd) + "]}";
    }
};

// The list is copied into one local so that begin and end belong to the same container.
int guideRequests(const TestServer &server, const std::string &streamId)
{
    const auto seen = server.requests();
    return int(std::count_if(seen.begin(), seen.end(), [&](const SeenRequest &request) {
        return request.query("action") == "get_short_epg" && request.query("stream_id") == streamId;
    }));
}

} // namespace

// Each test builds its own server and client, so no cached answer passes from one to another. The
// server is declared first and therefore outlives the client that talks to it.
class TestChannelGuide : public QObject
{
    Q_OBJECT
private slots:
    void nowAndNextOnceAnswered()
    {
        TestServer server;
        const Schedule schedule;
        server.reply(api, ScriptedReply::json(schedule.answer()));
        XtreamApi client(Credentials(server.base(), server.base(), "u", "p"));
        ChannelGuide *guide = client.guide();
        QCOMPARE(client.guide(), guide); // one per account

        QVERIFY(!guide->nowNext("7")); // not known yet: asked
        // The first call returned before any answer could arrive. This macro keeps the event loop
        // running while it polls, so the reply can be delivered; the later count of 1 also proves
        // that polling sends no further request.
        QTRY_VERIFY(guide->nowNext("7").has_value());
        const NowNext shown = *guide->nowNext("7");
        QCOMPARE(shown.now.title, "Ana Haber");
        QVERIFY(shown.next.has_value());
        QCOMPARE(shown.next->title, "Spor Gündemi");
        QCOMPARE(server.requests().back().query("limit"), std::string("2"));

        const QVariantMap map = guide->nowNextMap("7");
        // The schedule is in UTC but the guide's texts are in local time, so the expected texts
        // are converted first.
        const QString start = schedule.start.toLocalTime().toString("HH:mm");
        const QString end = schedule.end.toLocalTime().toString("HH:mm");
        QCOMPARE(map.value("now").toString(), "Ana Haber");
        QCOMPARE(map.value("nowTime").toString(), start + " – " + end);
        QCOMPARE(map.value("next").toString(), "Spor Gündemi");
        QCOMPARE(map.value("nextTime").toString(), end);
        // 600 s of 1800 s gives 0.333. The upper bound of 0.4 is reached only at 720 s, which
        // leaves a slow run two minutes.
        const double progress = map.value("progress").toDouble();
        QVERIFY2(progress > 0.3 && progress < 0.4, qPrintable(QString::number(progress))); // 10 of 30 minutes
        QCOMPARE(guide->chipText("7"), start + " Ana Haber → " + end + " Spor Gündemi");

        // Kept while the programme runs: reading again asks nothing.
        QTest::qWait(50);
        QCOMPARE(guideRequests(server, "7"), 1);
    }

    void askedAgainWhenTheProgrammeEnds()
    {
        TestServer server;
        const Schedule schedule;
        server.reply(api, ScriptedReply::json(schedule.answer()));
        XtreamApi client(Credentials(server.base(), server.base(), "u", "p"));
        ChannelGuide *guide = client.guide();
        QDateTime clock = QDateTime::currentDateTimeUtc();
        // The lambda captures clock by reference, so a later assignment to it moves the guide's
        // time without installing a new function.
        guide->setClockForTesting([&clock] { return clock; });
        guide->nowNext("7");
        QTRY_VERIFY(guide->nowNext("7").has_value());

        // Five minutes into the next programme: shown as on now until the new answer comes.
        clock = schedule.end.addSecs(300);
        // At end + 300 s the first programme is over and the second still has 3300 s to run. The
        // stored answer holds nothing after it, so next is empty. This read is also what sets off
        // the second request.
        const std::optional<NowNext> meanwhile = guide->nowNext("7");
        QVERIFY(meanwhile.has_value());
        QCOMPARE(meanwhile->now.title, "Spor Gündemi");
        QVERIFY(!meanwhile->next.has_value());
        QTRY_COMPARE(guideRequests(server, "7"), 2);
    }

    void noGuideShowsNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty listing") << 200 << QByteArray("{\"epg_listings\":[]}");
        QTest::newRow("a list answer") << 200 << QByteArray("[]");
        QTest::newRow("no JSON") << 200 << QByteArray("<html>");
        QTest::newRow("server error") << 500 << QByteArray("");
        // A well-formed programme that ended about 23 hours ago: parsing succeeds, yet there is
        // nothing to show.
        QTest::newRow("only past programmes") << 200 << QByteArray::fromStdString(
            "{\"epg_listings\":[" + item("Dün", QDateTime::currentDateTimeUtc().addDays(-1),
                                          QDateTime::currentDateTimeUtc().addDays(-1).addSecs(3600)) + "]}");
    }
    void noGuideShowsNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        TestServer server;
        server.reply(api, ScriptedReply::json(body.toStdString(), status));
        XtreamApi client(Credentials(server.base(), server.base(), "u", "p"));
        ChannelGuide *guide = client.guide();
        // Taken before the request, because nowNext gives nothing both while waiting and after an
        // answer without a guide. Only a raised revision tells the two apart.
        const int before = guide->revision();
        QVERIFY(!guide->nowNext("9"));
        QTRY_VERIFY(guide->revision() > before); // the answer came
        QVERIFY(!guide->nowNext("9"));
        QVERIFY(guide->nowNextMap("9").isEmpty());
        QCOMPARE(guide->chipText("9"), QString());
        // Not asked again at once.
        QTest::qWait(50);
        // The reads above came after the answer, so the count shows that an empty or failed result
        // is remembered as well.
        QCOMPARE(guideRequests(server, "9"), 1);
        QCOMPARE(guide->inFlight(), 0);
    }

    void fewRequestsAtATimeNewestFirst()
    {
        TestServer server;
        const Schedule schedule;
        std::atomic<int> running{0};
        std::atomic<int> most{0};
        std::mutex orderLock;
        std::vector<std::string> order;
        // The handler can run for several requests at once, hence the atomics and the lock around
        // order.
        server.handle(api, [&](const SeenRequest &request) {
            {
                // The inner block frees the lock before the sleep. Held any longer, it would make
                // the handlers run one by one and most could not rise above 1.
                const std::lock_guard lock(orderLock);
                order.push_back(request.query("stream_id"));
            }
            const int now = ++running;
            int seen = most.load();
            // Raises most to now unless another thread stored a higher value. A failed exchange
            // reloads seen: with now 2 and seen 1, if another thread has stored 3, seen becomes 3
            // and the loop ends.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            // Holds each request open long enough for the others to overlap with it.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            --running;
            return ScriptedReply::json(schedule.answer());
        });
        XtreamApi client(Credentials(server.base(), server.base(), "u", "p"));
        ChannelGuide *guide = client.guide();
        // A screenful of cards asks at once; two scroll away before they are sent.
        for (int id = 1; id <= 12; ++id)
            guide->nowNext(QString::number(id));
        // Released before the event loop runs again, while the requests are still waiting to be
        // sent.
        guide->release("1");
        guide->release("2");
        // Copies under the lock, since handlers may still be appending; the copy is made before
        // the guard is destroyed.
        auto asked = [&] {
            const std::lock_guard lock(orderLock);
            return order;
        };
        QTRY_VERIFY(asked().size() >= size_t(ChannelGuide::maxInFlight));
        // The last wanted go first (sent together, they may arrive in any order).
        std::vector<std::string> first = asked();
        first.resize(ChannelGuide::maxInFlight);
        std::sort(first.begin(), first.end());
        QCOMPARE(first, (std::vector<std::string>{"10", "11", "12"}));

        // Stream 3 is the oldest one still wanted and so comes last in the queue, which explains
        // the longer timeout.
        QTRY_VERIFY_WITH_TIMEOUT(guide->nowNext("3").has_value(), 10000);
        for (int id = 4; id <= 12; ++id)
            QTRY_VERIFY(guide->nowNext(QString::number(id)).has_value());
        QCOMPARE(guide->inFlight(), 0);
        QVERIFY2(most.load() <= ChannelGuide::maxInFlight, qPrintable(QString::number(most.load())));
        // The check above sets the ceiling; this one proves the allowed requests really ran side
        // by side.
        QCOMPARE(most.load(), ChannelGuide::maxInFlight);
        const std::vector<std::string> all = asked();
        // 12 wanted minus 2 released leaves 10, so no stream was asked twice either.
        QCOMPARE(all.size(), size_t(10)); // the released ones never asked
        QVERIFY(std::find(all.begin(), all.end(), "1") == all.end());
    }
};

QTEST_GUILESS_MAIN(TestChannelGuide)
#include "test_channel_guide.moc"

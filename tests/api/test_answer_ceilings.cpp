// Every answer has a ceiling for its kind, held against real loopback servers that never
// stop sending, announce a length they do not keep, or send too much: the transfer ends the
// moment the ceiling is passed (the server sees its connection closed), the user reads why,
// and an answer of exactly the ceiling still works.
#include "api/xtream_api.h"
#include "support/await_task.h"
#include "support/peak_memory.h"
#include "support/test_server.h"

#include <QTest>

namespace {

const QString answerTooLarge = QStringLiteral("Sunucunun yanıtı çok büyük.");
const QString listTooLarge = QStringLiteral("Sunucunun gönderdiği liste çok büyük.");
const QString invalidAnswer = QStringLiteral("Sunucudan geçersiz yanıt alındı. Adres doğru mu?");

const std::string api = "/player_api.php";
constexpr size_t endless = size_t(1) << 40; // no client waits for a terabyte
// What may still be under way when the client closes: the loopback connection's buffers
// and the chunks Qt has read ahead.
constexpr qint64 inFlight = qint64(24) << 20;

// Each kind's request, and the opening and closing of a valid answer of its shape.
struct Kind
{
    std::string head;
    std::string tail;
    qint64 ceiling = 0;
};

Kind kindFor(const QString &request)
{
    if (request == "sign-in")
        return {R"({"user_info":{"auth":1,"status":"Active"},"server_info":{"timezone":"UTC"})", "}",
                XtreamRequests::smallCeiling};
    if (request == "series info")
        return {R"({"info":{"name":"Gece Yarısı"},"episodes":{})", "}", XtreamRequests::infoCeiling};
    return {R"([{"stream_id":1,"name":"Anadolu TV","category_id":"3"})", "]", XtreamRequests::listCeiling};
}

// What the request brought: a count of what it found, or the failure's message.
Outcome<int> ask(XtreamApi &client, const QString &request)
{
    if (request == "sign-in") {
        auto outcome = awaitTask(client.login());
        return {outcome.value ? std::optional<int>(1) : std::nullopt, outcome.error, outcome.other};
    }
    if (request == "series info") {
        auto outcome = awaitTask(client.seriesInfo(QStringLiteral("7")));
        return {outcome.value ? std::optional<int>(1) : std::nullopt, outcome.error, outcome.other};
    }
    if (request == "live categories") {
        auto outcome = awaitTask(client.liveCategories());
        return {outcome.value ? std::optional<int>(int(outcome.value->size())) : std::nullopt, outcome.error,
                outcome.other};
    }
    auto outcome = awaitTask(client.liveStreams());
    return {outcome.value ? std::optional<int>(int(outcome.value->size())) : std::nullopt, outcome.error, outcome.other};
}

} // namespace

class TestAnswerCeilings : public QObject
{
    Q_OBJECT

private slots:
    void kindsOfAnswers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("kind");
        QTest::newRow("sign-in") << QString() << int(AnswerKind::Small);
        QTest::newRow("unknown action") << "get_account_extras" << int(AnswerKind::Small);
        QTest::newRow("movie details") << "get_vod_info" << int(AnswerKind::Info);
        QTest::newRow("series details") << "get_series_info" << int(AnswerKind::Info);
        QTest::newRow("now and next") << "get_short_epg" << int(AnswerKind::Info);
        QTest::newRow("archive guide") << "get_simple_data_table" << int(AnswerKind::Info);
        for (const char *list : {"get_live_streams", "get_vod_streams", "get_series", "get_live_categories",
                                 "get_vod_categories", "get_series_categories"})
            QTest::newRow(list) << list << int(AnswerKind::List);
    }
    void kindsOfAnswers()
    {
        QFETCH(QString, action);
        QFETCH(int, kind);
        QCOMPARE(int(XtreamRequests::answerKindFor(action.isEmpty() ? std::nullopt : std::optional(action))), kind);
    }

    // 2,000,000 list records as long as generated ones (~460 bytes) still fit.
    void listCeilingHoldsTwoMillionRecords()
    {
        QVERIFY(XtreamRequests::listCeiling >= qint64(2'000'000) * 460);
        QCOMPARE(XtreamRequests::ceilingFor(AnswerKind::Small), XtreamRequests::smallCeiling);
        QCOMPARE(XtreamRequests::ceilingFor(AnswerKind::Info), XtreamRequests::infoCeiling);
        QCOMPARE(XtreamRequests::ceilingFor(AnswerKind::List), XtreamRequests::listCeiling);
    }

    // `extra` is what the answer brings beyond its kind's ceiling (negative: less); `told`
    // the Content-Length it announces, -1 for none (chunked); `cut` where the server finds
    // its connection closed: "headers" before any body, "ceiling" near the ceiling, "" not
    // before it sent all.
    void answersAreHeldToTheirCeiling_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<qint64>("extra");
        QTest::addColumn<qint64>("told");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("cut");
        const qint64 none = -1;
        const qint64 huge = qint64(1) << 40;
        const qint64 small = XtreamRequests::smallCeiling;
        const qint64 info = XtreamRequests::infoCeiling;
        const qint64 list = XtreamRequests::listCeiling;
        const qint64 more = qint64(endless);
        QTest::newRow("sign-in: exactly the ceiling, chunked") << "sign-in" << qint64(0) << none << QString() << "";
        QTest::newRow("sign-in: one byte more, chunked") << "sign-in" << qint64(1) << none << answerTooLarge << "";
        QTest::newRow("sign-in: one byte more, told") << "sign-in" << qint64(1) << small + 1 << answerTooLarge << "headers";
        QTest::newRow("sign-in: endless") << "sign-in" << more << none << answerTooLarge << "ceiling";
        QTest::newRow("sign-in: endless, told a terabyte") << "sign-in" << more << huge << answerTooLarge << "headers";
        // Qt reads no further than the length told: what it got is no JSON.
        QTest::newRow("sign-in: endless, told a small length") << "sign-in" << more << small - 16 << invalidAnswer << "ceiling";
        QTest::newRow("info: exactly the ceiling, told") << "series info" << qint64(0) << info << QString() << "";
        QTest::newRow("info: one byte more, chunked") << "series info" << qint64(1) << none << answerTooLarge << "";
        QTest::newRow("info: endless") << "series info" << more << none << answerTooLarge << "ceiling";
        QTest::newRow("categories: told too much") << "live categories" << qint64(1) << list + 1 << listTooLarge << "headers";
        QTest::newRow("list: endless") << "live streams" << more << none << listTooLarge << "ceiling";
        QTest::newRow("list: exactly the ceiling, chunked") << "live streams" << qint64(0) << none << QString() << "";
    }
    void answersAreHeldToTheirCeiling()
    {
        QFETCH(QString, request);
        QFETCH(qint64, extra);
        QFETCH(qint64, told);
        QFETCH(QString, failure);
        QFETCH(QString, cut);
        const Kind kind = kindFor(request);
        const qint64 total = extra == qint64(endless) ? extra : kind.ceiling + extra;
        TestServer server;
        ScriptedReply reply;
        reply.body = kind.head;
        reply.floodTail = kind.tail;
        reply.flood = size_t(total - qint64(kind.head.size() + kind.tail.size()));
        if (told >= 0)
            reply.announced = size_t(told);
        server.reply(api, reply);

        QVERIFY(peakmemory::resetPeak());
        const qint64 before = peakmemory::resident();
        Outcome<int> outcome;
        {
            XtreamApi client(Credentials(server.base(), server.base(), QStringLiteral("u"), QStringLiteral("p")));
            outcome = ask(client, request);
        }
        const qint64 grown = peakmemory::peak() - before;
        QTRY_VERIFY_WITH_TIMEOUT(server.flood(api).ended, 30000);
        const FloodOutcome flood = server.flood(api);
        qInfo("%s: %lld bytes sent, peak grew by %lld MiB", QTest::currentDataTag(), qlonglong(flood.sent),
              qlonglong(grown >> 20));

        if (failure.isEmpty()) {
            QVERIFY2(outcome.ok(), qPrintable(outcome.error.value_or(outcome.other.value_or(QString()))));
            QCOMPARE(*outcome.value, 1);
            QVERIFY(!flood.cutByClient);
            QCOMPARE(qint64(flood.sent) + qint64(kind.tail.size()), kind.ceiling);
            return;
        }
        QCOMPARE(outcome.error.value_or(QStringLiteral("no failure")), failure);
        if (!cut.isEmpty()) {
            QVERIFY(flood.cutByClient);
            QVERIFY2(qint64(flood.sent) < (cut == "headers" ? inFlight : kind.ceiling + inFlight),
                     qPrintable(QStringLiteral("%1 bytes sent").arg(flood.sent)));
        }
        // What the process held for it: at most the ceiling and what was in flight.
        if (peakmemory::bounded)
            QVERIFY2(grown < kind.ceiling + 2 * inFlight, qPrintable(QStringLiteral("peak grew by %1 MiB").arg(grown >> 20)));
    }

    // Only a short link's status and headers count: an endless body on each hop is dropped
    // unread, and the link still leads to its server.
    void shortLinkWithEndlessBodiesResolves()
    {
        TestServer link;
        TestServer panel;
        ScriptedReply hop = ScriptedReply::redirect(panel.base().toStdString() + "/");
        hop.flood = endless;
        link.reply("/s/demo", hop);
        ScriptedReply landing;
        landing.flood = endless;
        panel.reply("/", landing);
        QVERIFY(peakmemory::resetPeak());
        const qint64 before = peakmemory::resident();
        const Outcome<QString> resolved = awaitTask(XtreamApi::resolveLink(link.base() + QStringLiteral("/s/demo")));
        const qint64 grown = peakmemory::peak() - before;
        QVERIFY2(resolved.ok(), qPrintable(resolved.error.value_or(QString())));
        QCOMPARE(*resolved.value, panel.base());
        for (const TestServer *server : {&link, &panel}) {
            const std::string path = server == &link ? "/s/demo" : "/";
            QTRY_VERIFY_WITH_TIMEOUT(server->flood(path).ended, 20000);
            QVERIFY(server->flood(path).cutByClient);
            QVERIFY(qint64(server->flood(path).sent) < inFlight);
        }
        if (peakmemory::bounded)
            QVERIFY2(grown < inFlight, qPrintable(QStringLiteral("peak grew by %1 MiB").arg(grown >> 20)));
    }
};

QTEST_GUILESS_MAIN(TestAnswerCeilings)
#include "test_answer_ceilings.moc"

// The request layer against real loopback servers: addresses, statuses, decoding, the
// cache, redirects, time-outs and every kind of failure.
#include "api/answer.h"
#include "api/xtream_api.h"
#include "api/xtream_requests.h"
#include "support/await_task.h"
#include "support/json_fixture.h"
#include "support/test_server.h"

#include <QThread>
#include <QTimer>
#include <QTest>

#include <atomic>

using namespace std::chrono_literals;

namespace {

// The failure texts are written out here and compared with what the request layer returns, so
// rewording one there means changing it here too. The last one is a beginning, since a varying
// detail follows it.
const QString connectFailure = QStringLiteral("Sunucuya bağlanılamadı. Adresi ve internet bağlantınızı kontrol edin.");
const QString timeoutFailure = QStringLiteral("Sunucu yanıt vermedi (zaman aşımı).");
const QString invalidAnswer = QStringLiteral("Sunucudan geçersiz yanıt alındı. Adres doğru mu?");
const QString clientFailurePrefix = QStringLiteral("Bağlantı hatası: ");

const std::string api = "/player_api.php";

// The default user and password serve the tests that don't look at the query.
Credentials credentialsFor(const QString &server, const QString &user = QStringLiteral("user"),
                           const QString &password = QStringLiteral("pass"))
{
    return Credentials(server, server, user, password);
}

// A JSON array of exactly `size` bytes: ["xxx…"].
std::string arrayOfSize(size_t size)
{
    // The brackets and quotes take four bytes, so a size of 100 holds 96 letters. The size must be
    // at least 4, because the unsigned subtraction would otherwise wrap to a huge length.
    return "[\"" + std::string(size - 4, 'x') + "\"]";
}

// Gives the text a test body carries, whichever form the answer has: the first element of an array
// or the member "s" of an object. A null answer gives a null string.
QString firstString(const Answer &answer)
{
    if (!answer)
        return QString();
    if (answer->isArray) {
        // An array answer holds its raw bytes, so they are parsed here, whereas an object answer
        // is already parsed in its value. The view borrows the answer's bytes with an explicit
        // length, and the tree must live until the text has been read from it.
        const auto tree = json::parse(std::string_view(answer->bytes.constData(), size_t(answer->bytes.size())));
        return str(&tree->get_array().at(0));
    }
    return str(answer->value.get_object(), "s");
}

} // namespace

// Runs the request layer over real sockets. A typical test scripts a reply for a path on its own
// loopback server, builds a client for that address, waits for the task to end and compares the
// outcome, often with what the server recorded. Functions ending in _data supply the rows for the
// test of the same name, which Qt Test runs once per row. Time-outs and probes are set through
// static or free functions and so outlive a single client, which is why they must be put back
// between tests.
class TestXtreamRequests : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, even a failed one. Without it
    // short deadlines would leak into later tests, and the decode probe would go on writing to a
    // local variable of a finished test.
    void cleanup()
    {
        XtreamRequests::setDurationsForTesting(XtreamDurations());
        setDecodeProbeForTesting(nullptr);
    }

    // The expected query has a fixed order: user name, password, action if there is one, then the
    // extra parameters as given.
    void requestAddress_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QueryParams>("extra");
        QTest::addColumn<QString>("query");
        QTest::newRow("movie categories") << "U" << "P" << "get_vod_categories" << QueryParams()
                                          << "username=U&password=P&action=get_vod_categories";
        // In a query a space becomes "+", while "&" must become %26 or it would end the password
        // early.
        QTest::newRow("space and ampersand") << "John Doe" << "a&b" << "get_live_categories" << QueryParams()
                                             << "username=John+Doe&password=a%26b&action=get_live_categories";
        // A null string stands for "no action" and leaves the parameter out altogether.
        QTest::newRow("sign-in has no action") << "u" << "p" << QString() << QueryParams()
                                               << "username=u&password=p";
        // The letter ğ is the two bytes C4 9F in UTF-8, hence %C4%9F. A literal "+" has to become
        // %2B, since a bare one stands for a space.
        QTest::newRow("unreserved kept, others as UTF-8 bytes")
            << "a-b._~" << "ğ*+/=" << "get_series" << QueryParams()
            << "username=a-b._~&password=%C4%9F%2A%2B%2F%3D&action=get_series";
        QTest::newRow("extra in its order") << "u" << "p" << "get_series_info"
                                            << QueryParams{{"series_id", "7"}, {"x y", "1&2"}}
                                            << "username=u&password=p&action=get_series_info&series_id=7&x+y=1%262";
        // An empty value drops the equals sign as well: "password", not "password=".
        QTest::newRow("empty value is the name alone")
            << "u" << "" << "get_vod_streams" << QueryParams{{"category_id", ""}}
            << "username=u&password&action=get_vod_streams&category_id";
        // An extra whose name is already present overwrites that value where it stands and is not
        // added a second time, so "username=v" stays in front while the new category_id goes to
        // the end.
        QTest::newRow("extra replaces in place") << "u" << "p" << "get_vod_streams"
                                                 << QueryParams{{"category_id", "3"}, {"username", "v"}}
                                                 << "username=v&password=p&action=get_vod_streams&category_id=3";
    }
    // Checks the address twice: as the client builds it, and as the server receives it.
    void requestAddress()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, action);
        QFETCH(QueryParams, extra);
        QFETCH(QString, query);
        TestServer server;
        server.reply(api, ScriptedReply::json("{}"));
        XtreamRequests client(credentialsFor(server.base(), user, password));
        // QString() is null and becomes nullopt here; the test is for null, not for empty.
        const std::optional<QString> maybeAction = action.isNull() ? std::nullopt : std::optional(action);

        const QString address = client.addressFor(maybeAction, extra);
        QCOMPARE(address, server.base() + "/player_api.php?" + query);

        // The same text travels unchanged, with the program's own user agent.
        QVERIFY(awaitTask(client.get(maybeAction, Cache::Bypass, extra)).ok());
        const auto seen = server.requests();
        // Exactly one request must have arrived, which also makes reading the first entry valid.
        QCOMPARE(seen.size(), size_t(1));
        QCOMPARE(QString::fromStdString(seen[0].target), "/player_api.php?" + query);
        QCOMPARE(seen[0].userAgent, std::string("ZarvioPlayer/1.0"));
    }

    // Complements the check of the encoded text: the values must come back unchanged once the
    // query is decoded. The password is made of characters that have a meaning of their own in a
    // query.
    void credentialsArriveIntact()
    {
        TestServer server;
        server.reply(api, ScriptedReply::json("{}"));
        XtreamRequests client(credentialsFor(server.base(), "John Doe", "a&b=c+d%"));
        QVERIFY(awaitTask(client.get(QString("get_vod_categories"))).ok());
        const auto seen = server.requests().at(0);
        QCOMPARE(seen.query("username"), std::string("John Doe"));
        QCOMPARE(seen.query("password"), std::string("a&b=c+d%"));
    }

    // Of the statuses tried, 200 alone can succeed, and then only with a JSON body. The 201 and
    // 404 rows carry valid JSON to show that the status is judged before the body.
    void status_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure"); // empty: success
        const QByteArray html = "<html><body>Not here</body></html>";
        QTest::newRow("200 JSON") << 200 << QByteArray::fromStdString(j("{'s':'ok'}")) << QString();
        QTest::newRow("200 HTML") << 200 << html << invalidAnswer;
        QTest::newRow("200 empty") << 200 << QByteArray() << invalidAnswer;
        QTest::newRow("404 HTML") << 404 << html << "Sunucu hatası (404).";
        QTest::newRow("404 with JSON") << 404 << QByteArray::fromStdString(j("{'s':'ok'}")) << "Sunucu hatası (404).";
        QTest::newRow("500") << 500 << QByteArray("oops") << "Sunucu hatası (500).";
        QTest::newRow("503") << 503 << QByteArray() << "Sunucu hatası (503).";
        QTest::newRow("204") << 204 << QByteArray() << "Sunucu hatası (204).";
        QTest::newRow("201") << 201 << QByteArray::fromStdString(j("{'s':'ok'}")) << "Sunucu hatası (201).";
        QTest::newRow("401") << 401 << QByteArray() << "Kullanıcı adı veya şifre hatalı.";
        // A 403 with markup in its body falls back to the general sign-in message, while the plain
        // text in the next row is passed on to the user.
        QTest::newRow("403") << 403 << QByteArray("<p>denied</p>") << "Kullanıcı adı veya şifre hatalı.";
        QTest::newRow("403 saying why") << 403 << QByteArray("denied") << "Sunucu erişimi reddetti: denied";
    }
    void status()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        TestServer server;
        server.reply(api, ScriptedReply::json(body.toStdString(), status));
        XtreamRequests client(credentialsFor(server.base()));
        const auto outcome = awaitTask(client.get(QString("get_vod_info")));
        // A row without a failure text expects success, and the body must then arrive decoded. The
        // other rows compare the whole message.
        if (failure.isEmpty()) {
            QVERIFY(outcome.ok());
            QCOMPARE(firstString(*outcome.value), "ok");
        } else {
            QCOMPARE(outcome.error, failure);
        }
    }

    // The limit is 300 × 1024 = 307200 bytes of body, inclusive: a body of that size is still
    // decoded on the calling thread, and one byte more moves the work to another.
    void decodeThread_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("onWorker");
        QTest::newRow("small") << 100 << false;
        QTest::newRow("exactly 300 KiB") << 307200 << false;
        QTest::newRow("one byte more") << 307201 << true;
        QTest::newRow("large") << 2'000'000 << true;
    }
    void decodeThread()
    {
        QFETCH(int, size);
        QFETCH(bool, onWorker);
        TestServer server;
        server.reply(api, ScriptedReply::json(arrayOfSize(size_t(size))));
        XtreamRequests client(credentialsFor(server.base()));
        // Atomic because the probe may write it from a worker thread while the test reads it on
        // its own.
        std::atomic<QThread *> decodedOn = nullptr;
        setDecodeProbeForTesting([&decodedOn](QThread *thread) { decodedOn = thread; });

        const auto outcome = awaitTask(client.get(QString("get_vod_categories")));
        QVERIFY(outcome.ok());
        // The array answer must keep the body whole, brackets and quotes included, so its length
        // equals the scripted size.
        QCOMPARE((*outcome.value)->bytes.size(), qsizetype(size));
        QCOMPARE(firstString(*outcome.value), QString(size - 4, 'x'));
        // This has to come before the comparison: had the probe not run, the null pointer would
        // differ from the current thread and the worker rows would pass for nothing.
        QVERIFY(decodedOn.load() != nullptr);
        QCOMPARE(decodedOn.load() != QThread::currentThread(), onWorker);
    }

    // Broken UTF-8 must not fail the answer; the bad bytes become U+FFFD and the text around them
    // survives. The rows use both objects and arrays because the two are read by different routes.
    void invalidUtf8_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("object, lone continuation byte") << QByteArray("{\"s\":\"a\x80z\"}") << "a\uFFFDz";
        // C4 announces a two-byte character, but "s" can't continue it. One replacement stands for
        // C4, and the "s" is kept.
        QTest::newRow("array, truncated sequence") << QByteArray("[\"I\xC4stanbul\"]") << "I\uFFFDstanbul";
        QTest::newRow("array, invalid lead byte") << QByteArray("[\"\xFF\xFE\"]") << "\uFFFD\uFFFD";
        // E2 82 is a proper beginning of a three-byte character, so the two bytes together give a
        // single replacement.
        QTest::newRow("cut three-byte sequence is one") << QByteArray("[\"\xE2\x82z\"]") << "\uFFFDz";
        // After ED the next byte may be at most 9F, so A0 can't belong to it. ED is replaced
        // alone, then A0 and 80 one by one, which makes three.
        QTest::newRow("encoded surrogate") << QByteArray("[\"\xED\xA0\x80\"]") << "\uFFFD\uFFFD\uFFFD";
        QTest::newRow("valid text untouched") << QByteArray("[\"\xC4\xB0stanbul \xF0\x9F\x93\xBA\"]")
                                              << QString::fromUtf8("İstanbul 📺");
    }
    void invalidUtf8()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        TestServer server;
        server.reply(api, ScriptedReply::json(body.toStdString()));
        XtreamRequests client(credentialsFor(server.base()));
        const auto outcome = awaitTask(client.get(QString("get_vod_info")));
        QVERIFY(outcome.ok());
        QCOMPARE(firstString(*outcome.value), expected);
    }

    // Five redirects are followed and a sixth is refused; the last two rows sit on either side of
    // that limit.
    void redirects_data()
    {
        QTest::addColumn<int>("hops");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("302 then 200") << 1 << true;
        QTest::newRow("five redirects") << 5 << true;
        QTest::newRow("six redirects") << 6 << false;
    }
    void redirects()
    {
        QFETCH(int, hops);
        QFETCH(bool, succeeds);
        TestServer server;
        // /player_api.php -> /hop1 -> ... -> /final (relative locations keep the query)
        for (int i = 0; i < hops; ++i) {
            // With three hops the chain is /player_api.php to /hop1, /hop1 to /hop2, /hop2 to
            // /final. With one hop the first path leads straight to /final.
            const std::string from = i == 0 ? api : "/hop" + std::to_string(i);
            const std::string to = i + 1 == hops ? "/final" : "/hop" + std::to_string(i + 1);
            // Even steps answer 302 and odd ones 301, so the longer chains cover both kinds.
            server.reply(from, ScriptedReply::redirect(to + "?x=1", i % 2 ? 301 : 302));
        }
        server.reply("/final", ScriptedReply::json(j("{'s':'ok'}")));
        XtreamRequests client(credentialsFor(server.base()));
        const auto outcome = awaitTask(client.get(QString("get_vod_info")));
        if (succeeds) {
            QVERIFY(outcome.ok());
            QCOMPARE(firstString(*outcome.value), "ok");
        } else {
            QVERIFY(outcome.error);
            QVERIFY2(outcome.error->startsWith(clientFailurePrefix), qPrintable(*outcome.error));
            // Something must follow the prefix, so that the user sees a reason.
            QVERIFY(outcome.error->size() > clientFailurePrefix.size());
            // Reaching /final would take a sixth hop, so no hit there shows that the client
            // stopped before following it.
            QCOMPARE(server.hits("/final"), 0);
        }
    }

    // The order of the steps matters, because the server's hit count runs on through the whole
    // test: it grows by one when a request goes out and stays put when the cache answers.
    void cache()
    {
        TestServer server;
        server.reply(api, ScriptedReply::json(j("[{'category_id':1}]")));
        XtreamRequests client(credentialsFor(server.base()));
        const QString action = QStringLiteral("get_live_categories");

        const auto first = awaitTask(client.get(action));
        QVERIFY(first.ok());
        QCOMPARE(server.hits(api), 1);
        const auto second = awaitTask(client.get(action));
        QCOMPARE(server.hits(api), 1);
        // Compares the pointers, not the contents: a cached answer is shared, not decoded again.
        QCOMPARE(second.value->get(), first.value->get()); // the same shared value

        // Another address is another entry.
        QVERIFY(awaitTask(client.get(action, Cache::Use, {{"category_id", "2"}})).ok());
        QCOMPARE(server.hits(api), 2);

        client.clearCache();
        QVERIFY(awaitTask(client.get(action)).ok());
        QCOMPARE(server.hits(api), 3);

        // Cache off: not answered from the cache, and not stored into it.
        const QString other = QStringLiteral("get_vod_categories");
        // This address was stored again just above, so a fourth hit shows that bypassing skips an
        // entry that exists.
        QVERIFY(awaitTask(client.get(action, Cache::Bypass)).ok());
        QCOMPARE(server.hits(api), 4);
        QVERIFY(awaitTask(client.get(other, Cache::Bypass)).ok());
        // The bypassing call before this made hit five. Had it stored its answer, this call would
        // find it and the count would stop short of six.
        QVERIFY(awaitTask(client.get(other)).ok());
        QCOMPARE(server.hits(api), 6);

        // Cleared while a request runs: its answer serves that caller but is not kept.
        client.clearCache();
        // The probe empties the cache from within the request, before its answer could be kept.
        // The cache was cleared beforehand so that this request really goes out and does not end
        // at an old entry.
        XtreamRequests::setFinishedProbeForTesting([&client] { client.clearCache(); });
        const auto during = awaitTask(client.get(action));
        // The probe refers to the local client and cleanup() does not remove it, so it is taken
        // off here, ahead of the checks that could leave the function early.
        XtreamRequests::setFinishedProbeForTesting({});
        QVERIFY(during.ok());
        QCOMPARE(server.hits(api), 7);
        QVERIFY(awaitTask(client.get(action)).ok());
        // An eighth hit shows that the seventh answer was not stored.
        QCOMPARE(server.hits(api), 8);
    }

    // The same address is asked twice, with the script changed in between. A stored failure would
    // hide the good answer and leave the count at one.
    void failedRequestIsNotCached()
    {
        TestServer server;
        server.reply(api, ScriptedReply::json("<html>", 200));
        XtreamRequests client(credentialsFor(server.base()));
        QCOMPARE(awaitTask(client.get(QString("get_vod_info"))).error, invalidAnswer);
        server.reply(api, ScriptedReply::json(j("{'s':'ok'}")));
        QVERIFY(awaitTask(client.get(QString("get_vod_info"))).ok());
        QCOMPARE(server.hits(api), 2);
    }

    // The fault name picks the set-up in failures(), so a new row needs a matching branch there,
    // or it runs against a healthy server.
    void failures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message"); // a trailing "…" means: begins with
        QTest::newRow("refused port") << "refused" << connectFailure;
        QTest::newRow("connection cut mid-body") << "cut" << connectFailure;
        QTest::newRow("server never answers") << "stall" << timeoutFailure;
        QTest::newRow("body trickles past the deadline") << "trickle" << timeoutFailure;
        QTest::newRow("self-signed certificate")
            << "tls" << QStringLiteral("Güvenli bağlantı kurulamadı (SSL). http:// ile deneyin.");
        QTest::newRow("too many redirects") << "loop" << clientFailurePrefix + "…";
        QTest::newRow("closed client") << "disposed" << clientFailurePrefix + "…";
    }
    void failures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        // Short deadlines; the trickle sends a byte every 40 ms, never silent for long.
        XtreamRequests::setDurationsForTesting({400ms, 400ms, 400ms});
        TestServer server(fault == "tls" ? TestServer::Scheme::Https : TestServer::Scheme::Http);
        // The padding makes the body over 2000 bytes long, so a cut after 100 falls well inside
        // it. At one byte per 40 ms only about ten bytes arrive within 400 ms, and the deadline
        // must end the exchange although data keeps coming.
        ScriptedReply reply = ScriptedReply::json(j("{'s':'ok','pad':'") + std::string(2000, 'p') + "\"}");
        if (fault == "cut")
            reply.cutAfter = 100;
        else if (fault == "stall")
            reply.delay = 60s; // until the server stops
        else if (fault == "trickle")
            reply.trickle = 40ms;
        else if (fault == "loop")
            reply = ScriptedReply::redirect("/player_api.php?again=1");
        // Used by the loop row as well, whose redirect leads back to this same path until the
        // client gives up.
        server.reply(api, reply);

        const QString base = fault == "refused" ? QStringLiteral("http://127.0.0.1:%1").arg(TestServer::closedPort())
                                                : server.base();
        XtreamRequests client(credentialsFor(base));
        // Closed before the request is made: the call must still give an ordinary failed outcome.
        if (fault == "disposed")
            client.dispose();
        const auto outcome = awaitTask(client.get(QString("get_vod_info")));
        QVERIFY(!outcome.ok());
        QVERIFY(outcome.error);
        if (message.endsWith(QChar(u'…'))) {
            // The "…" is a marker and not part of the message, so it is taken off before
            // comparing. Because the length check still counts it, at least two characters must
            // follow the prefix.
            QVERIFY2(outcome.error->startsWith(message.chopped(1)), qPrintable(*outcome.error));
            QVERIFY(outcome.error->size() > message.size());
        } else {
            QCOMPARE(*outcome.error, message);
        }
    }

    // The reply would take 60 seconds, so it can't be what ends the request. The check of the
    // prefix tells an ended client from a time-out, which has its own message.
    void disposeEndsRequestsInFlight()
    {
        TestServer server;
        ScriptedReply slow = ScriptedReply::json("{}");
        slow.delay = 60s;
        server.reply(api, slow);
        XtreamRequests client(credentialsFor(server.base()));
        auto pending = client.get(QString("get_vod_info"));
        // The timer fires while awaitTask waits, when the request is under way. Naming the client
        // as context drops the call if the client is destroyed first.
        QTimer::singleShot(50, &client, [&client] { client.dispose(); });
        const auto outcome = awaitTask(std::move(pending));
        QVERIFY(outcome.error);
        QVERIFY2(outcome.error->startsWith(clientFailurePrefix), qPrintable(*outcome.error));
    }

    // Every client's exchanges run on one shared transfer thread: closing one client ends
    // only its own.
    void disposeLeavesOtherClientsAlone()
    {
        TestServer server;
        ScriptedReply slow = ScriptedReply::json("{\"kept\":true}");
        slow.delay = 300ms;
        server.reply(api, slow);
        // Both clients wait on the same slow reply. The first closes after 50 ms, well before the
        // 300 ms answer, so the second still has its exchange open at that moment.
        XtreamRequests closed(credentialsFor(server.base()));
        XtreamRequests kept(credentialsFor(server.base()));
        auto ended = closed.get(QString("get_vod_info"));
        auto answered = kept.get(QString("get_vod_info"));
        QTimer::singleShot(50, &closed, [&closed] { closed.dispose(); });
        QVERIFY(!awaitTask(std::move(ended)).ok());
        const auto outcome = awaitTask(std::move(answered));
        QVERIFY2(outcome.ok(), qPrintable(outcome.error.value_or(QString())));
        QVERIFY((*outcome.value)->value.get_object().contains("kept"));
    }

    // The client is destroyed before its task is awaited, with the server's reply 200 ms away. The
    // task must therefore be able to finish without its client.
    void clientGoneWhileWaiting()
    {
        TestServer server;
        ScriptedReply slow = ScriptedReply::json("{}");
        slow.delay = 200ms;
        server.reply(api, slow);
        auto client = std::make_unique<XtreamRequests>(credentialsFor(server.base()));
        auto pending = client->get(QString("get_vod_info"));
        client.reset();
        const auto outcome = awaitTask(std::move(pending));
        QVERIFY(!outcome.ok()); // it ends, and touches nothing of the gone client
    }

    // Lists and categories get the long deadline; details, guide data and sign-in the short one.
    // Since get_series is bulk and get_series_info is not, matching on the beginning of the name
    // would be wrong.
    void timeoutByAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("bulk");
        QTest::newRow("get_live_streams") << "get_live_streams" << true;
        QTest::newRow("get_vod_streams") << "get_vod_streams" << true;
        QTest::newRow("get_series") << "get_series" << true;
        QTest::newRow("get_live_categories") << "get_live_categories" << true;
        QTest::newRow("get_vod_categories") << "get_vod_categories" << true;
        QTest::newRow("get_series_categories") << "get_series_categories" << true;
        QTest::newRow("get_vod_info") << "get_vod_info" << false;
        QTest::newRow("get_series_info") << "get_series_info" << false;
        QTest::newRow("get_short_epg") << "get_short_epg" << false;
        QTest::newRow("not a get_ action") << "player_info_list" << false;
        QTest::newRow("no action") << QString() << false;
    }
    void timeoutByAction()
    {
        QFETCH(QString, action);
        QFETCH(bool, bulk);
        const std::optional<QString> maybeAction = action.isNull() ? std::nullopt : std::optional(action);
        // Must run before the durations are changed below, as it checks the defaults; cleanup()
        // restores them for the next row.
        QCOMPARE(XtreamRequests::timeoutFor(maybeAction), bulk ? 90'000ms : 30'000ms);

        // The chosen deadline is the one that holds: a 400 ms answer fits only the long one.
        XtreamRequests::setDurationsForTesting({8000ms, 100ms, 100ms});
        TestServer server;
        ScriptedReply late = ScriptedReply::json("[]");
        late.delay = 400ms;
        server.reply(api, late);
        XtreamRequests client(credentialsFor(server.base()));
        const auto outcome = awaitTask(client.get(maybeAction, Cache::Bypass));
        if (bulk)
            QVERIFY(outcome.ok());
        else
            QCOMPARE(outcome.error, timeoutFailure);
    }

    // Only objects directly in the array count, in their order; one inside a nested array is
    // passed over. Valid JSON that is not an array gives an empty list, not a failure.
    void lists_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("objects in order") << QByteArray::fromStdString(j("[{'n':'a'},{'n':'b'}]")) << QStringList{"a", "b"};
        QTest::newRow("other elements skipped")
            << QByteArray::fromStdString(j("[1,'x',{'n':'a'},null,[{'n':'no'}],{'n':'b'},true]")) << QStringList{"a", "b"};
        QTest::newRow("an object answer is no list") << QByteArray::fromStdString(j("{'n':'a'}")) << QStringList();
        QTest::newRow("a string answer is no list") << QByteArray::fromStdString(j("'a'")) << QStringList();
        QTest::newRow("empty array") << QByteArray("[]") << QStringList();
    }
    void lists()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, names);
        TestServer server;
        server.reply(api, ScriptedReply::json(body.toStdString()));
        XtreamRequests client(credentialsFor(server.base()));
        const auto outcome = awaitTask(client.objects("get_live_streams"));
        QVERIFY(outcome.ok());
        QStringList got;
        for (const RawJson &raw : *outcome.value)
            got << str(raw.object(), "n");
        QCOMPARE(got, names);
        QCOMPARE(server.requests().at(0).query("action"), std::string("get_live_streams"));
        // Without a category the parameter must be missing altogether, not sent empty.
        QVERIFY(!server.requests().at(0).hasQuery("category_id"));
    }

    // A category id may come as a number or as text and ends up as text. The name loses its
    // surrounding spaces and is empty when missing, and the stray string is skipped, leaving two
    // of three elements.
    void categories()
    {
        TestServer server;
        server.reply(api, ScriptedReply::json(
                              j("[{'category_id':7,'category_name':'  Spor  '},'x',{'category_id':'8'}]")));
        XtreamApi client(credentialsFor(server.base()));
        const auto outcome = awaitTask(client.vodCategories());
        QVERIFY(outcome.ok());
        QCOMPARE(outcome.value->size(), 2);
        QCOMPARE(outcome.value->at(0).id, "7");
        QCOMPARE(outcome.value->at(0).name, "Spor");
        QCOMPARE(outcome.value->at(1).id, "8");
        QCOMPARE(outcome.value->at(1).name, "");
        QVERIFY(!server.requests().at(0).hasQuery("category_id"));
        QCOMPARE(server.requests().at(0).query("action"), std::string("get_vod_categories"));
    }

    // Qt's description of a bad address quotes it whole; the message shown keeps no secret.
    void malformedServerAddress()
    {
        // The address is bad in two ways: a space in the host, and a port above 65535.
        XtreamRequests client(credentialsFor(QStringLiteral("http://exa mple.com:99999"), "ayse.k", "Gizli%Parola"));
        const auto outcome = awaitTask(client.get(QString("get_vod_info")));
        QVERIFY(!outcome.ok());
        QVERIFY(outcome.error);
        QVERIFY2(outcome.error->startsWith(clientFailurePrefix), qPrintable(*outcome.error));
        QVERIFY2(outcome.error->contains(QStringLiteral("exa mple.com")), qPrintable(*outcome.error));
        // Looking for the part of the password before "%" finds a leak in either form, as the
        // percent sign would read %25 once encoded.
        QVERIFY2(!outcome.error->contains(QStringLiteral("ayse.k")) && !outcome.error->contains(QStringLiteral("Gizli")),
                 qPrintable(*outcome.error));
    }
};

// Starts the tests with a QCoreApplication, which gives timers and sockets an event loop without
// needing a display. The moc file is included below because the class with Q_OBJECT is declared in
// this source file.
QTEST_GUILESS_MAIN(TestXtreamRequests)
#include "test_xtream_requests.moc"

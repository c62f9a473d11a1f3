// Fetching the whole guide: from a scripted loopback server (plain, gzip, progress, cancel,
// caps, cut and refused answers, the old guide kept through each failure) and from the demo
// server, whose xmltv.php the import reads into the store.

#include "guide_fixture.h"

#include "guide/guide_import.h"
#include "guide/guide_store.h"

#include "demo_server.h"
#include "guide.h"
#include "xmltv.h"

#include "support/test_server.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

namespace {

// Each test scripts an answer at a loopback server, lets run() drive one import through the event
// loop until it ends, then opens the store file afresh to see what was kept. The tests share one
// server and one store path, so a test that depends on an earlier guide imports that guide itself
// first. Expected counts follow from sampleGuide(), whose programmes carry no stop time: the last
// one of each channel has no end and is dropped, so n written programmes make n - 1 stored ones.
const QTimeZone istanbul("Europe/Istanbul");

// What run() saw of one import. Inside this file the bare name means this struct; the import's own
// enum has to be written GuideImport::Outcome.
struct Outcome
{
    // Starts as a value that no test here expects, so an import that never reports its end cannot
    // pass for an expected one.
    GuideImport::Outcome outcome = GuideImport::Outcome::StoreFailed;
    QString message;
    GuideImport::Progress last;
    QList<GuideImport::Progress> progress;
};

} // namespace

class TestGuideImport : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    TestServer server_;
    QString path() const { return dir_.filePath(QStringLiteral("guide/hesap.sqlite")); }
    Credentials account(const QString &base) const
    {
        // The name and password hold a space, an ampersand and letters outside ASCII, so they
        // reach the server whole only if the query is escaped: a bare & would end the password
        // after "gizli ".
        return Credentials(base, base, QStringLiteral("ayşe"), QStringLiteral("gizli & şifre"));
    }

    // Runs one import to its end; `during` is called at the first progress report.
    Outcome run(GuideImport::Options options, const std::function<void(GuideImport &)> &during = {},
                const QString &base = {})
    {
        GuideImport import(account(base.isEmpty() ? server_.base() : base), istanbul, path(), options);
        Outcome result;
        bool ended = false;
        connect(&import, &GuideImport::progress, &import, [&](GuideImport::Progress progress) {
            // Checked before the report is appended, so an empty list marks the first report.
            if (result.progress.isEmpty() && during)
                during(import);
            result.progress << progress;
        });
        connect(&import, &GuideImport::finished, &import,
                [&](GuideImport::Outcome outcome, const QString &message, GuideImport::Progress last) {
                    result.outcome = outcome;
                    result.message = message;
                    result.last = last;
                    ended = true;
                });
        import.start();
        // The QTRY macro leaves its function with a plain return when it fails, which run() cannot
        // do as it returns a value. The lambda gives the macro a void function to leave; after a
        // timeout run() goes on and returns the defaults. The wait also turns the event loop that
        // delivers the import's signals.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(ended, 60'000); }();
        return result;
    }

    static GuideImport::Options quick()
    {
        GuideImport::Options options;
        options.deadline = std::chrono::seconds(60);
        // Short enough that even a small, slowed answer gives several reports.
        options.progressEvery = std::chrono::milliseconds(20);
        return options;
    }

    // Opens the store anew at each call, so it counts what lies at the path now and not what an
    // older handle still sees. The window runs from 0 to half the largest qint64, which takes in
    // every programme of the sample guides.
    int storedProgrammes(const QString &channel)
    {
        GuideStore store(path());
        return int(store.programmes(channel, 0, std::numeric_limits<qint64>::max() / 2).size());
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void fetch_data()
    {
        QTest::addColumn<bool>("gzip");
        QTest::addColumn<bool>("announced"); // Content-Encoding: gzip, or a bare .gz body
        QTest::newRow("plain") << false << false;
        QTest::newRow("Content-Encoding: gzip") << true << true;
        // Without the header nothing announces the compression, so it has to be recognised from
        // the body itself.
        QTest::newRow("gzip file") << true << false;
    }

    void fetch()
    {
        QFETCH(bool, gzip);
        QFETCH(bool, announced);
        const QByteArray xml = sampleGuide(20, 48);
        ScriptedReply reply;
        reply.body = (gzip ? gzipped(xml) : xml).toStdString();
        if (announced)
            reply.headers.push_back({"Content-Encoding", "gzip"});
        server_.reply("/xmltv.php", reply);
        const Outcome result = run(quick());
        QCOMPARE(result.outcome, GuideImport::Outcome::Done);
        QVERIFY(result.message.isEmpty());
        // Bytes are counted as they came over the wire: for the gzip rows this is the compressed
        // size, not the size of the XML.
        QCOMPARE(result.last.bytes, qint64(reply.body.size()));
        QCOMPARE(result.last.programmes, 20 * 47);
        // k19.tr is the last of the twenty channels, so the guide was stored to its end.
        QCOMPARE(storedProgrammes(QStringLiteral("k19.tr")), 47);
        // The server is shared by all tests, so the latest request is the one this import made.
        const SeenRequest seen = server_.requests().back();
        QCOMPARE(seen.query("username"), "ayşe");
        QCOMPARE(seen.query("password"), "gizli & şifre");
    }

    // Progress comes while the body arrives, growing, a few times a second at most.
    void progress()
    {
        ScriptedReply reply;
        reply.body = sampleGuide(2, 6).toStdString();
        // Stretches the small body over several of the 20 ms report intervals; sent at once it
        // could be over before three reports were made.
        reply.trickle = std::chrono::milliseconds(1);
        server_.reply("/xmltv.php", reply);
        const Outcome result = run(quick());
        QCOMPARE(result.outcome, GuideImport::Outcome::Done);
        QVERIFY2(result.progress.size() >= 3, qPrintable(QString::number(result.progress.size())));
        for (qsizetype i = 1; i < result.progress.size(); ++i) {
            QVERIFY(result.progress[i].bytes >= result.progress[i - 1].bytes);
            QVERIFY(result.progress[i].programmes >= result.progress[i - 1].programmes);
        }
        // A report may come before the last bytes do, so the last one can lie below the full size.
        // The final figures come with the finished signal.
        QVERIFY(result.progress.last().bytes <= qint64(reply.body.size()));
    }

    // The kind numbers choose the case of the switch in failures(); a new row needs a case there.
    void failures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<GuideImport::Outcome>("expected");
        QTest::newRow("cancelled") << 0 << GuideImport::Outcome::Cancelled;
        QTest::newRow("over the cap") << 1 << GuideImport::Outcome::TooLarge;
        QTest::newRow("inflates over the cap") << 2 << GuideImport::Outcome::TooLarge;
        QTest::newRow("cut off") << 3 << GuideImport::Outcome::Unreachable;
        QTest::newRow("server error") << 4 << GuideImport::Outcome::Refused;
        QTest::newRow("no server") << 5 << GuideImport::Outcome::Unreachable;
        QTest::newRow("store full") << 6 << GuideImport::Outcome::StoreFull;
    }

    // Each failure leaves the guide that was there.
    void failures()
    {
        QFETCH(int, kind);
        QFETCH(GuideImport::Outcome, expected);
        ScriptedReply good;
        good.body = sampleGuide(3, 5).toStdString();
        server_.reply("/xmltv.php", good);
        // Puts the guide in place that has to survive: three channels of five programmes, four of
        // them stored for each.
        QCOMPARE(run(quick()).outcome, GuideImport::Outcome::Done);
        QCOMPARE(storedProgrammes(QStringLiteral("k2.tr")), 4);

        // Differs from the first guide in ways the store shows: k2.tr would have 99 programmes
        // instead of 4, and k40.tr exists only here.
        const QByteArray big = sampleGuide(50, 100);
        ScriptedReply reply;
        reply.body = big.toStdString();
        GuideImport::Options options = quick();
        std::function<void(GuideImport &)> during;
        QString base;
        switch (kind) {
        case 0:
            // Keeps the body arriving while the first progress report cancels the import from
            // within its own signal.
            reply.trickle = std::chrono::milliseconds(1);
            during = [](GuideImport &import) { import.cancel(); };
            break;
        case 1:
            options.maxXmlBytes = big.size() / 4;
            break;
        case 2:
            reply.body = gzipped(big).toStdString();
            options.maxXmlBytes = big.size() / 2;
            // The compressed body must itself fit under the cap, or the row would not show that
            // the inflated size is what counts.
            QVERIFY(qint64(reply.body.size()) < options.maxXmlBytes);
            break;
        case 3:
            reply.cutAfter = big.size() / 2;
            break;
        case 4:
            reply = ScriptedReply::json("{\"error\":\"yok\"}", 500);
            break;
        case 5:
            // Nothing listens at this port, so the scripted reply set below plays no part in this
            // row.
            base = QStringLiteral("http://127.0.0.1:%1").arg(TestServer::closedPort());
            break;
        case 6:
            // 131,072 bytes for 50 x 99 = 4,950 programmes, about 26 bytes each, which their
            // titles and descriptions exceed.
            options.maxStoreBytes = 128 << 10;
            break;
        }
        server_.reply("/xmltv.php", reply);
        const Outcome result = run(options, during, base);
        // Qt reports a body cut short of its length as a closed connection, or now and then
        // as a whole answer that the reader then finds unfinished: both keep the old guide.
        if (kind == 3 && result.outcome == GuideImport::Outcome::Incomplete)
            expected = GuideImport::Outcome::Incomplete;
        QCOMPARE(result.outcome, expected);
        QCOMPARE(result.message, GuideImport::messageFor(expected));
        QVERIFY(!result.message.isEmpty());
        QCOMPARE(storedProgrammes(QStringLiteral("k2.tr")), 4);
        // No channel of the failed guide may show up beside the old ones.
        QCOMPARE(storedProgrammes(QStringLiteral("k40.tr")), 0);
        QVERIFY(!QFile::exists(path() + QLatin1String(".new")));
    }

    // The demo server's xmltv.php: its channels for seven days, +0300 times, gzip when asked
    // (the import always asks), the account checked.
    void demoServer()
    {
        // Taken once and used for the catalogue, the server and the comparisons below, so that all
        // of them speak of the same day and the same programme on now.
        const std::int64_t now = QDateTime::currentSecsSinceEpoch();
        QTemporaryDir media;
        demo::MediaLibrary library(media.path(), demo::MediaProfile::small());
        demo::DemoServer demo(demo::Catalogue::demo(now), now, library);
        // Port 0 lets the system pick a free one.
        const int port = demo.bind(0);
        QVERIFY(port > 0);
        // The server runs in a thread of its own because this one has to turn the event loop for
        // the import.
        std::thread serving([&demo] { demo.run(); });
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

        GuideImport refused(Credentials(base, base, QStringLiteral("demo"), QStringLiteral("yanlış")), istanbul, path(),
                            quick());
        QSignalSpy refusedEnd(&refused, &GuideImport::finished);
        refused.start();
        QTRY_COMPARE_WITH_TIMEOUT(refusedEnd.size(), 1, 30'000);
        // The signal's arguments are the outcome, the message and the last progress, in that
        // order; the byte count below is read from the third.
        QCOMPARE(refusedEnd.first().first().value<GuideImport::Outcome>(), GuideImport::Outcome::Refused);

        GuideImport import(Credentials(base, base, QStringLiteral("demo"), QStringLiteral("demo")), istanbul, path(),
                           quick());
        QSignalSpy ended(&import, &GuideImport::finished);
        import.start();
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 30'000);
        QCOMPARE(ended.first().first().value<GuideImport::Outcome>(), GuideImport::Outcome::Done);
        // It came gzip'd: far fewer bytes on the wire than the document has.
        const qint64 wire = ended.first().at(2).value<GuideImport::Progress>().bytes;
        const qint64 plain = qint64(demo::xmltv::document(demo.catalogue(), now).size());
        QVERIFY2(wire > 0 && wire * 3 < plain, qPrintable(QStringLiteral("%1 of %2").arg(wire).arg(plain)));
        // Stopped before the join, which waits for run() to return.
        demo.stop();
        serving.join();

        GuideStore store(path());
        int withGuide = 0;
        // Counts only channels that have both a guide and an id to file it under; the store must
        // hold exactly as many.
        for (const demo::Channel &channel : demo.catalogue().channels())
            withGuide += channel.hasGuide && !channel.epgId.empty();
        QVERIFY(withGuide > 0);
        QCOMPARE(store.channelCount(), withGuide);
        const auto span = store.span();
        QVERIFY(span);
        // The demo server reckons in seconds and the store in milliseconds, hence the factor of
        // 1000 here and below.
        const qint64 midnight = demo::guide::dayStart(now) * 1000;
        QCOMPARE(span->first, midnight);
        QVERIFY(span->second >= midnight + 7 * 86'400'000LL);
        // The same programme as the server's own schedule says.
        const demo::Channel *first = nullptr;
        for (const demo::Channel &channel : demo.catalogue().channels()) {
            if (channel.hasGuide && !channel.epgId.empty()) {
                first = &channel;
                break;
            }
        }
        demo::guide::Programme onNow;
        // Returning false ends the walk after its first programme, the one that the store must
        // give as on now.
        demo::guide::walk(*first, now, [&](const demo::guide::Programme &p) {
            onNow = p;
            return false;
        });
        const QString id = QString::fromStdString(first->epgId);
        const auto nowNext = store.nowNext({id}, now * 1000);
        QVERIFY(nowNext.contains(id));
        QCOMPARE(nowNext[id].now->title, QString::fromStdString(onNow.title));
        QCOMPARE(nowNext[id].now->start, onNow.start * 1000);
        QCOMPARE(nowNext[id].now->stop, onNow.stop * 1000);
        // The time text is fourteen digits and a space, so the offset begins at position 15.
        QCOMPARE(demo::xmltv::timeText(onNow.start).substr(15), std::string("+0300"));
    }
};

QTEST_GUILESS_MAIN(TestGuideImport)
#include "test_guide_import.moc"

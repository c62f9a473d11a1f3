// How far the viewer got, kept per account: what counts as started and finished, the
// entries written and read back from disk, the address kept sealed, positions an earlier
// build kept, the continue row's removal and the cap.

#include "storage/preference_store.h"
#include "storage/storage.h"
#include "storage/watch_progress.h"
#include "support/test_home.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Micros = std::chrono::microseconds;
using Stage = WatchProgress::Stage;

namespace {

const Credentials alice("http://tv.example:8080", "http://tv.example:8080", "alice", "pw-a");
const Credentials bob("http://tv.example:8080", "http://tv.example:8080", "bob", "pw-b");
const QString movieUrl = "http://tv.example:8080/movie/alice/pw-a/11.mkv";
const QString episodeUrl = "http://tv.example:8080/series/alice/pw-a/501.mkv";

WatchSubject movie()
{
    return {"vod",
            "11",
            "Kuzey Rüzgârı",
            "http://img/11.jpg",
            *json::parseObject(R"({"stream_id":11,"name":"Kuzey Rüzgârı"})"),
            {}};
}

WatchSubject episode()
{
    JsonObject raw;
    raw["url"] = json::utf8(episodeUrl);
    raw["series"] = *json::parseObject(R"({"series_id":"7","name":"Kayıp Şehir","category_id":"3"})");
    return {"episode", "501", "Kayıp Şehir - 5. Bölüm", "http://img/501.jpg", raw, {2, 5, 2, 6}};
}

void save(const QString &url, WatchSubject subject, Micros position, Micros duration, bool finished = false)
{
    QCoro::waitFor(WatchProgress::save(url, std::move(subject), position, duration, finished));
}

} // namespace

class TestWatchProgress : public QObject
{
    Q_OBJECT
    TestHome home_;

    void reopen()
    {
        PreferenceStore::closeShared();
        QCoro::waitFor(Storage::init());
        QCoro::waitFor(Storage::setAccount(alice));
    }

private slots:
    void init()
    {
        PreferenceStore::closeShared();
        QFile::remove(PreferenceStore::defaultPath());
        QCoro::waitFor(Storage::init());
        QCoro::waitFor(Storage::setAccount(alice));
    }

    void stages_data()
    {
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<int>("stage");
        const qint64 hundredMinutes = 100 * 60'000;
        QTest::newRow("29.9 s") << qint64(29'900) << hundredMinutes << int(Stage::notStarted);
        QTest::newRow("30 s") << qint64(30'000) << hundredMinutes << int(Stage::started);
        QTest::newRow("95 % exactly") << 95 * 60'000LL << hundredMinutes << int(Stage::started);
        QTest::newRow("1 ms past 95 %") << 95 * 60'000LL + 1 << hundredMinutes << int(Stage::finished);
        QTest::newRow("the end") << hundredMinutes << hundredMinutes << int(Stage::finished);
        QTest::newRow("duration 0, far in") << 50 * 60'000LL << qint64(0) << int(Stage::started);
        QTest::newRow("duration 0, early") << qint64(10'000) << qint64(0) << int(Stage::notStarted);
    }

    void stages()
    {
        QFETCH(qint64, positionMs);
        QFETCH(qint64, durationMs);
        QFETCH(int, stage);
        QCOMPARE(int(WatchProgress::stage(Micros(positionMs * 1000), Micros(durationMs * 1000))), stage);
    }

    // What a save leaves for an item: a resume position, a watched mark, or nothing.
    void saves_data()
    {
        QTest::addColumn<qint64>("positionS");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<qint64>("resumeMs");
        QTest::addColumn<bool>("watched");
        QTest::newRow("29.9 s: nothing") << qint64(-299) << false << false << qint64(0) << false;
        QTest::newRow("40 min: resume") << qint64(2400) << false << true << qint64(2'400'000) << false;
        QTest::newRow("past 95 %: watched") << qint64(5200) << false << true << qint64(0) << true;
        QTest::newRow("played to its end: watched") << qint64(100) << true << true << qint64(0) << true;
    }

    void saves()
    {
        QFETCH(qint64, positionS);
        QFETCH(bool, finished);
        QFETCH(bool, kept);
        QFETCH(qint64, resumeMs);
        QFETCH(bool, watched);
        // Negative: tenths of a second.
        const Micros position = positionS < 0 ? Micros(-positionS * 100'000) : Micros(positionS * 1'000'000);
        save(movieUrl, movie(), position, 90min, finished);
        const auto entry = WatchProgress::entry(movieUrl);
        QCOMPARE(entry.has_value(), kept);
        QCOMPARE(WatchProgress::resumePosition(movieUrl).value_or(0ms).count(), resumeMs);
        if (entry)
            QCOMPARE(entry->watched, watched);
    }

    // Written and read back from disk, every field; the episode's address sealed at rest.
    void roundTrip()
    {
        QSignalSpy changed(&WatchProgress::notifier(), &WatchProgress::changed);
        save(movieUrl, movie(), 40min, 90min);
        save(episodeUrl, episode(), 12min, 45min);
        QCOMPARE(changed.size(), 2);
        reopen();
        const QList<WatchEntry> entries = WatchProgress::entries();
        QCOMPARE(entries.size(), 2);
        const WatchEntry &ep = entries[0]; // newest first
        QCOMPARE(ep.key, WatchProgress::digest(episodeUrl));
        QCOMPARE(ep.subject.kind, QString("episode"));
        QCOMPARE(ep.subject.id, QString("501"));
        QCOMPARE(ep.subject.title, QString("Kayıp Şehir - 5. Bölüm"));
        QCOMPARE(ep.subject.image, QString("http://img/501.jpg"));
        QCOMPARE(str(ep.subject.raw, "url"), episodeUrl);
        QCOMPARE(ep.seriesId(), QString("7"));
        QCOMPARE(ep.subject.place.season, 2);
        QCOMPARE(ep.subject.place.episode, 5);
        QCOMPARE(ep.subject.place.nextEpisode, 6);
        QCOMPARE(ep.positionMs, 12 * 60'000);
        QCOMPARE(ep.durationMs, 45 * 60'000);
        QVERIFY(!ep.watched);
        QVERIFY(ep.updatedMs > 0);
        QCOMPARE(entries[1].subject.title, QString("Kuzey Rüzgârı"));
        QCOMPARE(entries[1].progress(), 40.0 / 90.0);

        // Neither the password nor the address is on disk, in a key or a value.
        QFile file(PreferenceStore::defaultPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray disk = file.readAll();
        QVERIFY(!disk.contains("pw-a"));
        QVERIFY(disk.contains(WatchProgress::digest(episodeUrl).toLatin1()));
    }

    // A watched item played again keeps its mark; its new position resumes; starting it
    // over (under 30 s) drops the position, not the mark.
    void marksStay()
    {
        save(movieUrl, movie(), 90min, 90min, true);
        save(movieUrl, {}, 20min, 90min);
        auto entry = WatchProgress::entry(movieUrl);
        QVERIFY(entry && entry->watched && entry->hasResume());
        QCOMPARE(entry->subject.title, QString("Kuzey Rüzgârı")); // an empty subject keeps it
        save(movieUrl, {}, 10s, 90min);
        entry = WatchProgress::entry(movieUrl);
        QVERIFY(entry && entry->watched && !entry->hasResume());
    }

    // Taken off the continue row: the position goes, the mark stays; without a mark the
    // entry goes.
    void forgetPosition()
    {
        save(movieUrl, movie(), 40min, 90min);
        save(episodeUrl, episode(), 45min, 45min, true);
        save(episodeUrl, {}, 10min, 45min);
        QCoro::waitFor(WatchProgress::forgetPosition(WatchProgress::digest(movieUrl)));
        QCoro::waitFor(WatchProgress::forgetPosition(WatchProgress::digest(episodeUrl)));
        QVERIFY(!WatchProgress::entry(movieUrl));
        const auto ep = WatchProgress::entry(episodeUrl);
        QVERIFY(ep && ep->watched && !ep->hasResume());
        reopen();
        QCOMPARE(WatchProgress::entries().size(), 1);
    }

    // Today's program kept "pos:" + digest with the position alone, for every account.
    void earlierPositions()
    {
        const QString legacy = "pos:" + WatchProgress::digest(movieUrl);
        finished(PreferenceStore::shared().setInt(legacy, 42 * 60'000));
        QCOMPARE(WatchProgress::resumePosition(movieUrl), std::optional(std::chrono::milliseconds(42 * 60'000)));
        QVERIFY(!WatchProgress::entry(movieUrl));
        save(movieUrl, movie(), 43min, 90min);
        QVERIFY(!PreferenceStore::shared().contains(legacy));
        QCOMPARE(WatchProgress::resumePosition(movieUrl), std::optional(std::chrono::milliseconds(43 * 60'000)));
        // Forgotten under 30 s: neither comes back.
        finished(PreferenceStore::shared().setInt(legacy, 42 * 60'000));
        save(movieUrl, {}, 5s, 90min);
        QVERIFY(!WatchProgress::resumePosition(movieUrl));
        QVERIFY(!PreferenceStore::shared().contains(legacy));
    }

    void perAccount()
    {
        save(movieUrl, movie(), 40min, 90min);
        QCoro::waitFor(Storage::setAccount(bob));
        QVERIFY(WatchProgress::entries().isEmpty());
        QCoro::waitFor(Storage::setAccount(alice));
        QCOMPARE(WatchProgress::entries().size(), 1);
    }

    // The newest saves stay; the one updated longest ago goes first.
    void cap()
    {
        // Without an address to seal each save is in memory at once; the last is awaited.
        for (int i = 0; i < WatchProgress::limit; ++i)
            WatchProgress::save(movieUrl + QString::number(i), movie(), 40min, 90min);
        save(movieUrl + QString::number(WatchProgress::limit), movie(), 40min, 90min);
        const QList<WatchEntry> entries = WatchProgress::entries();
        QCOMPARE(entries.size(), WatchProgress::limit);
        QCOMPARE(entries.first().key, WatchProgress::digest(movieUrl + QString::number(WatchProgress::limit)));
        QVERIFY(!WatchProgress::entry(movieUrl + "0"));
        QVERIFY(WatchProgress::entry(movieUrl + "1"));
    }
};

QTEST_GUILESS_MAIN(TestWatchProgress)
#include "test_watch_progress.moc"

// How far the viewer got, as the screens show it: the continue row's cards (order, what is
// left out, removal), a series' places and where it goes on, the season counts, the
// movie page's resume choice and the grids' marks. No window: the controllers and models
// read the real store.

#include "api/xtream_api.h"
#include "screens/home/continue_watching.h"
#include "screens/series/series_detail_controller.h"
#include "screens/series/series_progress.h"
#include "screens/vod/movie_detail_controller.h"
#include "screens/vod/vod_controller.h"
#include "screens/watch_marks.h"
#include "storage/preference_store.h"
#include "storage/storage.h"
#include "support/test_home.h"
#include "support/test_server.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Storage::setAccount() gets this account before each test function and data row. Tests that need
// no server build their client from it too; seriesPage and moviePageAndGrid use the test server's
// address instead.
const Credentials account("http://tv.example:8080", "http://tv.example:8080", "ali", "s3cret");

// The parse result is dereferenced unchecked, so the text must be a valid JSON object.
JsonObject object(const char *text)
{
    return *json::parseObject(text);
}

// The extension is fixed to "mkv" because the tests build stream URLs with episodeUrl(id, "mkv"),
// and marks are found by a digest of that URL. Another extension here would leave the saved marks
// unmatched.
Episode episode(const QString &id, int number)
{
    Episode e;
    e.id = id;
    e.episodeNum = number;
    e.containerExtension = "mkv";
    return e;
}

// Seasons 1 (three episodes), 2 (two) and an empty 3.
SeriesInfo threeSeasons()
{
    // The first digit of an id is its season, which whereToGoOn relies on when it counts season 1.
    // The empty season 3 is there so that "the next season" has a case with nothing to play.
    SeriesInfo info;
    info.seasons[1] = {episode("11", 1), episode("12", 2), episode("13", 3)};
    info.seasons[2] = {episode("21", 1), episode("22", 2)};
    info.seasons[3] = {};
    return info;
}

// A store entry made by hand, with the key doubling as the subject's id. The length is always one
// hour, so 600'000 ms is a sixth of the way in. The raw text must parse as an object.
WatchEntry entry(const QString &key, const QString &kind, qint64 positionMs, bool watched, const char *raw = "{}")
{
    WatchEntry e;
    e.key = key;
    e.subject = {kind, key, "Başlık " + key, "", object(raw), {}};
    e.positionMs = positionMs;
    e.durationMs = 3'600'000;
    e.watched = watched;
    return e;
}

} // namespace

// The tests share no stored marks: init() runs again before every test function and every data
// row, so their order does not matter.
class TestWatchMarks : public QObject
{
    Q_OBJECT
    TestHome home_;

private slots:
    void initTestCase()
    {
        // Accepts any screen name, so navigation in these tests does not depend on which screens
        // exist.
        Navigator::setScreenCheckForTesting([](const QString &) { return true; });
    }

    void init()
    {
        // The order matters: the shared store is closed before its file is removed, so that no
        // open store outlives the file. Storage then starts on an empty one, and the account is
        // set last because it is kept there.
        PreferenceStore::closeShared();
        QFile::remove(PreferenceStore::defaultPath());
        QCoro::waitFor(Storage::init());
        QCoro::waitFor(Storage::setAccount(account));
    }

    void clockText_data()
    {
        // 2'530'000 ms is 2530 s, or 42 min 10 s; 3'725'000 ms is 3725 s, or 1 h 2 min 5 s.
        // Minutes get a leading zero only once there is an hour in front of them.
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0:00";
        QTest::newRow("seconds cut, not rounded") << qint64(59'999) << "0:59";
        QTest::newRow("42:10") << qint64(2'530'000) << "42:10";
        QTest::newRow("an hour on") << qint64(3'725'000) << "1:02:05";
    }

    void clockText()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(watchmarks::clockText(ms), text);
        // The resume text wraps the same clock text, even at zero; whether to offer it at all is
        // decided elsewhere, as by the movie page's hasResume().
        QCOMPARE(watchmarks::resumeText(ms), "Devam et (" + text + ")");
    }

    // The cards: started and not finished, movies and episodes only, newest first (the
    // store's order), what the lock hides left out.
    void continueCards_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("lock off") << false << QStringList{"a", "adult-film", "adult-ep", "d"};
        QTest::newRow("lock on") << true << QStringList{"a", "d"};
    }

    void continueCards()
    {
        // The unlocked list fixes two rules. "finished" has position 0 and drops out, while
        // "adult-ep" stays although it is marked watched, because it has a position again.
        // "channel" has a position too, but its kind is live.
        QFETCH(bool, locked);
        QFETCH(QStringList, cards);
        const QList<WatchEntry> entries = {
            entry("a", "vod", 600'000, false, R"({"category_id":"5"})"),
            entry("finished", "vod", 0, true),
            entry("adult-film", "vod", 600'000, false, R"({"category_id":"18"})"),
            entry("channel", "live", 600'000, false),
            entry("adult-ep", "episode", 600'000, true, R"({"series":{"category_id":"19","name":"X"}})"),
            entry("d", "episode", 60'000, false, R"({"series":{"category_id":"4","name":"Y"}})"),
        };
        // A film is matched by its own category_id against the Vod list, an episode by the
        // category_id inside its "series" object against the Series list. So 18 hides the film and
        // 19 the episode. A default filter hides nothing.
        const ParentalFilter filter = locked
            ? ParentalFilter::of({{ContentKind::Vod, {"18"}}, {ContentKind::Series, {"19"}}})
            : ParentalFilter();
        QStringList keys;
        for (const WatchEntry &card : ContinueWatching::cardsOf(entries, filter))
            keys << card.key;
        QCOMPARE(keys, cards);
    }

    // The row from the store: newest first with its texts; a finished item leaves it, a
    // removed one too (its mark stays), and it follows every save.
    void continueRow()
    {
        // The film is saved first and the episode second, so the episode is the newer one and must
        // come out as row 0.
        const XtreamApi client(account);
        const QString film = client.movieUrl("11", "mkv");
        const QString ep = client.episodeUrl("501", "mkv");
        JsonObject raw = object(R"({"series":{"series_id":"7","name":"Kayıp Şehir"}})");
        raw["url"] = json::utf8(ep);
        QCoro::waitFor(WatchProgress::save(film, {"vod", "11", "Film", "f.jpg", object(R"({"stream_id":11})"), {}},
                                           42min + 10s, 90min));
        QCoro::waitFor(WatchProgress::save(ep, {"episode", "501", "Kayıp Şehir - 5. Bölüm", "e.jpg", raw, {2, 5, 2, 6}},
                                           10min, 40min));
        ContinueWatching row(nullptr, nullptr);
        // The spy is attached before start(), so the first fill of the row is counted as well.
        QSignalSpy counted(&row, &ContinueWatching::countChanged);
        QCoro::waitFor(row.start());
        QCOMPARE(row.rowCount(), 2);
        // Reads the model afresh on each call, so the same helper serves after every later save
        // and removal.
        auto at = [&](int r, ContinueWatching::Role role) { return row.data(row.index(r), role); };
        QCOMPARE(at(0, ContinueWatching::TitleRole).toString(), "Kayıp Şehir - 5. Bölüm");
        QCOMPARE(at(0, ContinueWatching::KindRole).toString(), "episode");
        // Taken from the first two numbers of the saved place {2, 5, 2, 6}; the last two name the
        // episode that follows.
        QCOMPARE(at(0, ContinueWatching::SubtitleRole).toString(), "2. Sezon 5. Bölüm");
        QCOMPARE(at(0, ContinueWatching::ProgressRole).toDouble(), 0.25);
        QCOMPARE(at(0, ContinueWatching::PositionTextRole).toString(), "10:00 / 40:00");
        QCOMPARE(at(1, ContinueWatching::TitleRole).toString(), "Film");
        QCOMPARE(at(1, ContinueWatching::ImageRole).toString(), "f.jpg");
        // 90:00 less 42:10 leaves 47:50, shown as 48 minutes. The remaining time is not cut down
        // the way the clock text's seconds are.
        QCOMPARE(at(1, ContinueWatching::SubtitleRole).toString(), "48 dk kaldı");
        QCOMPARE(at(1, ContinueWatching::PositionTextRole).toString(), "42:10 / 1:30:00");

        // Played on to its end elsewhere: off the row at once.
        QCoro::waitFor(WatchProgress::save(ep, {}, 40min, 40min, true));
        QCOMPARE(row.rowCount(), 1);
        QCOMPARE(at(0, ContinueWatching::TitleRole).toString(), "Film");
        // Played again from the row's other item: to the front.
        QCoro::waitFor(WatchProgress::save(ep, {}, 5min, 40min));
        // The last two saves passed an empty subject, yet the title is still there: an empty
        // subject leaves the stored one in place.
        QCOMPARE(at(0, ContinueWatching::TitleRole).toString(), "Kayıp Şehir - 5. Bölüm");
        // Removed: gone, its mark kept.
        row.remove(0);
        // remove() returns before the store has finished its work, so the count is polled rather
        // than compared at once.
        QTRY_COMPARE(row.rowCount(), 1);
        // The episode had been played to its end before it was started again, so removal takes
        // away only its position; the entry survives to carry the watched mark.
        QVERIFY(WatchProgress::entry(ep)->watched);
        row.remove(0);
        QTRY_COMPARE(row.rowCount(), 0);
        // The film was never finished. With its position gone there is no mark to keep, so the
        // whole entry goes.
        QVERIFY(!WatchProgress::entry(film));
        // A lower bound on purpose: the fill, the finish, the replay and the two removals each
        // change the count, but the test does not fix how many signals that takes.
        QVERIFY(counted.size() >= 3);
    }

    // Each episode's place and the one after it; after a season's last, the next season's
    // first; after the series' last, none. An empty season is passed over.
    void places_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<int>>("place"); // season, episode, next season, next episode
        // The index counts from 0 and the episode number from 1: season 1, index 2 is episode 3,
        // and what follows is season 2, episode 1. Zeros in the last two places mean that nothing
        // follows, as for season 2, index 1, which has only the empty season 3 after it.
        QTest::newRow("within a season") << 1 << 0 << QList<int>{1, 1, 1, 2};
        QTest::newRow("last of season 1") << 1 << 2 << QList<int>{1, 3, 2, 1};
        QTest::newRow("last of the series") << 2 << 1 << QList<int>{2, 2, 0, 0};
    }

    void places()
    {
        QFETCH(int, season);
        QFETCH(int, index);
        QFETCH(QList<int>, place);
        const EpisodePlace p = seriesprogress::placeOf(threeSeasons(), {season, index});
        QCOMPARE((QList<int>{p.season, p.episode, p.nextSeason, p.nextEpisode}), place);
    }

    void seasonAfter()
    {
        // The answer depends on the season that holds the episode, not on its position there: the
        // first and the last episode of season 1 both give 2. An id found in no season gives none.
        const SeriesInfo info = threeSeasons();
        QCOMPARE(seriesprogress::seasonAfter(info, "13"), std::optional<qint64>(2));
        QCOMPARE(seriesprogress::seasonAfter(info, "11"), std::optional<qint64>(2));
        QCOMPARE(seriesprogress::seasonAfter(info, "22"), std::nullopt); // season 3 is empty
        QCOMPARE(seriesprogress::seasonAfter(info, "99"), std::nullopt);
        const XtreamApi client(account);
        const SeriesItem series = SeriesItem::fromJson({{"series_id", "7"}, {"name", "Dizi"}, {"cover", "kapak.png"}});
        // The items keep the season's order, so items[2] is episode "13", and its place already
        // points across to season 2.
        const QList<PlayItem> items = seriesprogress::seasonItems(client, series, info, 1);
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[2].place.nextSeason, 2);
        QCOMPARE(items[2].history.id, QString("13"));

        // What plays on: the rest of the season, else the next season, else nothing.
        auto idsAfter = [&](const QString &id) {
            QStringList ids;
            for (const PlayItem &item : seriesprogress::itemsAfter(client, series, info, id))
                ids << item.history.id;
            return ids;
        };
        // The list stops at the end of the season: after "11" come 12 and 13, but not 21. Season 2
        // is offered only once nothing is left of season 1.
        QCOMPARE(idsAfter("11"), QStringList({"12", "13"}));
        QCOMPARE(idsAfter("13"), QStringList({"21", "22"}));
        QCOMPARE(idsAfter("22"), QStringList());
    }

    // Where a series goes on: the episode in progress, else the first not watched after
    // the last watched.
    void whereToGoOn_data()
    {
        QTest::addColumn<QStringList>("watched");
        QTest::addColumn<QString>("inProgress");
        QTest::addColumn<QString>("goesOn"); // "season/index", "" for none
        // With nothing watched there is no place to go on from, so the result is none and not the
        // first episode.
        QTest::newRow("nothing watched") << QStringList{} << ""
                                         << "";
        QTest::newRow("the first watched") << QStringList{"11"} << ""
                                           << "1/1";
        QTest::newRow("a whole season") << QStringList{"11", "12", "13"} << ""
                                        << "2/0";
        // Episodes 11 and 12 are unwatched but lie before the last watched one, so they are passed
        // over and the search starts after 13.
        QTest::newRow("a gap before the last watched") << QStringList{"13"} << ""
                                                       << "2/0";
        // Without the started episode the answer would be 1/1, the one after 11; an episode in
        // progress takes precedence.
        QTest::newRow("one in progress") << QStringList{"11"} << "21"
                                         << "2/0";
        // Episodes 12 and 13 are unwatched here as well, but nothing playable comes after 22, and
        // the search does not turn back.
        QTest::newRow("the last watched is the last") << QStringList{"11", "22"} << ""
                                                      << "";
    }

    void whereToGoOn()
    {
        QFETCH(QStringList, watched);
        QFETCH(QString, inProgress);
        QFETCH(QString, goesOn);
        const XtreamApi client(account);
        // Keyed by the digest of the episode's URL, the key under which an episode's mark is
        // looked up. A finished entry gets position 0, a started one a minute.
        QHash<QString, WatchEntry> entries;
        auto add = [&](const QString &id, bool done) {
            WatchEntry e = entry(WatchProgress::digest(client.episodeUrl(id, "mkv")), "episode", done ? 0 : 60'000,
                                 done);
            entries.insert(e.key, e);
        };
        for (const QString &id : watched)
            add(id, true);
        if (!inProgress.isEmpty())
            add(inProgress, false);
        const auto spot = seriesprogress::whereToGoOn(client, threeSeasons(), entries);
        // The index counts from 0, so "1/1" is the second episode of season 1. No spot becomes the
        // empty string.
        QCOMPARE(spot ? QStringLiteral("%1/%2").arg(spot->season).arg(spot->index) : QString(), goesOn);
        // Only ids beginning with 1 belong to season 1, so for {"11", "22"} the count is 1.
        // Started episodes do not count as watched.
        QCOMPARE(seriesprogress::watchedCount(client, threeSeasons().seasons[1], entries),
                 int(std::count_if(watched.cbegin(), watched.cend(),
                                   [](const QString &id) { return id.startsWith('1'); })));
    }

    // The series page with the server's seasons: season counts, each episode's mark, where
    // it goes on; playContinue chooses that season.
    void seriesPage()
    {
        TestServer server;
        server.handle("/player_api.php", [](const SeenRequest &) {
            return ScriptedReply::json(
                R"({"episodes": {"1": [{"id": "11", "episode_num": 1, "container_extension": "mkv"},
                {"id": "12", "episode_num": 2, "container_extension": "mkv"}],
                "2": [{"id": "21", "episode_num": 1, "container_extension": "mkv"}]}})");
        });
        // The marks are saved under URLs built by this same client, which the page also gets; a
        // client with another address would produce other keys.
        XtreamApi client(Credentials(server.base(), server.base(), "u", "p"));
        QCoro::waitFor(WatchProgress::save(client.episodeUrl("11", "mkv"), {}, 40min, 40min, true));
        QCoro::waitFor(WatchProgress::save(client.episodeUrl("12", "mkv"), {}, 10min, 40min));
        SeriesDetailController page(&client,
                                    SeriesItem::fromJson(
                                        {{"series_id", "7"}, {"name", "Dizi"}, {"cover", "kapak.png"}}));
        page.open(nullptr, nullptr, nullptr);
        // The seasons arrive by a request to the test server, so the marks can be read only after
        // loaded() turns true.
        QTRY_VERIFY(page.loaded());
        const QVariantList seasons = page.seasonMarks();
        QCOMPARE(seasons.size(), 2);
        // Episode 11 is finished and 12 only started, which makes 1 of 2.
        QCOMPARE(seasons[0].toMap()["watchedText"].toString(), "1/2");
        QCOMPARE(seasons[1].toMap()["watchedText"].toString(), "0/1");
        const QVariantList marks = page.episodeMarks();
        // These are the marks of the chosen season alone, two episodes and not all three.
        QCOMPARE(marks.size(), 2);
        QCOMPARE(marks[0].toMap()["watched"].toBool(), true);
        // -1 stands for no progress to show; a finished episode has its watched mark instead. The
        // started one below gives 10 of 40 minutes, 0.25.
        QCOMPARE(marks[0].toMap()["progress"].toDouble(), -1.0);
        QCOMPARE(marks[1].toMap()["hasResume"].toBool(), true);
        QCOMPARE(marks[1].toMap()["progress"].toDouble(), 0.25);
        QCOMPARE(marks[1].toMap()["resumeText"].toString(), "Devam et (10:00)");
        QCOMPARE(page.continueText(), "1. Sezon 2. Bölüm");

        // Finished elsewhere: the page follows, and goes on with season 2.
        QSignalSpy changed(&page, &SeriesDetailController::marksChanged);
        QCoro::waitFor(WatchProgress::save(client.episodeUrl("12", "mkv"), {}, 40min, 40min, true));
        // No polling here: the signal has to have arrived by the time the awaited save is done.
        QVERIFY(!changed.isEmpty());
        QCOMPARE(page.continueText(), "2. Sezon 1. Bölüm");
        QCOMPARE(page.seasonMarks()[0].toMap()["watchedText"].toString(), "2/2");
    }

    // The movie page offers the choice once a position is saved; the grid's cards show it.
    void moviePageAndGrid()
    {
        TestServer server;
        server.handle("/player_api.php", [](const SeenRequest &) { return ScriptedReply::json("{}"); });
        XtreamApi client(Credentials(server.base(), server.base(), "u", "p"));
        const VodStream movie = VodStream::fromJson(
            object(R"({"stream_id":11,"name":"Film","container_extension":"mkv"})"));
        // The URL comes from the code that makes the grid's play item, so the position is saved
        // under the key that the page and the grid look up.
        const QString url = VodController::movieItem(client, movie).url;
        MovieDetailController page(&client, movie);
        // The state before any save: no choice, an empty text and -1 for the progress. The page
        // object is kept through the saves below, so it has to follow the store by itself.
        QVERIFY(!page.hasResume());
        QCOMPARE(page.resumeText(), QString());
        QCOMPARE(page.progress(), -1.0);
        const WatchSubject subject{"vod", "11", "Film", "", movie.raw.object(), {}};
        QCoro::waitFor(WatchProgress::save(url, subject, 42min + 10s, 90min));
        QVERIFY(page.hasResume());
        QCOMPARE(page.resumeText(), "Devam et (42:10)");
        QVERIFY(!page.watched());

        // The grid is made after the save and must pick up a mark that is already stored. Its
        // model is filled by hand, so no category has to be fetched.
        VodController grid(&client, Category{"1", "Aksiyon"});
        auto *model = grid.model();
        model->setArrangement(
            CatalogueModel::arrange({{"11", "Film", "", {}, 0, false, 0}, {"12", "Öteki", "", {}, 0, false, 0}},
                                    SortMode::original));
        // 42 min 10 s is 2530 s out of 5400, about 0.47. Film 12 has no entry and therefore
        // reports -1.
        QCOMPARE(model->data(model->index(0), CatalogueModel::ProgressRole).toDouble(), (42 * 60 + 10) / 5400.0);
        QCOMPARE(model->data(model->index(1), CatalogueModel::ProgressRole).toDouble(), -1.0);
        QCoro::waitFor(WatchProgress::save(url, {}, 90min, 90min, true));
        QVERIFY(page.watched());
        QVERIFY(!page.hasResume());
        // Finishing swaps the progress for the watched mark on an open grid too, and leaves the
        // neighbouring card alone.
        QCOMPARE(model->data(model->index(0), CatalogueModel::WatchedRole).toBool(), true);
        QCOMPARE(model->data(model->index(0), CatalogueModel::ProgressRole).toDouble(), -1.0);
        QCOMPARE(model->data(model->index(1), CatalogueModel::WatchedRole).toBool(), false);
    }

    // A series card shows where the series goes on, from its episode watched last.
    void seriesPlace()
    {
        // The list is newest first, as the store gives it, so "b" is the last played episode of
        // series 7 and "a" an older one still in progress.
        QList<WatchEntry> entries = {entry("b", "episode", 0, true, R"({"series":{"series_id":"7"}})"),
                                     entry("a", "episode", 60'000, false, R"({"series":{"series_id":"7"}})"),
                                     entry("c", "episode", 60'000, false, R"({"series":{"series_id":"8"}})")};
        entries[0].subject.place = {1, 3, 2, 1};
        entries[1].subject.place = {1, 2, 1, 3};
        entries[2].subject.place = {4, 4, 0, 0};
        // "b" is finished, so its next place, season 2 episode 1, is shown. "c" below is only
        // started and shows its own place, 4 and 4, although nothing follows it.
        QCOMPARE(watchmarks::seriesPlace(entries, "7"), "2. Sezon 1. Bölüm");
        QCOMPARE(watchmarks::seriesPlace(entries, "8"), "4. Sezon 4. Bölüm");
        QCOMPARE(watchmarks::seriesPlace(entries, "9"), QString());
        entries[0].subject.place = {1, 3, 0, 0}; // the last one, finished
        // The newest entry alone decides: it is finished with nothing after it, so the text is
        // empty, and the older "a" in progress is not used instead.
        QCOMPARE(watchmarks::seriesPlace(entries, "7"), QString());
    }
};

// Runs the tests with a QCoreApplication: no display is needed, but there is still an event loop
// for the polling macros and the awaited tasks.
QTEST_GUILESS_MAIN(TestWatchMarks)
#include "test_watch_marks.moc"

// The favourites and the history without a window: the favourites' order by the time they
// were added, what their rows and the history's rows show, what reopening a saved item of
// each kind opens, and removing and clearing rows.

#include "api/xtream_api.h"
#include "screens/player/player_controller.h"
#include "screens/saved/favorites_controller.h"
#include "screens/saved/history_controller.h"
#include "screens/saved/saved_items.h"
#include "screens/series/series_detail_controller.h"
#include "storage/preference_store.h"
#include "storage/storage.h"
#include "support/test_home.h"
#include "lists/time_text.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

namespace {

// Anything parseObject gives no value for becomes an empty object. A slip in one of the JSON
// literals below therefore shows up as a record without fields, not as a parse error here.
JsonObject object(const QByteArray &text)
{
    return json::parseObject(std::string_view(text.constData(), size_t(text.size()))).value_or(JsonObject());
}

// Stores the favourites of a kind exactly as given, "__ts" included.
void storeFavorites(const QString &kind, const QStringList &records)
{
    // The records go straight under the account's list key, for example "fav_live" for the kind
    // "live". Storage::toggleFavorite is passed by so that a test can choose the times itself,
    // malformed ones too.
    finished(PreferenceStore::shared().setStringList(Storage::accountKey(QStringLiteral("fav_") + kind), records));
}

// The newest history entry as "kind/id", for example "live/7", or an empty string when the history
// is empty.
QString historyTop()
{
    const QList<JsonObject> history = Storage::history();
    return history.isEmpty() ? QString() : str(history.first(), "kind") + QLatin1Char('/') + str(history.first(), "id");
}

// Sets the flag only once openSavedItem has finished, which lets a test tell an item that is still
// open from one that has closed. The kind and the record are taken by value because the coroutine
// outlives the call that starts it. The caller, the client and the flag are plain pointers and
// must stay alive until it ends.
QCoro::Task<> openAndMark(ScreenController *caller, XtreamApi *client, QString kind, JsonObject saved, bool *done)
{
    co_await openSavedItem(caller, client, std::move(kind), std::move(saved));
    *done = true;
}

// A navigator with a screen already shown, so that what is pushed on it can be popped,
// and a screen on it that opens saved items.
struct Stack
{
    Navigator navigator{nullptr};
    Prompts prompts{nullptr};
    Stack() { navigator.push(QStringLiteral("HomeScreen")); }
    template<class Screen>
    void open(Screen &screen)
    {
        screen.open(nullptr, &navigator, &prompts);
    }
};

} // namespace

// Drives the saved-item controllers directly and checks them through their rows, their signals and
// what ends up in Storage. Storage is shared by the whole process, so init() empties it before
// each test function and each data row, and a test can count on finding only what it stored
// itself. Screens are never built: the navigator's pushRequested signal, with the controller it
// carries, stands for what would open.
class TestSavedItems : public QObject
{
    Q_OBJECT
    TestHome home_;
    // The expected stream addresses in openSavedItem_data contain this host, user and password, so
    // a change here has to be made there too.
    XtreamApi client_{Credentials("http://tv.example:8080", "http://tv.example:8080", "ali", "s3cret")};

    // Joins kind and title, for example "vod:Film", so that one list comparison catches a wrong
    // order as well as a row of the wrong kind.
    static QStringList shownRows(const SavedListController &screen)
    {
        QStringList rows;
        for (const SavedRow &row : screen.rows())
            rows << row.kind + QLatin1Char(':') + row.title;
        return rows;
    }

private slots:
    void initTestCase()
    {
        // Storage has to be ready before init() writes the first empty lists.
        QCoro::waitFor(Storage::init());
        // Accepts any screen name, so that the navigator takes "PlayerScreen" and the others
        // although no screens are loaded here.
        Navigator::setScreenCheckForTesting([](const QString &) { return true; });
    }
    // The check is set on the class and not on one navigator, so it would outlast this test object
    // if it were not emptied.
    void cleanupTestCase() { Navigator::setScreenCheckForTesting({}); }

    // Qt Test calls this before each test function and again before each data row, so favourites
    // from one row cannot leak into the order expected by the next.
    void init()
    {
        for (ContentKind kind : contentKinds)
            storeFavorites(contentKindName(kind), {});
        QCoro::waitFor(Storage::clearHistory());
    }

    // A time may be a number or text holding one. Whatever cannot be read as a number gives 0,
    // which sorts as the oldest.
    void addedAt_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<qint64>("addedAt");
        QTest::newRow("number") << QByteArray("{\"__ts\": 1700000000000}") << qint64(1700000000000);
        QTest::newRow("numeric text") << QByteArray("{\"__ts\": \"1700000000123\"}") << qint64(1700000000123);
        // The fraction is cut off, not rounded: 1500.75 gives 1500, where rounding would give
        // 1501.
        QTest::newRow("fraction") << QByteArray("{\"__ts\": 1500.75}") << qint64(1500);
        QTest::newRow("unreadable text") << QByteArray("{\"__ts\": \"dün\"}") << qint64(0);
        QTest::newRow("null") << QByteArray("{\"__ts\": null}") << qint64(0);
        QTest::newRow("an object") << QByteArray("{\"__ts\": {}}") << qint64(0);
        QTest::newRow("missing") << QByteArray("{\"name\": \"A\"}") << qint64(0);
    }
    void addedAt()
    {
        QFETCH(QByteArray, record);
        QFETCH(qint64, addedAt);
        QCOMPARE(FavoritesController::addedAt(object(record)), addedAt);
    }

    // Gathered channels, movies, series, then the newest first; equal times keep that order.
    void favouritesNewestFirst_data()
    {
        QTest::addColumn<QStringList>("live");
        QTest::addColumn<QStringList>("vod");
        QTest::addColumn<QStringList>("series");
        QTest::addColumn<QStringList>("shown");
        // Gathered as A, B, C with the times 100, 300 and 200, so sorting has to move both B and C
        // ahead of A.
        QTest::newRow("numbers")
            << QStringList{"{\"name\": \"A\", \"__ts\": 100}"} << QStringList{"{\"name\": \"B\", \"__ts\": 300}"}
            << QStringList{"{\"name\": \"C\", \"__ts\": 200}"} << QStringList{"vod:B", "series:C", "live:A"};
        // The text "500" counts as 500 and beats the number 400. If text were read as 0, B would
        // come first.
        QTest::newRow("numeric text")
            << QStringList{"{\"name\": \"A\", \"__ts\": \"500\"}"} << QStringList{"{\"name\": \"B\", \"__ts\": 400}"}
            << QStringList{} << QStringList{"live:A", "vod:B"};
        // The unreadable time counts as 0, below B's 1, so the channel falls behind the movie
        // although channels are gathered first.
        QTest::newRow("unreadable text is oldest")
            << QStringList{"{\"name\": \"A\", \"__ts\": \"dün\"}"} << QStringList{"{\"name\": \"B\", \"__ts\": 1}"}
            << QStringList{} << QStringList{"vod:B", "live:A"};
        // A has no time and counts as 0, after B with 2 and C with 1. It drops to the end even
        // though it was gathered first.
        QTest::newRow("missing is oldest")
            << QStringList{"{\"name\": \"A\"}", "{\"name\": \"B\", \"__ts\": 2}"} << QStringList{}
            << QStringList{"{\"name\": \"C\", \"__ts\": 1}"} << QStringList{"live:B", "series:C", "live:A"};
        // A, B and D share the time 5 and keep their gathered order, which needs a stable sort. C
        // was gathered before D but has no time, so it goes last.
        QTest::newRow("equal times keep the gathered order")
            << QStringList{"{\"name\": \"A\", \"__ts\": 5}", "{\"name\": \"B\", \"__ts\": 5}"}
            << QStringList{"{\"name\": \"C\"}"} << QStringList{"{\"name\": \"D\", \"__ts\": 5}"}
            << QStringList{"live:A", "live:B", "series:D", "vod:C"};
        // Compared as text, "900" would beat "1700000000000" because 9 is greater than 1. As
        // numbers the order is B with ...500, A with ...000, D one millisecond before A, and C
        // with 900.
        QTest::newRow("text and numbers compared as numbers")
            << QStringList{"{\"name\": \"A\", \"__ts\": \"1700000000000\"}", "{\"name\": \"B\", \"__ts\": 1700000000500}"}
            << QStringList{"{\"name\": \"C\", \"__ts\": \"900\"}"}
            << QStringList{"{\"name\": \"D\", \"__ts\": 1699999999999.0}"}
            << QStringList{"live:B", "live:A", "series:D", "vod:C"};
        QTest::newRow("none") << QStringList{} << QStringList{} << QStringList{} << QStringList{};
    }
    void favouritesNewestFirst()
    {
        QFETCH(QStringList, live);
        QFETCH(QStringList, vod);
        QFETCH(QStringList, series);
        QFETCH(QStringList, shown);
        // The lists are stored before the controller opens, as nothing in this test asks it to
        // read them again.
        storeFavorites("live", live);
        storeFavorites("vod", vod);
        storeFavorites("series", series);
        FavoritesController favorites(nullptr);
        // Listing rows needs neither a navigator nor prompts, so both are null. Tests that
        // activate or remove a row open the controller through Stack instead.
        favorites.open(nullptr, nullptr, nullptr);
        QCOMPARE(shownRows(favorites), shown);
        QCOMPARE(favorites.count(), shown.size());
    }

    void favouriteRows()
    {
        // One second beyond five minutes, so that the expected "5 dakika" does not hang on the
        // exact border between four and five.
        const qint64 fiveMinutesAgo = QDateTime::currentMSecsSinceEpoch() - 5 * 60 * 1000 - 1000;
        // Both picture fields are given on purpose: a channel shows its stream_icon, while the
        // series below shows its cover.
        storeFavorites("live", {QStringLiteral("{\"__fid\": \"42\", \"name\": \"TRT Haber\", \"stream_icon\": \"http://x/l.png\", "
                                               "\"cover\": \"http://x/c.png\", \"__ts\": %1}")
                                    .arg(fiveMinutesAgo)});
        // Without a name and a time the row still appears, with an empty title and subtitle. The
        // missing time also puts it second, behind the channel.
        storeFavorites("series", {"{\"__fid\": 5, \"series_id\": 5, \"cover\": \"http://x/s.png\", "
                                  "\"stream_icon\": \"http://x/i.png\"}"});
        FavoritesController favorites(nullptr);
        favorites.open(nullptr, nullptr, nullptr);
        const QVariantList entries = favorites.entries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].toMap(), (QVariantMap{{"title", "TRT Haber"},
                                                  {"image", "http://x/l.png"},
                                                  {"subtitle", "5 dakika önce eklendi"},
                                                  {"kind", "live"}}));
        QCOMPARE(entries[1].toMap(),
                 (QVariantMap{{"title", ""}, {"image", "http://x/s.png"}, {"subtitle", ""}, {"kind", "series"}}));
        QCOMPARE(favorites.rows()[1].id, "5"); // a number read as text
    }

    // Each row gives an entry as stored, the map the list shows for it, and the record the row
    // holds for reopening.
    void historyRows_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QVariantMap>("shown");
        QTest::addColumn<QByteArray>("opened");
        // The subtitle is computed with timeAgo instead of being written out, so this checks that
        // "ts" reaches the row and not how the text is worded.
        QTest::newRow("movie")
            << QByteArray("{\"kind\": \"vod\", \"id\": \"7\", \"title\": \"Film\", \"image\": \"http://x/p.jpg\", "
                          "\"raw\": {\"stream_id\": 7}, \"ts\": 1}")
            << QVariantMap{{"title", "Film"}, {"image", "http://x/p.jpg"}, {"subtitle", timeAgo(1)}, {"kind", "vod"}}
            << QByteArray("{\"stream_id\": 7}");
        // The raw record has only an address. The entry's title is added to it, since the record
        // is what gets opened and the title would otherwise be lost.
        QTest::newRow("episode opens with the entry's title")
            << QByteArray("{\"kind\": \"episode\", \"id\": \"901\", \"title\": \"S01E02\", \"raw\": {\"url\": \"u\"}}")
            << QVariantMap{{"title", "S01E02"}, {"image", ""}, {"subtitle", ""}, {"kind", "episode"}}
            << QByteArray("{\"url\": \"u\", \"title\": \"S01E02\"}");
        // Numbers are read as text, so the title 4 becomes "4". A raw value that is a list leaves
        // an empty record, and a time that is no number leaves the subtitle empty.
        QTest::newRow("raw that is no map")
            << QByteArray("{\"kind\": \"live\", \"id\": 3, \"title\": 4, \"raw\": [1], \"ts\": \"x\"}")
            << QVariantMap{{"title", "4"}, {"image", ""}, {"subtitle", ""}, {"kind", "live"}} << QByteArray("{}");
        // An entry without any fields still counts as one row and is not dropped.
        QTest::newRow("nothing") << QByteArray("{}")
                                 << QVariantMap{{"title", ""}, {"image", ""}, {"subtitle", ""}, {"kind", ""}}
                                 << QByteArray("{}");
    }
    void historyRows()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QVariantMap, shown);
        QFETCH(QByteArray, opened);
        // Written directly under the history key, so that malformed entries can be stored as well.
        finished(PreferenceStore::shared().setStringList(Storage::accountKey("history"), {QString::fromUtf8(entry)}));
        HistoryController history(nullptr);
        history.open(nullptr, nullptr, nullptr);
        QCOMPARE(history.count(), 1);
        QCOMPARE(history.entries().value(0).toMap(), shown);
        QVERIFY(history.rows()[0].record == object(opened));
    }

    // What reopening opens. `item` is the player's one entry: title, address, kind, id;
    // for a series page, the series' name and id; `history` what the player records once
    // the item plays (kind and id). Opening alone records nothing: the history's first
    // entry stays "vod/earlier".
    void openSavedItem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("item");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("live");
        QTest::addColumn<QString>("history");
        // The "__fid" and "__ts" fields are part of the expected data too: the record reaches the
        // player whole, with nothing stripped.
        const QByteArray channel = "{\"stream_id\": 42, \"name\": \"TRT Haber\", \"stream_icon\": \"http://x/l.png\", "
                                   "\"__fid\": \"42\", \"__ts\": 1}";
        // The numeric id 42 becomes the text "42" in the item, and the channel's address ends in
        // ".ts".
        QTest::newRow("live: a list of one channel")
            << "live" << channel << "PlayerScreen"
            << QStringList{"TRT Haber", "http://tv.example:8080/live/ali/s3cret/42.ts", "live", "42"} << channel << true
            << "live/42";
        // The record's container_extension becomes the ending of the address: id "7" with "mkv"
        // gives "7.mkv".
        const QByteArray movie = "{\"stream_id\": \"7\", \"name\": \"Film\", \"container_extension\": \"mkv\"}";
        QTest::newRow("vod: the player at once")
            << "vod" << movie << "PlayerScreen"
            << QStringList{"Film", "http://tv.example:8080/movie/ali/s3cret/7.mkv", "vod", "7"} << movie << false
            << "vod/7";
        // A series page has no address or kind to compare, so those two places stay empty and the
        // name and id keep the places they have for the player.
        const QByteArray series = "{\"series_id\": 5, \"name\": \"Dizi\", \"cover\": \"c\"}";
        QTest::newRow("series: its page")
            << "series" << series << "SeriesDetailScreen" << QStringList{"Dizi", "", "", "5"} << QByteArray() << false
            << "";
        // The item carries the series' kind, id and record, not the episode's: the id is 5
        // although the address names 901. The history column is empty because the item has no
        // history entry of its own.
        QTest::newRow("episode of a series")
            << "episode"
            << "{\"url\": \"http://tv/series/a/b/901.mp4\", \"title\": \"S01E02 - Yol\", \"series\": " + series + "}"
            << "PlayerScreen" << QStringList{"S01E02 - Yol", "http://tv/series/a/b/901.mp4", "series", "5"} << series
            << false << "";
        QTest::newRow("episode without a title: the series' name")
            << "episode" << "{\"url\": \"u\", \"title\": \"\", \"series\": " + series + "}" << "PlayerScreen"
            << QStringList{"Dizi", "u", "series", "5"} << series << false << "";
        // Here "series" is the text "5" and not an object, so it is not taken for an id: kind and
        // id stay empty and the data is an empty object.
        QTest::newRow("episode without its series")
            << "episode" << QByteArray("{\"url\": \"u\", \"title\": \"Bölüm\", \"series\": \"5\"}") << "PlayerScreen"
            << QStringList{"Bölüm", "u", "", ""} << QByteArray("{}") << false << "";
        QTest::newRow("episode of nothing")
            << "episode" << QByteArray("{\"url\": 3}") << "PlayerScreen" << QStringList{"", "3", "", ""}
            << QByteArray("{}") << false << "";
        // The empty screen name tells openSavedItem() to expect no push at all.
        QTest::newRow("unknown kind") << "radio" << channel << "" << QStringList{} << QByteArray() << false
                                      << "";
    }
    void openSavedItem()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, saved);
        QFETCH(QString, screen);
        QFETCH(QStringList, item);
        QFETCH(QByteArray, data);
        QFETCH(bool, live);
        QFETCH(QString, history);
        // A known entry on top of the history. Had opening alone recorded something, historyTop()
        // would no longer give "vod/earlier".
        QCoro::waitFor(Storage::addHistory("vod", "earlier", "Önceki", "", {}));
        // Declared before the caller, so it is destroyed after it: the caller is handed pointers
        // to this navigator and these prompts.
        Stack stack;
        ScreenController caller;
        stack.open(caller);
        // Attached after Stack has pushed "HomeScreen", so the count starts with what the saved
        // item opens.
        QSignalSpy pushes(&stack.navigator, &Navigator::pushRequested);

        bool done = false;
        // Not awaited here, because the task finishes only when the opened screen is popped
        // further down.
        auto running = openAndMark(&caller, &client_, kind, object(saved), &done);
        if (screen.isEmpty()) {
            // Gives a wrong push the time to happen before the count is compared with 0.
            QTest::qWait(50);
            QVERIFY(done);
            QCOMPARE(pushes.count(), 0);
            QCOMPARE(::historyTop(), "vod/earlier");
            return;
        }
        QTRY_COMPARE(pushes.count(), 1);
        QCOMPARE(stack.navigator.screens().last(), screen);
        // The second argument of the signal holds the properties for the new screen. The
        // controller travels in them, as "session" for the player and "details" for a series page.
        const QVariantMap properties = pushes.first().at(1).toMap();
        if (screen == "PlayerScreen") {
            // The player screen's controller, as pushed.
            QVERIFY(properties.value("session").value<PlayerController *>());
            const PlayerController &player = *properties.value("session").value<PlayerController *>();
            QCOMPARE(player.count(), 1);
            QCOMPARE(player.index(), 0);
            QCOMPARE((QStringList{player.title(), player.url(), player.kind(), player.item()->id}), item);
            QVERIFY2(player.item()->data == object(data), json::serialize(player.item()->data).c_str());
            QCOMPARE(player.live(), live);
            const HistoryEntry &entry = player.item()->history;
            // Kind and id are joined only when there is a kind. An item without a history entry
            // thus compares as empty and not as "/".
            QCOMPARE(entry.kind.isEmpty() ? QString() : entry.kind + '/' + entry.id, history);
            if (!entry.kind.isEmpty())
                QVERIFY2(entry.raw == object(data), json::serialize(entry.raw).c_str());
            QVERIFY(!player.tellsIndexChanges());
        } else {
            const auto *page = properties.value("details").value<SeriesDetailController *>();
            QVERIFY(page);
            QCOMPARE(page->client(), &client_);
            const SeriesItem &opened = page->series();
            QCOMPARE((QStringList{opened.name(), "", "", opened.seriesId()}), item);
            QCOMPARE(opened.cover(), "c");
        }
        // A task that did not wait for its screen would have set the flag by the end of this
        // pause.
        QTest::qWait(20);
        QVERIFY(!done); // until what it opened closes
        stack.navigator.pop();
        QTRY_VERIFY(done);
        QCOMPARE(::historyTop(), "vod/earlier"); // nothing played
    }

    // Without a client only an episode, which needs none, opens.
    void withoutAClient()
    {
        Stack stack;
        ScreenController caller;
        stack.open(caller);
        QSignalSpy pushes(&stack.navigator, &Navigator::pushRequested);
        // With a null client these three kinds end on their own without pushing. Each round waits
        // for its flag, because the task writes to a variable that goes out of scope with the
        // round.
        for (const char *kind : {"live", "vod", "series"}) {
            bool done = false;
            auto running = openAndMark(&caller, nullptr, kind, object("{\"stream_id\": 1}"), &done);
            QTRY_VERIFY(done);
        }
        QCOMPARE(pushes.count(), 0);
        bool done = false;
        auto running = openAndMark(&caller, nullptr, "episode", object("{\"url\": \"u\"}"), &done);
        // Checked without waiting: the push has to happen before openAndMark first hands control
        // back.
        QCOMPARE(pushes.count(), 1);
        stack.navigator.pop();
        QTRY_VERIFY(done);
    }

    void removingAFavourite()
    {
        // The channel and the movie share the id "42", so removing one by id alone would hit the
        // other as well.
        QVERIFY(QCoro::waitFor(Storage::toggleFavorite(ContentKind::Live, "42", object("{\"stream_id\": 42, \"name\": \"Kanal\"}"))));
        // Keeps the two times apart. With equal times the gathered order would decide and put the
        // channel first.
        QTest::qWait(2);
        QVERIFY(QCoro::waitFor(Storage::toggleFavorite(ContentKind::Vod, "42", object("{\"stream_id\": 42, \"name\": \"Film\"}"))));
        Stack stack;
        FavoritesController favorites(nullptr);
        stack.open(favorites);
        QCOMPARE(shownRows(favorites), (QStringList{"vod:Film", "live:Kanal"}));
        QSignalSpy focus(&favorites, &SavedListController::focusRequested);
        favorites.remove(0);
        // Removing finishes later than the call, so the rows are polled until they change.
        QTRY_COMPARE(shownRows(favorites), QStringList{"live:Kanal"});
        QCOMPARE(focus.count(), 1);
        QCOMPARE(focus.first().at(0).toInt(), 0); // the row that took its place
        QVERIFY(!Storage::isFavorite(ContentKind::Vod, "42"));
        QVERIFY(Storage::isFavorite(ContentKind::Live, "42"));
        favorites.remove(0);
        QTRY_COMPARE(favorites.count(), 0);
        // With no row left to take the focus, the signal carries -1.
        QCOMPARE(focus.last().at(0).toInt(), -1);
        favorites.remove(0); // nothing left: nothing happens
        QCOMPARE(focus.count(), 2);
    }

    // A movie and a channel with the same id are two entries.
    void historyRemovesByKindAndId()
    {
        QCoro::waitFor(Storage::addHistory("live", "7", "Kanal 7", "", {}));
        QCoro::waitFor(Storage::addHistory("vod", "7", "Film 7", "", {}));
        Stack stack;
        HistoryController history(nullptr);
        stack.open(history);
        QCOMPARE(shownRows(history), (QStringList{"vod:Film 7", "live:Kanal 7"}));
        history.remove(0);
        QTRY_COMPARE(shownRows(history), QStringList{"live:Kanal 7"});
        QCOMPARE(historyTop(), "live/7");
        QCoro::waitFor(Storage::addHistory("vod", "7", "Film 7", "", {}));
        // The movie was added behind the open screen. Reading the rows again puts it at 0 and the
        // channel at 1, which the next remove relies on.
        history.redraw();
        history.remove(1);
        QTRY_COMPARE(shownRows(history), QStringList{"vod:Film 7"});
        QCOMPARE(Storage::history().size(), 1);
    }

    void clearingAsksFirst()
    {
        Stack stack;
        HistoryController history(nullptr);
        stack.open(history);
        QSignalSpy asked(&stack.prompts, &Prompts::confirmRequested);
        history.clearAll(); // nothing to clear: no question
        QCOMPARE(asked.count(), 0);

        QCoro::waitFor(Storage::addHistory("live", "1", "Bir", "", {}));
        QCoro::waitFor(Storage::addHistory("vod", "2", "İki", "", {}));
        // Brings the two entries added since the screen opened into its rows.
        history.redraw();
        history.clearAll();
        QCOMPARE(asked.count(), 1);
        // The first argument is the number that answer() needs to match its reply to this
        // question. Title, text and the confirming button's label follow.
        const QVariantList question = asked.first();
        QCOMPARE(question.at(1).toString(), "Geçmişi Temizle");
        QCOMPARE(question.at(2).toString(), "Tüm son izlenenler silinsin mi?");
        QCOMPARE(question.at(3).toString(), "Temizle");
        stack.prompts.answer(question.at(0).toInt(), false);
        // Leaves time for an unwanted clearing to show before the counts are compared.
        QTest::qWait(50);
        QCOMPARE(history.count(), 2);
        QCOMPARE(Storage::history().size(), 2);

        history.clearAll();
        QCOMPARE(asked.count(), 2);
        // The second question is answered with its own number, taken from the last signal and not
        // the first.
        stack.prompts.answer(asked.last().at(0).toInt(), true);
        QTRY_COMPARE(history.count(), 0);
        QVERIFY(Storage::history().isEmpty());
    }

    // Back from a channel played again, which moved it to the top: the focus follows it.
    void focusFollowsTheReopenedRow()
    {
        QCoro::waitFor(Storage::addHistory("live", "3", "Kanal", "", object("{\"stream_id\": 3, \"name\": \"Kanal\"}")));
        QCoro::waitFor(Storage::addHistory("vod", "8", "Film", "", object("{\"stream_id\": 8, \"name\": \"Film\"}")));
        Stack stack;
        HistoryController history(&client_);
        stack.open(history);
        QSignalSpy focus(&history, &SavedListController::focusRequested);
        QSignalSpy pushes(&stack.navigator, &Navigator::pushRequested);
        // The movie was added last and is row 0, so row 1 is the channel.
        history.activate(1);
        QCOMPARE(pushes.count(), 1);
        history.activate(0); // one at a time
        QCOMPARE(pushes.count(), 1);
        // What the player records once the channel plays.
        QCoro::waitFor(Storage::addHistory("live", "3", "Kanal", "", object("{\"stream_id\": 3, \"name\": \"Kanal\"}")));
        stack.navigator.pop();
        QTRY_COMPARE(focus.count(), 1);
        QCOMPARE(shownRows(history), (QStringList{"live:Kanal", "vod:Film"}));
        // The focus goes to 0, where the channel is now, and not back to 1, where it was when it
        // was activated and where the movie is now.
        QCOMPARE(focus.first().at(0).toInt(), 0);
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSavedItems)
#include "test_saved_items.moc"

// The parental lock beyond the category page, without a window: what it hides from each
// kind of list that mixes categories (the whole section, the newest, the Favoriler entry,
// the favourites and the history screens, searches within them), what it leaves in a
// category opened past it, how it judges records kept without their category, and the
// PIN asked before a saved adult item opens.

#include "api/xtream_api.h"
#include "screens/history_kinds.h"
#include "screens/live/catch_up.h"
#include "screens/live/live_controller.h"
#include "screens/parental_filter.h"
#include "screens/saved/favorites_controller.h"
#include "screens/saved/history_controller.h"
#include "screens/saved/saved_items.h"
#include "screens/series/series_controller.h"
#include "screens/vod/vod_controller.h"
#include "settings/app_settings.h"
#include "storage/preference_store.h"
#include "storage/storage.h"
#include "support/test_home.h"
#include "support/test_server.h"
#include "ui/navigator.h"
#include "ui/prompts.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

JsonObject object(const char *text)
{
    return json::parseObject(text).value_or(JsonObject());
}

// A panel whose adult categories are "7" (channels), "18" (movies) and "9" (series). Their
// items have harmless names, so only their category can give them away; one harmless
// category holds a title that merely looks adult. The three newest movies are adult.
ScriptedReply panel(const SeenRequest &request)
{
    const std::string action = request.query("action");
    const std::string only = request.query("category_id");
    if (action == "get_live_categories")
        return ScriptedReply::json(R"([{"category_id":"1","category_name":"Haber"},
                                       {"category_id":"7","category_name":"TR | Yetişkin 18+"}])");
    if (action == "get_vod_categories")
        return ScriptedReply::json(R"([{"category_id":"2","category_name":"Sinema"},
                                       {"category_id":18,"category_name":"XXX Filmler"}])");
    if (action == "get_series_categories")
        return ScriptedReply::json(R"([{"category_id":"3","category_name":"Dram"},
                                       {"category_id":"9","category_name":"Adult"}])");
    std::string items = "[";
    auto add = [&](int id, const char *category, const std::string &name, int added) {
        if (!only.empty() && only != category)
            return;
        items += (items.size() > 1 ? "," : "") + std::string(R"({"stream_id":)") + std::to_string(id)
                 + R"(,"series_id":)" + std::to_string(id) + R"(,"category_id":")" + category + R"(","name":")"
                 + name + R"(","added":")" + std::to_string(added) + R"(","last_modified":")"
                 + std::to_string(added) + "\"}";
    };
    if (action == "get_live_streams") {
        add(1, "1", "Haber Bir", 0);
        add(2, "7", "Gece Kanalı", 0);
        add(3, "1", "Haber İki", 0);
        add(4, "7", "Kırmızı Kanal", 0);
    } else if (action == "get_vod_streams") {
        for (int i = 0; i < 35; ++i)
            add(100 + i, "2", "Film " + std::to_string(i), 1000 + i);
        for (int i = 0; i < 3; ++i)
            add(200 + i, "18", "Gizli Film " + std::to_string(i), 5000 + i);
        add(300, "2", "Adultswim Belgeseli", 10);
    } else if (action == "get_series") {
        add(1, "3", "Dizi Bir", 10);
        add(2, "9", "Gizli Dizi", 20);
    }
    return ScriptedReply::json(items + "]");
}

// A navigator with a screen already shown, so that what is pushed on it can be popped.
struct Stack
{
    Navigator navigator{nullptr};
    Prompts prompts{nullptr};
    Stack() { navigator.push(QStringLiteral("HomeScreen")); }
};

QStringList shownNames(CatalogueController &screen)
{
    QStringList names;
    for (int row = 0; row < screen.count(); ++row)
        names << screen.model()->data(screen.model()->index(row), CatalogueModel::NameRole).toString();
    return names;
}

QStringList shownTitles(const SavedListController &screen)
{
    QStringList titles;
    for (const SavedRow &row : screen.rows())
        titles << row.title;
    return titles;
}

QCoro::Task<> openAndMark(ScreenController *caller, XtreamApi *client, QString kind, JsonObject saved, bool *done)
{
    co_await openSavedItem(caller, client, std::move(kind), std::move(saved));
    *done = true;
}

} // namespace

class TestParentalLock : public QObject
{
    Q_OBJECT
    TestHome home_;
    std::unique_ptr<TestServer> server_;
    std::unique_ptr<XtreamApi> client_;

    static void lock(bool on)
    {
        AppSettings::instance().setParentalLock(on);
        QCOMPARE(AppSettings::instance().parentalLock(), on);
    }

private slots:
    void initTestCase()
    {
        QCoro::waitFor(Storage::init());
        QCoro::waitFor(AppSettings::instance().init());
        Navigator::setScreenCheckForTesting([](const QString &) { return true; });
        server_ = std::make_unique<TestServer>();
        server_->handle("/player_api.php", panel);
        client_ = std::make_unique<XtreamApi>(
            Credentials(server_->base(), server_->base(), QStringLiteral("u"), QStringLiteral("p")));
    }
    void cleanupTestCase() { Navigator::setScreenCheckForTesting({}); }

    void init()
    {
        lock(false);
        for (ContentKind kind : contentKinds) {
            const QString key = Storage::accountKey(QStringLiteral("fav_") + contentKindName(kind));
            finished(PreferenceStore::shared().setStringList(key, {}));
        }
        QCoro::waitFor(Storage::clearHistory());
    }

    // Known categories decide; without them an item's own name does. Episodes go by their
    // series, a past programme by its channel.
    void savedRecords_data()
    {
        QTest::addColumn<bool>("categoriesKnown");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("hidden");
        const auto both = [](const char *name, const char *kind, const char *record, bool known, bool unknown) {
            QTest::addRow("%s, categories known", name) << true << kind << QByteArray(record) << known;
            QTest::addRow("%s, categories unknown", name) << false << kind << QByteArray(record) << unknown;
        };
        both("adult channel", "live", R"({"name":"Gece","category_id":"7"})", true, false);
        both("adult channel, numeric id", "live", R"({"name":"Gece","category_id":7})", true, false);
        both("harmless channel", "live", R"({"name":"Haber","category_id":"1"})", false, false);
        both("harmless category, adult name", "live", R"({"name":"Gece 18+","category_id":"1"})", false, true);
        both("adult movie", "vod", R"({"name":"Film","category_id":"18"})", true, false);
        both("adult series", "series", R"({"name":"Dizi","category_id":"9"})", true, false);
        both("same id in another section", "series", R"({"name":"Dizi","category_id":"7"})", false, false);
        both("episode of an adult series", "episode",
             R"({"title":"Bölüm 1","series":{"name":"Dizi","category_id":"9"}})", true, false);
        both("episode kept without its series", "episode", R"({"title":"Yetişkin Bölüm","url":"u"})", true, true);
        both("past programme of an adult channel", HistoryKind::catchUp, R"({"name":"Gece","category_id":"7"})",
             true, false);
        // Kept by an earlier version, before categories were kept: judged by the name.
        both("old record, adult name", "live", R"({"name":"Kırmızı Oda 18+"})", true, true);
        both("old record, harmless name", "vod", R"({"name":"Film"})", false, false);
    }
    void savedRecords()
    {
        QFETCH(bool, categoriesKnown);
        QFETCH(QString, kind);
        QFETCH(QByteArray, record);
        QFETCH(bool, hidden);
        QMap<ContentKind, QSet<QString>> adult;
        if (categoriesKnown)
            adult = {{ContentKind::Live, {"7"}}, {ContentKind::Vod, {"18"}}, {ContentKind::Series, {"9"}}};
        const ParentalFilter filter = ParentalFilter::of(adult);
        const JsonObject saved = object(record.constData());
        QCOMPARE(filter.hidesSaved(kind, saved), hidden);
        QVERIFY(!ParentalFilter().hidesSaved(kind, saved)); // the lock off hides nothing
    }

    // Each kind of list, with the lock off and on.
    void lists_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QStringList newestHarmless; // the thirty newest past the three adult ones
        for (int i = 34; i >= 5; --i)
            newestHarmless << "Film " + QString::number(i);
        QTest::newRow("channels, whole section")
            << "live" << Category::allId << false << "" << QStringList{"Haber Bir", "Gece Kanalı", "Haber İki", "Kırmızı Kanal"};
        QTest::newRow("channels, whole section, locked")
            << "live" << Category::allId << true << "" << QStringList{"Haber Bir", "Haber İki"};
        QTest::newRow("channels, search, locked") << "live" << Category::allId << true << "gece" << QStringList{};
        QTest::newRow("channels, the adult category opened past the lock")
            << "live" << "7" << true << "" << QStringList{"Gece Kanalı", "Kırmızı Kanal"};
        QTest::newRow("movies, newest, locked: thirty harmless ones")
            << "vod" << Category::recentId << true << ""
            << newestHarmless;
        QTest::newRow("movies, newest") << "vod" << Category::recentId << false << "gizli"
                                        << QStringList{"Gizli Film 2", "Gizli Film 1", "Gizli Film 0"};
        QTest::newRow("movies, whole section, locked, search")
            << "vod" << Category::allId << true << "film 3" << QStringList{"Film 3", "Film 30", "Film 31", "Film 32",
                                                                          "Film 33", "Film 34"};
        QTest::newRow("series, whole section, locked") << "series" << Category::allId << true << "" << QStringList{"Dizi Bir"};
        QTest::newRow("series, newest, locked") << "series" << Category::recentId << true << "" << QStringList{"Dizi Bir"};
    }
    void lists()
    {
        QFETCH(QString, kind);
        QFETCH(QString, category);
        QFETCH(bool, locked);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        lock(locked);
        std::unique_ptr<CatalogueController> screen;
        if (kind == "live")
            screen = std::make_unique<LiveController>(client_.get(), Category{category, "Liste"});
        else if (kind == "vod")
            screen = std::make_unique<VodController>(client_.get(), Category{category, "Liste"});
        else
            screen = std::make_unique<SeriesController>(client_.get(), Category{category, "Liste"});
        screen->open(nullptr, nullptr, nullptr);
        QTRY_VERIFY(screen->loaded());
        screen->setQuery(search);
        QTRY_COMPARE(shownNames(*screen), shown);
    }

    // The Favoriler entry of a section mixes its categories too.
    void favouritesEntry()
    {
        QVERIFY(QCoro::waitFor(Storage::toggleFavorite(ContentKind::Vod, "100", object(R"({"stream_id":100,"name":"Film 0","category_id":"2"})"))));
        QVERIFY(QCoro::waitFor(Storage::toggleFavorite(ContentKind::Vod, "200", object(R"({"stream_id":200,"name":"Gizli Film 0","category_id":"18"})"))));
        for (const bool locked : {false, true}) {
            lock(locked);
            VodController movies(client_.get(), Category{Category::favoritesId, "Favoriler"});
            movies.open(nullptr, nullptr, nullptr);
            QTRY_VERIFY(movies.loaded());
            QStringList names = shownNames(movies); // newest first
            names.sort();
            QCOMPARE(names, locked ? QStringList{"Film 0"} : (QStringList{"Film 0", "Gizli Film 0"}));
        }
    }

    void savedScreens()
    {
        QVERIFY(QCoro::waitFor(Storage::toggleFavorite(ContentKind::Live, "1", object(R"({"stream_id":1,"name":"Haber Bir","category_id":"1"})"))));
        QVERIFY(QCoro::waitFor(Storage::toggleFavorite(ContentKind::Live, "2", object(R"({"stream_id":2,"name":"Gece Kanalı","category_id":"7"})"))));
        QVERIFY(QCoro::waitFor(Storage::toggleFavorite(ContentKind::Series, "2", object(R"({"series_id":2,"name":"Gizli Dizi","category_id":"9"})"))));
        QCoro::waitFor(Storage::addHistory("live", "2", "Gece Kanalı", "", object(R"({"stream_id":2,"name":"Gece Kanalı","category_id":"7"})")));
        QCoro::waitFor(Storage::addHistory("vod", "100", "Film 0", "", object(R"({"stream_id":100,"name":"Film 0","category_id":"2"})")));
        QCoro::waitFor(Storage::addHistory("episode", "e1", "Gizli Dizi · Bölüm 1", "",
                                           object(R"({"title":"Gizli Dizi · Bölüm 1","url":"u","series":{"series_id":2,"name":"Gizli Dizi","category_id":"9"}})")));
        const CatchUp past{"2", "Gece Kanalı", "", Programme{"Gece Yarısı", "", QDateTime::fromSecsSinceEpoch(1000),
                                                           QDateTime::fromSecsSinceEpoch(2000), true}, "7"};
        QCoro::waitFor(Storage::addHistory(HistoryKind::catchUp, past.historyId(), past.title(), "", past.toJson()));

        for (const bool locked : {false, true}) {
            lock(locked);
            Stack stack;
            FavoritesController favorites(client_.get());
            favorites.open(nullptr, &stack.navigator, &stack.prompts);
            HistoryController history(client_.get());
            history.open(nullptr, &stack.navigator, &stack.prompts);
            if (locked) {
                QTRY_COMPARE(shownTitles(favorites), QStringList{"Haber Bir"});
                QTRY_COMPARE(shownTitles(history), QStringList{"Film 0"});
            } else {
                QCOMPARE(shownTitles(favorites).size(), 3);
                QCOMPARE(shownTitles(history).size(), 4);
            }
        }
    }

    // Whatever leads to it, a saved adult item opens only past the PIN.
    void savedAdultItemAsksForThePin()
    {
        AppSettings::instance().setPin(QStringLiteral("4321"));
        lock(true);
        Stack stack;
        ScreenController caller;
        caller.open(nullptr, &stack.navigator, &stack.prompts);
        QSignalSpy asked(&stack.prompts, &Prompts::pinRequested);
        QSignalSpy pushes(&stack.navigator, &Navigator::pushRequested);
        const JsonObject adult = object(R"({"stream_id":2,"name":"Gece Kanalı","category_id":"7"})");

        bool done = false;
        auto refused = openAndMark(&caller, client_.get(), "live", adult, &done);
        QTRY_COMPARE(asked.count(), 1);
        stack.prompts.answer(asked.last().at(0).toInt(), false);
        QTRY_VERIFY(done);
        QCOMPARE(pushes.count(), 0);

        done = false;
        auto opened = openAndMark(&caller, client_.get(), "live", adult, &done);
        QTRY_COMPARE(asked.count(), 2);
        stack.prompts.answer(asked.last().at(0).toInt(), true);
        QTRY_COMPARE(pushes.count(), 1);
        QCOMPARE(stack.navigator.screens().last(), "PlayerScreen");
        stack.navigator.pop();
        QTRY_VERIFY(done);

        // A harmless one opens without asking.
        done = false;
        auto harmless = openAndMark(&caller, client_.get(), "live",
                                    object(R"({"stream_id":1,"name":"Haber Bir","category_id":"1"})"), &done);
        QTRY_COMPARE(pushes.count(), 2);
        QCOMPARE(asked.count(), 2);
        stack.navigator.pop();
        QTRY_VERIFY(done);
    }
};

QTEST_GUILESS_MAIN(TestParentalLock)
#include "test_parental_lock.moc"

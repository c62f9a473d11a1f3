// Browsing by remote control alone, with the real program and the demo server: every
// browsing screen starts with its first item focused and marked, so the first OK acts on
// it; Page Up/Down, Home and End move through a grid of 5000 films and a list; the
// seasons are reached by arrows from the episodes; Up from the archive's programmes goes
// back to the chosen day; the live grid comes back to the channel zapped to; and the focus
// is never lost after a locked category's PIN prompt or "Tekrar dene".

#include "app_window.h"
#include "screens/categories/category_page_controller.h"
#include "screens/home/home_controller.h"
#include "screens/live/archive_controller.h"
#include "screens/live/live_controller.h"
#include "screens/series/series_controller.h"
#include "screens/series/series_detail_controller.h"
#include "screens/vod/vod_controller.h"
#include "support/quick_items.h"
#include "support/test_server.h"

#include <QScopeGuard>
#include <QTest>

#include <atomic>

namespace {

const QString archiveChannel = QStringLiteral("Anadolu TV");

// Where it lies, without the scale a focused card grows by.
bool fullyInside(QQuickItem *item, QQuickItem *view)
{
    const QRectF place = item->parentItem()->mapRectToItem(view, QRectF(item->position(), item->size()));
    return place.top() >= -1 && place.bottom() <= view->height() + 1;
}

} // namespace

class TestBrowseFocus : public QObject
{
    Q_OBJECT
    AppWindow w_;
    // A server that fails its first answers, for "Tekrar dene".
    TestServer flaky_;
    std::atomic<int> failuresLeft_{0};

    XtreamApi *api() const
    {
        QQuickItem *home = w_.item("homeScreen");
        return home ? home->property("controller").value<HomeController *>()->api() : nullptr;
    }
    QQuickItem *focused() const { return w_.window()->activeFocusItem(); }
    QString focusedName() const { return nameOf(focused()); }
    QString top() const { return w_.navigator().screens().value(w_.navigator().depth() - 1); }

    void home()
    {
        w_.navigator().popToFirst();
        w_.waitForStack();
        QTRY_VERIFY(w_.item("homeScreen"));
    }
    // Opens a browsing screen the way its caller does, with the inputs it would pass.
    void open(const QString &screen)
    {
        home();
        XtreamApi *client = api();
        QVERIFY(client);
        if (screen == "categories")
            w_.navigator().open<CategoryPageController>(client, ContentKind::Vod);
        else if (screen == "live")
            w_.navigator().open<LiveController>(client, Category{"1", "Ulusal"});
        else if (screen == "vod")
            w_.navigator().open<VodController>(client, CategoryPageController::wholeSection());
        else if (screen == "films")
            w_.navigator().open<VodController>(client, Category{"19", "Arşiv Filmleri"});
        else if (screen == "series")
            w_.navigator().open<SeriesController>(client, CategoryPageController::wholeSection());
        else if (screen == "allChannels")
            w_.navigator().open<LiveController>(client, CategoryPageController::wholeSection());
        else if (screen == "archive")
            openArchive();
        w_.waitForStack();
    }
    void openArchive()
    {
        w_.navigator().open<LiveController>(api(), Category{"1", "Ulusal"});
        w_.waitForStack();
        QQuickItem *card = nullptr;
        QTRY_VERIFY(card = findItem(w_.window()->contentItem(), "catalogueCard", [](QQuickItem *found) {
                        return found->property("title").toString() == archiveChannel && isShownInScene(found);
                    }));
        card->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Menu);
        QTRY_COMPARE(top(), "ArchiveScreen");
    }
    ArchiveController *archive() const
    {
        QQuickItem *screen = w_.item("archiveScreen");
        return screen ? screen->findChild<ArchiveController *>() : nullptr;
    }
    SeriesDetailController *seriesPage() const
    {
        QQuickItem *screen = w_.item("seriesDetailScreen");
        return screen ? screen->findChild<SeriesDetailController *>() : nullptr;
    }
    // Waits for the focus on `name`; its row, or -1 when it is no row.
    int waitForFocusOn(const QString &name) const
    {
        if (!QTest::qWaitFor([&] { return focusedNamed(focused(), name) != nullptr; }, 20000))
            return -2;
        return rowOf(focusedNamed(focused(), name));
    }
    // How many rows a page of the view holds, as the grid or list lays them out.
    static int perPage(QQuickItem *view)
    {
        const auto real = [view](const char *name) { return view->property(name).toReal(); };
        if (view->property("cellHeight").isValid()) {
            const int across = int((real("width") - real("leftMargin") - real("rightMargin")) / real("cellWidth"));
            const int down = int((real("height") - real("topMargin") - real("bottomMargin")) / real("cellHeight"));
            return std::max(1, across) * std::max(1, down);
        }
        auto *item = view->property("currentItem").value<QQuickItem *>();
        return std::max(1, int(view->height() / (item->height() + real("spacing"))));
    }

private slots:
    void initTestCase()
    {
        flaky_.handle("/player_api.php", [this](const SeenRequest &request) {
            if (failuresLeft_.fetch_sub(1) > 0)
                return ScriptedReply::json("{}", 500);
            if (request.query("action") == "get_vod_categories")
                return ScriptedReply::json(R"([{"category_id":"1","category_name":"Aksiyon","parent_id":0}])");
            return ScriptedReply::json(R"([{"stream_id":1,"name":"Kara Şimşek","category_id":"1"},)"
                                       R"({"stream_id":2,"name":"Son Görev","category_id":"1"}])");
        });
        w_.start(QStringLiteral(DEMO_MEDIA_DIR));
        w_.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    }

    void firstFocusIsWhereTheEyeGoes_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("returns"); // OKs from the opened screen to the one checked
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("row");      // -1: no row
        QTest::addColumn<QString>("then"); // the screen the next OK opens
        QTest::newRow("categories: first row") << "categories" << 0 << "categoryRow" << 0 << "VodScreen";
        QTest::newRow("channels: first card") << "live" << 0 << "catalogueCard" << 0 << "PlayerScreen";
        QTest::newRow("films: first card") << "vod" << 0 << "catalogueCard" << 0 << "MovieDetailScreen";
        QTest::newRow("series: first card") << "series" << 0 << "catalogueCard" << 0 << "SeriesDetailScreen";
        QTest::newRow("movie page: OYNAT") << "vod" << 1 << "playButton" << -1 << "PlayerScreen";
        QTest::newRow("series page: first episode") << "series" << 1 << "episodeCard" << 0 << "PlayerScreen";
        QTest::newRow("archive: newest programme") << "archive" << 0 << "archiveProgramme" << 0 << "PlayerScreen";
    }
    void firstFocusIsWhereTheEyeGoes()
    {
        QFETCH(QString, screen);
        QFETCH(int, returns);
        QFETCH(QString, focus);
        QFETCH(int, row);
        QFETCH(QString, then);
        open(screen);
        for (int i = 0; i < returns; ++i) {
            QCOMPARE(waitForFocusOn("catalogueCard"), 0);
            const int depth = w_.navigator().depth();
            w_.key(Qt::Key_Return);
            QTRY_COMPARE(w_.navigator().depth(), depth + 1);
            w_.waitForStack();
        }
        QCOMPARE(waitForFocusOn(focus), row);
        // Marked as keys leave it: the card's, row's or button's own focus mark.
        QQuickItem *control = focused();
        QVERIFY2(control->property("focusHighlight").toBool() || control->property("visualFocus").toBool(),
                 qPrintable(focusedName()));
        if (screen == "archive")
            QCOMPARE(archive()->day(), 0);
        w_.snapshot(QStringLiteral("first-focus-")
                    + QString(QTest::currentDataTag()).section(':', 0, 0).replace(' ', '-'));
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(top(), then);
        w_.waitForStack();
        if (then == "PlayerScreen") {
            QTRY_VERIFY(w_.player());
            QCOMPARE(w_.player()->index(), row < 0 ? 0 : row);
        }
        home();
    }

    void pagingKeys_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("to"); // "page", "last" or "first"
        const QList<int> pageDown{Qt::Key_PageDown};
        QTest::newRow("grid: Page Down") << "films" << pageDown << "page";
        QTest::newRow("grid: Page Down twice, Page Up")
            << "films" << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp} << "page";
        QTest::newRow("grid: End") << "films" << QList<int>{Qt::Key_End} << "last";
        QTest::newRow("grid: End, Home") << "films" << QList<int>{Qt::Key_End, Qt::Key_Home} << "first";
        QTest::newRow("grid: Page Up at the top") << "films" << QList<int>{Qt::Key_PageUp} << "first";
        QTest::newRow("list: Page Down") << "archive" << pageDown << "page";
        QTest::newRow("list: End") << "archive" << QList<int>{Qt::Key_End} << "last";
        QTest::newRow("list: End, Home") << "archive" << QList<int>{Qt::Key_End, Qt::Key_Home} << "first";
    }
    void pagingKeys()
    {
        QFETCH(QString, screen);
        QFETCH(QList<int>, keys);
        QFETCH(QString, to);
        open(screen);
        const QString item = screen == "films" ? "catalogueCard" : "archiveProgramme";
        QCOMPARE(waitForFocusOn(item), 0);
        QQuickItem *view = w_.item(screen == "films" ? "catalogueGrid" : "archiveProgrammes");
        int count = view->property("count").toInt();
        QVERIFY2(screen != "films" || count == 5000, qPrintable(QString::number(count)));
        if (screen == "archive" && count < 3) {
            // Just after midnight today holds a programme or two: page through yesterday.
            w_.key(Qt::Key_Up);
            QTRY_VERIFY(focusedNamed(focused(), "archiveDay"));
            w_.key(Qt::Key_Right);
            w_.key(Qt::Key_Return);
            QTRY_COMPARE(archive()->day(), 1);
            w_.key(Qt::Key_Down);
            QCOMPARE(waitForFocusOn(item), 0);
            count = view->property("count").toInt();
        }
        const int expected = to == "first" ? 0 : to == "last" ? count - 1 : std::min(count - 1, perPage(view));
        QVERIFY(expected > 0 || to == "first");
        for (const int key : keys)
            w_.key(key);
        QTRY_COMPARE(view->property("currentIndex").toInt(), expected);
        QTRY_COMPARE(rowOf(focusedNamed(focused(), item)), expected);
        QTRY_VERIFY(fullyInside(focusedNamed(focused(), item), view));
        home();
    }

    // Series → Left (wide: the panel's rows; narrow: Up twice, over the search, to the
    // chips) → the chosen season → the next, "2. Sezon" → OK → its first episode → OK plays
    // it; the page comes back to the episode the player went on to.
    void seasonsByArrows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("toSeasons");
        QTest::addColumn<QString>("season");
        QTest::addColumn<int>("nextSeason");
        QTest::newRow("wide") << 1280 << QList<int>{Qt::Key_Left} << "seasonRow" << int(Qt::Key_Down);
        QTest::newRow("narrow") << 600 << QList<int>{Qt::Key_Up, Qt::Key_Up} << "seasonChip" << int(Qt::Key_Right);
    }
    void seasonsByArrows()
    {
        QFETCH(int, width);
        QFETCH(QList<int>, toSeasons);
        QFETCH(QString, season);
        QFETCH(int, nextSeason);
        w_.window()->resize(width, 800);
        const auto restore = qScopeGuard([this] { w_.window()->resize(1280, 800); });
        open("series");
        QCOMPARE(waitForFocusOn("catalogueCard"), 0);
        w_.type("searchField", "kuzey");
        QTRY_COMPARE(w_.item("seriesScreen")->findChild<SeriesController *>()->count(), 1);
        w_.key(Qt::Key_Down);
        QCOMPARE(waitForFocusOn("catalogueCard"), 0);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(seriesPage());
        w_.waitForStack();
        QCOMPARE(waitForFocusOn("episodeCard"), 0);
        SeriesDetailController *page = seriesPage();
        QCOMPARE(page->season(), 1);

        for (const int key : toSeasons)
            w_.key(key);
        QTRY_COMPARE(focusedName(), season);
        QCOMPARE(focused()->property("chosen").toBool(), true);
        w_.key(nextSeason);
        QTRY_COMPARE(focused()->property("modelData").toMap().value("label").toString(), "2. Sezon");
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(page->season(), 2);
        QCOMPARE(waitForFocusOn("episodeCard"), 0);
        QCOMPARE(focusedNamed(focused(), "episodeCard")->property("title").toString(),
                 SeriesDetailController::cardTitle(page->filtered().first()));
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        w_.waitForStack();
        QCOMPARE(w_.player()->index(), 0);
        QCOMPARE(w_.player()->title(), SeriesDetailController::epTitle(page->filtered().first(), page->name()));
        // The short episode ends and the next one follows.
        QTRY_COMPARE_WITH_TIMEOUT(w_.player()->index(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(str(Storage::history().value(0), "title"), w_.player()->titles().value(1), 30000);
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
        QCOMPARE(waitForFocusOn("episodeCard"), 1);
        home();
    }

    void upFromTheProgrammesGoesToTheChosenDay()
    {
        open("archive");
        QCOMPARE(waitForFocusOn("archiveProgramme"), 0);
        w_.key(Qt::Key_Up);
        QCOMPARE(waitForFocusOn("archiveDay"), 0);
        QVERIFY(focused()->property("chosen").toBool());
        // Yesterday, chosen; down into its programmes and up again to its chip.
        w_.key(Qt::Key_Right);
        QCOMPARE(waitForFocusOn("archiveDay"), 1);
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(archive()->day(), 1);
        w_.key(Qt::Key_Down);
        QCOMPARE(waitForFocusOn("archiveProgramme"), 0);
        w_.key(Qt::Key_Down);
        QCOMPARE(waitForFocusOn("archiveProgramme"), 1);
        w_.key(Qt::Key_Up);
        QCOMPARE(waitForFocusOn("archiveProgramme"), 0);
        w_.key(Qt::Key_Up);
        QCOMPARE(waitForFocusOn("archiveDay"), 1);
        QVERIFY(focused()->property("chosen").toBool());
        home();
    }

    // Zapped three rows on with Page Down in the player: back in the grid, that channel is
    // focused and scrolled into view, not the one the player was started from.
    void theChannelZappedToIsFocusedAfterThePlayer()
    {
        open("allChannels");
        QCOMPARE(waitForFocusOn("catalogueCard"), 0);
        auto *live = w_.item("liveScreen")->findChild<LiveController *>();
        QQuickItem *grid = w_.item("catalogueGrid");
        const int zaps = 3 * grid->property("columns").toInt();
        QVERIFY(live->count() > zaps);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        w_.waitForStack();
        QCOMPARE(w_.player()->index(), 0);
        for (int i = 0; i < zaps; ++i)
            w_.key(Qt::Key_PageDown);
        QTRY_COMPARE(w_.player()->index(), zaps);
        const QString zappedTo = w_.player()->titles().value(zaps);
        QTRY_COMPARE_WITH_TIMEOUT(str(Storage::history().value(0), "title"), zappedTo, 30000); // once it plays
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
        QCOMPARE(waitForFocusOn("catalogueCard"), zaps);
        QCOMPARE(w_.focusedCard(), zappedTo);
        QCOMPARE(grid->property("currentIndex").toInt(), zaps);
        QTRY_VERIFY(fullyInside(focusedNamed(focused(), "catalogueCard"), grid));
        QVERIFY(grid->property("contentY").toReal() > 0);
        home();
    }

    // Cancelled, the PIN prompt hands the focus back to the locked row; accepted, the
    // category's grid starts on its first card.
    void aLockedCategoryKeepsTheFocus()
    {
        AppSettings::instance().setParentalLock(true);
        const auto unlock = qScopeGuard([] { AppSettings::instance().setParentalLock(false); });
        home();
        w_.navigator().open<CategoryPageController>(api(), ContentKind::Live);
        w_.waitForStack();
        QCOMPARE(waitForFocusOn("categoryRow"), 0);
        const QString locked = QStringLiteral("TR | Yetişkin 18+");
        for (int i = 0; i < 20 && focused()->property("name").toString() != locked; ++i)
            w_.key(Qt::Key_Down);
        QCOMPARE(focused()->property("name").toString(), locked);

        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.overlayItem("pinField") && w_.overlayItem("pinField")->hasActiveFocus());
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.overlayObject("pinDialog"));
        QTRY_COMPARE(focusedName(), "categoryRow");
        QCOMPARE(focused()->property("name").toString(), locked);
        QVERIFY(focused()->property("focusHighlight").toBool());

        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.overlayItem("pinField") && w_.overlayItem("pinField")->hasActiveFocus());
        for (const QChar digit : AppSettings::defaultPin())
            QTest::keyClick(w_.window(), digit.toLatin1());
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(top(), "LiveScreen");
        w_.waitForStack();
        QCOMPARE(waitForFocusOn("catalogueCard"), 0);
        home();
    }

    void tryingAgainKeepsTheFocus_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("first");
        QTest::newRow("category page") << "categories"
                                       << "categoryRow";
        QTest::newRow("grid") << "vod"
                              << "catalogueCard";
    }
    // Two failed answers, then the list: "Tekrar dene" has the focus while the error shows,
    // and the first row or card once the list is there.
    void tryingAgainKeepsTheFocus()
    {
        QFETCH(QString, screen);
        QFETCH(QString, first);
        home();
        failuresLeft_ = 2;
        XtreamApi client(Credentials(flaky_.base(), flaky_.base(), QStringLiteral("flaky"), QStringLiteral("p")));
        const auto leave = qScopeGuard([this] { home(); }); // before the client goes
        if (screen == "categories")
            w_.navigator().open<CategoryPageController>(&client, ContentKind::Vod);
        else
            w_.navigator().open<VodController>(&client, Category{"1", "Aksiyon"});
        w_.waitForStack();
        const QString page = screen == "categories" ? QStringLiteral("categoryPage") : QStringLiteral("vodScreen");
        for (int attempt = 0; attempt < 2; ++attempt) {
            // This attempt's answer has failed: OK while it is still out would be lost.
            QTRY_VERIFY(w_.item(page));
            QObject *controller = w_.item(page)->property("controller").value<QObject *>();
            QTRY_VERIFY(!controller->property("loading").toBool()
                        && !controller->property("error").toString().isEmpty());
            QTRY_COMPARE(focusedName(), "retryButton");
            QVERIFY(focused()->property("visualFocus").toBool());
            w_.key(Qt::Key_Return);
        }
        QCOMPARE(waitForFocusOn(first), 0);
        QVERIFY(focused()->property("focusHighlight").toBool());
    }

    void cleanupTestCase() { w_.stop(); }
};

QTEST_MAIN(TestBrowseFocus)
#include "test_browse_focus.moc"

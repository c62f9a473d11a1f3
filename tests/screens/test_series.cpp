// Watching a series with the real program, the demo server and libmpv, by keys: the series
// grid searched, a series whose server answer lists its seasons in reverse order with
// scrambled and untitled episodes, an episode found by its number, played with the whole
// season as the list and continued to the next at its end, each recorded in the history
// with its own title; the favourite toggle; the narrow layout with season chips.

#include "app_window.h"
#include "player/mpv_video_item.h"
#include "screens/player/player_controller.h"
#include "screens/series/series_detail_controller.h"
#include "screens/series/series_controller.h"
#include "settings/app_settings.h"
#include "support/drawn_pictures.h"
#include "support/quick_items.h"

#include <QTest>

class TestSeries : public QObject
{
    Q_OBJECT
    AppWindow w_;

    QString focusedObject() const
    {
        for (QQuickItem *item = w_.window()->activeFocusItem(); item; item = item->parentItem())
            if (!item->objectName().isEmpty())
                return item->objectName();
        return {};
    }
    // The title on the focused card of the grid or of the episode list.
    QString focusedTitle() const
    {
        for (QQuickItem *item = w_.window()->activeFocusItem(); item; item = item->parentItem())
            if (item->objectName() == QLatin1String("catalogueCard") || item->objectName() == QLatin1String("episodeCard"))
                return item->property("title").toString();
        return {};
    }
    QString focusedRowName() const
    {
        for (QQuickItem *item = w_.window()->activeFocusItem(); item; item = item->parentItem())
            if (item->objectName() == QLatin1String("categoryRow"))
                return item->property("name").toString();
        return {};
    }
    SeriesDetailController *detail() const
    {
        QQuickItem *screen = w_.item("seriesDetailScreen");
        return screen ? screen->findChild<SeriesDetailController *>() : nullptr;
    }

    // Home → Dizi → "Tüm İçerik", by keys, until the grid has loaded.
    void openSeriesGrid()
    {
        w_.navigator().popToFirst();
        w_.waitForStack();
        w_.item("seriesTile")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.shown("categoryList"));
        w_.waitForStack();
        QTRY_COMPARE(focusedRowName(), "Tüm İçerik"); // where the page starts
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.item("seriesScreen"));
        w_.waitForStack();
        auto *grid = w_.item("seriesScreen")->findChild<SeriesController *>();
        QTRY_VERIFY_WITH_TIMEOUT(grid->loaded(), 10000);
    }
    SeriesController *seriesGrid() const
    {
        QQuickItem *screen = w_.item("seriesScreen");
        return screen ? screen->findChild<SeriesController *>() : nullptr;
    }

    // … then search → the series' page, all by keys.
    void openSeries(const QString &query, const QString &name)
    {
        openSeriesGrid();
        SeriesController *grid = seriesGrid();
        QVERIFY(grid && grid->loaded());
        w_.type("searchField", query);
        QTRY_COMPARE(grid->count(), 1);
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedTitle(), name);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(detail());
        w_.waitForStack();
        QTRY_VERIFY(detail()->loaded());
    }

private slots:
    void initTestCase()
    {
        w_.start(QStringLiteral(DEMO_MEDIA_DIR));
        w_.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    }

    // What the window draws, not only what each card asks for: every poster in view is
    // its own series' picture, on a fresh grid and after searches change the rows.
    void gridCardsDrawTheirOwnPosters()
    {
        openSeriesGrid();
        SeriesController *grid = seriesGrid();
        QVERIFY(grid && grid->loaded());
        drawn_pictures::verifyEachDrawsItsOwn(w_.window(), grid->count());
        if (QTest::currentTestFailed())
            return;
        w_.type("searchField", "a");
        QTRY_VERIFY(grid->count() < 10);
        drawn_pictures::verifyEachDrawsItsOwn(w_.window(), grid->count());
        if (QTest::currentTestFailed())
            return;
        w_.type("searchField", "");
        QTRY_COMPARE(grid->count(), 10);
        drawn_pictures::verifyEachDrawsItsOwn(w_.window(), grid->count());
    }

    void episodeFoundPlayedAndContinued()
    {
        openSeries(QStringLiteral("kuzey"), QStringLiteral("Kuzey Rüzgârı"));
        SeriesDetailController *page = detail();
        QCOMPARE(w_.text("pageTitle"), "Kuzey Rüzgârı");
        QCOMPARE(w_.text("pageOverline"), "DİZİLER");
        // The answer lists season 2 first: the page shows them in order, the first chosen.
        QStringList labels;
        for (const QVariant &season : page->seasons())
            labels << season.toMap().value("label").toString();
        QCOMPARE(labels, (QStringList{"1. Sezon", "2. Sezon"}));
        QCOMPARE(page->season(), 1);
        QCOMPARE(page->episodeCount(), 4);
        w_.snapshot(QStringLiteral("series-detail"));

        w_.type("episodeSearch", "2");
        QTRY_COMPARE(page->filtered().size(), 1);
        QCOMPARE(page->filtered().first().episodeNum, 2);
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedObject(), "episodeCard");
        const QString title = SeriesDetailController::epTitle(page->filtered().first(), page->name());
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        w_.waitForStack();
        // The whole season, opened at the second episode.
        QCOMPARE(w_.player()->count(), 4);
        QCOMPARE(w_.player()->index(), 1);
        QCOMPARE(w_.player()->titles().value(1), title);
        QCOMPARE(w_.player()->kind(), "series");
        QTRY_COMPARE_WITH_TIMEOUT(str(Storage::history().value(0), "title"), title, 30000); // once it plays
        QCOMPARE(str(Storage::history().value(0), "kind"), "episode");

        // The short episode ends and the player goes on with the third.
        QTRY_COMPARE_WITH_TIMEOUT(w_.player()->index(), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(str(Storage::history().value(0), "title"), w_.player()->titles().value(2), 30000);
        QCOMPARE(str(Storage::history().value(1), "title"), title);

        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
        QTRY_COMPARE(focusedObject(), "episodeCard"); // back on the card that was opened
        QCOMPARE(page->query(), "2");
    }

    void favouriteAndSeasonChoice()
    {
        SeriesDetailController *page = detail();
        QVERIFY(page);
        const QString id = page->series().seriesId();
        QVERIFY(!Storage::isFavorite(ContentKind::Series, id));
        w_.item("seriesFavoriteButton")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(page->favorite());
        QVERIFY(Storage::isFavorite(ContentKind::Series, id));
        QTRY_COMPARE(w_.toastText(), "Favorilere eklendi");

        // Another season by keys clears the search.
        QQuickItem *second = findItem(w_.window()->contentItem(), QStringLiteral("seasonRow"), [](QQuickItem *row) {
            return row->property("modelData").toMap().value("number").toInt() == 2;
        });
        QVERIFY(second);
        second->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(page->season(), 2);
        QCOMPARE(page->query(), "");
        QCOMPARE(w_.text("episodeSearch"), "");
        QCOMPARE(page->episodeCount(), 3);
        QCOMPARE(page->filtered().size(), 3);
        for (int i = 1; i < page->filtered().size(); ++i)
            QVERIFY(page->filtered()[i - 1].episodeNum < page->filtered()[i].episodeNum);

        // The settings redraw the cards at once: compact cards drop the plot, and the
        // pictures can be turned off.
        QTRY_VERIFY(w_.shown("episodePlot"));
        QVERIFY(w_.shown("episodeImage"));
        AppSettings::instance().setCompactEpisodes(true);
        AppSettings::instance().setEpisodeImages(false);
        const auto restore = qScopeGuard([] {
            AppSettings::instance().setCompactEpisodes(false);
            AppSettings::instance().setEpisodeImages(true);
        });
        // Each setting redraws the cards once its own write is on disk: wait for both.
        QTRY_VERIFY(!w_.shown("episodePlot"));
        QTRY_VERIFY(!w_.shown("episodeImage"));

        // Back on the grid the card wears the badge, without a reload.
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!detail());
        w_.waitForStack();
        auto *grid = w_.item("seriesScreen")->findChild<SeriesController *>();
        QTRY_VERIFY(grid->model()->data(grid->model()->index(0), CatalogueModel::FavoriteRole).toBool());
        QTRY_COMPARE(focusedTitle(), "Kuzey Rüzgârı");
        if (!qEnvironmentVariableIsEmpty("ZARVIO_SCREENSHOTS")) {
            // The whole grid, the series on it with its badge, the message gone.
            w_.type("searchField", "");
            QTRY_VERIFY(grid->count() > 1);
            QTRY_VERIFY_WITH_TIMEOUT(w_.toastText().isEmpty(), 5000);
            w_.snapshot(QStringLiteral("series-grid"));

            w_.type("searchField", "kuzey");
            QTRY_COMPARE(grid->count(), 1);
            w_.key(Qt::Key_Down);
            QTRY_COMPARE(focusedTitle(), "Kuzey Rüzgârı");
        }
    }

    void narrowPageShowsChips()
    {
        const QSize size = w_.window()->size();
        w_.window()->resize(600, 800);
        const auto restore = qScopeGuard([&] { w_.window()->resize(size); });
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(detail());
        w_.waitForStack();
        QTRY_VERIFY(detail()->loaded());
        QTRY_VERIFY(w_.shown("seasonChips"));
        QVERIFY(!w_.shown("seriesPanel"));
        QVERIFY(w_.shown("narrowHeader"));
        QQuickItem *chips = w_.item("seasonChips");
        QCOMPARE(chips->property("count").toInt(), 2);
        // Episode cards are compact in a narrow window: no plot line.
        QTRY_VERIFY(w_.item("episodeCard"));
        QVERIFY(!w_.shown("episodePlot"));
        w_.snapshot(QStringLiteral("series-detail-narrow"));
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!detail());
        w_.waitForStack();
    }

    // The history keeps the last episode under its own title and replays it alone, with
    // the series' heart; the favourites open the series' page.
    void historyAndFavouritesReopenTheSeries()
    {
        const QString latest = str(Storage::history().value(0), "title");
        QCOMPARE(str(Storage::history().value(0), "kind"), "episode");
        w_.navigator().popToFirst();
        w_.waitForStack();
        w_.item("historyButton")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(w_.navigator().screens().value(1), "HistoryScreen");
        w_.waitForStack();
        QTRY_VERIFY(w_.shown("savedCard"));
        QCOMPARE(w_.item("savedCard")->property("title").toString(), latest);
        w_.item("itemCardBody")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        w_.waitForStack();
        QCOMPARE(w_.player()->titles(), QStringList{latest});
        QCOMPARE(w_.player()->kind(), "series");
        QVERIFY(w_.player()->favorite()); // the series was made a favourite above
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
        w_.key(Qt::Key_Escape);
        QTRY_COMPARE(w_.navigator().depth(), 1);
        w_.waitForStack();

        w_.item("favoritesButton")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(w_.navigator().screens().value(1), "FavoritesScreen");
        w_.waitForStack();
        QTRY_VERIFY(w_.shown("savedCard"));
        QCOMPARE(w_.item("savedCard")->property("title").toString(), "Kuzey Rüzgârı");
        w_.item("itemCardBody")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(detail());
        w_.waitForStack();
        QTRY_VERIFY(detail()->loaded());
        QCOMPARE(detail()->name(), "Kuzey Rüzgârı");
        QVERIFY(detail()->favorite());
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!detail());
        w_.waitForStack();
    }

    void cleanupTestCase() { w_.stop(); }
};

QTEST_MAIN(TestSeries)
#include "test_series.moc"

// Watching from the catalogue with the real program, the demo server and libmpv, by keys:
// live TV searched, played and zapped with the history following; movies newest first,
// sorted, opened, made a favourite and played; the badges and the Favoriler rows after.

#include "app_window.h"
#include "support/drawn_pictures.h"
#include "support/quick_items.h"
#include "player/mpv_video_item.h"
#include "screens/live/live_controller.h"
#include "screens/player/player_controller.h"
#include "screens/vod/movie_detail_controller.h"
#include "screens/vod/vod_controller.h"
#include "lists/norm.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

// Drives the live TV and movie catalogues through one application window that all slots share. The
// slots run in order and lean on what the one before left open: the live section opened first
// serves the next two tests, and the favourites list that the movie test ends on serves the movie
// page tests. Input goes in through w_, mostly as keys, while results are read back from the
// controllers found under the screen items and from Storage. Expected lists are worked out in the
// tests from the controllers' own data, so the demo catalogue can grow without breaking most
// checks.
class TestLiveVod : public QObject
{
    Q_OBJECT
    AppWindow w_;

    // Focus may rest on an unnamed inner item, so the search climbs the parents until one has an
    // object name. The result is empty when nothing has focus or no ancestor is named.
    QString focusedName() const
    {
        for (QQuickItem *item = w_.window()->activeFocusItem(); item; item = item->parentItem())
            if (!item->objectName().isEmpty())
                return item->objectName();
        return {};
    }
    // Asks the model by row, the same number a grid cell carries in its index, so the answer stays
    // right after a search or a sort has rearranged the rows.
    static QString rowName(LiveController *live, int row)
    {
        return live->model()->data(live->model()->index(row), CatalogueModel::NameRole).toString();
    }
    // Every card the grid holds in view shows the name of the row it stands for.
    static bool cardsShowTheirRows(QQuickItem *grid, LiveController *live)
    {
        // The grid's delegates are children of its content item. Other children, such as a
        // highlight, have no index property and come out below as -1, just like pooled cards.
        const auto content = grid->property("contentItem").value<QQuickItem *>();
        int seen = 0;
        for (QQuickItem *cell : content->childItems()) {
            // A card waiting in the pool for reuse stands for no row (index -1).
            const int row = cell->property("index").isValid() ? cell->property("index").toInt() : -1;
            if (row < 0)
                continue;
            // The cell is a wrapper around the card, so the card is looked for among its direct
            // children by name.
            for (QQuickItem *card : cell->childItems()) {
                if (card->objectName() != QLatin1String("catalogueCard"))
                    continue;
                // Callers poll this function, so returning at the first mismatch costs nothing:
                // the whole check runs again until the cards have settled or the wait times out.
                if (card->property("title").toString() != rowName(live, row))
                    return false;
                // The picture it loads is the row's own, not one left from an earlier row.
                const QString image = live->model()->data(live->model()->index(row), CatalogueModel::ImageRole).toString();
                QQuickItem *picture = findItem(card, QStringLiteral("netImageSource"));
                // A missing picture item counts as a mismatch too, which makes a polling caller
                // wait until the pictures exist.
                if (!picture || drawn_pictures::address(picture) != QUrl(image))
                    return false;
                ++seen;
            }
        }
        // With no card in view nothing was compared, and that must not pass as a success.
        return seen > 0;
    }

private slots:
    // The later slots rely on this sign-in; none of them signs in again.
    void initTestCase()
    {
        w_.start(QStringLiteral(DEMO_MEDIA_DIR));
        w_.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    }

    // Follows one search from the grid into the player and back. The same list of hits is the
    // yardstick at each stage: the grid's count, the player's titles, the history entries and the
    // card focused at the end.
    void liveSearchPlayZapAndBack()
    {
        w_.openCategory("liveTile", QStringLiteral("Tüm İçerik"));
        auto *live = w_.item("liveScreen")->findChild<LiveController *>();
        QVERIFY(live);
        QTRY_VERIFY(live->loaded());
        QCOMPARE(w_.text("pageTitle"), "Tüm İçerik");
        QStringList hits;
        // The expected hits are worked out from the full channel list before anything is typed,
        // using the same norm() on the names that the sort check below uses.
        for (const LiveStream &channel : live->channels())
            if (norm(channel.name()).contains(QStringLiteral("haber")))
                hits << channel.name();
        // Two hits are the minimum: the test opens hits[1] and then zaps away from it to another
        // one.
        QVERIFY2(hits.size() >= 2, qPrintable(hits.join(", ")));
        // Created after loading has finished, so it starts at zero. It spans the search, the
        // playback and the return, and none of these may change the controller's state.
        QSignalSpy reloads(live, &CatalogueController::stateChanged);

        w_.type("searchField", "haber");
        QTRY_COMPARE(live->count(), hits.size());
        w_.key(Qt::Key_Down); // from the search field into the grid
        QTRY_COMPARE(w_.focusedCard(), hits[0]);
        w_.key(Qt::Key_Right);
        QTRY_COMPARE(w_.focusedCard(), hits[1]);
        w_.snapshot(QStringLiteral("live-grid"));
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        w_.waitForStack();
        QCOMPARE(w_.player()->titles(), hits); // exactly the hits, in order
        QCOMPARE(w_.player()->index(), 1);
        QVERIFY(w_.player()->live());
        w_.waitForFrames();
        // Kept once it plays: the engine says so after its first frames, later on a loaded machine.
        QTRY_COMPARE_WITH_TIMEOUT(str(Storage::history().value(0), "title"), hits[1], 30000);

        // Page Down moves one on from index 1. With three or more hits that is index 2; with
        // exactly two it wraps round to index 0.
        const int zapTo = hits.size() > 2 ? 2 : 0;
        w_.key(Qt::Key_PageDown);
        QTRY_COMPARE(w_.player()->index(), zapTo);
        // Each channel once it plays.
        QTRY_COMPARE_WITH_TIMEOUT(str(Storage::history().value(0), "title"), hits[zapTo], 30000);
        // The history lists the newest first, so the channel watched before the zap has moved down
        // one place.
        QCOMPARE(str(Storage::history().value(1), "title"), hits[1]);
        QCOMPARE(str(Storage::history().value(0), "kind"), "live");

        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
        QTRY_COMPARE(w_.focusedCard(), hits[zapTo]); // back on the channel zapped to
        QCOMPARE(reloads.size(), 0);          // the grid was not loaded again
        QCOMPARE(live->count(), hits.size());
    }

    // Works on the live screen the previous test left open, and types over the search text still
    // standing there.
    void noChannelFound()
    {
        w_.type("searchField", "qqqq");
        auto *live = w_.item("liveScreen")->findChild<LiveController *>();
        QTRY_COMPARE(live->count(), 0);
        QTRY_VERIFY(w_.shown("catalogueEmpty"));
        w_.snapshot(QStringLiteral("live-empty"));
        // Emptying the field brings the full list back, which the next test needs.
        w_.type("searchField", "");
        QTRY_VERIFY(live->count() > 0);
    }

    // Cards scrolled out are reused for the ones scrolled in, and a new search changes the
    // cards in place: each card must still show its own row and ask for its own picture,
    // and a new search starts on the first card at the top.
    void cardsShowTheirRowsAfterSearches()
    {
        auto *live = w_.item("liveScreen")->findChild<LiveController *>();
        QQuickItem *grid = w_.item("catalogueGrid");
        QVERIFY(live && grid);
        // Waits for the unfiltered list. The same limit of 30 tells it apart from the shorter "tv"
        // result further down.
        QTRY_VERIFY(live->count() > 30);
        // Without reuse, scrolling would make new cards and the test would prove nothing about
        // stale ones.
        QVERIFY(grid->property("reuseItems").toBool());
        w_.item("searchField")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(w_.focusedCard(), live->channels().value(0).name());
        const int columns = grid->property("columns").toInt();
        // Presses Down until the last full step of rows is reached. With 40 channels in 6 columns,
        // i runs from 0 to 5, six presses lead from index 0 to 36, and 36 is at least 40 - 6 = 34.
        for (int i = 0; i * columns < live->count() - columns; ++i)
            w_.key(Qt::Key_Down);
        const int last = grid->property("currentIndex").toInt();
        QVERIFY(last >= live->count() - columns);
        QTRY_COMPARE(w_.focusedCard(), rowName(live, last));
        QVERIFY(grid->property("contentY").toReal() > 0);
        QTRY_VERIFY(cardsShowTheirRows(grid, live)); // a card asks for its picture once it stays
        drawn_pictures::verifyEachDrawsItsOwn(w_.window(), 6);
        // A Qt Test check that fails inside a called function returns from that function alone, so
        // the test has to look at the result and stop itself.
        if (QTest::currentTestFailed())
            return;

        // Typed while the grid is scrolled to its end, so the jump back to the first card is
        // really put to the test.
        w_.type("searchField", "tv");
        QTRY_VERIFY(live->count() > 0 && live->count() < 30);
        // Compared without waiting: the index must already be back at 0 by the time the filtered
        // rows are in.
        QCOMPARE(grid->property("currentIndex").toInt(), 0);
        QTRY_VERIFY(cardsShowTheirRows(grid, live));
        drawn_pictures::verifyEachDrawsItsOwn(w_.window(), 1);
        if (QTest::currentTestFailed())
            return;
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(w_.focusedCard(), rowName(live, 0));
        // At the very top a Flickable with a top margin rests at minus that margin, not at 0. A
        // margin of 20 would give a contentY of -20.
        QCOMPARE(grid->property("contentY").toReal(), -grid->property("topMargin").toReal());
        w_.type("searchField", "");
        QTRY_VERIFY(live->count() > 30);
        QTRY_VERIFY(cardsShowTheirRows(grid, live));
        drawn_pictures::verifyEachDrawsItsOwn(w_.window(), 6);
    }

    // With the parental lock on, the whole section lists no adult channel, a search for
    // one finds nothing, and zapping passes over where it stood. A → Z puts "Gece Kuşu 18+"
    // between harmless channels.
    void lockedSectionPassesOverAdultChannels()
    {
        // Opens the section afresh, so the rows reflect the lock as it is at the time of the call.
        // On a timeout it returns an empty list, which then fails the caller's checks on position
        // or size.
        const auto rowsFromAToZ = [this] {
            w_.openCategory("liveTile", QStringLiteral("Tüm İçerik"));
            auto *live = w_.item("liveScreen")->findChild<LiveController *>();
            live->setSortMode(int(SortMode::az));
            QStringList names;
            // The controller takes the new mode before the model has sorted its rows, so the
            // model's own mode is awaited. The QTRY macros end in a plain return, which a lambda
            // returning a list can't have; hence qWaitFor.
            if (!QTest::qWaitFor([&] { return live->loaded() && live->model()->sortMode() == SortMode::az; }))
                return names;
            for (int row = 0; row < live->count(); ++row)
                names << rowName(live, row);
            return names;
        };
        const QStringList all = rowsFromAToZ();
        const qsizetype adultAt = all.indexOf(QStringLiteral("Gece Kuşu 18+"));
        // Above 0 rules out two cases at once: -1 for a channel that is not listed, and 0 for one
        // with no neighbour before it.
        QVERIFY2(adultAt > 0, qPrintable(all.join(", ")));
        const QString before = all[adultAt - 1];
        QString after;
        // The next channel may be an adult one as well, so the loop runs on to the first name
        // without "18+". That is where zapping must land with the lock on.
        for (qsizetype at = adultAt + 1; at < all.size() && after.isEmpty(); ++at)
            if (!all[at].endsWith(QStringLiteral("18+")))
                after = all[at];
        QVERIFY(!after.isEmpty());

        AppSettings::instance().setParentalLock(true);
        // A failed check leaves the function early; without the guard the lock would stay on for
        // the tests that follow.
        const auto unlock = qScopeGuard([] { AppSettings::instance().setParentalLock(false); });
        const QStringList locked = rowsFromAToZ();
        for (const QString &name : locked)
            QVERIFY2(!name.endsWith(QStringLiteral("18+")), qPrintable(name));
        // Exactly two rows may go. A larger gap would mean that harmless channels were hidden too.
        QCOMPARE(locked.size(), all.size() - 2);
        auto *live = w_.item("liveScreen")->findChild<LiveController *>();

        w_.type("searchField", "gece kuşu");
        QTRY_COMPARE(live->count(), 0);
        QTRY_VERIFY(w_.shown("catalogueEmpty"));
        w_.type("searchField", "");
        QTRY_COMPARE(live->count(), locked.size());

        live->activate(int(locked.indexOf(before))); // the card itself; the zaps are by keys
        QTRY_VERIFY(w_.player());
        w_.waitForStack();
        QCOMPARE(w_.player()->title(), before);
        // The two channels are not neighbours in the unlocked list. Going down and up again shows
        // that the gap is closed in both directions.
        w_.key(Qt::Key_PageDown);
        QTRY_COMPARE(w_.player()->title(), after);
        w_.key(Qt::Key_PageUp);
        QTRY_COMPARE(w_.player()->title(), before);
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
    }

    // Takes one movie through the whole path: sorted to the first place, opened, made a favourite,
    // played, and found again on the way back. It leaves a single favourite and the Favoriler list
    // open, which the next two tests use.
    void movieFromRecentToPlayerAndFavourites()
    {
        w_.openCategory("vodTile", QStringLiteral("Son Eklenen 30 Film"));
        auto *vod = w_.item("vodScreen")->findChild<VodController *>();
        QVERIFY(vod);
        QTRY_VERIFY(vod->loaded());
        const QList<VodStream> movies = vod->movies();
        QVERIFY(movies.size() <= 30 && movies.size() > 1);
        // Equal times are allowed, as movies can be added in the same moment.
        for (int i = 1; i < movies.size(); ++i)
            QVERIFY(movies[i - 1].added >= movies[i].added);

        // "A → Z" from the sort menu, by keys.
        w_.item("sortButton")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.overlayObject("sortMenu") && w_.overlayObject("sortMenu")->property("opened").toBool());
        // The menu must be open before this key, or it would go to the screen behind. One step
        // down leads to "A → Z".
        w_.key(Qt::Key_Down);
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(vod->sortMode(), int(SortMode::az));
        QTRY_COMPARE(vod->model()->sortMode(), SortMode::az); // sorted on a worker thread
        QStringList expected;
        for (const VodStream &movie : movies)
            expected << movie.name();
        // A stable sort keeps names that norm() makes equal in their newest-first order, and the
        // grid is expected to do the same.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const QString &a, const QString &b) { return norm(a) < norm(b); });
        QStringList shown;
        for (int row = 0; row < vod->count(); ++row)
            shown << vod->model()->data(vod->model()->index(row), CatalogueModel::NameRole).toString();
        QCOMPARE(shown, expected);

        w_.item("searchField")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(w_.focusedCard(), expected[0]);
        w_.snapshot(QStringLiteral("movie-grid"));
        // Six cards of at most 185 px fill a 1280 px window between the paddings.
        QQuickItem *grid = w_.item("catalogueGrid");
        // itemAtIndex() is a method of the QML grid, so it is called by name. The pointer starts
        // as null, and QVERIFY catches a cell that has not been created.
        const auto cell = [grid](int index) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(grid, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
            return item;
        };
        // Cells 5 and 6 stand on either side of the first row break: the sixth card ends the first
        // row and the seventh starts the second.
        QVERIFY(cell(5) && cell(6));
        QCOMPARE(cell(5)->y(), cell(0)->y());
        QVERIFY(cell(6)->y() > cell(0)->y());
        // A cell is 16 px wider than its card, so a 196 px cell means a 180 px card. The sixth
        // card's right edge may reach 1280 - 50 = 1230 px at most.
        QVERIFY(cell(5)->mapToScene(QPointF(cell(5)->width() - 16, 0)).x() <= 1280 - 50);
        QVERIFY(cell(0)->width() - 16 <= 185);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.item("movieDetailScreen"));
        w_.waitForStack();
        auto *detail = w_.item("movieDetailScreen")->findChild<MovieDetailController *>();
        QTRY_VERIFY(!detail->loading());
        QCOMPARE(w_.text("detailTitle"), expected[0]);
        QCOMPARE(w_.item("favoriteButton")->property("text").toString(), "FAV");
        w_.snapshot(QStringLiteral("movie-detail"));
        // Favourites and history are checked by this id, not by the title.
        const QString movieId = detail->movie().streamId();

        w_.item("favoriteButton")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(w_.item("favoriteButton")->property("text").toString(), "FAVORİDE");
        QVERIFY(Storage::isFavorite(ContentKind::Vod, movieId));

        w_.key(Qt::Key_Left); // to "OYNAT"
        QTRY_COMPARE(focusedName(), "playButton");
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        QTRY_COMPARE_WITH_TIMEOUT(str(Storage::history().value(0), "id"), movieId, 30000); // once it plays
        QCOMPARE(w_.player()->titles(), QStringList{expected[0]});
        QVERIFY(!w_.player()->live());
        w_.waitForFrames();
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
        QTRY_VERIFY(w_.item("movieDetailScreen"));
        QCOMPARE(w_.item("favoriteButton")->property("text").toString(), "FAVORİDE");

        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.item("movieDetailScreen"));
        w_.waitForStack();
        QTRY_COMPARE(w_.focusedCard(), expected[0]);
        // The list's screen stayed on the stack beneath the movie page and the player, so vod is
        // still valid here and its row must have picked up the new favourite without a reload.
        QVERIFY(vod->model()->data(vod->model()->index(0), CatalogueModel::FavoriteRole).toBool());

        // The Favoriler row lists it.
        w_.openCategory("vodTile", QStringLiteral("Favoriler"));
        auto *favourites = w_.item("vodScreen")->findChild<VodController *>();
        QTRY_VERIFY(favourites->loaded());
        QCOMPARE(favourites->count(), 1);
        QCOMPARE(favourites->movies().value(0).streamId(), movieId);
    }

    // Starts from the Favoriler list of the previous test, whose row 0 is the one favourite.
    void narrowMoviePage()
    {
        const QSize size = w_.window()->size();
        w_.window()->resize(600, 800);
        // The guard holds size by reference, which works because size is declared first and so
        // outlives it.
        const auto restore = qScopeGuard([&] { w_.window()->resize(size); });
        auto *favourites = w_.item("vodScreen")->findChild<VodController *>();
        QVERIFY(favourites);
        favourites->activate(0);
        QTRY_VERIFY(w_.item("movieDetailScreen"));
        w_.waitForStack();
        QQuickItem *poster = w_.item("detailPoster");
        QQuickItem *title = w_.item("detailTitle");
        // Compares the title's top with the poster's bottom edge in window coordinates: on a
        // narrow page the title goes below the poster. It polls, as the new layout may take a few
        // frames.
        QTRY_VERIFY(title->mapToScene(QPointF()).y() > poster->mapToScene(QPointF(0, poster->height())).y());
        w_.snapshot(QStringLiteral("movie-detail-narrow"));
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.item("movieDetailScreen"));
    }

    // The facts line reads as viewers read it: the running time in hours and minutes, the
    // release date in words, and no star for a movie the server gave no rating.
    void moviePageFacts_data()
    {
        // The flag decides which kind of movie moviePageFacts() looks for; the test runs once for
        // each row.
        QTest::addColumn<bool>("rated");
        QTest::newRow("rated") << true;
        QTest::newRow("without rating") << false;
    }
    // Opens the page directly through the navigator, so the movie need not be in the list on
    // screen. The favourites controller just lends its client.
    void moviePageFacts()
    {
        QFETCH(bool, rated);
        auto *favourites = w_.item("vodScreen")->findChild<VodController *>();
        QVERIFY(favourites && favourites->client());
        // waitFor() runs an event loop until the coroutine has finished, so the list is complete
        // on the next line.
        const QList<VodStream> all = QCoro::waitFor(favourites->client()->vodStreams());
        const auto movie = std::find_if(all.begin(), all.end(), [rated](const VodStream &m) {
            // The negation binds first: this reads as "has a rating text" being equal to rated.
            return !MovieDetailController::ratingText(m.rating).isEmpty() == rated;
        });
        QVERIFY(movie != all.end());
        w_.navigator().open<MovieDetailController>(favourites->client(), *movie);
        QTRY_VERIFY(w_.item("movieDetailScreen"));
        w_.waitForStack();
        auto *detail = w_.item("movieDetailScreen")->findChild<MovieDetailController *>();
        QTRY_VERIFY(!detail->loading());
        QCOMPARE(w_.shown("detailRating"), rated);
        QTRY_VERIFY(w_.shown("detailDuration"));
        // Matches "2 sa 5 dk", "2 sa" and "45 dk", but not a bare number such as "125".
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^(\d+ sa( \d+ dk)?|\d+ dk)$)"))
                     .match(w_.text("detailDuration"))
                     .hasMatch(),
                 qPrintable(w_.text("detailDuration")));
        // "5 Mart 2021" passes, while a raw "2021-03-05" does not.
        QVERIFY2(
            QRegularExpression(QStringLiteral(R"(^\d{1,2} \w+ \d{4}$)")).match(w_.text("detailReleaseDate")).hasMatch(),
            qPrintable(w_.text("detailReleaseDate")));
        if (!rated)
            w_.snapshot(QStringLiteral("movie-detail-unrated"));
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.item("movieDetailScreen"));
        w_.waitForStack();
    }

    void cleanupTestCase() { w_.stop(); }
};

QTEST_MAIN(TestLiveVod)
#include "test_live_vod.moc"

// Coming back to what was left halfway, end to end with the real program, the demo server
// and libmpv, driven only by a remote's keys:
//   movie:   a long film stopped past 30 s; its page offers "Devam et (…)" first and
//            "Baştan başla"; home shows it in "İzlemeye Devam Et" with its progress, in
//            every arrangement of the home screen and within reach of the arrows; OK there
//            resumes where it stopped; Menu takes it off the row;
//   series:  the last episode of a season played to its end: the next episode's card
//            counts down, its buttons take the keys, "Şimdi oynat" goes on to the next
//            season; back on the page the episode wears "İzlendi" and its season "1/4";
//            a long episode left halfway shows where it stopped, "Baştan başla" beside it.
// With ZARVIO_SCREENSHOTS set it saves home-continue, movie-resume, player-up-next and
// series-progress.

#include "app_window.h"
#include "player/mpv_engine.h"
#include "screens/catalogue/catalogue_controller.h"
#include "screens/home/continue_watching.h"
#include "screens/home/home_controller.h"
#include "screens/player/player_controls.h"
#include "screens/player/player_controller.h"
#include "screens/player/up_next.h"
#include "screens/series/series_detail_controller.h"
#include "screens/vod/movie_detail_controller.h"
#include "storage/watch_progress.h"
#include "support/quick_items.h"

#include <QScopeGuard>
#include <QTest>

class TestContinueWatching : public QObject
{
    Q_OBJECT
    AppWindow w_;

    QQuickItem *focused() const { return w_.window()->activeFocusItem(); }
    QString focusedName() const { return nameOf(focused()); }
    QString top() const { return w_.navigator().screens().value(w_.navigator().depth() - 1); }
    static QRectF sceneRect(QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    // Every item of that name under `root` (rows of a list, cells of a grid).
    static QList<QQuickItem *> named(QQuickItem *root, const QString &name)
    {
        QList<QQuickItem *> all;
        findItem(root, name, [&all](QQuickItem *found) {
            all << found;
            return false;
        });
        return all;
    }

    ContinueWatching *row() const
    {
        QQuickItem *home = w_.item(QStringLiteral("homeScreen"));
        auto *controller = home ? home->findChild<HomeController *>() : nullptr;
        return controller ? controller->continueWatching() : nullptr;
    }
    // The continue card that has the focus: its title.
    QString focusedContinueCard() const
    {
        QQuickItem *card = focusedNamed(focused(), "continueCard");
        return card ? card->property("title").toString() : QString();
    }

    // Back until home is the only screen, its keys on a tile or a card of the row.
    void home()
    {
        w_.waitForStack();
        for (int i = 0; i < 10 && w_.navigator().screens() != QStringList{"HomeScreen"}; ++i) {
            const int depth = w_.navigator().depth();
            w_.key(Qt::Key_Escape);
            static_cast<void>(QTest::qWaitFor([&] { return w_.navigator().depth() < depth; }, 2000));
            w_.waitForStack();
        }
        QTRY_COMPARE(w_.navigator().screens(), QStringList{"HomeScreen"});
        w_.waitForStack();
    }

    // Home → a tile (by arrows from Canlı TV) → the category of that name → its grid.
    void openCategory(const QString &tile, const QString &category)
    {
        home();
        w_.item(QStringLiteral("liveTile"))->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(focusedName(), "liveTile");
        w_.key(Qt::Key_Right); // Film
        if (tile == QLatin1String("seriesTile")) {
            QTRY_COMPARE(focusedName(), "vodTile");
            w_.key(Qt::Key_Down);
        }
        QTRY_COMPARE(focusedName(), tile);
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(top(), "CategoryPage");
        w_.waitForStack();
        QTRY_VERIFY(!w_.focusedCategoryRow().isEmpty());
        for (int i = 0; i < 30 && w_.focusedCategoryRow() != category; ++i) {
            const QString at = w_.focusedCategoryRow();
            w_.key(Qt::Key_Down);
            QTRY_VERIFY(w_.focusedCategoryRow() != at);
        }
        QCOMPARE(w_.focusedCategoryRow(), category);
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(w_.navigator().depth(), 3);
        w_.waitForStack();
    }

    CatalogueController *grid() const { return w_.shownGrid(); }
    QString rowName(int row) const { return w_.gridRowName(row); }
    void walkTo(const QString &title) { w_.walkToCard(title); }

    // OK on what has the keys: the player opens and plays.
    PlayerController *playFocused() const
    {
        w_.key(Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return w_.player() != nullptr; }, 20000))
            return nullptr;
        w_.waitForStack();
        w_.waitForFrames();
        PlayerController *player = w_.player();
        if (!QTest::qWaitFor(
                [&] { return player->player()->durationSeconds() > 0 && player->player()->positionSeconds() > 0; },
                20000))
            return nullptr;
        return player;
    }
    // Right with the bar hidden, 10 s a press, until the film is past `seconds`.
    void seekPast(PlayerController *player, double seconds) const
    {
        QVERIFY(!player->controls()->barsVisible());
        const int presses = int(seconds / PlayerControls::seekStep) + 1;
        for (int i = 0; i < presses; ++i)
            w_.key(Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(player->player()->positionSeconds() > seconds, 20000);
    }
    // Back leaves the player for the page it came from.
    void leavePlayer(const char *page) const
    {
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
        QCOMPARE(top(), page);
    }

    // The arrows' walk between the tiles, the row and the buttons, and nothing overlaps.
    void checkHomeArrangement(const QString &size)
    {
        QTRY_VERIFY(w_.shown(QStringLiteral("continueRow")));
        w_.nextFrame();
        w_.snapshot(QStringLiteral("home-continue-") + size);
        QQuickItem *rowItem = w_.item(QStringLiteral("continueRow"));
        const QRectF rowRect = sceneRect(rowItem);
        QVERIFY2(rowRect.height() > 0 && QRectF(0, 0, w_.window()->width(), w_.window()->height()).contains(rowRect),
                 qPrintable(size));
        for (const char *name : {"liveTile", "vodTile", "seriesTile", "historyButton", "favoritesButton"}) {
            QQuickItem *other = w_.item(QString::fromLatin1(name));
            QVERIFY2(!sceneRect(other).intersects(rowRect), qPrintable(size + QStringLiteral(": ") + name));
        }
        // Every tile still holds its icon and title.
        for (const char *name : {"liveTile", "vodTile", "seriesTile"}) {
            QQuickItem *tile = w_.item(name);
            QList<QQuickItem *> parts = tile->property("contentItem").value<QQuickItem *>()->childItems();
            for (int i = 0; i < parts.size(); ++i) {
                parts += parts[i]->childItems();
                QVERIFY2(sceneRect(tile).contains(sceneRect(parts[i])), qPrintable(size + QStringLiteral(": ") + name));
            }
        }
        QQuickItem *card = w_.item(QStringLiteral("continueCard"));
        QVERIFY(card);
        QVERIFY2(rowRect.contains(sceneRect(card)), qPrintable(size));
        QVERIFY2(sceneRect(card).height() >= 60, qPrintable(size));

        // Down from the lowest tile reaches the row, Down again the buttons, and back up.
        const QString lowestTile = w_.window()->width() < 700 ? QStringLiteral("vodTile") : QStringLiteral("liveTile");
        w_.item(lowestTile)->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(focusedName(), lowestTile);
        w_.key(Qt::Key_Down);
        QTRY_VERIFY2(!focusedContinueCard().isEmpty(), qPrintable(size + QStringLiteral(": ") + focusedName()));
        w_.key(Qt::Key_Down);
        QTRY_VERIFY2(focusedName().endsWith(QLatin1String("Button")),
                     qPrintable(size + QStringLiteral(": ") + focusedName()));
        w_.key(Qt::Key_Up);
        QTRY_VERIFY2(!focusedContinueCard().isEmpty(), qPrintable(size + QStringLiteral(": ") + focusedName()));
        w_.key(Qt::Key_Up);
        QTRY_VERIFY2(focusedName().endsWith(QLatin1String("Tile")),
                     qPrintable(size + QStringLiteral(": ") + focusedName()));
    }

private slots:
    void initTestCase()
    {
        // Tiny media, but films and episodes long enough to stop past their first 30 s.
        w_.start(QStringLiteral(DEMO_MEDIA_DIR), {QStringLiteral("--long-clips")});
        w_.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
        // A fresh account: nothing to continue, and the row is not there.
        QTRY_VERIFY(row());
        QCOMPARE(row()->count(), 0);
        QVERIFY(!w_.shown(QStringLiteral("continueRow")));
    }

    void movie()
    {
        const QString film = QStringLiteral("Çelik Yumruk");
        openCategory(QStringLiteral("vodTile"), QStringLiteral("Aksiyon"));
        if (QTest::currentTestFailed())
            return;
        walkTo(film);
        if (QTest::currentTestFailed())
            return;
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(top(), "MovieDetailScreen");
        w_.waitForStack();
        QTRY_COMPARE(focusedName(), "playButton");
        QCOMPARE(w_.text("playButtonText"), "OYNAT");
        QVERIFY(!w_.shown("fromStartButton"));

        PlayerController *player = playFocused();
        QVERIFY(player);
        seekPast(player, 35);
        if (QTest::currentTestFailed())
            return;
        leavePlayer("MovieDetailScreen");
        if (QTest::currentTestFailed())
            return;

        // The page offers to go on, first, and to start again.
        auto *page = w_.item("movieDetailScreen")->findChild<MovieDetailController *>();
        QVERIFY(page);
        QTRY_VERIFY(page->hasResume());
        QTRY_COMPARE(focusedName(), "playButton");
        QVERIFY(focused()->property("visualFocus").toBool());
        QVERIFY(w_.text("playButtonText").startsWith("Devam et ("));
        QCOMPARE(w_.text("playButtonText"), page->resumeText());
        QVERIFY(w_.shown("fromStartButton"));
        QVERIFY(w_.shown("detailWatchProgress"));
        w_.snapshot(QStringLiteral("movie-resume"));

        // "Baştan başla" is a key away and plays from the start (once laid out where it shows).
        w_.nextFrame();
        w_.key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), "fromStartButton");
        player = playFocused();
        QVERIFY(player);
        QVERIFY2(player->player()->positionSeconds() < 20,
                 qPrintable(QString::number(player->player()->positionSeconds())));
        seekPast(player, 45);
        if (QTest::currentTestFailed())
            return;
        leavePlayer("MovieDetailScreen");
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(page->hasResume());

        // Home: the row shows the film with its progress.
        home();
        QTRY_VERIFY(w_.shown("continueRow"));
        QCOMPARE(row()->count(), 1);
        const WatchEntry saved = row()->cards().first();
        QCOMPARE(saved.subject.title, film);
        QVERIFY2(saved.positionMs >= 45000, qPrintable(QString::number(saved.positionMs)));
        QQuickItem *card = w_.item("continueCard");
        QCOMPARE(card->property("title").toString(), film);
        QVERIFY(card->property("progress").toDouble() > 0.1);
        QVERIFY(card->property("subtitle").toString().endsWith(" dk kaldı"));

        // In every arrangement of home, within reach of the arrows.
        const auto restore = qScopeGuard([this] { w_.window()->resize(1280, 800); });
        for (const QSize size : {QSize(1280, 800), QSize(600, 800), QSize(1280, 400)}) {
            w_.window()->resize(size);
            QTRY_COMPARE(w_.window()->size(), size);
            checkHomeArrangement(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
            if (QTest::currentTestFailed())
                return;
        }
        w_.window()->resize(1280, 800);
        QTRY_COMPARE(w_.window()->height(), 800);
        w_.item("liveTile")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedContinueCard(), film);
        w_.snapshot(QStringLiteral("home-continue"));

        // OK resumes at once where it stopped.
        player = playFocused();
        QVERIFY(player);
        QCOMPARE(player->title(), film);
        QTRY_VERIFY2_WITH_TIMEOUT(player->player()->positionSeconds() >= saved.positionMs / 1000.0 - 2,
                                  qPrintable(QString::number(player->player()->positionSeconds())), 20000);
        leavePlayer("HomeScreen");
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(focusedContinueCard(), film);

        // Menu takes it off the row, which goes; the keys go back to a tile.
        w_.key(Qt::Key_Menu);
        QTRY_COMPARE(w_.toastText(), "Listeden kaldırıldı");
        QTRY_COMPARE(row()->count(), 0);
        QTRY_VERIFY(!w_.shown("continueRow"));
        QTRY_VERIFY(focusedName().endsWith(QLatin1String("Tile")));
        QVERIFY(WatchProgress::entries().isEmpty() || !WatchProgress::entries().first().hasResume());
    }

    void series()
    {
        const QString name = QStringLiteral("Kuzey Rüzgârı");
        // The last path's message has gone (its picture shows the player alone).
        QTRY_VERIFY_WITH_TIMEOUT(w_.toastText().isEmpty(), 15000);
        openCategory(QStringLiteral("seriesTile"), QStringLiteral("Yerli Diziler"));
        if (QTest::currentTestFailed())
            return;
        walkTo(name);
        if (QTest::currentTestFailed())
            return;
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(top(), "SeriesDetailScreen");
        w_.waitForStack();
        auto *page = w_.item("seriesDetailScreen")->findChild<SeriesDetailController *>();
        QVERIFY(page);
        QTRY_VERIFY(focusedNamed(focused(), "episodeCard"));
        QCOMPARE(page->season(), 1);
        const int last = int(page->filtered().size()) - 1;
        QCOMPARE(last, 3);
        for (int i = 0; i < last; ++i) {
            w_.key(Qt::Key_Down);
            QTRY_COMPARE(rowOf(focusedNamed(focused(), "episodeCard")), i + 1);
        }

        // The season's last episode, sought to its end: the card for the next season's first.
        PlayerController *player = playFocused();
        QVERIFY(player);
        seekPast(player, player->player()->durationSeconds() - 2);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(w_.shown("upNextCard"), 20000);
        UpNext *upNext = player->upNext();
        QVERIFY(upNext->shown());
        QVERIFY2(upNext->nextTitle().contains(name), qPrintable(upNext->nextTitle()));
        QCOMPARE(w_.text("upNextTitle"), upNext->nextTitle());
        QVERIFY(w_.text("upNextCountdown").startsWith("Sonraki bölüm "));
        QVERIFY(w_.text("upNextCountdown").endsWith(" sn içinde"));
        // Its buttons take the arrows; the ring follows.
        QCOMPARE(player->controls()->upNextFocused(), "playNow");
        w_.key(Qt::Key_Right);
        QCOMPARE(player->controls()->upNextFocused(), "cancel");
        w_.key(Qt::Key_Left);
        QCOMPARE(player->controls()->upNextFocused(), "playNow");
        QVERIFY(upNext->shown());
        w_.snapshot(QStringLiteral("player-up-next"));
        const QString next = upNext->nextTitle();
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(!w_.shown("upNextCard"));
        QTRY_COMPARE(player->title(), next);
        QTRY_VERIFY_WITH_TIMEOUT(player->player()->positionSeconds() > 0, 20000);
        leavePlayer("SeriesDetailScreen");
        if (QTest::currentTestFailed())
            return;

        // Back on the page: season 1's last episode is watched, its season "1/4".
        QTRY_VERIFY(focusedNamed(focused(), "episodeCard"));
        if (page->season() != 1) {
            w_.key(Qt::Key_Left);
            QTRY_COMPARE(focusedName(), "seasonRow");
            for (int i = 0; i < 3 && focused()->property("modelData").toMap().value("number").toInt() != 1; ++i)
                w_.key(Qt::Key_Up);
            w_.key(Qt::Key_Return);
            QTRY_COMPARE(page->season(), 1);
        }
        QTRY_COMPARE(page->seasonMarks().value(0).toMap().value("watchedText").toString(), "1/4");
        QTRY_VERIFY(page->episodeMarks().value(last).toMap().value("watched").toBool());
        QQuickItem *lastCard = nullptr;
        for (QQuickItem *card : named(w_.window()->contentItem(), QStringLiteral("episodeCard")))
            if (rowOf(card) == last && isShownInScene(card))
                lastCard = card;
        QVERIFY(lastCard);
        QQuickItem *watched = findItem(lastCard, QStringLiteral("episodeWatched"), [](QQuickItem *) { return true; });
        QVERIFY(watched);
        QTRY_VERIFY(watched->isVisible());
        QQuickItem *seasonRow = nullptr;
        for (QQuickItem *at : named(w_.window()->contentItem(), QStringLiteral("seasonRow")))
            if (at->property("modelData").toMap().value("number").toInt() == 1)
                seasonRow = at;
        QVERIFY(seasonRow);
        QQuickItem *seasonText = findItem(seasonRow, QStringLiteral("seasonWatchedText"),
                                          [](QQuickItem *) { return true; });
        QVERIFY(seasonText);
        QTRY_COMPARE(seasonText->property("text").toString(), "1/4");
        QVERIFY(seasonText->isVisible());

        // A long episode left halfway: its row resumes on OK and offers "Baştan başla" a key
        // to the right.
        const int longEpisode = 1;
        QTRY_VERIFY(focusedNamed(focused(), "episodeCard"));
        for (int i = 0; i < 4 && rowOf(focusedNamed(focused(), "episodeCard")) != longEpisode; ++i)
            w_.key(rowOf(focusedNamed(focused(), "episodeCard")) > longEpisode ? Qt::Key_Up : Qt::Key_Down);
        QTRY_COMPARE(rowOf(focusedNamed(focused(), "episodeCard")), longEpisode);
        QVERIFY(!w_.shown("episodeFromStart"));
        player = playFocused();
        QVERIFY(player);
        seekPast(player, 35);
        if (QTest::currentTestFailed())
            return;
        leavePlayer("SeriesDetailScreen");
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(page->episodeMarks().value(longEpisode).toMap().value("hasResume").toBool());
        QTRY_COMPARE(rowOf(focusedNamed(focused(), "episodeCard")), longEpisode);
        QQuickItem *resume = findItem(focusedNamed(focused(), "episodeCard"), QStringLiteral("episodeResume"));
        QVERIFY(resume);
        QTRY_VERIFY(resume->isVisible());
        QVERIFY(resume->property("text").toString().startsWith("Devam et ("));
        QTRY_VERIFY(w_.shown("episodeProgress"));
        w_.snapshot(QStringLiteral("series-progress"));
        w_.key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), "episodeFromStart");
        QCOMPARE(rowOf(focused()), longEpisode);
        QVERIFY(focused()->property("visualFocus").toBool());
        w_.key(Qt::Key_Left);
        QTRY_VERIFY(focusedNamed(focused(), "episodeCard"));
        QCOMPARE(rowOf(focusedNamed(focused(), "episodeCard")), longEpisode);
    }

    void cleanupTestCase()
    {
        // Back home first: the screens still open end their waits rather than stay suspended.
        w_.navigator().popToFirst();
        w_.waitForStack();
        w_.stop();
    }
};

QTEST_MAIN(TestContinueWatching)
#include "test_continue_watching.moc"

// The favourites and the history with the real program, the demo server and libmpv, by
// keys: listed newest first, a movie reopened and the focus back on its card after, a
// favourite taken out, history entries deleted one by one and all at once after asking,
// and the texts shown when nothing is left.

#include "app_window.h"
#include "player/mpv_video_item.h"
#include "screens/home/home_controller.h"
#include "screens/player/player_controller.h"
#include "screens/saved/favorites_controller.h"
#include "screens/saved/history_controller.h"

#include <QCoro/QCoroTask>
#include <QTest>

// Runs the whole program and steers it mostly by key presses, then compares what the cards, the
// focus and Storage say. The test functions run in the order they are declared and build on each
// other: the first needs empty favourites, the second adds two and plays the movie, the third
// starts from the focus left on that movie's card, and the last expects the played movie in the
// history. Moving one or running it alone breaks those that follow.
class TestSavedScreens : public QObject
{
    Q_OBJECT
    AppWindow w_;
    // Taken from the server's lists in initTestCase(), so names and ids are compared with what the
    // server gave and not with fixed text.
    LiveStream channel_;
    VodStream movie_;
    VodStream otherMovie_;

    // Borrows the client from the home screen's controller, so it can only be called while the
    // home screen exists, which means after signing in.
    XtreamApi *client() const
    {
        return w_.item("homeScreen")->property("controller").value<HomeController *>()->api();
    }
    // Climbs from the focused item to the nearest one with a name, since the focus may sit on an
    // unnamed item inside a control.
    QString focusedName() const
    {
        for (QQuickItem *item = w_.window()->activeFocusItem(); item; item = item->parentItem())
            if (!item->objectName().isEmpty())
                return item->objectName();
        return {};
    }
    // The title of the card that holds the focus, or of the card whose button has it.
    QString focusedCard() const
    {
        // Climbs past named buttons until it meets the card. With the focus on a card's button,
        // focusedName() gives the button and this gives the card's title.
        for (QQuickItem *item = w_.window()->activeFocusItem(); item; item = item->parentItem())
            if (item->objectName() == QLatin1String("savedCard"))
                return item->property("title").toString();
        return {};
    }
    // The titles of the cards shown, top to bottom.
    QStringList cardTitles() const
    {
        QQuickItem *list = w_.item("savedList");
        if (!list || !list->isVisible())
            return {};
        QStringList titles;
        for (int row = 0; row < list->property("count").toInt(); ++row) {
            QQuickItem *cell = nullptr;
            // A list view gives null for a row whose item it has not created. Such a row is listed
            // as "<not made>", so the titles keep their positions and a comparison shows which one
            // is absent.
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, cell), Q_ARG(int, row));
            QQuickItem *card = cell ? findItem(cell, QStringLiteral("savedCard")) : nullptr;
            titles << (card ? card->property("title").toString() : QStringLiteral("<not made>"));
        }
        return titles;
    }
    // A hidden message reads as empty, so an empty result means that no such text is on the
    // screen.
    QString emptyText() const
    {
        QQuickItem *empty = w_.item("savedEmpty");
        return empty && empty->isVisible() ? empty->property("message").toString() : QString();
    }
    void openFromHome(const char *button, const char *screen)
    {
        // Goes back to the home screen first, because the button to press is there.
        w_.navigator().popToFirst();
        w_.waitForStack();
        QQuickItem *control = w_.item(QString::fromLatin1(button));
        control->forceActiveFocus(Qt::TabFocusReason);
        // Return goes to whatever has the focus, so the key must wait until the button really
        // holds it.
        QTRY_VERIFY(control->hasActiveFocus());
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.item(QString::fromLatin1(screen)));
        w_.waitForStack();
    }
    // False both when there is no dialog object and when there is one that is not fully open yet.
    bool dialogOpen() const
    {
        QObject *dialog = w_.overlayObject("confirmDialog");
        return dialog && dialog->property("opened").toBool();
    }

private slots:
    void initTestCase()
    {
        w_.start(QStringLiteral(DEMO_MEDIA_DIR));
        w_.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
        const QList<LiveStream> channels = QCoro::waitFor(client()->liveStreams());
        const QList<VodStream> movies = QCoro::waitFor(client()->vodStreams());
        // Later tests need a channel and two different movies, so too small a catalogue stops the
        // run here.
        QVERIFY(!channels.isEmpty() && movies.size() > 1);
        channel_ = channels.first();
        movie_ = movies.first();
        otherMovie_ = movies[1];
        // The last test compares the exact history entries, so anything there from before has to
        // go.
        QCoro::waitFor(Storage::clearHistory());
    }

    void noFavouritesYet()
    {
        openFromHome("favoritesButton", "favoritesScreen");
        QCOMPARE(w_.text("pageTitle"), "Favoriler");
        QTRY_COMPARE(emptyText(), "Henüz favori yok.\nOynatıcıdaki veya detay sayfasındaki ♡ ile ekleyin.");
        QVERIFY(!w_.shown("savedList"));
    }

    void favouritesNewestFirstAndAMovieReopened()
    {
        QVERIFY(QCoro::waitFor(Storage::toggleFavorite(ContentKind::Live, channel_.streamId(), channel_.raw.object())));
        // Separates the times of the two favourites, so that the movie is surely the newer one and
        // comes first.
        QTest::qWait(5);
        QVERIFY(QCoro::waitFor(Storage::toggleFavorite(ContentKind::Vod, movie_.streamId(), movie_.raw.object())));
        openFromHome("favoritesButton", "favoritesScreen");
        QTRY_COMPARE(cardTitles(), (QStringList{movie_.name(), channel_.name()}));
        QVERIFY(emptyText().isEmpty());
        w_.snapshot(QStringLiteral("favorites"));

        w_.key(Qt::Key_Down); // onto the first card
        QTRY_COMPARE(focusedCard(), movie_.name());
        QCOMPARE(focusedName(), "itemCardBody");
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        w_.waitForStack();
        QCOMPARE(w_.player()->titles(), QStringList{movie_.name()});
        QVERIFY(!w_.player()->live());
        w_.waitForFrames();
        // The entry is written only once the movie plays, which may take a while, hence the 30
        // seconds. Leaving the player earlier could lose the entry that
        // historyEntriesDeletedAndCleared() counts on.
        QTRY_COMPARE_WITH_TIMEOUT(str(Storage::history().value(0), "id"), movie_.streamId(), 30000); // once it plays

        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
        // The focus must return to the card that was opened, and aFavouriteTakenOut() starts from
        // there.
        QTRY_COMPARE(focusedCard(), movie_.name());
        QCOMPARE(focusedName(), "itemCardBody");
        QCOMPARE(cardTitles(), (QStringList{movie_.name(), channel_.name()}));
    }

    void aFavouriteTakenOut()
    {
        QTRY_COMPARE(focusedCard(), movie_.name());
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedCard(), channel_.name());
        // Right moves from the card's body to its play button and then to the heart, and the focus
        // is checked at each stop so that Return cannot press the wrong one.
        w_.key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), "itemPlayButton");
        w_.key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), "unfavoriteButton");
        QCOMPARE(focusedCard(), channel_.name());
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(cardTitles(), QStringList{movie_.name()});
        QVERIFY(!Storage::isFavorite(ContentKind::Live, channel_.streamId()));
        QVERIFY(Storage::isFavorite(ContentKind::Vod, movie_.streamId()));
        QTRY_COMPARE(focusedCard(), movie_.name()); // the nearest card that is left

        // Only one card is left, so looking the button up by name can find no other card's heart.
        QQuickItem *heart = w_.item("unfavoriteButton");
        heart->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(emptyText(), "Henüz favori yok.\nOynatıcıdaki veya detay sayfasındaki ♡ ile ekleyin.");
        QVERIFY(!Storage::isFavorite(ContentKind::Vod, movie_.streamId()));
        w_.key(Qt::Key_Escape);
        QTRY_COMPARE(w_.navigator().screens(), QStringList{"HomeScreen"});
    }

    void historyEntriesDeletedAndCleared()
    {
        // The movie played above, then a channel and another movie.
        QCoro::waitFor(
            Storage::addHistory("live", channel_.streamId(), channel_.name(), channel_.icon(), channel_.raw.object()));
        // Added last, so it is listed first: the other movie, the channel, then the movie played
        // earlier.
        QCoro::waitFor(Storage::addHistory("vod", otherMovie_.streamId(), otherMovie_.name(), otherMovie_.icon(),
                                           otherMovie_.raw.object()));
        openFromHome("historyButton", "historyScreen");
        QCOMPARE(w_.text("pageTitle"), "Son İzlenenler");
        QTRY_COMPARE(cardTitles(), (QStringList{otherMovie_.name(), channel_.name(), movie_.name()}));
        QVERIFY(w_.shown("clearHistoryButton"));
        w_.snapshot(QStringLiteral("history"));

        // The first entry's bin, by keys.
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedCard(), otherMovie_.name());
        // Two steps to the right, as on a favourite's card, but here the second one ends on the
        // bin.
        w_.key(Qt::Key_Right);
        w_.key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), "deleteEntryButton");
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(cardTitles(), (QStringList{channel_.name(), movie_.name()}));
        QCOMPARE(Storage::history().size(), 2);
        // The channel has moved up into the deleted row's place and takes the focus.
        QTRY_COMPARE(focusedCard(), channel_.name());

        // "Vazgeç" and Escape keep everything.
        QQuickItem *clear = w_.item("clearHistoryButton");
        // Both ways of refusing go through the same checks, first the button and then Escape.
        for (const bool byEscape : {false, true}) {
            clear->forceActiveFocus(Qt::TabFocusReason);
            w_.key(Qt::Key_Return);
            QTRY_VERIFY(dialogOpen());
            QCOMPARE(w_.overlayObject("confirmDialog")->property("title").toString(), "Geçmişi Temizle");
            QCOMPARE(w_.overlayObject("confirmDialog")->property("text").toString(), "Tüm son izlenenler silinsin mi?");
            QCOMPARE(w_.overlayItem("cancelButton")->property("text").toString(), "Vazgeç");
            QCOMPARE(w_.overlayItem("confirmButton")->property("text").toString(), "Temizle");
            if (byEscape) {
                w_.key(Qt::Key_Escape);
            } else {
                w_.overlayItem("cancelButton")->forceActiveFocus(Qt::TabFocusReason);
                w_.key(Qt::Key_Return);
            }
            // Waits until the dialog object is gone, so that the next dialogOpen() can only see a
            // newly opened one.
            QTRY_VERIFY(!w_.overlayObject("confirmDialog"));
            // A clearing that went ahead despite the refusal would show within this pause.
            QTest::qWait(50);
            QCOMPARE(cardTitles(), (QStringList{channel_.name(), movie_.name()}));
            QCOMPARE(Storage::history().size(), 2);
            QVERIFY(w_.shown("clearHistoryButton"));
        }

        // "Temizle" empties it, and the button goes.
        clear->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(dialogOpen());
        QTRY_VERIFY(w_.overlayItem("confirmButton"));
        // Focuses the confirming button explicitly, so that Return does not depend on which button
        // the dialog selects at first.
        w_.overlayItem("confirmButton")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(emptyText(), "Henüz bir şey izlenmedi");
        QVERIFY(Storage::history().isEmpty());
        QVERIFY(!w_.shown("clearHistoryButton"));
        QVERIFY(cardTitles().isEmpty());
        w_.key(Qt::Key_Escape);
        QTRY_COMPARE(w_.navigator().screens(), QStringList{"HomeScreen"});
    }

    void cleanupTestCase() { w_.stop(); }
};

// Unlike the test without a window, this one needs the full GUI application that QTEST_MAIN sets
// up.
QTEST_MAIN(TestSavedScreens)
#include "test_saved_screens.moc"

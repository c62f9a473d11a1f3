// The programme guide and catch-up with the real program, the demo server and libmpv: a
// provider's playlist link pasted to sign in, what is on now under the live cards and on
// the player's title, yesterday's programme played from a channel's archive and sought,
// and the history opening it again.

#include "app_window.h"
#include "support/quick_items.h"
#include "player/mpv_engine.h"
#include "player/mpv_video_item.h"
#include "screens/home/home_controller.h"
#include "screens/live/archive_controller.h"
#include "screens/live/live_controller.h"
#include "screens/player/player_controller.h"

#include <QTest>

namespace {

// The tests look up this channel's card by title, and compare the archive page's title and the
// start of the player's title with it.
const QString archiveChannel = QStringLiteral("Anadolu TV");

} // namespace

class TestCatchUp : public QObject
{
    Q_OBJECT
    AppWindow w_;

    // The live grid's card of that channel.
    QQuickItem *card(const QString &title) const
    {
        return findItem(w_.window()->contentItem(), QStringLiteral("catalogueCard"), [&](QQuickItem *found) {
            // Drawn: its texts and marks are made over the frames after the grid shows.
            return found->property("title").toString() == title && isShownInScene(found)
                && found->property("made").toBool();
        });
    }
    QString focusedName() const
    {
        for (QQuickItem *item = w_.window()->activeFocusItem(); item; item = item->parentItem())
            if (!item->objectName().isEmpty())
                return item->objectName();
        return {};
    }
    ArchiveController *archive() const
    {
        QQuickItem *screen = w_.item("archiveScreen");
        return screen ? screen->findChild<ArchiveController *>() : nullptr;
    }
    void leavePlayer() const
    {
        // Back hides the bar first, and only then leaves.
        if (w_.player() && w_.player()->controls()->barsVisible())
            w_.key(Qt::Key_Escape);
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
    }
    void openUlusal() const
    {
        w_.navigator().popToFirst();
        w_.waitForStack();
        QTRY_VERIFY(w_.item("homeScreen"));
        auto *home = w_.item("homeScreen")->property("controller").value<HomeController *>();
        XtreamApi *api = home->api();
        w_.navigator().open<LiveController>(api, Category{"1", "Ulusal"});
        QTRY_VERIFY(w_.item("liveScreen"));
        w_.waitForStack();
        QTRY_VERIFY(card(archiveChannel));
    }

private slots:
    void initTestCase()
    {
        w_.start(QStringLiteral(DEMO_MEDIA_DIR));
        // As providers send it: the whole playlist address, pasted into the server field.
        QTRY_VERIFY(w_.shown(QStringLiteral("loginForm")));
        // The address carries the server, the user and the password, and pasting it is enough: no
        // other field is filled and no Return is pressed.
        w_.paste("serverField", w_.server() + "/get.php?username=demo&password=demo&type=m3u_plus&output=ts");
        QTRY_VERIFY(w_.item(QStringLiteral("homeScreen")) && !w_.item(QStringLiteral("loginScreen")));
        w_.waitForStack();
        // Later tests read the newest entry at index 0 and count exactly one catch-up entry, so
        // the history has to start empty.
        QCoro::waitFor(Storage::clearHistory());
    }

    void liveCardsShowWhatIsOn()
    {
        openUlusal();
        QQuickItem *anadolu = card(archiveChannel);
        QQuickItem *subtitle = findItem(anadolu, "cardSubtitle");
        // The guide text can arrive after the card is built. Once it is there, the progress bar is
        // checked without waiting.
        QTRY_VERIFY(!subtitle->property("text").toString().isEmpty());
        QQuickItem *progress = findItem(anadolu, "cardProgress");
        QVERIFY(progress->isVisible());
        // The bar is a part of the card's width: above zero for a programme that is running, and
        // no wider than the card.
        QVERIFY(progress->width() > 0 && progress->width() <= anadolu->width());
        QVERIFY(findItem(anadolu, "archiveButton")->isVisible());
        QVERIFY(!findItem(card("Boğaziçi Kanal"), "archiveButton")->isVisible()); // no catch-up there
        w_.snapshot(QStringLiteral("live-guide"));

        // The card's archive button opens the archive; the Menu key of a card without one does nothing.
        w_.click(findItem(anadolu, "archiveButton"));
        QTRY_VERIFY(archive());
        w_.waitForStack();
        QCOMPARE(archive()->title(), archiveChannel);
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!archive());
        w_.waitForStack();
        card("Boğaziçi Kanal")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Menu);
        QTest::qWait(200);
        // No change is expected, so there was no condition to wait for; after the fixed wait the
        // live screen must still be on top.
        QCOMPARE(w_.navigator().screens().last(), "LiveScreen");
    }

    void playerTitleShowsNowAndNext()
    {
        const QString nowTitle = findItem(card(archiveChannel), "cardSubtitle")->property("text").toString();
        card(archiveChannel)->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        w_.waitForStack();
        // The title shows the guide once the channel's answer is at hand: on a loaded machine
        // that can be later than the test library's five seconds. OK brings the bar up.
        QTRY_VERIFY_WITH_TIMEOUT(!w_.player()->guideText().isEmpty(), 30000);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.shown("guideText"));
        const QString guide = w_.text("guideText");
        QVERIFY2(guide.contains(nowTitle) && guide.contains(" → "), qPrintable(guide));
        w_.waitForFrames();
        w_.snapshot(QStringLiteral("player-guide"));
        leavePlayer();
    }

    void yesterdayFromTheArchiveIsPlayedAndSought()
    {
        // By keys, as with a remote control: the Menu key on the channel's card.
        card(archiveChannel)->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Menu);
        QTRY_VERIFY(archive());
        w_.waitForStack();
        QTRY_VERIFY(archive()->loaded());
        QCOMPARE(w_.text("pageTitle"), archiveChannel);
        const QVariantList days = archive()->dayRows();
        QVERIFY2(days.size() >= 3, qPrintable(QString::number(days.size()))); // today and three days back
        // Just after midnight today has no programme that has ended yet, so no row of its own.
        qsizetype yesterdayRow = -1;
        for (qsizetype i = 0; i < days.size() && yesterdayRow < 0; ++i)
            if (days.at(i).toMap().value("label").toString() == "Dün")
                yesterdayRow = i;
        QVERIFY(yesterdayRow == 0 || yesterdayRow == 1);
        QCOMPARE(days.value(0).toMap().value("label").toString(), yesterdayRow == 0 ? "Dün" : "Bugün");

        // The archive starts on today's newest programme: up to the days, right to
        // yesterday, down to its newest programme.
        QTRY_COMPARE(focusedName(), "archiveProgramme");
        w_.key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), "archiveDay");
        for (qsizetype i = 0; i < yesterdayRow; ++i)
            w_.key(Qt::Key_Right);
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(archive()->day(), int(yesterdayRow));
        const ArchiveDay yesterday = archive()->archiveDays().at(yesterdayRow);
        QCOMPARE(yesterday.date, QDate::currentDate().addDays(-1));
        // Down into the programmes, Up back to the days, Down again.
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), "archiveProgramme");
        w_.key(Qt::Key_Up);
        QTRY_COMPARE(focusedName(), "archiveDay");
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), "archiveProgramme");
        w_.snapshot(QStringLiteral("archive-list"));
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        w_.waitForStack();
        const QString title = archiveChannel + " · " + yesterday.programmes.first().title;
        QCOMPARE(w_.player()->title(), title);
        QVERIFY(!w_.player()->live());
        w_.waitForFrames();

        // Paused, ten seconds on and back again.
        MpvEngine *engine = w_.player()->player();
        QTRY_VERIFY(engine->durationSeconds() > 12);
        w_.key(Qt::Key_Space);
        QTRY_VERIFY(engine->paused());
        QTest::qWait(300);
        const double at = engine->positionSeconds();
        w_.key(Qt::Key_Right);
        QTRY_VERIFY2(std::abs(engine->positionSeconds() - (at + 10)) < 0.6, qPrintable(QString::number(at)));
        w_.key(Qt::Key_Left);
        QTRY_VERIFY(std::abs(engine->positionSeconds() - at) < 0.6);

        const JsonObject entry = Storage::history().value(0);
        QCOMPARE(str(entry, "kind"), "catchup");
        QCOMPARE(str(entry, "title"), title);
        QVERIFY(!QString::fromStdString(json::serialize(entry)).contains("timeshift"));
        leavePlayer();
        QTRY_VERIFY(w_.item("archiveScreen") && isShownInScene(w_.item("archiveScreen")));
    }

    void historyOpensTheProgrammeAgain()
    {
        // Taken before the programme is opened again, because that rewrites the history this is
        // compared with.
        const JsonObject saved = Storage::history().value(0);
        w_.navigator().popToFirst();
        w_.waitForStack();
        QQuickItem *button = w_.item("historyButton");
        button->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.item("historyScreen"));
        w_.waitForStack();
        QTRY_VERIFY(w_.shown("savedCard"));
        QQuickItem *first = w_.item("savedCard");
        QCOMPARE(first->property("title").toString(), str(saved, "title"));
        QCOMPARE(findItem(first, "kindLine")->property("text").toString(), "Tür: Arşiv");
        first->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        w_.waitForStack();
        QCOMPARE(w_.player()->title(), str(saved, "title"));
        // The saved entry holds no such address, so it has been built again from what the entry
        // does hold.
        QVERIFY(w_.player()->url().contains("/timeshift/"));
        w_.waitForFrames();
        leavePlayer();
        // The same entry moved to the top, not a second one.
        const QList<JsonObject> history = Storage::history();
        QCOMPARE(str(history.value(0), "id"), str(saved, "id"));
        QCOMPARE(std::count_if(history.begin(), history.end(),
                               [](const JsonObject &entry) { return str(entry, "kind") == "catchup"; }),
                 1);
    }

    void cleanupTestCase() { w_.stop(); }
};

// The test class is declared in a .cpp file, so its meta-object code has to be included at the end
// of this same file.
QTEST_MAIN(TestCatchUp)
#include "test_catch_up.moc"

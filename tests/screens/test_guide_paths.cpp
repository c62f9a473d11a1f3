// The programme guide end to end with the real program, the demo server and libmpv, by the
// keys a remote sends: after sign-in the account's guide comes in the background; home's
// "Yayın Akışı" opens it; OK on what runs now plays the channel, on a past programme of
// "Anadolu TV" plays it from the archive, and on one to come sets a reminder, which at its
// start (the session's clock moved there) offers the channel and plays it on "İzle".

#include "app_window.h"
#include "screens/guide/guide_controller.h"
#include "screens/guide/guide_rows.h"
#include "screens/guide/guide_session.h"
#include "screens/home/home_controller.h"
#include "screens/player/player_controller.h"
#include "support/quick_items.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

const QString archiveChannel = QStringLiteral("Anadolu TV");

} // namespace

class TestGuidePaths : public QObject
{
    Q_OBJECT
    AppWindow w_;

    QString focusedName() const { return nameOf(w_.window()->activeFocusItem()); }
    HomeController *home() const
    {
        QQuickItem *screen = w_.item("homeScreen");
        return screen ? screen->property("controller").value<HomeController *>() : nullptr;
    }
    GuideController *guide() const
    {
        QQuickItem *screen = w_.item("guideScreen");
        return screen ? screen->property("guide").value<GuideController *>() : nullptr;
    }
    QString focusedChannel() const
    {
        GuideController *shown = guide();
        return shown ? shown->rows()->channels().value(shown->row()).name() : QString();
    }
    void leavePlayer() const
    {
        if (w_.player() && w_.player()->controls()->barsVisible())
            w_.key(Qt::Key_Escape);
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
        QTRY_VERIFY(w_.shown(QStringLiteral("guideScreen")));
    }
    // From the guide's first row, down to the channel.
    void downTo(const QString &channel) const
    {
        for (int i = 0; i < 200 && focusedChannel() != channel; ++i)
            w_.key(Qt::Key_Down);
        QCOMPARE(focusedChannel(), channel);
    }
    // The programme under the focus, once its row has come from the store.
    GuideProgramme focusedProgramme() const
    {
        std::optional<GuideProgramme> p;
        if (!QTest::qWaitFor([&] { return bool(p = guide()->focused()); }, 10000))
            return {};
        return *p;
    }

private slots:
    void initTestCase()
    {
        w_.start(QStringLiteral(DEMO_MEDIA_DIR));
        w_.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
        QTRY_VERIFY(home());
        w_.waitForStack();
    }

    void guideComesAfterSignIn()
    {
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(home()->guide()->hasGuide(), 60000);
        QVERIFY(!home()->guide()->importing());
        QCOMPARE(home()->guide()->statusText(), QString());
        qInfo("guide imported %lld ms after the home screen showed", qint64(clock.elapsed()));
    }

    void homeOpensTheGuideByKeys()
    {
        QTRY_COMPARE(focusedName(), QStringLiteral("liveTile"));
        // Down to the row of pills, then along it.
        for (int i = 0; i < 6 && !focusedName().endsWith(QLatin1String("Button")); ++i)
            w_.key(Qt::Key_Down);
        for (int i = 0; i < 6 && focusedName() != QLatin1String("guideButton"); ++i)
            w_.key(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("guideButton"));
        QElapsedTimer clock;
        clock.start();
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.shown(QStringLiteral("guideScreen")));
        QTRY_VERIFY(w_.shown(QStringLiteral("guideCell")));
        w_.waitForStack();
        qInfo("guide screen with its cells %lld ms after OK", qint64(clock.elapsed()));
        QTRY_COMPARE(focusedName(), QStringLiteral("guideGrid"));
        QVERIFY(guide()->rows()->rowCount() > 1);
    }

    void runningProgrammePlaysTheChannel()
    {
        QVERIFY(guide());
        downTo(archiveChannel);
        const GuideProgramme running = focusedProgramme();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(running.start <= now && now < running.stop);
        QCOMPARE(w_.shown(QStringLiteral("guideFocusTitle")), true);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        QCOMPARE(w_.player()->item()->title, archiveChannel);
        QVERIFY(!w_.player()->item()->url.contains(QStringLiteral("/timeshift/")));
        QVERIFY(w_.player()->count() > 1); // the guide's channels, to zap through
        leavePlayer();
        QCOMPARE(focusedChannel(), archiveChannel);
    }

    void pastProgrammePlaysFromTheArchive()
    {
        QVERIFY(guide());
        QCOMPARE(focusedChannel(), archiveChannel);
        w_.key(Qt::Key_Left);
        const GuideProgramme past = focusedProgramme();
        QVERIFY(past.stop <= QDateTime::currentMSecsSinceEpoch());
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        QVERIFY(w_.player()->item()->url.contains(QStringLiteral("/timeshift/")));
        QVERIFY(w_.player()->item()->title.contains(past.title));
        leavePlayer();
    }

    void reminderSetAndFired()
    {
        QVERIFY(guide());
        QCOMPARE(focusedChannel(), archiveChannel);
        // Back to what runs, then one on.
        w_.key(Qt::Key_Right);
        w_.key(Qt::Key_Right);
        GuideProgramme coming = focusedProgramme();
        if (coming.start <= QDateTime::currentMSecsSinceEpoch()) {
            w_.key(Qt::Key_Right);
            coming = focusedProgramme();
        }
        QVERIFY(coming.start > QDateTime::currentMSecsSinceEpoch());
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(w_.toastText(), QStringLiteral("Hatırlatıcı kuruldu"));
        GuideSession *session = home()->guide();
        QVERIFY(session->reminders()->all().size() == 1);

        // Its start comes.
        const qint64 start = coming.start;
        session->setClockForTesting([start] { return start; });
        QTRY_VERIFY(w_.overlayItem("confirmDialog") && w_.overlayItem("confirmDialog")->isVisible());
        QTRY_VERIFY(w_.overlayItem("cancelButton"));
        QCOMPARE(w_.overlayItem("cancelButton")->property("text").toString(), QStringLiteral("Kapat"));
        QCOMPARE(w_.overlayItem("confirmButton")->property("text").toString(), QStringLiteral("İzle"));
        QTRY_COMPARE(focusedName(), QStringLiteral("confirmButton"));
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        QCOMPARE(w_.player()->item()->title, archiveChannel);
        QVERIFY(session->reminders()->all().isEmpty());
        session->setClockForTesting({});
        leavePlayer();
    }
};

QTEST_MAIN(TestGuidePaths)
#include "test_guide_paths.moc"

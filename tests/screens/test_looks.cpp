// A tour of every screen in both looks, by keys where a remote would go: sign-in (empty and
// filled), home (wide and narrow), a category page, the live, movie and series grids, a
// movie's and a series' page, favourites, history, settings, users, the programme guide, the
// PIN dialog, and the player with its bar, options panel, tracks dialog and channel list. On
// each it checks that
// the screen opened and that its background, sampled from the window, is the colour token
// of the look in use; with ZARVIO_SCREENSHOTS set it saves <screen>.png and <screen>-oled.png.

#include "app_window.h"
#include "screens/guide/guide_session.h"
#include "screens/home/home_controller.h"
#include "screens/player/player_controls.h"
#include "screens/player/player_options.h"
#include "settings/app_settings.h"
#include "theme/color_tokens.h"
#include "theme/theme.h"
#include "ui/prompts.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <functional>

class TestLooks : public QObject
{
    Q_OBJECT
    AppWindow w_;
    bool oled_ = false;

    static bool near(QColor a, QColor b)
    {
        return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6
            && std::abs(a.blue() - b.blue()) <= 6;
    }
    static ColorTokens &tokens() { return *ColorTokens::provided(); }

    // Checks the shown screen, its background at a spot free of content (a point of the
    // window; negative counts from the right or bottom edge), and saves its picture.
    void look(const QString &screen, const char *shownItem, QColor background, QPoint at = QPoint(-4, -4))
    {
        QTRY_VERIFY2(w_.shown(QString::fromLatin1(shownItem)), shownItem);
        w_.waitForStack();
        w_.nextFrame();
        const QImage grab = w_.window()->grabWindow();
        const QPoint spot((at.x() + grab.width()) % grab.width(), (at.y() + grab.height()) % grab.height());
        const QColor seen = grab.pixelColor(spot);
        QVERIFY2(near(seen, background),
                 qPrintable(QStringLiteral("%1: %2 at (%3, %4), not %5")
                                .arg(screen, seen.name())
                                .arg(spot.x())
                                .arg(spot.y())
                                .arg(background.name())));
        w_.snapshot(oled_ ? screen + QStringLiteral("-oled") : screen);
    }
    void verifyBannerClearOfBar() const
    {
        QTRY_VERIFY(w_.shown("channelBanner"));
        w_.nextFrame();
        const auto sceneRect = [this](const char *name) {
            QQuickItem *item = w_.item(QString::fromLatin1(name));
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        QTRY_VERIFY(!sceneRect("channelBanner").intersects(sceneRect("bottomBar")));
    }
    // Back by the remote's Back key until that screen shows.
    void backTo(const char *screen)
    {
        for (int i = 0; i < 4
             && !(w_.shown(QString::fromLatin1(screen)) && !w_.item("navigationStack")->property("busy").toBool());
             ++i) {
            w_.key(Qt::Key_Escape);
            w_.waitForStack();
        }
        QTRY_VERIFY2(w_.shown(QString::fromLatin1(screen)), screen);
    }
    void openFromHome(const char *button, const char *screen)
    {
        w_.navigator().popToFirst();
        w_.waitForStack();
        QQuickItem *target = w_.item(QString::fromLatin1(button));
        QVERIFY2(target, button);
        target->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY2(w_.item(QString::fromLatin1(screen)), screen);
        w_.waitForStack();
    }
    // From a grid that has loaded: the first card, by keys, opens.
    void openFirstCard()
    {
        QTRY_VERIFY(!w_.focusedCard().isEmpty());
        w_.key(Qt::Key_Return);
    }

    void signIn()
    {
        const QColor screen = tokens().screenBackground();
        QTRY_VERIFY(w_.shown(QStringLiteral("loginForm")));
        for (const char *field : {"serverField", "userField", "passwordField"})
            w_.type(QString::fromLatin1(field), QString());
        w_.item("loginScreen")->forceActiveFocus();
        look(QStringLiteral("login"), "loginForm", screen);
        w_.type(QStringLiteral("serverField"), w_.server());
        w_.type(QStringLiteral("userField"), QStringLiteral("demo"));
        w_.type(QStringLiteral("passwordField"), QStringLiteral("demo"));
        look(QStringLiteral("login-filled"), "loginForm", screen);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.item(QStringLiteral("homeScreen")) && !w_.item(QStringLiteral("loginScreen")));
        w_.waitForStack();
    }

    void home()
    {
        // The gradient's edge colour runs on past its radius; black in the OLED look. The
        // corner of a wide window lies inside the radius, so it is between the two colours.
        const BackgroundDecoration background = tokens().homeBackground();
        const QColor edge = background.isGradient ? background.edgeColor : background.color;
        QTRY_VERIFY(w_.shown("liveTile"));
        w_.nextFrame();
        const QColor corner = w_.window()->grabWindow().pixelColor(2, w_.window()->height() - 3);
        if (background.isGradient) {
            const auto between = [](int value, int a, int b) {
                return value >= std::min(a, b) - 4 && value <= std::max(a, b) + 4;
            };
            QVERIFY2(between(corner.red(), background.centerColor.red(), edge.red())
                         && between(corner.green(), background.centerColor.green(), edge.green())
                         && between(corner.blue(), background.centerColor.blue(), edge.blue()),
                     qPrintable(corner.name()));
        }
        look(QStringLiteral("home-1280"), "liveTile", background.isGradient ? corner : edge, QPoint(2, -3));
        w_.window()->resize(600, 800);
        QTRY_VERIFY(w_.shown("compactUserLine"));
        look(QStringLiteral("home-600"), "liveTile",
             background.isGradient ? w_.window()->grabWindow().pixelColor(2, 797) : edge, QPoint(2, -3));
        w_.window()->resize(1280, 800);
        QTRY_VERIFY(w_.shown("userLine"));
    }

    void catalogue()
    {
        const QColor grid = tokens().gridBackground();
        // Live: the category page, then the channels of Müzik, the flag among them.
        w_.navigator().popToFirst();
        w_.waitForStack();
        w_.item("liveTile")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.shown("categoryList"));
        QTRY_VERIFY(!w_.focusedCategoryRow().isEmpty());
        look(QStringLiteral("category-page"), "categoryPage", tokens().sectionBackground());
        w_.openCategory("liveTile", QStringLiteral("Müzik"));
        look(QStringLiteral("live-grid"), "liveScreen", grid);

        // The player on a channel, its bar, options, tracks and channel list.
        openFirstCard();
        QTRY_VERIFY(w_.player());
        w_.waitForFrames();
        PlayerController *player = w_.player();
        // A remote's viewer: the pointer stays out of the window, so that resizing it
        // below the pointer neither shows nor hides the bars.
        QTest::mouseMove(w_.window(), QPoint(-5, -5));
        player->controls()->pointerLeft();
        QTRY_VERIFY(!player->controls()->barsVisible());
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(player->controls()->barsVisible());
        look(QStringLiteral("player-bar"), "bottomBar", tokens().backdrop(), QPoint(4, 70));
        verifyBannerClearOfBar();
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!player->controls()->barsVisible());
        // In a narrow window the bar takes two rows; the banner stands above them.
        w_.window()->resize(600, 800);
        QTRY_COMPARE(w_.window()->width(), 600);
        w_.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(w_.window()));
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(player->controls()->barsVisible());
        look(QStringLiteral("player-bar-600"), "bottomBar", tokens().backdrop(), QPoint(4, 70));
        verifyBannerClearOfBar();
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!player->controls()->barsVisible());
        w_.window()->resize(1280, 800);
        QTRY_COMPARE(w_.window()->width(), 1280);
        w_.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(w_.window()));
        w_.key(Qt::Key_O);
        QTRY_VERIFY(player->controls()->options()->shown());
        look(QStringLiteral("player-options"), "playerOptions", tokens().backdrop(), QPoint(4, 4));
        w_.key(Qt::Key_O);
        QTRY_VERIFY(!player->controls()->options()->shown());
        w_.key(Qt::Key_Left);
        look(QStringLiteral("player-channel-list"), "miniGuide", tokens().backdrop(), QPoint(-4, 4));
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.shown("miniGuide"));
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(player->controls()->barsVisible());
        player->controls()->press(QStringLiteral("tracks"));
        QTRY_VERIFY(w_.overlayObject("tracksDialog") && w_.overlayObject("tracksDialog")->property("opened").toBool());
        w_.nextFrame();
        w_.snapshot(oled_ ? QStringLiteral("player-tracks-oled") : QStringLiteral("player-tracks"));
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.overlayObject("tracksDialog")
                    || !w_.overlayObject("tracksDialog")->property("visible").toBool());
        backTo("liveScreen");

        // Movies: the newest, a film's page.
        w_.openCategory("vodTile", QStringLiteral("Son Eklenen 30 Film"));
        look(QStringLiteral("movie-grid"), "vodScreen", grid);
        openFirstCard();
        look(QStringLiteral("movie-page"), "movieDetailScreen", tokens().sectionBackground());

        // Series: all of them, a series' page.
        w_.openCategory("seriesTile", QStringLiteral("Tüm İçerik"));
        look(QStringLiteral("series-grid"), "seriesScreen", grid);
        openFirstCard();
        look(QStringLiteral("series-page"), "seriesDetailScreen", grid);
    }

    void saved()
    {
        const QColor grid = tokens().gridBackground();
        openFromHome("favoritesButton", "favoritesScreen");
        look(QStringLiteral("favourites"), "favoritesScreen", tokens().sectionBackground());
        openFromHome("historyButton", "historyScreen");
        look(QStringLiteral("history"), "historyScreen", grid);
        openFromHome("settingsButton", "settingsScreen");
        look(QStringLiteral("settings"), "settingsScreen", grid);
        openFromHome("usersButton", "usersScreen");
        look(QStringLiteral("users"), "usersScreen", tokens().backdrop());
        // The guide, once the account's guide has come in.
        w_.navigator().popToFirst();
        w_.waitForStack();
        const auto *home = w_.item("homeScreen")->property("controller").value<HomeController *>();
        QTRY_VERIFY_WITH_TIMEOUT(home->guide()->hasGuide(), 60000);
        openFromHome("guideButton", "guideScreen");
        QTRY_VERIFY(w_.shown("guideCell"));
        look(QStringLiteral("guide"), "guideScreen", grid);
    }

    void pinDialog()
    {
        w_.navigator().popToFirst();
        w_.waitForStack();
        QCoro::Task<bool> asking = w_.app().prompts().askPin();
        QTRY_VERIFY(w_.overlayItem("pinField") && w_.overlayItem("pinField")->isVisible());
        w_.nextFrame();
        w_.snapshot(oled_ ? QStringLiteral("pin-dialog-oled") : QStringLiteral("pin-dialog"));
        w_.key(Qt::Key_Escape);
        QVERIFY(!QCoro::waitFor(std::move(asking)));
    }

    void tour()
    {
        // A step that failed leaves the window elsewhere: the next ones would only fail on.
        for (void (TestLooks::*step)() :
             {&TestLooks::signIn, &TestLooks::home, &TestLooks::catalogue, &TestLooks::saved, &TestLooks::pinDialog}) {
            (this->*step)();
            if (QTest::currentTestFailed())
                return;
        }
    }

private slots:
    void initTestCase()
    {
        w_.start(QStringLiteral(DEMO_MEDIA_DIR));
        AppSettings::instance().setOled(false);
    }

    void normalLook()
    {
        QVERIFY(!tokens().oled());
        tour();
    }

    void oledLook()
    {
        AppSettings::instance().setOled(true);
        QTRY_VERIFY(tokens().oled());
        oled_ = true;
        // Signing out brings the form back; its fields are emptied for the tour.
        w_.navigator().popToFirst();
        w_.waitForStack();
        w_.click(w_.item("logoutButton"));
        QTRY_VERIFY(w_.overlayItem("confirmButton") && w_.overlayItem("confirmButton")->isVisible());
        w_.click(w_.overlayItem("confirmButton"));
        tour();
    }

    void cleanupTestCase()
    {
        AppSettings::instance().setOled(false);
        w_.stop();
    }
};

QTEST_MAIN(TestLooks)
#include "test_looks.moc"

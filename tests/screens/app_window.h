#pragma once
// The whole program in a real window, signed in to the demo server the way a user does,
// for the screens' end-to-end tests.

#include "api/xtream_api.h"
#include "app/zarvio_app.h"
#include "lists/catalogue_model.h"
#include "player/mpv_video_item.h"
#include "screens/catalogue/catalogue_controller.h"
#include "screens/player/player_controller.h"
#include "settings/app_settings.h"
#include "storage/storage.h"
#include "support/demo_server_process.h"
#include "support/quick_items.h"
#include "support/test_home.h"
#include "support/window_driver.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <memory>

// The window helpers (item, click, key, type, snapshot...) come from WindowDriver.
class AppWindow : public WindowDriver
{
public:
    // Starts the demo server (small media in mediaDir, and any further options of its
    // own) and the program with its first screen, the login screen with automatic sign-in;
    // fails the test when either cannot.
    void start(const QString &mediaDir, const QStringList &serverOptions = {})
    {
        QString error;
        QVERIFY2(server_.start(QStringList{QStringLiteral("--small"), QStringLiteral("--media-dir"), mediaDir}
                                   + serverOptions,
                               &error),
                 qPrintable(error));
        // The demo server answers at once; nothing here should wait long.
        XtreamDurations durations;
        durations.request = std::chrono::seconds(10);
        durations.linkHeaders = std::chrono::seconds(10);
        XtreamRequests::setDurationsForTesting(durations);

        ZarvioApp::prepareGraphics();
        QCoro::waitFor(Storage::init());
        QCoro::waitFor(AppSettings::instance().init());
        app_ = std::make_unique<ZarvioApp>();
        QVERIFY(app_->start());
        attach(app_->window());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_COMPARE(window()->opacity(), 1.0);
    }

    void stop()
    {
        app_.reset();
        server_.stop();
    }

    // "http://127.0.0.1:<port>" of the demo server.
    QString server() const { return server_.base(); }
    ZarvioApp &app() const { return *app_; }
    Navigator &navigator() const { return app_->navigator(); }

    // Signs in from the login form and waits for the home screen.
    void signIn(const QString &user, const QString &password) const
    {
        QTRY_VERIFY(shown(QStringLiteral("loginForm")));
        type(QStringLiteral("serverField"), server());
        type(QStringLiteral("userField"), user);
        type(QStringLiteral("passwordField"), password);
        key(Qt::Key_Return);
        QTRY_VERIFY(item(QStringLiteral("homeScreen")) && !item(QStringLiteral("loginScreen")));
        waitForStack();
    }

    // The catalogue grid on screen (channels, movies or series), if any.
    CatalogueController *shownGrid() const
    {
        for (const char *screen : {"liveScreen", "vodScreen", "seriesScreen"})
            if (QQuickItem *found = item(QString::fromLatin1(screen)); found && isShownInScene(found))
                return found->findChild<CatalogueController *>();
        return nullptr;
    }
    QString gridRowName(int row) const
    {
        CatalogueModel *model = shownGrid()->model();
        return model->data(model->index(row), CatalogueModel::NameRole).toString();
    }
    // The grid's card of that title, by arrows from the first card the grid starts on.
    void walkToCard(const QString &title) const
    {
        QTRY_VERIFY(shownGrid() && shownGrid()->loaded());
        int row = -1;
        for (int i = 0; i < shownGrid()->count() && row < 0; ++i)
            if (gridRowName(i) == title)
                row = i;
        QVERIFY2(row >= 0, qPrintable(title));
        QTRY_COMPARE(focusedCard(), gridRowName(0));
        const int columns = item(QStringLiteral("catalogueGrid"))->property("columns").toInt();
        QVERIFY(columns > 0);
        for (int down = 0; down < row / columns; ++down) {
            key(Qt::Key_Down);
            QTRY_COMPARE(focusedCard(), gridRowName((down + 1) * columns));
        }
        for (int right = 0; right < row % columns; ++right) {
            key(Qt::Key_Right);
            QTRY_COMPARE(focusedCard(), gridRowName(row / columns * columns + right + 1));
        }
        QCOMPARE(focusedCard(), title);
    }

    // The open player screen's session, if any.
    PlayerController *player() const
    {
        QQuickItem *screen = item(QStringLiteral("playerScreen"));
        return screen ? screen->findChild<PlayerController *>() : nullptr;
    }
    // Waits until the player has drawn a few frames; fails the test otherwise.
    void waitForFrames() const
    {
        QTRY_VERIFY(window()->findChild<MpvVideoItem *>());
        QTRY_VERIFY_WITH_TIMEOUT(window()->findChild<MpvVideoItem *>()->renderedFrames() > 2, 20000);
    }

    // From home, by keys: a section tile, then the category row with this name.
    void openCategory(const char *tile, const QString &category)
    {
        navigator().popToFirst();
        waitForStack();
        item(QString::fromLatin1(tile))->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        QTRY_VERIFY(item("categoryPage"));
        waitForStack();
        QTRY_VERIFY(shown("categoryList"));
        QTRY_VERIFY(!focusedCategoryRow().isEmpty()); // the page starts on its first row
        for (int i = 0; i < 20 && focusedCategoryRow() != category; ++i)
            key(Qt::Key_Down);
        QCOMPARE(focusedCategoryRow(), category);
        key(Qt::Key_Return);
        QTRY_COMPARE(navigator().depth(), 3);
        waitForStack();
    }
    QString focusedCategoryRow() const
    {
        QQuickItem *focused = window()->activeFocusItem();
        for (; focused; focused = focused->parentItem())
            if (focused->objectName() == QLatin1String("categoryRow"))
                return focused->property("name").toString();
        return {};
    }
    // The card that has the focus: its title.
    QString focusedCard() const
    {
        for (QQuickItem *at = window()->activeFocusItem(); at; at = at->parentItem())
            if (at->objectName() == QLatin1String("catalogueCard"))
                return at->property("title").toString();
        return {};
    }

private:
    TestHome home_;
    DemoServerProcess server_;
    std::unique_ptr<ZarvioApp> app_;
};

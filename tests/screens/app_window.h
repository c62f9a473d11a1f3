#pragma once
// The whole program in a real window, signed in to the demo server the way a user does,
// for the screens' end-to-end tests: start-up, finding items by name, keys, clicks,
// typing, pasting and screenshots.

#include "api/xtream_api.h"
#include "app/zarvio_app.h"
#include "screens/screen_types.h"
#include "settings/app_settings.h"
#include "storage/storage.h"
#include "support/demo_server_process.h"
#include "support/quick_items.h"
#include "support/test_home.h"

#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

class AppWindow
{
public:
    // Starts the demo server (small media in mediaDir) and the program with its first
    // screen, the login screen with automatic sign-in; fails the test when either cannot.
    void start(const QString &mediaDir)
    {
        QString error;
        QVERIFY2(server_.start({QStringLiteral("--small"), QStringLiteral("--media-dir"), mediaDir}, &error),
                 qPrintable(error));
        // The demo server answers at once; nothing here should wait long.
        XtreamDurations durations;
        durations.request = std::chrono::seconds(10);
        durations.linkHeaders = std::chrono::seconds(10);
        XtreamApi::setDurationsForTesting(durations);

        ZarvioApp::prepareGraphics();
        QCoro::waitFor(Storage::init());
        QCoro::waitFor(AppSettings::instance().init());
        registerScreenTypes();
        app_ = std::make_unique<ZarvioApp>();
        QVERIFY(app_->start());
        window_ = app_->window();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        QTRY_COMPARE(window_->opacity(), 1.0);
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
    QQuickWindow *window() const { return window_; }

    QQuickItem *item(const QString &name) const { return findItem(window_->contentItem(), name); }
    bool shown(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    QString text(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    // Dialogs and messages live in the window's overlay, outside the screens' tree.
    QObject *overlayObject(const char *name) const
    {
        for (QObject *found : window_->findChildren<QObject *>())
            if (found->objectName() == QLatin1String(name))
                return found;
        return nullptr;
    }
    QQuickItem *overlayItem(const char *name) const
    {
        QObject *found = overlayObject(name);
        if (!found)
            return nullptr;
        if (auto *quickItem = qobject_cast<QQuickItem *>(found))
            return quickItem;
        return found->property("contentItem").value<QQuickItem *>();
    }
    // The text of the transient bottom message once it shows.
    QString toastText() const
    {
        QQuickItem *toast = overlayItem("toast");
        return toast && toast->isVisible() ? toast->property("text").toString() : QString();
    }
    void waitForStack() const { QTRY_VERIFY(!item(QStringLiteral("navigationStack"))->property("busy").toBool()); }

    void click(QQuickItem *target) const
    {
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    void click(const QString &name) const { click(item(name)); }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(window_, Qt::Key(key), modifiers);
    }
    // Focuses a field and replaces its text by typing.
    void type(const QString &field, const QString &typed) const
    {
        QQuickItem *input = item(field);
        QVERIFY(input);
        input->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(input->hasActiveFocus());
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        for (const QChar c : typed)
            QTest::keyClick(window_, c.toLatin1());
    }
    // Puts text on the clipboard and pastes it into a field at its end.
    void paste(const QString &field, const QString &pasted) const
    {
        QQuickItem *input = item(field);
        QVERIFY(input);
        input->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(input->hasActiveFocus());
        key(Qt::Key_End);
        QGuiApplication::clipboard()->setText(pasted);
        key(Qt::Key_V, Qt::ControlModifier);
    }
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
    // With ZARVIO_SCREENSHOTS set to a folder, saves the window there as <name>.png.
    void snapshot(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("ZARVIO_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(300); // let animations settle
        window_->grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private:
    TestHome home_;
    DemoServerProcess server_;
    std::unique_ptr<ZarvioApp> app_;
    QQuickWindow *window_ = nullptr;
};

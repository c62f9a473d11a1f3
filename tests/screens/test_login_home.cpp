// The program in a real window against the demo server: signing in by hand and by itself,
// short links, the home screen's arrangements and actions, and logging out. The steps
// run in order and carry their state over, the way one user's sessions would.

#include "api/xtream_api.h"
#include "app/zarvio_app.h"
#include "demo_server_process.h"
#include "screens/home_screen.h"
#include "screens/login_screen.h"
#include "screens/screen_types.h"
#include "settings/app_settings.h"
#include "storage/storage.h"
#include "support/quick_items.h"
#include "support/test_home.h"

#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

class TestLoginHome : public QObject
{
    Q_OBJECT
    TestHome home_;
    DemoServerChild server_;
    std::unique_ptr<ZarvioApp> app_;
    QQuickWindow *window_ = nullptr;

    QQuickItem *item(const QString &name) const { return findItem(window_->contentItem(), name); }
    QObject *overlayObject(const char *name) const
    {
        for (QObject *found : window_->findChildren<QObject *>())
            if (found->objectName() == QLatin1String(name))
                return found;
        return nullptr;
    }
    void waitForStack()
    {
        QTRY_VERIFY(!item("navigationStack")->property("busy").toBool());
    }
    QQuickItem *overlayItem(const char *name) const
    {
        for (QObject *found : window_->findChildren<QObject *>())
            if (found->objectName() == QLatin1String(name))
                return qobject_cast<QQuickItem *>(found) ? qobject_cast<QQuickItem *>(found)
                                                         : found->property("contentItem").value<QQuickItem *>();
        return nullptr;
    }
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
    LoginController *login() const
    {
        QQuickItem *screen = item(QStringLiteral("loginScreen"));
        return screen ? screen->findChild<LoginController *>() : nullptr;
    }
    HomeController *homeController() const
    {
        QQuickItem *screen = item(QStringLiteral("homeScreen"));
        return screen ? screen->property("controller").value<HomeController *>() : nullptr;
    }
    bool onHome() const { return item(QStringLiteral("homeScreen")) && !item(QStringLiteral("loginScreen")); }

    void click(QQuickItem *target)
    {
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window_, Qt::Key(key), modifiers);
    }
    // Focuses a field of the form and replaces its text by typing.
    void type(const QString &field, const QString &typed)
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
    void paste(const QString &field, const QString &pasted)
    {
        QQuickItem *input = item(field);
        QVERIFY(input);
        input->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(input->hasActiveFocus());
        key(Qt::Key_End);
        QGuiApplication::clipboard()->setText(pasted);
        key(Qt::Key_V, Qt::ControlModifier);
    }
    // With ZARVIO_SCREENSHOTS set to a folder, the window is saved there at a few steps.
    void snapshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("ZARVIO_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(300); // let animations settle
        window_->grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    void reopenLogin(bool autoLogin)
    {
        app_->navigator().replaceAll(QStringLiteral("LoginScreen"), {{QStringLiteral("autoLogin"), autoLogin}});
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(server_.start(QStringLiteral(DEMO_MEDIA_DIR), &error), qPrintable(error));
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
        QVERIFY(app_->start()); // the login screen with automatic sign-in, as the program starts
        window_ = app_->window();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        QTRY_COMPARE(window_->opacity(), 1.0);
    }

    void firstStartShowsTheEmptyForm()
    {
        QTRY_VERIFY(login());
        QCOMPARE(app_->navigator().screens(), QStringList{"LoginScreen"});
        QTRY_VERIFY(shown("loginForm"));
        QVERIFY(!shown("signingInView"));
        QVERIFY(!shown("addAccountBar"));
        snapshot(QStringLiteral("login"));
        QVERIFY(shown("xtreamBadge"));
        QCOMPARE(text("serverField"), "");
        QCOMPARE(text("userField"), "");
        QCOMPARE(text("passwordField"), "");
        QCOMPARE(text("signInButton"), "Giriş Yap");
        QVERIFY(!shown("errorBox"));
        QVERIFY(item("rememberBox")->property("checked").toBool());
        QCOMPARE(item("passwordField")->property("echoMode").toInt(), 2); // TextInput.Password
    }

    void emptyFieldsShowTheirMessages()
    {
        click(item("signInButton"));
        QTRY_VERIFY(shown("serverFieldError"));
        QCOMPARE(text("serverFieldError"), "Sunucu adresini girin");
        QCOMPARE(text("userFieldError"), "Kullanıcı adını girin");
        QCOMPARE(text("passwordFieldError"), "Şifreyi girin");
        snapshot(QStringLiteral("login-messages"));
        QVERIFY(!login()->busy());
        QVERIFY(!shown("errorBox"));
    }

    void whitespaceNeverGetsIntoAField()
    {
        item("serverField")->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Return); // Enter moves on to the next field
        QTRY_VERIFY(item("userField")->hasActiveFocus());
        key(Qt::Key_Return);
        QTRY_VERIFY(item("passwordField")->hasActiveFocus());
        type("userField", "de mo");
        QCOMPARE(text("userField"), "demo");
        QCOMPARE(item("userField")->property("cursorPosition").toInt(), 4);
        type("userField", " ");
        QCOMPARE(text("userField"), "");
        type("passwordField", "a");
        paste("passwordField", "b\tc d\n");
        QCOMPARE(login()->password(), "abcd");
        QCOMPARE(text("passwordField"), "abcd");
        // Messages stay until the next attempt.
        QCOMPARE(text("userFieldError"), "Kullanıcı adını girin");
    }

    void visibilityButtonShowsAndHidesThePassword()
    {
        QQuickItem *button = item("visibilityButton");
        click(button);
        QTRY_COMPARE(item("passwordField")->property("echoMode").toInt(), 0); // TextInput.Normal
        QVERIFY(!login()->obscure());
        click(button);
        QTRY_COMPARE(item("passwordField")->property("echoMode").toInt(), 2);
    }

    void wrongPasswordShowsTheServersMessage()
    {
        type("serverField", server_.base());
        type("userField", "demo");
        type("passwordField", "yanlis");
        // While busy: the fields, the check box and the button are off, the eye stays on.
        QStringList whileBusy;
        const auto watch = connect(login(), &LoginController::stateChanged, this, [&] {
            if (!login()->busy())
                return;
            for (const char *name : {"serverField", "userField", "passwordField", "rememberBox", "signInButton",
                                     "visibilityButton"})
                whileBusy.append(QStringLiteral("%1=%2").arg(name).arg(item(name)->isEnabled()));
            whileBusy.append(QStringLiteral("progress=%1").arg(item("signInProgress")->isVisible()));
            whileBusy.append(QStringLiteral("label=") + text("signInButton"));
        });
        key(Qt::Key_Return); // Enter in the password field signs in
        QTRY_VERIFY(shown("errorBox"));
        disconnect(watch);
        QCOMPARE(whileBusy, (QStringList{"serverField=0", "userField=0", "passwordField=0", "rememberBox=0",
                                         "signInButton=0", "visibilityButton=1", "progress=1", "label="}));
        QCOMPARE(text("errorText"), "Kullanıcı adı veya şifre hatalı.");
        QVERIFY(!shown("serverFieldError"));
        snapshot(QStringLiteral("login-error"));
        QVERIFY(item("signInButton")->isEnabled());
        QCOMPARE(text("signInButton"), "Giriş Yap");
        QVERIFY(item("passwordField")->isEnabled());
        QCOMPARE(app_->navigator().screens(), QStringList{"LoginScreen"});
        QCOMPARE(Storage::lastServer(), "");
        QVERIFY(Storage::accounts().isEmpty());
    }

    void rightPasswordLandsOnTheHomeScreen()
    {
        type("passwordField", "demo");
        QVERIFY(shown("errorBox")); // stays while editing
        click(item("signInButton"));
        QTRY_VERIFY(onHome());
        QCOMPARE(app_->navigator().screens(), QStringList{"HomeScreen"});
        HomeController *home = homeController();
        QVERIFY(home);
        QCOMPARE(home->api()->credentials().server(), server_.base());
        QCOMPARE(text("userLine"), "Giriş Yapan Kullanıcı: demo");
        QVERIFY(text("expiryLine").startsWith("Bitiş Tarihi: "));
        QVERIFY(text("expiryLine") != "Bitiş Tarihi: Sınırsız"); // the demo account ends in a year
        QCOMPARE(text("clockText"), HomeController::clockText(home->now()));
        QVERIFY(shown("clockText"));
        snapshot(QStringLiteral("home-1280"));

        QCOMPARE(Storage::lastServer(), server_.base());
        QCOMPARE(Storage::lastUsername(), "demo");
        QCOMPARE(Storage::accounts().size(), 1);
        QVERIFY(Storage::savedCredentials());
        QCOMPARE(Storage::savedCredentials()->password(), "demo");
        QCOMPARE(Storage::k_("history"), Storage::namespaceFor(home->api()->credentials()) + "_history");
    }

    void restartSignsInByItself()
    {
        reopenLogin(true);
        // Right away: the signing-in view, not the form.
        QVERIFY(login());
        QVERIFY(login()->autoSigning());
        QVERIFY(shown("signingInView"));
        QVERIFY(!shown("loginForm"));
        if (!qEnvironmentVariableIsEmpty("ZARVIO_SCREENSHOTS"))
            window_->grabWindow().save(qEnvironmentVariable("ZARVIO_SCREENSHOTS") + QStringLiteral("/signing-in.png"));
        QTRY_VERIFY(onHome());
        QCOMPARE(app_->navigator().screens(), QStringList{"HomeScreen"});
        QCOMPARE(text("userLine"), "Giriş Yapan Kullanıcı: demo");
    }

    void refreshClearsTheCacheAndSaysSo()
    {
        click(item("refreshButton"));
        QTRY_VERIFY(overlayItem("toast") && overlayItem("toast")->isVisible());
        QCOMPARE(overlayItem("toast")->property("text").toString(), "Kanal ve içerik listeleri yenilenecek.");
    }

    void narrowWindowTakesTheCompactArrangement()
    {
        window_->resize(600, 800);
        QTRY_VERIFY(shown("compactUserLine"));
        QCOMPARE(text("compactUserLine"), "Kullanıcı: demo");
        QVERIFY(text("compactExpiryLine").startsWith("Bitiş Tarihi: "));
        QVERIFY(!shown("clockText"));
        QVERIFY(!shown("userLine"));
        QCOMPARE(item("historyButton")->property("label").toString(), "Geçmiş");
        QCOMPARE(item("logoutButton")->property("label").toString(), "Çıkış");
        QQuickItem *live = item("liveTile");
        QQuickItem *vod = item("vodTile");
        QQuickItem *series = item("seriesTile");
        QVERIFY(live->y() < vod->y());
        QCOMPARE(vod->y(), series->y());
        QVERIFY(vod->x() < series->x());
        snapshot(QStringLiteral("home-600"));

        window_->resize(1280, 800);
        QTRY_VERIFY(shown("userLine"));
        // The OLED look turns the background black at once.
        QVERIFY(shown("homeGradient"));
        AppSettings::instance().setOled(true);
        QTRY_VERIFY(!shown("homeGradient"));
        AppSettings::instance().setOled(false);
        QTRY_VERIFY(shown("homeGradient"));
        QVERIFY(shown("clockText"));
        QCOMPARE(item("historyButton")->property("label").toString(), "Son İzlenenler");
        QCOMPARE(item("logoutButton")->property("label").toString(), "Çıkış Yap");
        QCOMPARE(vod->x(), series->x());
        QVERIFY(vod->y() < series->y());
        QVERIFY(live->x() < vod->x());
    }

    void cancellingLogoutKeepsTheSession()
    {
        click(item("logoutButton"));
        QTRY_VERIFY(overlayItem("confirmDialog"));
        QQuickItem *dialog = overlayItem("confirmDialog");
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(overlayObject("confirmDialog")->property("title").toString(), "Çıkış Yap");
        QCOMPARE(overlayObject("confirmDialog")->property("text").toString(),
                 "Hesaptan çıkış yapmak istediğinize emin misiniz?");
        QCOMPARE(overlayItem("confirmButton")->property("text").toString(), "Çıkış Yap");
        QTRY_VERIFY(window_->activeFocusItem());
        key(Qt::Key_Escape);
        QTRY_VERIFY(!overlayItem("confirmDialog"));
        QTest::qWait(50);
        QVERIFY(onHome());
        QVERIFY(Storage::savedCredentials());
    }

    void logoutShowsTheFormWithTheLastLogin()
    {
        click(item("logoutButton"));
        QTRY_VERIFY(overlayItem("confirmButton") && overlayItem("confirmButton")->isVisible());
        click(overlayItem("confirmButton"));
        QTRY_VERIFY(login());
        QTRY_VERIFY(shown("loginForm"));
        QVERIFY(!login()->autoSigning());
        QCOMPARE(text("serverField"), server_.base());
        QCOMPARE(text("userField"), "demo");
        QCOMPARE(text("passwordField"), "");
        QVERIFY(!Storage::savedCredentials());
        QCOMPARE(Storage::accounts().size(), 1); // still there to pick again
        QCOMPARE(app_->navigator().screens(), QStringList{"LoginScreen"});
    }

    void afterLogoutTheNextStartShowsTheForm()
    {
        reopenLogin(true);
        QVERIFY(login());
        QVERIFY(!login()->autoSigning());
        QTRY_VERIFY(shown("loginForm"));
        QTest::qWait(100);
        QVERIFY(!onHome());
    }

    void aRememberedLoginTheServerNowRefusesShowsTheForm()
    {
        QCoro::waitFor(Storage::saveCredentials(Credentials(server_.base(), server_.base(), "demo", "eski")));
        reopenLogin(true);
        QVERIFY(shown("signingInView"));
        QTRY_VERIFY(shown("errorBox"));
        QVERIFY(shown("loginForm"));
        QVERIFY(!shown("signingInView"));
        QCOMPARE(text("errorText"), "Kullanıcı adı veya şifre hatalı.");
        QCOMPARE(text("serverField"), server_.base());
        QCOMPARE(text("userField"), "demo");
        QCOMPARE(text("passwordField"), "eski");
        QCOMPARE(item("passwordField")->property("echoMode").toInt(), 2);
        QVERIFY(!login()->busy());
        QVERIFY(item("signInButton")->isEnabled());
        QCOMPARE(text("signInButton"), "Giriş Yap");
    }

    void shortLinkSignsInAndStaysTheStoredLink()
    {
        const QString link = server_.base() + "/s/demo";
        type("serverField", link);
        type("passwordField", "demo");
        key(Qt::Key_Return);
        QTRY_VERIFY(onHome());
        HomeController *home = homeController();
        QCOMPARE(home->api()->credentials().server(), server_.base()); // resolved
        QCOMPARE(home->api()->credentials().link(), link);
        QCOMPARE(Storage::lastServer(), link);
        QCOMPARE(Storage::savedCredentials()->link(), link);
        const QList<Credentials> accounts = Storage::accounts();
        QCOMPARE(accounts.size(), 2);
        QCOMPARE(accounts.last().link(), link);
        QCOMPARE(accounts.last().server(), server_.base());
    }

    void forgettingTheLoginStillRecordsTheAccount()
    {
        reopenLogin(false);
        QTRY_VERIFY(shown("loginForm"));
        QCOMPARE(text("serverField"), server_.base() + "/s/demo");
        click(item("rememberBox"));
        QTRY_VERIFY(!login()->remember());
        type("passwordField", "demo");
        key(Qt::Key_Return);
        QTRY_VERIFY(onHome());
        QVERIFY(!Storage::savedCredentials());
        QCOMPARE(Storage::lastServer(), server_.base() + "/s/demo");
        QCOMPARE(Storage::accounts().size(), 2); // replaced in place
    }

    void addingAnAccountStartsEmpty()
    {
        app_->navigator().push(QStringLiteral("LoginScreen"), {{QStringLiteral("addAccountMode"), true}});
        QTRY_VERIFY(shown("addAccountBar"));
        waitForStack();
        snapshot(QStringLiteral("login-add-account"));
        QCOMPARE(text("serverField"), "");
        QCOMPARE(text("userField"), "");
        QCOMPARE(text("passwordField"), "");
        click(item("backButton"));
        QTRY_VERIFY(onHome());
        QCOMPARE(app_->navigator().screens(), QStringList{"HomeScreen"});
    }

    void aFocusedTileOpensItsSectionWithEnter()
    {
        QQuickItem *live = item("liveTile");
        live->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(live->hasActiveFocus());
        QTRY_COMPARE(live->scale(), 1.025);
        snapshot(QStringLiteral("home-focused-tile"));
        key(Qt::Key_Return);
        QTRY_COMPARE(app_->navigator().screens().value(1), "CategoryPage");
    }

    void aSignInEndingAfterItsScreenClosedStaysQuiet()
    {
        reopenLogin(false);
        QTRY_VERIFY(shown("loginForm"));
        QVERIFY(!Storage::savedCredentials());
        type("passwordField", "demo");
        key(Qt::Key_Return);
        QVERIFY(login()->busy());
        reopenLogin(false); // the screen goes while its sign-in runs
        QTRY_VERIFY(Storage::savedCredentials()); // its storage steps still complete
        QTest::qWait(300);
        QCOMPARE(app_->navigator().screens(), QStringList{"LoginScreen"});
        QVERIFY(!onHome());
        QVERIFY(!login()->busy());
        QVERIFY(!shown("errorBox"));
    }

    void cleanupTestCase()
    {
        app_.reset();
        server_.stop();
    }
};

QTEST_MAIN(TestLoginHome)
#include "test_login_home.moc"

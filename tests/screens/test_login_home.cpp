// The program in a real window against the demo server: signing in by hand and by itself,
// short links, the home screen's arrangements and actions, and logging out. The steps
// run in order and carry their state over, the way one user's sessions would.

#include "app_window.h"
#include "core/turkish_calendar.h"
#include "screens/home/home_controller.h"
#include "screens/login/login_controller.h"
#include "screens/users/users_controller.h"
#include "storage/preference_store.h"
#include "storage/storage.h"
#include "support/test_home.h"

#include <QScopeGuard>
#include <QTest>

// Plays one user's sessions against the demo server in a single window: the form, its errors,
// sign-in, the home screen, logout and several ways back in. Each slot starts from the screen and
// the stored data the slots before it left, so moving or dropping one changes what later ones
// find. Input goes through w_ into the real fields and buttons, and results are checked in three
// places: the visible texts, the controllers and Storage. The login controller is looked up afresh
// on each use, since its screen is replaced many times along the way.
class TestLoginHome : public QObject
{
    Q_OBJECT
    AppWindow w_;

    // Gives the controller of the login screen open now, or null when there is none. The result
    // should not be kept across reopenLogin(), which replaces the screen together with its
    // controller.
    LoginController *login() const
    {
        QQuickItem *screen = w_.item(QStringLiteral("loginScreen"));
        return screen ? screen->findChild<LoginController *>() : nullptr;
    }
    // The home screen hands out its controller through a property, so no search among its children
    // is needed. Null when the screen is not open.
    HomeController *homeController() const
    {
        QQuickItem *screen = w_.item(QStringLiteral("homeScreen"));
        return screen ? screen->property("controller").value<HomeController *>() : nullptr;
    }
    // Both conditions are needed: while one screen takes over from the other, the two can exist
    // side by side.
    bool onHome() const { return w_.item(QStringLiteral("homeScreen")) && !w_.item(QStringLiteral("loginScreen")); }

    // Replaces the whole stack with a fresh login screen. With true it signs in by itself if a
    // login is remembered, as at program start; with false it shows the form.
    void reopenLogin(bool autoLogin) { w_.navigator().openAlone<LoginController>(autoLogin); }

    // Where the first field sits: messages appearing below must not move it.
    qreal serverFieldTop() const { return w_.item("serverField")->mapToScene(QPointF()).y(); }

private slots:
    // No sign-in here: the first slots need the form with nothing stored yet.
    void initTestCase() { w_.start(QStringLiteral(DEMO_MEDIA_DIR)); }

    void firstStartShowsTheEmptyForm()
    {
        QTRY_VERIFY(login());
        QCOMPARE(w_.navigator().screens(), QStringList{"LoginScreen"});
        QTRY_VERIFY(w_.shown("loginForm"));
        QVERIFY(!w_.shown("signingInView"));
        QVERIFY(!w_.shown("addAccountBar"));
        w_.snapshot(QStringLiteral("login"));
        QVERIFY(w_.shown("xtreamBadge"));
        QCOMPARE(w_.text("serverField"), "");
        QCOMPARE(w_.text("userField"), "");
        QCOMPARE(w_.text("passwordField"), "");
        QCOMPARE(w_.text("signInButton"), "Giriş Yap");
        QVERIFY(!w_.shown("errorBox"));
        // Remembering is on by default. The first successful sign-in below relies on it when it
        // expects saved credentials.
        QVERIFY(w_.item("rememberBox")->property("checked").toBool());
        QCOMPARE(w_.item("passwordField")->property("echoMode").toInt(), 2); // TextInput.Password
    }

    // One click with all three fields empty must bring up all three messages together.
    void emptyFieldsShowTheirMessages()
    {
        w_.nextFrame(); // the form's first layout is done
        const qreal top = serverFieldTop();
        w_.click(w_.item("signInButton"));
        QTRY_VERIFY(w_.shown("serverFieldError"));
        // The messages need a frame to enter the layout; comparing the position sooner would not
        // notice a form that moves.
        w_.nextFrame();
        QCOMPARE(serverFieldTop(), top);
        QCOMPARE(w_.text("serverFieldError"), "Sunucu adresini girin");
        QCOMPARE(w_.text("userFieldError"), "Kullanıcı adını girin");
        QCOMPARE(w_.text("passwordFieldError"), "Şifreyi girin");
        w_.snapshot(QStringLiteral("login-messages"));
        // Empty fields are caught before a sign-in starts: the controller is not busy, and the box
        // for sign-in errors stays closed.
        QVERIFY(!login()->busy());
        QVERIFY(!w_.shown("errorBox"));
    }

    // The server drops every whitespace; a user name and a password keep theirs.
    void eachFieldKeepsWhatBelongsInIt()
    {
        // The fields are still empty here, so Enter moves on to the next field.
        w_.item("serverField")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return); // Enter moves on to the next field
        QTRY_VERIFY(w_.item("userField")->hasActiveFocus());
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.item("passwordField")->hasActiveFocus());
        w_.type("serverField", "ho st");
        // type() replaces the text, while paste() adds at the cursor. "ho st" has become "host",
        // and the pasted text loses its space, tab and line break, which gives "host:80".
        w_.paste("serverField", " :80\t\n");
        QCOMPARE(w_.text("serverField"), "host:80");
        QCOMPARE(login()->server(), "host:80");
        // Dropping characters rewrites the text, and the cursor must still end up behind the last
        // of the seven characters. Otherwise the next key would land in the middle.
        QCOMPARE(w_.item("serverField")->property("cursorPosition").toInt(), 7);
        w_.type("userField", "de mo");
        QCOMPARE(w_.text("userField"), "de mo");
        QCOMPARE(w_.item("userField")->property("cursorPosition").toInt(), 5);
        w_.paste("userField", " can");
        QCOMPARE(login()->user(), "de mo can");
        // A lone space is the hardest case for a field that must not trim: it has to stay as it
        // is.
        w_.type("userField", " ");
        QCOMPARE(w_.text("userField"), " ");
        w_.type("passwordField", " a");
        // " a" and "b c d " join to " ab c d ", eight characters with the spaces at both ends
        // kept. Field and controller are both compared, so neither may trim on the way.
        w_.paste("passwordField", "b c d ");
        QCOMPARE(login()->password(), " ab c d ");
        QCOMPARE(w_.text("passwordField"), " ab c d ");
        QCOMPARE(w_.item("passwordField")->property("cursorPosition").toInt(), 8);
        // Each message went with the first change of its field.
        for (const char *message : {"serverFieldError", "userFieldError", "passwordFieldError"})
            QTRY_VERIFY2(!w_.shown(message), message);
    }

    // Checks the field's echo mode and, once shown, the controller's obscure() flag. The second
    // click hides the password again.
    void visibilityButtonShowsAndHidesThePassword()
    {
        QQuickItem *button = w_.item("visibilityButton");
        w_.click(button);
        QTRY_COMPARE(w_.item("passwordField")->property("echoMode").toInt(), 0); // TextInput.Normal
        QVERIFY(!login()->obscure());
        w_.click(button);
        QTRY_COMPARE(w_.item("passwordField")->property("echoMode").toInt(), 2);
    }

    // The busy state may be over before a polling check sees it, so it is recorded from the
    // controller's signal and compared afterwards.
    void wrongPasswordShowsTheServersMessage()
    {
        w_.type("serverField", w_.server());
        w_.type("userField", "demo");
        w_.type("passwordField", "yanlis");
        // While busy: the fields, the check box and the button are off, the eye stays on.
        QStringList whileBusy;
        const auto watch = connect(login(), &LoginController::stateChanged, this, [&] {
            // The list is later compared as a whole, so exactly one state change may arrive with
            // busy() true; a second one would add every entry again.
            if (!login()->busy())
                return;
            // A bool is written as 1 or 0, so a disabled field is recorded as "serverField=0".
            for (const char *name : {"serverField", "userField", "passwordField", "rememberBox", "signInButton",
                                     "visibilityButton"})
                whileBusy.append(QStringLiteral("%1=%2").arg(name).arg(w_.item(name)->isEnabled()));
            whileBusy.append(QStringLiteral("progress=%1").arg(w_.item("signInProgress")->isVisible()));
            // While the progress indicator shows, the button's label is expected to be empty.
            whileBusy.append(QStringLiteral("label=") + w_.text("signInButton"));
        });
        // A failed check returns early: the watcher must not outlive the list it fills.
        auto unwatch = qScopeGuard([&] { disconnect(watch); });
        // Measured before signing in, so that the error box is included in the check that the
        // fields don't move.
        const qreal top = serverFieldTop();
        w_.key(Qt::Key_Return); // Enter in the password field signs in
        QTRY_VERIFY(w_.shown("errorBox"));
        w_.nextFrame();
        QCOMPARE(serverFieldTop(), top);
        // On the normal path the guard is called off and the connection is cut here, which fixes
        // the list before it is compared.
        unwatch.dismiss();
        disconnect(watch);
        QCOMPARE(whileBusy, (QStringList{"serverField=0", "userField=0", "passwordField=0", "rememberBox=0",
                                         "signInButton=0", "visibilityButton=1", "progress=1", "label="}));
        QCOMPARE(w_.text("errorText"), "Kullanıcı adı veya şifre hatalı.");
        QVERIFY(!w_.shown("serverFieldError"));
        w_.snapshot(QStringLiteral("login-error"));
        QVERIFY(w_.item("signInButton")->isEnabled());
        QCOMPARE(w_.text("signInButton"), "Giriş Yap");
        QVERIFY(w_.item("passwordField")->isEnabled());
        QCOMPARE(w_.navigator().screens(), QStringList{"LoginScreen"});
        // A refused sign-in must leave no trace: neither a last server nor an entry among the
        // accounts.
        QCOMPARE(Storage::lastServer(), "");
        QVERIFY(Storage::accounts().isEmpty());
    }

    // Continues from the refused sign-in. The server and the user name are still in their fields,
    // so retyping the password is enough.
    void rightPasswordLandsOnTheHomeScreen()
    {
        QVERIFY(w_.shown("errorBox"));
        w_.type("passwordField", "demo");
        QTRY_VERIFY(!w_.shown("errorBox")); // the password it was about has changed
        w_.click(w_.item("signInButton"));
        QTRY_VERIFY(onHome());
        QCOMPARE(w_.navigator().screens(), QStringList{"HomeScreen"});
        HomeController *home = homeController();
        QVERIFY(home);
        QCOMPARE(home->api()->credentials().server(), w_.server());
        QCOMPARE(w_.text("userLine"), "Giriş Yapan Kullanıcı: demo");
        QVERIFY(w_.text("expiryLine").startsWith("Bitiş Tarihi: "));
        QVERIFY(w_.text("expiryLine") != "Bitiş Tarihi: Sınırsız"); // the demo account ends in a year
        QVERIFY(!w_.shown("trialLine"));
        // The expected text is made from the controller's own time, not from a separate look at
        // the system clock.
        QCOMPARE(w_.text("clockText"), HomeController::clockText(home->now()));
        QVERIFY(w_.shown("clockText"));
        w_.snapshot(QStringLiteral("home-1280"));

        QCOMPARE(Storage::lastServer(), w_.server());
        QCOMPARE(Storage::lastUsername(), "demo");
        QCOMPARE(Storage::accounts().size(), 1);
        // The saved credentials are optional, so their presence is checked before the next line
        // reads through them.
        QVERIFY(Storage::savedCredentials());
        QCOMPARE(Storage::savedCredentials()->password(), "demo");
        // Data kept per account is stored under a name made from the credentials' namespace:
        // "history" becomes the namespace followed by "_history".
        QCOMPARE(Storage::accountKey("history"), Storage::namespaceFor(home->api()->credentials()) + "_history");
    }

    // The credentials saved by the previous test are what makes this start go through without any
    // input.
    void restartSignsInByItself()
    {
        reopenLogin(true);
        // Right away: the signing-in view, not the form.
        QVERIFY(login());
        QVERIFY(login()->autoSigning());
        QVERIFY(w_.shown("signingInView"));
        QVERIFY(!w_.shown("loginForm"));
        // Grabbed at once, because the signing-in view is gone as soon as the home screen opens.
        if (!qEnvironmentVariableIsEmpty("ZARVIO_SCREENSHOTS"))
            w_.window()->grabWindow().save(qEnvironmentVariable("ZARVIO_SCREENSHOTS") + QStringLiteral("/signing-in.png"));
        QTRY_VERIFY(onHome());
        QCOMPARE(w_.navigator().screens(), QStringList{"HomeScreen"});
        QCOMPARE(w_.text("userLine"), "Giriş Yapan Kullanıcı: demo");
    }

    // The toast lives in the window's overlay and does not exist before it is needed, so the wait
    // first asks for the item and then whether it is visible.
    void refreshClearsTheCacheAndSaysSo()
    {
        w_.click(w_.item("refreshButton"));
        QTRY_VERIFY(w_.overlayItem("toast") && w_.overlayItem("toast")->isVisible());
        QCOMPARE(w_.overlayItem("toast")->property("text").toString(), "Kanal ve içerik listeleri yenilenecek.");
    }

    // Takes one home screen through 600x800, 1280x800 and 1280x400, then back to 1280x800, which
    // the later tests expect. Labels and tile positions are compared at the narrow and the full
    // size, the tiles' contents at the low one.
    void narrowWindowTakesTheCompactArrangement()
    {
        w_.window()->resize(600, 800);
        QTRY_VERIFY(w_.shown("compactUserLine"));
        QCOMPARE(w_.text("compactUserLine"), "Kullanıcı: demo");
        QVERIFY(w_.text("compactExpiryLine").startsWith("Bitiş Tarihi: "));
        QVERIFY(!w_.shown("clockText"));
        QVERIFY(!w_.shown("userLine"));
        QCOMPARE(w_.item("historyButton")->property("label").toString(), "Geçmiş");
        QCOMPARE(w_.item("logoutButton")->property("label").toString(), "Çıkış");
        // These pointers are used again at the end of the test: the tiles are expected to move
        // with the arrangement, not to be created anew.
        QQuickItem *live = w_.item("liveTile");
        QQuickItem *vod = w_.item("vodTile");
        QQuickItem *series = w_.item("seriesTile");
        // Narrow: the live tile on top, with movies and series side by side below it.
        QVERIFY(live->y() < vod->y());
        QCOMPARE(vod->y(), series->y());
        QVERIFY(vod->x() < series->x());
        w_.snapshot(QStringLiteral("home-600"));

        w_.window()->resize(1280, 800);
        QTRY_VERIFY(w_.shown("userLine"));
        // Back at full width the clock sits beside the top bar's buttons again.
        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        // The gap runs from the clock's right edge to the button's left edge: with edges at 1000
        // and 1016 it is 16 px and passes. It polls until the wide layout has settled.
        QTRY_VERIFY2(sceneRect(w_.item("settingsButton")).left() - sceneRect(w_.item("clockText")).right() < 24,
                     qPrintable(QString::number(sceneRect(w_.item("clockText")).right())));

        // A low window: every tile still holds its icon and title.
        w_.window()->resize(1280, 400);
        // The window system may apply a resize later than it was asked for, so measuring waits for
        // the real height.
        QTRY_COMPARE(w_.window()->height(), 400);
        for (const char *name : {"liveTile", "vodTile", "seriesTile"}) {
            QQuickItem *tile = w_.item(name);
            QList<QQuickItem *> parts = tile->property("contentItem").value<QQuickItem *>()->childItems();
            // The list grows while it is walked: each item appends its children, so the loop
            // reaches every descendant of the tile's content. It counts by index because appending
            // may move the list's memory and would break iterators.
            for (int i = 0; i < parts.size(); ++i) {
                parts += parts[i]->childItems();
                QTRY_VERIFY2(sceneRect(tile).contains(sceneRect(parts[i])),
                             qPrintable(QStringLiteral("%1: %2 px high at %3 in %4 px")
                                            .arg(name)
                                            .arg(parts[i]->height())
                                            .arg(sceneRect(parts[i]).top() - sceneRect(tile).top())
                                            .arg(tile->height())));
            }
        }
        w_.snapshot(QStringLiteral("home-1280x400"));
        w_.window()->resize(1280, 800);
        QTRY_VERIFY(w_.shown("userLine"));

        // The OLED look turns the background black at once.
        QVERIFY(w_.shown("homeGradient"));
        // The settings object is shared by the whole program, so the look is switched back before
        // the test goes on.
        AppSettings::instance().setOled(true);
        QTRY_VERIFY(!w_.shown("homeGradient"));
        AppSettings::instance().setOled(false);
        QTRY_VERIFY(w_.shown("homeGradient"));
        QVERIFY(w_.shown("clockText"));
        QCOMPARE(w_.item("historyButton")->property("label").toString(), "Son İzlenenler");
        QCOMPARE(w_.item("logoutButton")->property("label").toString(), "Çıkış Yap");
        // Wide: movies above series in one column, to the right of the live tile.
        QCOMPARE(vod->x(), series->x());
        QVERIFY(vod->y() < series->y());
        QVERIFY(live->x() < vod->x());
    }

    // Ends still signed in, which the logout test after it needs.
    void cancellingLogoutKeepsTheSession()
    {
        w_.click(w_.item("logoutButton"));
        QTRY_VERIFY(w_.overlayItem("confirmDialog"));
        QQuickItem *dialog = w_.overlayItem("confirmDialog");
        QTRY_VERIFY(dialog->isVisible());
        // The dialog's title and text belong to the popup object, while its visibility was read
        // from the item the popup shows.
        QCOMPARE(w_.overlayObject("confirmDialog")->property("title").toString(), "Çıkış Yap");
        QCOMPARE(w_.overlayObject("confirmDialog")->property("text").toString(),
                 "Hesaptan çıkış yapmak istediğinize emin misiniz?");
        QCOMPARE(w_.overlayItem("confirmButton")->property("text").toString(), "Çıkış Yap");
        // Escape goes to the item with focus, so the key has to wait until there is one.
        QTRY_VERIFY(w_.window()->activeFocusItem());
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.overlayItem("confirmDialog"));
        // Something that must not happen can't be polled for. The short wait gives a wrongly
        // started logout time to show before the session is checked.
        QTest::qWait(50);
        QVERIFY(onHome());
        QVERIFY(Storage::savedCredentials());
    }

    // Logging out forgets the password but not the user: the form comes back with the last server
    // and user name filled in and the password field empty.
    void logoutShowsTheFormWithTheLastLogin()
    {
        w_.click(w_.item("logoutButton"));
        QTRY_VERIFY(w_.overlayItem("confirmButton") && w_.overlayItem("confirmButton")->isVisible());
        w_.click(w_.overlayItem("confirmButton"));
        QTRY_VERIFY(login());
        QTRY_VERIFY(w_.shown("loginForm"));
        // The screen opened by a logout must not try to sign in again.
        QVERIFY(!login()->autoSigning());
        QCOMPARE(w_.text("serverField"), w_.server());
        QCOMPARE(w_.text("userField"), "demo");
        QCOMPARE(w_.text("passwordField"), "");
        QVERIFY(!Storage::savedCredentials());
        QCOMPARE(Storage::accounts().size(), 1); // still there to pick again
        QCOMPARE(w_.navigator().screens(), QStringList{"LoginScreen"});
    }

    // The same start as in restartSignsInByItself(), but with no saved credentials the form has to
    // appear directly.
    void afterLogoutTheNextStartShowsTheForm()
    {
        reopenLogin(true);
        QVERIFY(login());
        QVERIFY(!login()->autoSigning());
        QTRY_VERIFY(w_.shown("loginForm"));
        // Leaves time for an unwanted automatic sign-in to reach the home screen before its
        // absence is checked.
        QTest::qWait(100);
        QVERIFY(!onHome());
    }

    void aRememberedLoginTheServerNowRefusesShowsTheForm()
    {
        // The server and user name are right, but the server refuses this password. Waiting for
        // the save makes sure the login screen finds it when it opens.
        QCoro::waitFor(Storage::saveCredentials(Credentials(w_.server(), w_.server(), "demo", "eski")));
        reopenLogin(true);
        QVERIFY(w_.shown("signingInView"));
        QTRY_VERIFY(w_.shown("errorBox"));
        QVERIFY(w_.shown("loginForm"));
        QVERIFY(!w_.shown("signingInView"));
        QCOMPARE(w_.text("errorText"), "Kullanıcı adı veya şifre hatalı.");
        QCOMPARE(w_.text("serverField"), w_.server());
        QCOMPARE(w_.text("userField"), "demo");
        // The refused password stays in the field, still hidden, so the user can correct it
        // instead of typing it all again.
        QCOMPARE(w_.text("passwordField"), "eski");
        QCOMPARE(w_.item("passwordField")->property("echoMode").toInt(), 2);
        QVERIFY(!login()->busy());
        QVERIFY(w_.item("signInButton")->isEnabled());
        QCOMPARE(w_.text("signInButton"), "Giriş Yap");
    }

    void shortLinkSignsInAndStaysTheStoredLink()
    {
        // The user name "demo" is still in its field from the test before, so just the link and
        // the password are entered.
        const QString link = w_.server() + "/s/demo";
        w_.type("serverField", link);
        w_.type("passwordField", "demo");
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(onHome());
        HomeController *home = homeController();
        QCOMPARE(home->api()->credentials().server(), w_.server()); // resolved
        // The credentials carry both forms: server() is the address the link led to, and link() is
        // what the user typed. The typed form is the one stored as the last server.
        QCOMPARE(home->api()->credentials().link(), link);
        QCOMPARE(Storage::lastServer(), link);
        QCOMPARE(Storage::savedCredentials()->link(), link);
        const QList<Credentials> accounts = Storage::accounts();
        // The account count goes from one to two: the same user on the same server counts as
        // another account when the link differs.
        QCOMPARE(accounts.size(), 2);
        QCOMPARE(accounts.last().link(), link);
        QCOMPARE(accounts.last().server(), w_.server());
    }

    // Without the tick, a successful sign-in must also remove the credentials the short link test
    // saved, while the last server and the account list are still kept.
    void forgettingTheLoginStillRecordsTheAccount()
    {
        reopenLogin(false);
        QTRY_VERIFY(w_.shown("loginForm"));
        QCOMPARE(w_.text("serverField"), w_.server() + "/s/demo");
        // The box starts ticked on a new form, so one click turns remembering off.
        w_.click(w_.item("rememberBox"));
        QTRY_VERIFY(!login()->remember());
        w_.type("passwordField", "demo");
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(onHome());
        QVERIFY(!Storage::savedCredentials());
        QCOMPARE(Storage::lastServer(), w_.server() + "/s/demo");
        QCOMPARE(Storage::accounts().size(), 2); // replaced in place
    }

    void addingAnAccountStartsEmpty()
    {
        // open() puts the login screen on top of the home screen instead of replacing it. The
        // second argument turns on adding an account, which is why the fields stay empty although
        // a last login is known.
        w_.navigator().open<LoginController>(false, true);
        QTRY_VERIFY(w_.shown("addAccountBar"));
        w_.waitForStack();
        w_.snapshot(QStringLiteral("login-add-account"));
        QCOMPARE(w_.text("serverField"), "");
        QCOMPARE(w_.text("userField"), "");
        QCOMPARE(w_.text("passwordField"), "");
        w_.click(w_.item("backButton"));
        // onHome() also requires the login screen to be gone, so this waits until the stack has
        // finished going back.
        QTRY_VERIFY(onHome());
        QCOMPARE(w_.navigator().screens(), QStringList{"HomeScreen"});
    }

    // A provider's playlist link pasted as the server fills the form and signs in with the
    // account it carries; the link, with its password, is stored nowhere.
    void aPastedPlaylistLinkSignsIn()
    {
        // Counted beforehand, because this sign-in must replace an existing entry and not add one.
        const int accounts = Storage::accounts().size();
        w_.navigator().open<LoginController>(false, true);
        QTRY_VERIFY(w_.shown("addAccountBar"));
        w_.waitForStack();
        w_.click(w_.item("rememberBox")); // as the test before: no remembered sign-in
        QTRY_VERIFY(!login()->remember());
        // No key follows: pasting a complete link starts the sign-in by itself. In the password
        // "de%6Do" the sequence %6D stands for "m", so it has to be decoded to "demo" before it is
        // sent.
        w_.paste("serverField", w_.server() + "/get.php?username=demo&password=de%6Do&type=m3u_plus&output=ts");
        QTRY_VERIFY(onHome());
        HomeController *home = homeController();
        QCOMPARE(home->api()->credentials().server(), w_.server());
        // The link kept with the account is the plain server address, not the pasted text.
        QCOMPARE(home->api()->credentials().link(), w_.server());
        QCOMPARE(home->api()->credentials().username(), "demo");
        QCOMPARE(Storage::lastServer(), w_.server());
        QCOMPARE(Storage::accounts().size(), accounts); // the demo account, replaced in place
        QVERIFY(!Storage::savedCredentials());
        for (const Credentials &account : Storage::accounts())
            QVERIFY2(!account.link().contains("get.php") && !account.server().contains("password"),
                     qPrintable(account.link()));
    }

    void aFocusedTileOpensItsSectionWithEnter()
    {
        QQuickItem *live = w_.item("liveTile");
        live->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(live->hasActiveFocus());
        // Polls until the focused tile has reached its full enlargement.
        QTRY_COMPARE(live->scale(), 1.025);
        w_.snapshot(QStringLiteral("home-focused-tile"));
        w_.key(Qt::Key_Return);
        // value(1) gives an empty string while the home screen is still alone on the stack, so
        // polling is harmless until the section opens.
        QTRY_COMPARE(w_.navigator().screens().value(1), "CategoryPage");
    }

    // Closes a login screen in the middle of its sign-in. The work already begun may still store
    // its result, but it must not open the home screen or disturb the new form.
    void aSignInEndingAfterItsScreenClosedStaysQuiet()
    {
        reopenLogin(false);
        QTRY_VERIFY(w_.shown("loginForm"));
        // Nothing is saved yet, so credentials that turn up later can come from no other sign-in
        // than this one.
        QVERIFY(!Storage::savedCredentials());
        w_.type("passwordField", "demo");
        w_.key(Qt::Key_Return);
        QVERIFY(login()->busy());
        reopenLogin(false); // the screen goes while its sign-in runs
        QTRY_VERIFY(Storage::savedCredentials()); // its storage steps still complete
        // Storing may finish before a wrong change of screen would show, so the test waits a
        // little longer.
        QTest::qWait(300);
        QCOMPARE(w_.navigator().screens(), QStringList{"LoginScreen"});
        QVERIFY(!onHome());
        // This asks the second screen's controller, which must know nothing of the first one's
        // sign-in.
        QVERIFY(!login()->busy());
        QVERIFY(!w_.shown("errorBox"));
    }

    // A password sealed under another key (the key file was replaced): the form asks for it
    // again instead of signing in with nothing, and the stored value is left as it is, both
    // from the automatic sign-in and from the users' list.
    void aPasswordUnderAnotherKeyIsAskedForAgain()
    {
        // Made by hand: the prefix followed by 60 equal bytes in Base64, which this program's key
        // can't open.
        const QString sealed = QStringLiteral("zsb1:") + QString::fromLatin1(QByteArray(60, 'k').toBase64());
        // The server fills both of the %1 places. Passing both values in one call replaces them in
        // a single pass, so a percent sign inside a value is not taken for a placeholder.
        const QString stored = QStringLiteral("{\"server\":\"%1\",\"link\":\"%1\",\"username\":\"eski\",\"password\":\"%2\"}")
                                   .arg(w_.server(), sealed);
        // Written straight into the preferences, so the exact text is known and can be compared
        // afterwards.
        finished(PreferenceStore::shared().setString(QStringLiteral("credentials"), stored));
        finished(PreferenceStore::shared().setStringList(QStringLiteral("accounts"), {stored}));
        reopenLogin(true);
        QTRY_VERIFY(w_.shown("errorBox"));
        QVERIFY(!w_.shown("signingInView"));
        QCOMPARE(w_.text("errorText"), LoginController::retypeText());
        QCOMPARE(w_.text("serverField"), w_.server());
        QCOMPARE(w_.text("userField"), "eski");
        QCOMPARE(w_.text("passwordField"), "");
        // Opening the form must not rewrite or clear the entry: the stored text has to be the
        // same, character for character.
        QCOMPARE(PreferenceStore::shared().getString(QStringLiteral("credentials")), std::optional<QString>(stored));

        w_.navigator().open<UsersController>(nullptr);
        w_.waitForStack();
        // The line's object name ends in the user name, which ties the hint to this one account.
        QTRY_VERIFY(w_.shown("retypeLine-eski"));
        w_.snapshot(QStringLiteral("users-retype"));
        auto *users = w_.item("usersScreen")->findChild<UsersController *>();
        QVERIFY(users);
        // The list offers its accounts as maps, and login() takes the key of one of them, as
        // choosing it on the screen would.
        users->login(users->accounts().value(0).toMap().value("key").toString());
        // A login form was open before the users' list, so login() alone could be true too early.
        // The mode for adding an account marks the new one.
        QTRY_VERIFY(login() && login()->addAccountMode());
        w_.waitForStack();
        QCOMPARE(w_.text("errorText"), LoginController::retypeText());
        QCOMPARE(w_.text("userField"), "eski");
        w_.snapshot(QStringLiteral("login-retype"));
        QCOMPARE(PreferenceStore::shared().getStringList(QStringLiteral("accounts")).value_or(QStringList()), QStringList{stored});
        // Removes the unreadable login and its account again, so the tests after this one don't
        // meet them.
        QCoro::waitFor(Storage::clearCredentials());
        finished(PreferenceStore::shared().remove(QStringLiteral("accounts")));
    }

    // The demo account whose user name and password hold spaces (and Turkish letters),
    // typed key by key.
    void anAccountWithSpacesSignsIn()
    {
        reopenLogin(false);
        QTRY_VERIFY(w_.shown("loginForm"));
        w_.type("serverField", w_.server());
        w_.type("userField", "misafir kullanıcı");
        w_.type("passwordField", "gizli & şifre");
        QCOMPARE(w_.text("userField"), "misafir kullanıcı");
        // Compared before Enter, so a character lost in typing shows up here and not as a refused
        // sign-in.
        QCOMPARE(login()->password(), "gizli & şifre");
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(onHome());
        QCOMPARE(w_.text("userLine"), "Giriş Yapan Kullanıcı: misafir kullanıcı");
        QVERIFY(Storage::savedCredentials());
        QCOMPARE(Storage::savedCredentials()->username(), "misafir kullanıcı");
        QCOMPARE(Storage::savedCredentials()->password(), "gizli & şifre");
    }

    // A remote's user types the link key by key: nothing starts halfway (the password
    // would be cut), and Enter signs in with the account it carries.
    void aTypedPlaylistLinkSignsInOnEnter()
    {
        reopenLogin(false);
        QTRY_VERIFY(w_.shown("loginForm"));
        // In this link "+" and %26 stand for a space and "&", while %C4%B1 and %C5%9F are the
        // UTF-8 bytes of "ı" and "ş". Decoded, it holds the user "misafir kullanıcı" and the
        // password "gizli & şifre".
        const QString link = w_.server() + "/get.php?username=misafir+kullan%C4%B1c%C4%B1&password=gizli+%26+%C5%9Fifre";
        w_.type("serverField", link);
        // A sign-in started by the typing would show within this wait. The pasted link above
        // starts by itself; a typed one has to wait for Enter.
        QTest::qWait(100);
        QVERIFY(!login()->busy());
        QVERIFY(!onHome());
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(onHome());
        QCOMPARE(w_.text("userLine"), "Giriş Yapan Kullanıcı: misafir kullanıcı");
        QCOMPARE(homeController()->api()->credentials().server(), w_.server());
        QCOMPARE(homeController()->api()->credentials().password(), "gizli & şifre");
    }

    // The demo's expired account is told when it ended; changing the user name drops the
    // message, and the trial account then sees its last days on the home screen.
    void anExpiredAccountIsToldItsEndAndATrialItsLastDays()
    {
        reopenLogin(false);
        QTRY_VERIFY(w_.shown("loginForm"));
        w_.type("serverField", w_.server());
        w_.type("userField", "suresi-dolmus");
        w_.type("passwordField", "demo");
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.shown("errorBox"));
        const QString expiredAt = QStringLiteral("Aboneliğinizin süresi dolmuş. Bitiş tarihi: %1.");
        // The demo account ended 30 days ago; around midnight that may be either day.
        const QDate today = QDate::currentDate();
        // Two dates are accepted. On 15 March of a common year they are 13 February for 30 days
        // back and 12 February for 31.
        QVERIFY2(QStringList({expiredAt.arg(longDate(today.addDays(-30))), expiredAt.arg(longDate(today.addDays(-31)))})
                     .contains(w_.text("errorText")),
                 qPrintable(w_.text("errorText")));
        w_.snapshot(QStringLiteral("login-expired"));
        // The server and the password stay in their fields. The trial account takes the same
        // password, so a new user name is all it needs.
        w_.type("userField", "deneme");
        QTRY_VERIFY(!w_.shown("errorBox"));
        w_.click(w_.item("signInButton"));
        QTRY_VERIFY(onHome());
        QTRY_VERIFY(w_.shown("trialLine"));
        QCOMPARE(w_.text("trialLine"), homeController()->trialText());
        // The line was matched with the controller's text first; this checks the wording itself.
        // Either 3 or 2 days may be left, depending on the time of day.
        QVERIFY2(QStringList({"Deneme hesabınız 3 gün sonra bitiyor.", "Deneme hesabınız 2 gün sonra bitiyor."})
                     .contains(w_.text("trialLine")),
                 qPrintable(w_.text("trialLine")));
        w_.snapshot(QStringLiteral("home-trial"));
        w_.window()->resize(600, 800);
        QTRY_VERIFY(w_.shown("compactUserLine"));
        // The compact arrangement hides other lines, but the notice about the trial's end must
        // stay in view.
        QVERIFY(w_.shown("trialLine"));
        w_.window()->resize(1280, 800);
        QTRY_VERIFY(w_.shown("userLine"));
    }

    void cleanupTestCase() { w_.stop(); }
};

QTEST_MAIN(TestLoginHome)
#include "test_login_home.moc"

// Where the focus is when a screen or a dialog opens, driven as with a remote (arrows,
// OK, Back, typed characters): each screen starts on its main control, visibly marked,
// the first key acts on it, and the focus comes back to a shown control after a screen,
// a dialog and a deletion. It is never nowhere.

#include "app_window.h"
#include "screens/login/login_controller.h"
#include "support/quick_items.h"

#include <QQuickWindow>
#include <QTest>

class TestFirstFocus : public QObject
{
    Q_OBJECT
    AppWindow w_;

    static QString nameOf(QQuickItem *item)
    {
        for (; item; item = item->parentItem())
            if (!item->objectName().isEmpty())
                return item->objectName();
        return {};
    }
    QString focusedName() const { return nameOf(w_.window()->activeFocusItem()); }
    // A shown control holds the focus, marked when it is a button.
    bool focusIsShownAndMarked() const
    {
        QQuickItem *focused = w_.window()->activeFocusItem();
        if (!focused || !isShownInScene(focused) || !focused->isEnabled())
            return false;
        const QVariant marked = focused->property("visualFocus");
        return !marked.isValid() || marked.toBool();
    }
    // Waits for the focus on that control, shown and marked.
    void expectFocus(const QString &name) const
    {
        QTRY_COMPARE(focusedName(), name);
        QTRY_VERIFY2(focusIsShownAndMarked(), qPrintable(name));
    }
    void press(const QString &control) const
    {
        QQuickItem *item = w_.item(control);
        QVERIFY2(item, qPrintable(control));
        item->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(item->hasActiveFocus());
        w_.key(Qt::Key_Return);
    }
    void backHome() const
    {
        w_.navigator().popToFirst();
        QTRY_COMPARE(w_.navigator().screens(), QStringList{"HomeScreen"});
        w_.waitForStack();
    }
    void openScreen(const char *button, const char *screen) const
    {
        press(QString::fromLatin1(button));
        QTRY_COMPARE(w_.navigator().screens().value(1), QString::fromLatin1(screen));
        w_.waitForStack();
    }
    bool dialogOpen(const char *name) const
    {
        QObject *dialog = w_.overlayObject(name);
        return dialog && dialog->property("opened").toBool();
    }
    // Typed where the focus is, as keys.
    void typeKeys(const QString &text) const
    {
        for (const QChar c : text)
            QTest::keyClick(w_.window(), c.toLatin1());
    }

private slots:
    void initTestCase() { w_.start(QStringLiteral(DEMO_MEDIA_DIR)); }

    // Typing starts in the server field; OK moves on through the fields and signs in.
    void signInByKeysAlone()
    {
        QTRY_VERIFY(w_.shown(QStringLiteral("loginForm")));
        expectFocus(QStringLiteral("serverField"));
        typeKeys(w_.server());
        QCOMPARE(w_.text(QStringLiteral("serverField")), w_.server());
        w_.key(Qt::Key_Return);
        expectFocus(QStringLiteral("userField"));
        typeKeys(QStringLiteral("demo"));
        w_.key(Qt::Key_Return);
        expectFocus(QStringLiteral("passwordField"));
        typeKeys(QStringLiteral("demo"));
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(w_.navigator().screens(), QStringList{"HomeScreen"});
        w_.waitForStack();
        expectFocus(QStringLiteral("liveTile"));
    }

    void theFirstEmptyField_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("field");
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "" << int(LoginController::Server);
        QTest::newRow("user only") << ""
                                   << "demo"
                                   << "x" << int(LoginController::Server);
        QTest::newRow("server") << "http://a"
                                << ""
                                << "x" << int(LoginController::User);
        QTest::newRow("server and user") << "http://a"
                                         << "demo"
                                         << "" << int(LoginController::Password);
        QTest::newRow("all") << "http://a"
                             << "demo"
                             << "x" << -1;
    }
    void theFirstEmptyField()
    {
        QFETCH(QString, server);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, field);
        QCOMPARE(LoginController::firstEmptyField(server, user, password), field);
    }

    // Each screen opened by keys from home: the control that has the focus, and what the
    // first key (typed text or a key) does there.
    void eachScreenStartsOnItsMainControl_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("typed");     // typed into the focused field, when given
        QTest::addColumn<int>("key");           // else pressed
        QTest::addColumn<QStringList>("stack"); // the screens after the key
        QTest::addColumn<QString>("after");     // and the focused control
        // OK on the current account signs in to it again: a new home, on Canlı TV. The
        // next row goes on from that home.
        QTest::newRow("users") << "users"
                               << "signInButton-demo"
                               << "" << int(Qt::Key_Return) << QStringList{"HomeScreen"} << "liveTile";
        QTest::newRow("home") << "home"
                              << "liveTile"
                              << "" << int(Qt::Key_Return) << QStringList{"HomeScreen", "CategoryPage"} << "";
        QTest::newRow("settings") << "settings"
                                  << "themeSettingChip0"
                                  << "" << int(Qt::Key_Right) << QStringList{"HomeScreen", "SettingsScreen"}
                                  << "themeSettingChip1";
        QTest::newRow("new user") << "new user"
                                  << "serverField"
                                  << "http://a" << 0 << QStringList{"HomeScreen", "UsersScreen", "LoginScreen"}
                                  << "serverField";
        QTest::newRow("password typed again")
            << "retype"
            << "passwordField"
            << "gizli" << 0 << QStringList{"HomeScreen", "LoginScreen"} << "passwordField";
    }
    void eachScreenStartsOnItsMainControl()
    {
        QFETCH(QString, screen);
        QFETCH(QString, focused);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QStringList, stack);
        QFETCH(QString, after);
        backHome();
        QQuickItem *oldHome = w_.item(QStringLiteral("homeScreen"));
        if (screen == "settings")
            openScreen("settingsButton", "SettingsScreen");
        if (screen == "users" || screen == "new user")
            openScreen("usersButton", "UsersScreen");
        if (screen == "new user") {
            press(QStringLiteral("addUserButton"));
            QTRY_COMPARE(w_.navigator().screens().size(), 3);
            w_.waitForStack();
        }
        if (screen == "retype") {
            w_.navigator().open<LoginController>(false, true, LoginController::Retype{w_.server(), "demo"});
            QTRY_COMPARE(w_.navigator().screens().size(), 2);
            w_.waitForStack();
        }
        expectFocus(focused);
        if (!typed.isEmpty()) {
            typeKeys(typed);
            QTRY_COMPARE(w_.text(focused), typed);
        } else {
            w_.key(key);
        }
        QTRY_COMPARE(w_.navigator().screens(), stack);
        w_.waitForStack();
        if (screen == "home")
            QTRY_COMPARE(w_.text(QStringLiteral("pageTitle")), "Canlı TV Kategorileri");
        if (screen == "users")
            QTRY_VERIFY(w_.item(QStringLiteral("homeScreen")) != oldHome);
        if (!after.isEmpty())
            expectFocus(after);
        backHome();
    }

    void focusComesBackAfterAScreen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("screen");
        QTest::newRow("settings") << "settingsButton"
                                  << "SettingsScreen";
        QTest::newRow("users") << "usersButton"
                               << "UsersScreen";
        QTest::newRow("film") << "vodTile"
                              << "CategoryPage";
    }
    void focusComesBackAfterAScreen()
    {
        QFETCH(QString, button);
        QFETCH(QString, screen);
        backHome();
        openScreen(qPrintable(button), qPrintable(screen));
        w_.key(Qt::Key_Escape);
        QTRY_COMPARE(w_.navigator().screens(), QStringList{"HomeScreen"});
        w_.waitForStack();
        expectFocus(button);
    }

    // A PIN is chosen and then asked for: the field has the focus, Down reaches the
    // buttons and Up comes back, OK in the field saves, and the row has the focus again.
    void dialogsWithAField()
    {
        backHome();
        openScreen("settingsButton", "SettingsScreen");
        press(QStringLiteral("parentalLockSetting"));
        QTRY_VERIFY(dialogOpen("newPinDialog"));
        expectFocus(QStringLiteral("newPinField"));
        typeKeys(QStringLiteral("1357"));
        w_.key(Qt::Key_Down);
        QTRY_VERIFY(focusedName() == "confirmButton" || focusedName() == "cancelButton");
        QTRY_VERIFY(focusIsShownAndMarked());
        w_.key(Qt::Key_Up);
        expectFocus(QStringLiteral("newPinField"));
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(!w_.overlayObject("newPinDialog"));
        QTRY_VERIFY(AppSettings::instance().parentalLock());
        QTRY_VERIFY(w_.toastText().startsWith("PIN kodu kaydedildi"));
        expectFocus(QStringLiteral("parentalLockSetting"));
        // The row shows the lock on before it is pressed again, so that the press asks for off.
        QTRY_VERIFY(w_.item("parentalLockSettingSwitch")->property("checked").toBool());

        // Turning it off asks for that PIN; Escape keeps it on, the right PIN by OK in
        // the field turns it off.
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(dialogOpen("pinDialog"));
        expectFocus(QStringLiteral("pinField"));
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.overlayObject("pinDialog"));
        QVERIFY(AppSettings::instance().parentalLock());
        expectFocus(QStringLiteral("parentalLockSetting"));
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(dialogOpen("pinDialog"));
        expectFocus(QStringLiteral("pinField"));
        typeKeys(QStringLiteral("1357"));
        w_.key(Qt::Key_Down);
        QTRY_VERIFY(focusedName() == "confirmButton" || focusedName() == "cancelButton");
        QTRY_VERIFY(focusIsShownAndMarked());
        w_.key(Qt::Key_Up);
        expectFocus(QStringLiteral("pinField"));
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(!w_.overlayObject("pinDialog"));
        QTRY_VERIFY(!AppSettings::instance().parentalLock());
        expectFocus(QStringLiteral("parentalLockSetting"));
        backHome();
    }

    // Deleting a card's account puts the focus on the card that took its place, or on the
    // one before when it was the last.
    void focusLandsOnANeighbourAfterADeletion()
    {
        for (const char *name : {"birinci", "ikinci"})
            QCoro::waitFor(Storage::addAccount(
                Credentials(w_.server(), w_.server(), QString::fromLatin1(name), QStringLiteral("demo"))));
        backHome();
        openScreen("usersButton", "UsersScreen");
        QTRY_VERIFY(w_.shown(QStringLiteral("deleteButton-ikinci")));
        const auto remove = [this](const QString &user) {
            press(QStringLiteral("deleteButton-") + user);
            QTRY_VERIFY(dialogOpen("confirmDialog"));
            w_.overlayItem("confirmButton")->forceActiveFocus(Qt::TabFocusReason);
            w_.key(Qt::Key_Return);
            QTRY_VERIFY(!w_.overlayObject("confirmDialog"));
            QTRY_VERIFY(!w_.item(QStringLiteral("accountCard-") + user));
        };
        remove(QStringLiteral("birinci"));
        expectFocus(QStringLiteral("deleteButton-ikinci"));
        remove(QStringLiteral("ikinci"));
        expectFocus(QStringLiteral("deleteButton-demo"));
        backHome();
    }

    void cleanupTestCase() { w_.stop(); }
};

QTEST_MAIN(TestFirstFocus)
#include "test_first_focus.moc"

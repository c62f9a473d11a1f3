// The users and settings screens: their rules as tables, then the real program in a window
// against the demo server: adding a second account, switching between the two, a failed
// switch, deleting, the settings rows with the OLED look, the parental lock and its PIN,
// the reset, and deleting the running account. The window steps run in order and carry
// their state over, the way one user's sessions would.

#include "app_window.h"
#include "screens/home/home_controller.h"
#include "screens/settings/settings_controller.h"
#include "screens/users/users_controller.h"
#include "app/app_identity.h"
#include "app/key_bindings.h"
#include "theme/color_tokens.h"

#include <QClipboard>
#include <QScopeGuard>
#include <QTest>

namespace {

// The build supplies this PIN as a macro. It appears below just in negative checks: once the
// parent has chosen a PIN, pinMatches must refuse this one, even after a later PIN change and
// after a settings reset.
const QString defaultPin = QStringLiteral(ZARVIO_DEFAULT_PIN_FOR_TEST);
// The parent's own, chosen when the lock first goes on.
const QString ownPin = QStringLiteral("5917");

// Builds a local time at noon. The rows show the date part alone, so local(2026, 3, 5) must come
// out as "05.03.2026"; noon stays well clear of midnight, where a small shift would change the
// day.
QDateTime local(int y, int mo, int d)
{
    return QDateTime(QDate(y, mo, d), QTime(12, 0));
}

} // namespace

using InfoRows = QList<SettingsController::InfoRow>;
// Both types travel through QVariant as QTest data columns, which needs them known to the
// meta-type system. Declaring InfoRow is enough for InfoRows as well, because Qt handles a QList
// of a declared type by itself.
Q_DECLARE_METATYPE(AccountInfo)
Q_DECLARE_METATYPE(SettingsController::InfoRow)

class TestUsersSettings : public QObject
{
    Q_OBJECT
    AppWindow w_;

    // Null while no users screen exists, so QTRY_VERIFY(users()) doubles as a wait for the screen.
    // The controller is found as a QObject child of the screen item, at any depth.
    UsersController *users() const
    {
        QQuickItem *screen = w_.item(QStringLiteral("usersScreen"));
        return screen ? screen->findChild<UsersController *>() : nullptr;
    }
    // Unlike users(), this reads the screen's "controller" property. The result is null both when
    // the screen is missing and when the property holds no controller yet.
    HomeController *home() const
    {
        QQuickItem *screen = w_.item(QStringLiteral("homeScreen"));
        return screen ? screen->property("controller").value<HomeController *>() : nullptr;
    }
    // The exact list comparison means that a screen left above or below home makes this false.
    // Because home() is checked too, a caller that has waited for this can use home()-> without
    // another null check.
    bool onHomeOnly() const { return w_.navigator().screens() == QStringList{"HomeScreen"} && home(); }
    // The card of an account, by user name.
    QQuickItem *card(const QString &user) const { return w_.item(QStringLiteral("accountCard-") + user); }
    // Parts of a card carry the user name in their object name: "deleteButton" and "demo" give
    // "deleteButton-demo". The result is null when that card is not there.
    QQuickItem *cardItem(const char *what, const QString &user) const
    {
        return w_.item(QLatin1String(what) + QLatin1Char('-') + user);
    }
    // Reads the names from the controller, in its order, not from the drawn cards; a test that
    // cares about the drawing has to check card() as well. The users screen must be open, since
    // users() is dereferenced.
    QStringList cardNames() const
    {
        QStringList names;
        for (const QVariant &account : users()->accounts())
            names.append(account.toMap().value(QStringLiteral("username")).toString());
        return names;
    }
    // The pointer comes to a button before it clicks, and leaves it afterwards, as a hand
    // does; the button's tooltip comes and goes with it.
    bool tooltipShown() const
    {
        // Tooltips are popups, so they are not found among the screen's own items. Qt Quick
        // Controls puts them into an overlay layer under the window's content item, and the search
        // starts there.
        for (QQuickItem *layer : w_.window()->contentItem()->childItems()) {
            if (!layer->inherits("QQuickOverlay"))
                continue;
            // The children of the overlay are the popups' visual items. The QObject parent of such
            // an item is the popup itself, and that is where the type and the "visible" property
            // are read.
            for (QQuickItem *popup : layer->childItems())
                if (popup->parent() && popup->parent()->inherits("QQuickToolTip")
                    && popup->parent()->property("visible").toBool())
                    return true;
        }
        return false;
    }
    void pointAt(const QString &name) const
    {
        // Mouse events need window coordinates, so the centre of the button is mapped to the scene
        // first. The button must exist. The wait of up to 15 seconds ends as soon as a tooltip is
        // visible.
        QQuickItem *button = w_.item(name);
        QTest::mouseMove(w_.window(), button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(tooltipShown(), 15000);
    }
    void leaveButton() const
    {
        // A fixed spot in the window that must not lie on something with a tooltip of its own, or
        // the wait below runs to its timeout. Keep this in mind when the layout changes.
        QTest::mouseMove(w_.window(), QPoint(640, 500));
        QTRY_VERIFY_WITH_TIMEOUT(!tooltipShown(), 15000);
    }
    void openUsers()
    {
        // Going back to the first screen makes the helper usable from whatever screen the previous
        // step ended on. That first screen must be home, because the button clicked next lives
        // there.
        w_.navigator().popToFirst();
        w_.waitForStack();
        pointAt(QStringLiteral("usersButton"));
        w_.click(QStringLiteral("usersButton"));
        leaveButton();
        // The click starts the navigation and users() turns non-null when the screen has been
        // created. The stack is waited for after that, so the caller's next click does not come in
        // the middle of the change of screens.
        QTRY_VERIFY(users());
        w_.waitForStack();
    }
    void openSettings()
    {
        // Same order as in openUsers(): back to home, wait, point, click, leave, then wait for the
        // new screen and for the stack.
        w_.navigator().popToFirst();
        w_.waitForStack();
        pointAt(QStringLiteral("settingsButton"));
        w_.click(QStringLiteral("settingsButton"));
        leaveButton();
        QTRY_VERIFY(w_.item(QStringLiteral("settingsScreen")));
        w_.waitForStack();
    }
    QColor settingsBackground() const
    {
        return w_.item(QStringLiteral("settingsBackground"))->property("color").value<QColor>();
    }
    bool homeIsGradient() const
    {
        // The home screen stays in the stack below the settings screen, so its background can be
        // read while it is covered. This lets a theme test look at both screens at once.
        return w_.item(QStringLiteral("homeScreen"))->property("background").value<BackgroundDecoration>().isGradient;
    }
    QString dialogText(const char *dialog) const
    {
        // A missing dialog gives an empty text, so a comparison fails with a readable message
        // where a null pointer would have crashed the run.
        QObject *found = w_.overlayObject(dialog);
        return found ? found->property("text").toString() : QString();
    }
    void clickDialogButton(const char *button) const
    {
        QQuickItem *found = w_.overlayItem(button);
        QVERIFY(found);
        w_.click(found);
    }
    // Types into the open PIN dialog and presses Enter.
    void enterPin(const QString &pin) const
    {
        // Key events go to whatever has the focus, so the field has to exist and hold it before
        // the first key is sent. Without the wait, the digits could land on the page behind the
        // dialog.
        QTRY_VERIFY(w_.overlayItem("pinField") && w_.overlayItem("pinField")->hasActiveFocus());
        // Select all and delete first: after a wrong attempt the field may still hold the old
        // digits. This is what allows enterPin("0000") to be followed directly by a second
        // enterPin() in the same dialog.
        w_.key(Qt::Key_A, Qt::ControlModifier);
        w_.key(Qt::Key_Backspace);
        typeKeys(pin);
        w_.key(Qt::Key_Return);
    }
    // Key presses for plain ASCII text into the focused item.
    void typeKeys(const QString &text) const
    {
        // toLatin1() turns a character outside Latin-1 into 0, so this works for PINs and similar
        // plain text but not for Turkish letters such as "ş".
        for (const QChar c : text)
            QTest::keyClick(w_.window(), c.toLatin1());
    }
    bool dialogOpen(const char *name) const
    {
        // Tells whether a dialog is there and visible. To wait for a dialog to be gone, the tests
        // check overlayObject() for null instead, which also covers its removal after closing.
        QObject *dialog = w_.overlayObject(name);
        return dialog && dialog->property("visible").toBool();
    }
    // Used between steps that read the toast, so that a message from an earlier step is not taken
    // for the one under test.
    void waitForToastToGo() const { QTRY_VERIFY_WITH_TIMEOUT(w_.toastText().isEmpty(), 6000); }
    bool switchOn(const char *row) const
    {
        return w_.item(QLatin1String(row) + QStringLiteral("Switch"))->property("checked").toBool();
    }
    bool chipSelected(const char *row, int index) const
    {
        // Chips are numbered from 0 within their row: row "themeSetting" with index 1 is the item
        // "themeSettingChip1". The same names are passed to tap().
        return w_.item(QLatin1String(row) + QStringLiteral("Chip") + QString::number(index))
            ->property("selected")
            .toBool();
    }
    // Scrolls a control of the settings page into view and clicks it.
    void tap(const char *name) const
    {
        QQuickItem *target = w_.item(QLatin1String(name));
        // The name is the failure message, so the log says which control was missing. QVERIFY2
        // returns from this helper alone; the calling test goes on to its next line.
        QVERIFY2(target, name);
        scrollIntoView(target);
        w_.click(target);
    }
    bool menuOpen(const char *name) const
    {
        // "opened" is stricter than "visible": Qt sets it when the opening transition has finished
        // and clears it when closing begins. Waiting for it avoids clicking an entry of a menu
        // that is still moving.
        QObject *menu = w_.overlayObject(name);
        return menu && menu->property("opened").toBool();
    }
    QString focusedName() const
    {
        QQuickItem *focused = w_.window()->activeFocusItem();
        // Gives an empty string when nothing has the focus or the focused item has no object name,
        // so it can sit inside QTRY_COMPARE while the focus is still on its way.
        return focused ? focused->objectName() : QString();
    }

private slots:
    // --- rules

    void avatarLetter_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("letter");
        QTest::newRow("lower case") << "demo" << "D";
        QTest::newRow("upper case") << "Zeynep" << "Z";
        QTest::newRow("Turkish letter") << "çağrı" << "Ç";
        QTest::newRow("digit") << "42kanal" << "4";
        QTest::newRow("empty") << "" << "?";
        // The character takes four bytes in UTF-8 and two QChars in a QString, so taking just the
        // first QChar would cut it in half. The literal is split before "b" because b is a hex
        // digit and would otherwise be read as part of the \x9A escape.
        QTest::newRow("outside the basic plane") << QString::fromUtf8("\xF0\x9D\x90\x9A" "b") << QString::fromUtf8("\xF0\x9D\x90\x9A");
    }
    void avatarLetter()
    {
        QFETCH(QString, username);
        QFETCH(QString, letter);
        QCOMPARE(UsersController::avatarLetter(username), letter);
    }

    void deleteQuestionQuotesTheName()
    {
        QCOMPARE(UsersController::deleteQuestion(QStringLiteral("demo")), "\"demo\" bu cihazdan silinsin mi?");
        // The key joins the second address and the user name with "|". The first address and the
        // password stay out of it, so an account keeps its key when either of those changes.
        QCOMPARE(UsersController::key(Credentials(QStringLiteral("http://a.b"), QStringLiteral("kisa.link/x"),
                                                  QStringLiteral("ali"), QStringLiteral("p"))),
                 "kisa.link/x|ali");
    }

    void accountRows_data()
    {
        QTest::addColumn<AccountInfo>("account");
        QTest::addColumn<InfoRows>("rows");
        const QString server = QStringLiteral("http://tv.example:8080");
        // The two numbers are the allowed connections and then the ones in use, the reverse of how
        // they are shown: 2, 1 becomes "1 / 2 aktif". The last field marks a trial, and being
        // false here it adds no "Tür" row.
        AccountInfo active{QStringLiteral("demo"), QStringLiteral("Active"), local(2026, 3, 5), 2, 1, false};
        QTest::newRow("active") << active
                                << InfoRows{{"Kullanıcı", "demo"}, {"Sunucu", server}, {"Durum", "Aktif"},
                                            {"Bitiş Tarihi", "05.03.2026"}, {"Bağlantı", "1 / 2 aktif"}};
        // The gaps each have their own wording: an empty status is shown as "-", a missing end
        // date as "Sınırsız". The trial flag appends "Tür" as the last row, and the order of the
        // rows is part of the comparison.
        AccountInfo trial{QStringLiteral("deneme"), QString(), std::nullopt, 1, 0, true};
        QTest::newRow("trial, no end, no status")
            << trial
            << InfoRows{{"Kullanıcı", "deneme"}, {"Sunucu", server}, {"Durum", "-"}, {"Bitiş Tarihi", "Sınırsız"},
                        {"Bağlantı", "0 / 1 aktif"}, {"Tür", "Deneme hesabı"}};
    }
    void statusWords_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("shown");
        QTest::newRow("active") << "Active" << "Aktif";
        // Matching ignores case and surrounding spaces. A word with no translation is shown as the
        // server sent it, and an empty one becomes "-", so the row is never blank.
        QTest::newRow("any case, spaces") << " EXPIRED " << "Süresi dolmuş";
        QTest::newRow("banned") << "Banned" << "Yasaklı";
        QTest::newRow("disabled") << "disabled" << "Devre dışı";
        QTest::newRow("unknown word as sent") << "Paused" << "Paused";
        QTest::newRow("none") << "" << "-";
    }
    void statusWords()
    {
        QFETCH(QString, sent);
        QFETCH(QString, shown);
        QCOMPARE(SettingsController::statusText(sent), shown);
    }

    void accountRows()
    {
        QFETCH(AccountInfo, account);
        QFETCH(InfoRows, rows);
        QCOMPARE(SettingsController::accountRows(account, QStringLiteral("http://tv.example:8080")), rows);
        // The settings screen opened from home shows its account; nothing is lost on the way.
        HomeController home(std::make_unique<XtreamApi>(Credentials()), account);
        // Built from the same two things home hands over, its api and its account. The expected
        // rows are computed again with the server of the empty Credentials, because the address in
        // the table above does not belong to this api.
        const SettingsController settings(home.api(), home.account());
        QVariantList shown;
        for (const SettingsController::InfoRow &row :
             SettingsController::accountRows(account, home.api()->credentials().server()))
            shown.append(QVariantMap{{"label", row.label}, {"value", row.value}});
        QCOMPARE(settings.accountRows(), shown);
    }

    void dropdownEntry_data()
    {
        QTest::addColumn<bool>("subtitles");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("audio: content default") << false << "" << "İçerik varsayılanı";
        QTest::newRow("audio: English") << false << "eng" << "İngilizce";
        QTest::newRow("audio: Russian") << false << "rus" << "Rusça";
        // An unknown code falls back to the first entry of its own list, and the two lists begin
        // differently: "İçerik varsayılanı" for audio, "Kapalı" for subtitles. That is why "off"
        // as an audio code shows the content default. Codes are case-sensitive, so "TUR" is
        // unknown while "tur" is Turkish.
        QTest::newRow("audio: unknown code") << false << "jpn" << "İçerik varsayılanı";
        QTest::newRow("audio: off is no audio code") << false << "off" << "İçerik varsayılanı";
        QTest::newRow("subtitles: off") << true << "off" << "Kapalı";
        QTest::newRow("subtitles: content default") << true << "" << "İçerik varsayılanı";
        QTest::newRow("subtitles: Turkish") << true << "tur" << "Türkçe";
        QTest::newRow("subtitles: unknown code") << true << "TUR" << "Kapalı";
    }
    void dropdownEntry()
    {
        QFETCH(bool, subtitles);
        QFETCH(QString, code);
        QFETCH(QString, label);
        // value() returns an empty pair for an index outside the list, so a wrong index shows up
        // as a label mismatch and not as an assertion that ends the program.
        const auto &choices = subtitles ? SettingsController::subtitleChoices() : SettingsController::audioChoices();
        QCOMPARE(choices.value(SettingsController::choiceIndex(choices, code)).second, label);
    }

    void newPinLength_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("three digits") << "123" << false;
        QTest::newRow("four digits") << "1234" << true;
        // The rule counts characters and nothing else: they are neither trimmed nor required to be
        // digits. The limit lies between three and four. The upper bound of eight is kept by the
        // input field, which is tested in the window steps.
        QTest::newRow("four spaces, taken as typed") << "    " << true;
        QTest::newRow("letters") << "abcd" << true;
        QTest::newRow("eight") << "12345678" << true;
    }
    void newPinLength()
    {
        QFETCH(QString, pin);
        QFETCH(bool, accepted);
        QCOMPARE(SettingsController::acceptsNewPin(pin), accepted);
    }

    // --- the window

    void initTestCase()
    {
        // QTest calls initTestCase before the first test wherever it stands in the class, so the
        // program is already running while the rule tables above are checked.
        w_.start(QStringLiteral(DEMO_MEDIA_DIR));
    }

    void aSecondAccountIsAddedFromTheUsersScreen()
    {
        // The first window step fixes the starting point for those that follow: "demo" is signed
        // in and is the one saved account. Running a later step by itself would lack this state.
        w_.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
        openUsers();
        QCOMPARE(cardNames(), QStringList{"demo"});
        QVERIFY(!w_.shown("noUsersText"));

        w_.click(QStringLiteral("addUserButton"));
        QTRY_VERIFY(w_.shown("addAccountBar"));
        // The back button is then looked up under loginScreen and not in the whole window, because
        // the users screen has a "backButton" too.
        w_.waitForStack();
        // Backing out returns to the unchanged list.
        w_.click(findItem(w_.item(QStringLiteral("loginScreen")), QStringLiteral("backButton")));
        QTRY_VERIFY(users());
        w_.waitForStack();
        QCOMPARE(cardNames(), QStringList{"demo"});

        w_.click(QStringLiteral("addUserButton"));
        QTRY_VERIFY(w_.shown("addAccountBar"));
        w_.waitForStack();
        QCOMPARE(w_.text("serverField"), ""); // add-account mode starts empty
        w_.type(QStringLiteral("serverField"), w_.server());
        w_.type(QStringLiteral("userField"), QStringLiteral("deneme"));
        w_.type(QStringLiteral("passwordField"), QStringLiteral("demo"));
        w_.key(Qt::Key_Return);
        // Adding an account also signs in with it. The stack is replaced by a fresh home, so
        // neither the users screen nor the login screen remains to go back to.
        QTRY_VERIFY(onHomeOnly());
        QCOMPARE(home()->username(), "deneme");
        w_.waitForStack();
    }

    void theTrialAccountShowsItsKind()
    {
        openSettings();
        // Value items are named after the visible label of their row, so changing a label's
        // wording also changes the name used here. Waiting for the "Tür" row is enough, since a
        // trial account is the case that has it.
        QTRY_VERIFY(w_.item("accountValue-Tür"));
        QCOMPARE(w_.text("accountValue-Tür"), "Deneme hesabı");
        QCOMPARE(w_.text("accountValue-Kullanıcı"), "deneme");
        QCOMPARE(w_.text("accountValue-Bağlantı"), "0 / 1 aktif");
    }

    void cardsShowEveryAccountAndMarkTheRunningOne()
    {
        openUsers();
        // The order is that of adding: "demo" came first, and the running account is not moved to
        // the front.
        QCOMPARE(cardNames(), (QStringList{"demo", "deneme"}));
        QTRY_VERIFY(card("demo") && card("deneme"));
        QVERIFY(cardItem("activeMark", "deneme")->isVisible());
        QVERIFY(!cardItem("activeMark", "demo")->isVisible());
        QCOMPARE(cardItem("avatarLetter", "demo")->property("text").toString(), "D");
        for (const QString user : {"demo", "deneme"}) {
            QQuickItem *name = cardItem("userName", user);
            QCOMPARE(name->property("text").toString(), user);
            // A text narrower than its implicit width would be cut off or elided; this makes sure
            // the whole name can be read on the card.
            QVERIFY(name->isVisible() && name->width() >= name->implicitWidth());
        }
        QCOMPARE(cardItem("serverLine", "demo")->property("text").toString(), "Sunucu: " + w_.server());
        // border is a grouped QML property, so it is read as an object first and its colour
        // second. This colour marks the card of the running account.
        QCOMPARE(card("deneme")->property("border").value<QObject *>()->property("color").value<QColor>(),
                 QColor("#9DB4FF"));
        w_.snapshot(QStringLiteral("users"));
    }

    void switchingSignsInWithTheSavedAccount()
    {
        // Remembered sign-in goes to the switched-to account even though it was never asked for.
        QCoro::waitFor(Storage::clearCredentials());
        QStringList whileBusy;
        // The busy phase may be too short to catch by polling, so the state of the controls is
        // noted from inside the signal. The signal also comes when the phase ends; the busy()
        // check skips that one.
        const auto watch = connect(users(), &UsersController::pendingKeyChanged, this, [&] {
            if (!users()->busy())
                return;
            for (const char *name : {"signInButton-demo", "deleteButton-demo", "signInButton-deneme",
                                     "deleteButton-deneme"})
                whileBusy.append(QStringLiteral("%1=%2").arg(name).arg(w_.item(name)->isEnabled()));
            whileBusy.append(QStringLiteral("spinner=%1").arg(cardItem("signInProgress", "demo")->isVisible()));
            whileBusy.append(QStringLiteral("button=%1").arg(cardItem("signInButton", "demo")->isVisible()));
            whileBusy.append(QStringLiteral("back=%1").arg(w_.item("backButton")->isEnabled()));
            whileBusy.append(QStringLiteral("add=%1").arg(w_.item("addUserButton")->isEnabled()));
        });
        // A failed check returns early: the watcher must not outlive the list it fills.
        auto unwatch = qScopeGuard([&] { disconnect(watch); });
        w_.click(cardItem("signInButton", "demo"));
        QTRY_VERIFY(onHomeOnly());
        // The success path disconnects by hand, before the list is compared, and dismisses the
        // guard so that it does not disconnect a second time on leaving the function.
        unwatch.dismiss();
        disconnect(watch);
        // Comparing the whole list also proves that a single busy notification came, since a
        // second would add eight more entries. Sign-in and delete are blocked on both cards and
        // the spinner takes the button's place, while back and add stay usable.
        QCOMPARE(whileBusy, (QStringList{"signInButton-demo=0", "deleteButton-demo=0", "signInButton-deneme=0",
                                         "deleteButton-deneme=0", "spinner=1", "button=0", "back=1", "add=1"}));
        QCOMPARE(home()->username(), "demo");
        // The saved credentials were cleared at the start of this test, so finding them here shows
        // that the switch wrote them. The check also guards the dereference on the next line.
        QVERIFY(Storage::savedCredentials());
        QCOMPARE(Storage::savedCredentials()->username(), "demo");
        QCOMPARE(Storage::lastUsername(), "demo");
        w_.waitForStack();

        openUsers();
        QVERIFY(cardItem("activeMark", "demo")->isVisible());
        QVERIFY(!cardItem("activeMark", "deneme")->isVisible());
    }

    void aFailedSwitchShowsTheMessageAndFreesTheButtons()
    {
        // The saved password of "deneme" no longer works.
        QCoro::waitFor(Storage::addAccount(
            Credentials(w_.server(), w_.server(), QStringLiteral("deneme"), QStringLiteral("eski"))));
        // The old password was written straight to Storage, past the screen, so the controller is
        // asked to redraw before its card is clicked. The users screen is still open from the
        // previous test.
        users()->redraw();
        w_.click(cardItem("signInButton", "deneme"));
        QTRY_COMPARE(w_.toastText(), QStringLiteral("Kullanıcı adı veya şifre hatalı."));
        QVERIFY(!users()->busy());
        QVERIFY(cardItem("signInButton", "deneme")->isEnabled());
        QVERIFY(cardItem("deleteButton", "demo")->isEnabled());
        // A refused sign-in leaves everything where it was: the same two screens, and "demo" as
        // the account for the next start. The toast is waited out so that later checks start
        // without one.
        QCOMPARE(w_.navigator().screens(), (QStringList{"HomeScreen", "UsersScreen"}));
        QCOMPARE(Storage::savedCredentials()->username(), "demo");
        waitForToastToGo();
    }

    void deletingAnotherAccountAsksAndStaysHere()
    {
        w_.click(cardItem("deleteButton", "deneme"));
        QTRY_VERIFY(dialogOpen("confirmDialog"));
        QCOMPARE(dialogText("confirmDialog"), "\"deneme\" bu cihazdan silinsin mi?");
        QCOMPARE(w_.overlayObject("confirmDialog")->property("title").toString(), "Kullanıcıyı Sil");
        QCOMPARE(w_.overlayItem("confirmButton")->property("text").toString(), "Sil");
        // A deleting dialog opens on the safe answer: a remote's first OK deletes nothing.
        QTRY_VERIFY(w_.overlayItem("cancelButton")->hasActiveFocus());
        w_.snapshot(QStringLiteral("users-delete"));
        w_.key(Qt::Key_Escape); // counts as no
        QTRY_VERIFY(!w_.overlayObject("confirmDialog"));
        QCOMPARE(cardNames(), (QStringList{"demo", "deneme"}));

        w_.click(cardItem("deleteButton", "deneme"));
        QTRY_VERIFY(dialogOpen("confirmDialog"));
        clickDialogButton("confirmButton");
        // The list, the drawn card and the store are checked one by one, because the controller
        // can drop the account before its card has left the screen. Deleting an account that is
        // not running does not touch the navigation.
        QTRY_COMPARE(cardNames(), QStringList{"demo"});
        QTRY_VERIFY(!card("deneme"));
        QCOMPARE(Storage::accounts().size(), 1);
        QCOMPARE(w_.navigator().screens(), (QStringList{"HomeScreen", "UsersScreen"}));
    }

    void settingsShowTheAccount()
    {
        openSettings();
        QCOMPARE(w_.text("pageTitle"), "Ayarlar");
        QCOMPARE(w_.text("accountValue-Kullanıcı"), "demo");
        QCOMPARE(w_.text("accountValue-Sunucu"), w_.server());
        QCOMPARE(w_.text("accountValue-Durum"), "Aktif");
        // The demo server's account ends 365 days ahead, so the expected date is worked out from
        // today and not written as a fixed one.
        QCOMPARE(w_.text("accountValue-Bitiş Tarihi"),
                 QDateTime::currentDateTime().addDays(365).toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(w_.text("accountValue-Bağlantı"), "1 / 2 aktif");
        // The row is missing altogether for a normal account, not present with an empty value.
        QVERIFY(!w_.item("accountValue-Tür"));
        // Where the log file a user can send is, and the version, under "Hakkında".
        QCOMPARE(w_.text("accountValue-Günlük dosyası"),
                 qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/zarvio-player/zarvio.log"));
        QCOMPARE(w_.text("accountValue-Sürüm"), applicationVersionText());
        QVERIFY(w_.item("aboutSection")->isAncestorOf(w_.item("accountValue-Günlük dosyası")));
        QQuickItem *page = w_.item("settingsPage");
        // The largest scroll position is the content height minus the visible height; a larger
        // value would scroll past the end and leave a gap in the screenshot.
        page->setProperty("contentY", page->property("contentHeight").toReal() - page->height()); // to the end
        w_.snapshot(QStringLiteral("settings-about"));
        // The default PIN is nowhere for a child to read.
        QCOMPARE(w_.item("parentalLockSetting")->property("subtitle").toString(), "İçerik kategorileri PIN ile korunur.");

        // The values can be selected and copied.
        QQuickItem *user = w_.item("accountValue-Kullanıcı");
        scrollIntoView(user);
        // A point 8 pixels in and halfway down lies on the first word. The double click selects
        // the word under the pointer, which here is the complete value "demo".
        const QPointF word = user->mapToScene(QPointF(8, user->height() / 2));
        QTest::mouseDClick(w_.window(), Qt::LeftButton, Qt::NoModifier, word.toPoint());
        QTRY_COMPARE(user->property("selectedText").toString(), "demo");
        // Clearing first makes sure that the text found afterwards comes from this Ctrl+C and not
        // from an earlier copy.
        QGuiApplication::clipboard()->clear();
        w_.key(Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), "demo");
    }

    void oledChangesHomeAndSettingsAtOnce()
    {
        // The test starts from the standard look and returns to it at the end, so it relies on no
        // earlier step having changed the theme.
        QCOMPARE(settingsBackground(), QColor("#0B1020"));
        QVERIFY(homeIsGradient());
        QVERIFY(chipSelected("themeSetting", 0));
        // When this screen's background changes, the home screen below has changed too.
        QList<bool> homeGradientWhenRedrawn;
        // Connected by name because the item is known here just as a QQuickItem, which has no
        // colorChanged of its own to point to. A string connection also needs noteHome to be a
        // real slot.
        const auto watch = connect(w_.item("settingsBackground"), SIGNAL(colorChanged()), this, SLOT(noteHome()));
        homeAtRedraw_ = &homeGradientWhenRedrawn;
        tap("themeSettingChip1");
        QTRY_COMPARE(settingsBackground(), QColor(Qt::black));
        // The order matters: the connection is cut first, then the pointer is cleared. The list is
        // a local variable, so homeAtRedraw_ must not keep its address after this test.
        disconnect(watch);
        homeAtRedraw_ = nullptr;
        // A single false says two things: the settings background changed once, in one step, and
        // home had already lost its gradient at that moment. An extra intermediate colour would
        // add a second entry.
        QCOMPARE(homeGradientWhenRedrawn, QList<bool>{false});
        QCOMPARE(w_.item("topBar")->property("color").value<QColor>(), QColor("#0A0A0A"));
        QVERIFY(chipSelected("themeSetting", 1));
        QVERIFY(!chipSelected("themeSetting", 0));
        QVERIFY(AppSettings::instance().oled());

        tap("themeSettingChip0");
        QTRY_COMPARE(settingsBackground(), QColor("#0B1020"));
        QVERIFY(homeIsGradient());
    }

    void rowsWriteTheirSettings()
    {
        AppSettings &settings = AppSettings::instance();
        QVERIFY(switchOn("autoNextSetting"));
        // This test leaves its other changes in place: episode images off, buffer at chip 2,
        // compact episodes and English audio. The reset test further down depends on them to have
        // something to undo.
        tap("autoNextSetting"); // the row, not only the switch
        QTRY_VERIFY(!switchOn("autoNextSetting"));
        QVERIFY(!settings.autoNext());
        tap("autoNextSettingSwitch");
        QTRY_VERIFY(switchOn("autoNextSetting"));

        // Keyboard: the focused row toggles with Enter.
        w_.item("episodeImagesSetting")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(!settings.episodeImages());
        QTRY_VERIFY(!switchOn("episodeImagesSetting"));

        tap("bufferSettingChip2");
        // The cast is needed because QCOMPARE wants both sides to have the same type, and a plain
        // 2 is an int.
        QTRY_COMPARE(settings.bufferLevel(), qint64(2));
        QTRY_VERIFY(chipSelected("bufferSetting", 2));
        tap("densitySettingChip1");
        QTRY_VERIFY(settings.compactEpisodes());

        QCOMPARE(w_.item("audioSettingBox")->property("currentText").toString(), "İçerik varsayılanı");
        QCOMPARE(w_.item("subtitleSettingBox")->property("currentText").toString(), "Kapalı");
        // The drop-down by pointer.
        tap("audioSettingBox");
        QTRY_VERIFY(menuOpen("audioSettingMenu"));
        QQuickItem *english = nullptr;
        // The entries are created by the menu, so they are fetched through its own itemAt function
        // and not by object name. Index 2 is English in the audio list; reordering the choices
        // means changing this number.
        QMetaObject::invokeMethod(w_.overlayObject("audioSettingMenu"), "itemAt", Q_RETURN_ARG(QQuickItem *, english),
                                  Q_ARG(int, 2));
        w_.click(english);
        QTRY_COMPARE(settings.audioLang(), "eng");
        QTRY_COMPARE(w_.item("audioSettingBox")->property("currentText").toString(), "İngilizce");
        QTRY_VERIFY(!menuOpen("audioSettingMenu"));
    }

    void theDropdownWorksByKeysAndFollowsTheStoredValue()
    {
        // The arrows pass over a drop-down without changing it.
        QQuickItem *box = w_.item("subtitleSettingBox");
        w_.item("audioSettingBox")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), "subtitleSettingBox");
        // Both values are compared because Down could have altered either one: the box it left or
        // the box it entered.
        QCOMPARE(AppSettings::instance().audioLang(), "eng");
        QCOMPARE(AppSettings::instance().subtitleLang(), "off");

        // The pointer rests on the title, not where the list will open.
        QTest::mouseMove(w_.window(), w_.item("pageTitle")->mapToScene(QPointF(10, 10)).toPoint());
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(menuOpen("subtitleSettingMenu"));
        // The list opens on the current entry, "Kapalı" at the top, so one step down reaches
        // "İçerik varsayılanı", which is stored as an empty code.
        w_.key(Qt::Key_Down);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(!menuOpen("subtitleSettingMenu"));
        QTRY_COMPARE(box->property("currentText").toString(), "İçerik varsayılanı");
        QCOMPARE(AppSettings::instance().subtitleLang(), "");

        // Set elsewhere: the field follows; an unknown code shows the first entry.
        AppSettings::instance().setSubtitleLang(QStringLiteral("ara"));
        QTRY_COMPARE(box->property("currentText").toString(), "Arapça");
        AppSettings::instance().setSubtitleLang(QStringLiteral("xx"));
        QTRY_COMPARE(box->property("currentText").toString(), "Kapalı");
        QCOMPARE(AppSettings::instance().subtitleLang(), "xx"); // nothing rewritten
    }

    void theLockGoesOffOnlyWithThePin()
    {
        AppSettings &settings = AppSettings::instance();
        QVERIFY(!settings.parentalLock());
        QVERIFY(!w_.item("changePinRow")->isEnabled());
        tap("changePinRow");
        // That nothing opens cannot be waited for, so the test gives a dialog a short time to
        // appear and then checks that there is none. The same pause is used for the other "nothing
        // happens" checks.
        QTest::qWait(100);
        QVERIFY(!w_.overlayObject("pinDialog"));

        // The first time, the parent chooses their own PIN: every home's default one would
        // guard nothing. Cancelling leaves the lock off.
        QVERIFY(!settings.hasOwnPin());
        tap("parentalLockSetting");
        QTRY_VERIFY(dialogOpen("newPinDialog"));
        QCOMPARE(w_.overlayItem("newPinNote")->property("text").toString(),
                 "Kilidi etkinleştirmeden önce kendi PIN kodunuzu belirleyin.");
        QTRY_COMPARE(focusedName(), "newPinField");
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.overlayObject("newPinDialog"));
        // The click on the row must not leave the switch on when the dialog is cancelled. The
        // switch, the lock and the PIN are checked separately, because each is a state of its own.
        QTRY_VERIFY(!switchOn("parentalLockSetting"));
        QVERIFY(!settings.parentalLock());
        QVERIFY(!settings.hasOwnPin());

        tap("parentalLockSetting");
        QTRY_COMPARE(focusedName(), "newPinField");
        w_.snapshot(QStringLiteral("settings-own-pin"));
        typeKeys(ownPin);
        w_.key(Qt::Key_Return); // a remote reaches no button from the field: OK saves
        QTRY_VERIFY(switchOn("parentalLockSetting"));
        QVERIFY(settings.parentalLock());
        QTRY_COMPARE(w_.toastText(), QStringLiteral("PIN kodu kaydedildi, yetişkin kategorileri kilitlendi"));
        QVERIFY(settings.pinMatches(ownPin));
        QVERIFY(!settings.pinMatches(defaultPin));
        QVERIFY(w_.item("changePinRow")->isEnabled());

        // Off: the PIN is asked; cancelling keeps the lock.
        tap("parentalLockSetting");
        QTRY_VERIFY(dialogOpen("pinDialog"));
        QCOMPARE(w_.overlayObject("pinDialog")->property("title").toString(), "PIN Kodu");
        // The switch is still on while the question is open: it shows the stored lock and not the
        // click, and it moves when the PIN has been accepted.
        QVERIFY(switchOn("parentalLockSetting"));
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.overlayObject("pinDialog"));
        QVERIFY(settings.parentalLock());
        QVERIFY(switchOn("parentalLockSetting"));

        // "Tamam" on an empty field is a wrong PIN; a ninth character is dropped; Escape after
        // a wrong attempt still answers no.
        tap("parentalLockSetting");
        QTRY_VERIFY(w_.overlayItem("pinField") && w_.overlayItem("pinField")->hasActiveFocus());
        clickDialogButton("confirmButton");
        QTRY_VERIFY(w_.overlayItem("pinError") && w_.overlayItem("pinError")->isVisible());
        QCOMPARE(w_.overlayItem("pinError")->property("text").toString(), "PIN hatalı");
        // The click on the button may have taken the focus from the field, and the digits would
        // then go elsewhere.
        w_.overlayItem("pinField")->forceActiveFocus();
        typeKeys(QStringLiteral("123456789"));
        QCOMPARE(w_.overlayItem("pinField")->property("text").toString(), "12345678");
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.overlayObject("pinDialog"));
        QVERIFY(settings.parentalLock());
        QVERIFY(switchOn("parentalLockSetting"));

        // A wrong PIN keeps asking; the right one switches the lock off.
        tap("parentalLockSetting");
        enterPin(QStringLiteral("0000"));
        QTRY_VERIFY(w_.overlayItem("pinError") && w_.overlayItem("pinError")->isVisible());
        QVERIFY(settings.parentalLock());
        enterPin(ownPin);
        QTRY_VERIFY(!w_.overlayObject("pinDialog"));
        QTRY_VERIFY(!switchOn("parentalLockSetting"));
        QVERIFY(!settings.parentalLock());

        // The next time it is asked again; on again, nothing is asked.
        tap("parentalLockSetting");
        // Turning the lock on again needs no PIN, because the one chosen earlier survives
        // switching it off. Turning it off asks each time; one correct answer is not remembered
        // for the next.
        QTRY_VERIFY(switchOn("parentalLockSetting"));
        QVERIFY(!w_.overlayObject("newPinDialog"));
        tap("parentalLockSetting");
        QTRY_VERIFY(dialogOpen("pinDialog"));
        enterPin(ownPin);
        QTRY_VERIFY(!switchOn("parentalLockSetting"));
        QVERIFY(!settings.parentalLock());

        // The lock is left on with the parent's own PIN. The PIN change and the reset that follow
        // both need it that way.
        tap("parentalLockSetting");
        QTRY_VERIFY(switchOn("parentalLockSetting"));
        QVERIFY(settings.parentalLock());
        QVERIFY(w_.item("changePinRow")->isEnabled());
    }

    void thePinChangesToFourCharactersOrMore()
    {
        waitForToastToGo(); // the lock's own message, so that none is seen below
        // Reached with the arrows from the lock row, activated with Enter.
        w_.item("parentalLockSetting")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedName(), "changePinRow");
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(dialogOpen("pinDialog"));
        QCOMPARE(w_.overlayObject("pinDialog")->property("title").toString(), "Mevcut PIN");
        // The current PIN has to be given before a new one can be typed. The first dialog closes
        // and the second opens by itself, so there is no further click in between.
        enterPin(ownPin);

        QTRY_VERIFY(dialogOpen("newPinDialog"));
        QObject *dialog = w_.overlayObject("newPinDialog");
        QCOMPARE(dialog->property("title").toString(), "Yeni PIN");
        QTRY_COMPARE(focusedName(), "newPinField");
        QQuickItem *field = w_.overlayItem("newPinField");
        QCOMPARE(field->property("placeholderText").toString(), "En az 4 hane");
        QCOMPARE(field->property("echoMode").toInt(), 2); // TextInput.Password
        // The field lies inside its dialog.
        QQuickItem *box = dialog->property("contentItem").value<QQuickItem *>()->parentItem();
        // Both rectangles are mapped to the scene because the field and the dialog have different
        // parents, and their own coordinates cannot be compared. The parent of contentItem is the
        // item of the whole dialog, with its padding.
        const QRectF boxRect = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
        const QRectF fieldRect = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
        QVERIFY2(boxRect.contains(fieldRect), qPrintable(QStringLiteral("field %1 px wide, dialog %2 px")
                                                            .arg(fieldRect.width()).arg(boxRect.width())));
        typeKeys(QStringLiteral("123"));
        w_.key(Qt::Key_Return); // too short: OK saves nothing
        QVERIFY(dialogOpen("newPinDialog"));
        // Enter and the button are two ways to save, so both are tried with the three characters.
        // The dialog stays open and no toast appears.
        clickDialogButton("confirmButton"); // "Kaydet" refuses three characters, silently
        QTest::qWait(100);
        QVERIFY(dialogOpen("newPinDialog"));
        QVERIFY(w_.toastText().isEmpty());

        field->forceActiveFocus(Qt::TabFocusReason);
        // End puts the cursor behind the "123" already there and drops a selection the new focus
        // may have made, so the next keys add to the text and do not replace it.
        w_.key(Qt::Key_End);
        typeKeys(QStringLiteral("456789")); // one beyond eight is dropped
        QCOMPARE(field->property("text").toString(), "12345678");
        // Four deletions bring "12345678" down to "1234", the shortest PIN that is accepted. The
        // tests after this one use it as the current PIN.
        w_.key(Qt::Key_Backspace);
        w_.key(Qt::Key_Backspace);
        w_.key(Qt::Key_Backspace);
        w_.key(Qt::Key_Backspace);
        clickDialogButton("confirmButton");
        QTRY_VERIFY(!w_.overlayObject("newPinDialog"));
        QTRY_COMPARE(w_.toastText(), QStringLiteral("PIN kodu değiştirildi"));
        QVERIFY(AppSettings::instance().pinMatches(QStringLiteral("1234")));
        QVERIFY(!AppSettings::instance().pinMatches(defaultPin));
    }

    void cancellingTheNewPinKeepsTheOldOne()
    {
        tap("changePinRow");
        enterPin(QStringLiteral("1234"));
        QTRY_VERIFY(dialogOpen("newPinDialog"));
        QTRY_COMPARE(focusedName(), "newPinField");
        // "9999" would be long enough to save, so it is the cancel button, and not the length
        // rule, that keeps "1234" in force.
        typeKeys(QStringLiteral("9999"));
        clickDialogButton("cancelButton");
        QTRY_VERIFY(!w_.overlayObject("newPinDialog"));
        QVERIFY(AppSettings::instance().pinMatches(QStringLiteral("1234")));
        QVERIFY(!AppSettings::instance().pinMatches(QStringLiteral("9999")));
    }

    void resetAsksThePinWhileLockedAndKeepsIt()
    {
        AppSettings &settings = AppSettings::instance();
        tap("themeSettingChip1");
        QTRY_COMPARE(settingsBackground(), QColor(Qt::black));
        // Back to the top for the screenshot, since the earlier tests have left the page scrolled
        // down.
        w_.item("settingsPage")->setProperty("contentY", 0);
        tap("themeSettingChip0"); // the screenshot shows the usual look
        QTRY_COMPARE(settingsBackground(), QColor("#0B1020"));
        waitForToastToGo();
        w_.snapshot(QStringLiteral("settings"));
        // The OLED look goes on again so that the reset has a visible change to undo, and so that
        // the cancelled attempt below can show that nothing was reset.
        tap("themeSettingChip1");
        QTRY_VERIFY(settings.oled());

        // Locked: the PIN comes first; cancelling it changes nothing.
        tap("resetButton");
        QTRY_VERIFY(dialogOpen("pinDialog"));
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.overlayObject("pinDialog"));
        QTest::qWait(100);
        QVERIFY(!w_.overlayObject("confirmDialog"));
        QVERIFY(settings.oled());

        tap("resetButton");
        enterPin(QStringLiteral("1234"));
        QTRY_VERIFY(dialogOpen("confirmDialog"));
        QCOMPARE(w_.overlayObject("confirmDialog")->property("title").toString(), "Varsayılanlara Dön");
        QCOMPARE(dialogText("confirmDialog"), "Tüm ayarlar varsayılan değerlerine döndürülsün mü?");
        QCOMPARE(w_.overlayItem("confirmButton")->property("text").toString(), "Sıfırla");
        clickDialogButton("confirmButton");

        // The reset switches the lock off, although it needed the PIN to get this far. The PIN
        // itself is not a setting that goes back: "1234" still matches at the end of this test and
        // the default does not.
        QTRY_VERIFY(!settings.parentalLock());
        QTRY_COMPARE(settingsBackground(), QColor("#0B1020"));
        QVERIFY(homeIsGradient());
        QVERIFY(chipSelected("themeSetting", 0));
        // From here on the values left by rowsWriteTheirSettings are checked: buffer back from
        // chip 2 to 1, density from chip 1 to 0, episode images on again, and audio from English
        // to the content default.
        QVERIFY(chipSelected("bufferSetting", 1));
        QVERIFY(chipSelected("densitySetting", 0));
        QVERIFY(switchOn("episodeImagesSetting"));
        QVERIFY(!switchOn("parentalLockSetting"));
        QVERIFY(!w_.item("changePinRow")->isEnabled());
        QCOMPARE(w_.item("audioSettingBox")->property("currentText").toString(), "İçerik varsayılanı");
        QCOMPARE(w_.item("subtitleSettingBox")->property("currentText").toString(), "Kapalı");
        QVERIFY(settings.pinMatches(QStringLiteral("1234")));
        QVERIFY(!settings.pinMatches(defaultPin));
    }

    void resetWhileUnlockedAsksOnlyTheQuestion()
    {
        // Level 0 differs from the default of 1, so a reset that ran in spite of the cancel would
        // be noticed. The lock is off since the reset before, which is why no PIN dialog may
        // appear.
        tap("bufferSettingChip0");
        QTRY_COMPARE(AppSettings::instance().bufferLevel(), qint64(0));
        tap("resetButton");
        QTRY_VERIFY(dialogOpen("confirmDialog"));
        QVERIFY(!w_.overlayObject("pinDialog"));
        clickDialogButton("cancelButton");
        QTRY_VERIFY(!w_.overlayObject("confirmDialog"));
        QTest::qWait(100);
        QCOMPARE(AppSettings::instance().bufferLevel(), qint64(0));
        QTRY_VERIFY(chipSelected("bufferSetting", 0));
    }

    void deletingTheRunningAccountEndsTheSession()
    {
        openUsers();
        w_.click(cardItem("deleteButton", "demo"));
        QTRY_VERIFY(dialogOpen("confirmDialog"));
        clickDialogButton("confirmButton");
        // With its account gone the session cannot go on: home and the users screen both leave the
        // stack and the login screen is the one that remains.
        QTRY_COMPARE(w_.navigator().screens(), QStringList{"LoginScreen"});
        w_.waitForStack();
        QTRY_VERIFY(w_.shown("loginForm"));
        // This is the ordinary login form, not the add-account mode that shares the screen. The
        // account list and the remembered sign-in are both empty now, so the next start has
        // nothing to sign in with.
        QVERIFY(!w_.shown("addAccountBar"));
        QVERIFY(Storage::accounts().isEmpty());
        QVERIFY(!Storage::savedCredentials());
        // The form is prefilled with the last login, the deleted account's.
        QCOMPARE(w_.text("userField"), "demo");
    }

    void cleanupTestCase() { w_.stop(); }

public slots:
    // Must stay outside the private slots: QTest runs each of those as a test. It still has to be
    // a slot, because the colour watcher connects to it by name.
    void noteHome()
    {
        if (homeAtRedraw_)
            homeAtRedraw_->append(homeIsGradient());
    }

private:
    // Not owned. It points to a list on the stack of the OLED test while that test watches the
    // colour, and is null the rest of the time, which makes noteHome() do nothing.
    QList<bool> *homeAtRedraw_ = nullptr;
};

// The test class has Q_OBJECT and is defined in this source file, so the moc output is included
// right below; without it the class's meta-object code would be missing and the program would not
// link.
QTEST_MAIN(TestUsersSettings)
#include "test_users_settings.moc"

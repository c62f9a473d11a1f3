// The program driven by keys alone, as with a remote control: arrows go where they
// point on the home screen at both widths, OK (Enter, Numpad Enter) presses the focused
// control in dialogs too, Escape and Backspace go back one screen but never out of home,
// and focus comes back where it was after a dialog and after a screen.

#include "app_window.h"

#include <QQuickWindow>
#include <QTest>

class TestKeyWalk : public QObject
{
    Q_OBJECT
    AppWindow w_;

    QString focusedName() const
    {
        for (QQuickItem *item = w_.window()->activeFocusItem(); item; item = item->parentItem())
            if (!item->objectName().isEmpty())
                return item->objectName();
        return {};
    }
    // Focuses a control by keyboard, the way a previous arrow would have.
    void focus(const QString &name) const
    {
        QQuickItem *control = w_.item(name);
        QVERIFY2(control, qPrintable(name));
        control->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(control->hasActiveFocus());
    }
    bool onlyScreen(const QString &screen) const { return w_.navigator().screens() == QStringList{screen}; }

    static void arrowTable()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to"); // the same as `from`: focus stays
    }

    void walk()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        focus(from);
        w_.key(key);
        QTRY_COMPARE(focusedName(), to);
    }

private slots:
    void initTestCase()
    {
        w_.start(QStringLiteral(DEMO_MEDIA_DIR));
        w_.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    }

    void wideHome_data()
    {
        arrowTable();
        QTest::newRow("live → film") << "liveTile" << int(Qt::Key_Right) << "vodTile";
        QTest::newRow("live ↓ history") << "liveTile" << int(Qt::Key_Down) << "historyButton";
        QTest::newRow("live ← stays") << "liveTile" << int(Qt::Key_Left) << "liveTile";
        QTest::newRow("film ↓ series") << "vodTile" << int(Qt::Key_Down) << "seriesTile";
        QTest::newRow("film ← live") << "vodTile" << int(Qt::Key_Left) << "liveTile";
        QTest::newRow("film → stays") << "vodTile" << int(Qt::Key_Right) << "vodTile";
        QTest::newRow("series ↑ film") << "seriesTile" << int(Qt::Key_Up) << "vodTile";
        QTest::newRow("series ← live") << "seriesTile" << int(Qt::Key_Left) << "liveTile";
        QTest::newRow("history → favourites") << "historyButton" << int(Qt::Key_Right) << "favoritesButton";
        QTest::newRow("favourites → logout") << "favoritesButton" << int(Qt::Key_Right) << "logoutButton";
        QTest::newRow("favourites ← history") << "favoritesButton" << int(Qt::Key_Left) << "historyButton";
        QTest::newRow("favourites ↑ live") << "favoritesButton" << int(Qt::Key_Up) << "liveTile";
        QTest::newRow("settings → users") << "settingsButton" << int(Qt::Key_Right) << "usersButton";
        QTest::newRow("users → refresh") << "usersButton" << int(Qt::Key_Right) << "refreshButton";
        QTest::newRow("refresh ← users") << "refreshButton" << int(Qt::Key_Left) << "usersButton";
        QTest::newRow("settings ↓ film") << "settingsButton" << int(Qt::Key_Down) << "vodTile";
    }
    void wideHome()
    {
        w_.window()->resize(1280, 800);
        QTRY_VERIFY(w_.shown("userLine"));
        walk();
    }

    void narrowHome_data()
    {
        arrowTable();
        QTest::newRow("live → stays") << "liveTile" << int(Qt::Key_Right) << "liveTile";
        QTest::newRow("film → series") << "vodTile" << int(Qt::Key_Right) << "seriesTile";
        QTest::newRow("film ↑ live") << "vodTile" << int(Qt::Key_Up) << "liveTile";
        QTest::newRow("film ↓ history") << "vodTile" << int(Qt::Key_Down) << "historyButton";
        QTest::newRow("series ← film") << "seriesTile" << int(Qt::Key_Left) << "vodTile";
        QTest::newRow("series ↑ live") << "seriesTile" << int(Qt::Key_Up) << "liveTile";
        QTest::newRow("history → favourites") << "historyButton" << int(Qt::Key_Right) << "favoritesButton";
        QTest::newRow("logout ← favourites") << "logoutButton" << int(Qt::Key_Left) << "favoritesButton";
    }
    void narrowHome()
    {
        w_.window()->resize(600, 800);
        QTRY_VERIFY(w_.shown("compactUserLine"));
        walk();
    }

    void okAnswersADialogAndFocusComesBack_data()
    {
        QTest::addColumn<int>("okKey");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Numpad Enter") << int(Qt::Key_Enter);
    }
    void okAnswersADialogAndFocusComesBack()
    {
        QFETCH(int, okKey);
        w_.window()->resize(1280, 800);
        QTRY_VERIFY(w_.shown("userLine"));
        focus(QStringLiteral("logoutButton"));
        w_.key(okKey);
        QTRY_VERIFY(w_.overlayObject("confirmDialog") && w_.overlayObject("confirmDialog")->property("opened").toBool());
        // Arrows move between the dialog's buttons; OK presses the one focused.
        QTRY_VERIFY(w_.overlayItem("cancelButton") && w_.overlayItem("confirmButton"));
        w_.overlayItem("confirmButton")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Left);
        QTRY_VERIFY(w_.overlayItem("cancelButton")->hasActiveFocus());
        w_.key(okKey);
        QTRY_VERIFY(!w_.overlayObject("confirmDialog"));
        QVERIFY(onlyScreen("HomeScreen"));
        QTRY_VERIFY(w_.item("logoutButton")->hasActiveFocus());
        QVERIFY(w_.item("logoutButton")->property("visualFocus").toBool());
    }

    void escapeAndBackspaceGoBackButNeverOutOfHome_data()
    {
        QTest::addColumn<int>("backKey");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
        QTest::newRow("Back") << int(Qt::Key_Back);
    }
    void escapeAndBackspaceGoBackButNeverOutOfHome()
    {
        QFETCH(int, backKey);
        focus(QStringLiteral("liveTile"));
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(w_.navigator().screens().value(1), "CategoryPage");
        w_.waitForStack();
        w_.key(Qt::Key_Down); // into the page
        w_.key(backKey);
        QTRY_VERIFY(onlyScreen("HomeScreen"));
        w_.waitForStack();
        // Back where it came from.
        QTRY_COMPARE(focusedName(), "liveTile");
        w_.key(backKey);
        QTest::qWait(200);
        QVERIFY(onlyScreen("HomeScreen"));
    }

    void settingsKeepTheFocusedRowInViewAndRightStaysInItsRow()
    {
        w_.window()->resize(1280, 600);
        focus(QStringLiteral("settingsButton"));
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(w_.navigator().screens().value(1), "SettingsScreen");
        w_.waitForStack();
        QQuickItem *first = nullptr;
        QSet<QString> reached;
        for (int step = 0; step < 40; ++step) {
            w_.key(Qt::Key_Down);
            QQuickItem *focused = w_.window()->activeFocusItem();
            QVERIFY(focused);
            if (!first)
                first = focused;
            const QRectF onScreen = focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
            QTRY_VERIFY2(onScreen.top() >= 0 && onScreen.bottom() <= w_.window()->height(),
                         qPrintable(focusedName()));
            reached << focusedName();
        }
        QVERIFY2(reached.size() > 6, qPrintable(QStringList(reached.values()).join(", ")));

        // Right on a switch row has nowhere to go: it does not jump to the top bar.
        focus(QStringLiteral("autoNextSetting"));
        w_.key(Qt::Key_Right);
        QTest::qWait(100);
        QVERIFY2(focusedName().startsWith("autoNextSetting"), qPrintable(focusedName()));
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(onlyScreen("HomeScreen"));
    }
};

QTEST_MAIN(TestKeyWalk)
#include "test_key_walk.moc"

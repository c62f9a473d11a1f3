// The program driven by keys alone, as with a remote control: arrows go where they
// point on the home screen at both widths, OK (Enter, Numpad Enter) presses the focused
// control in dialogs too, Escape and Backspace go back one screen but never out of home,
// and focus comes back where it was after a dialog and after a screen.

#include "app_window.h"
#include "support/quick_items.h"

#include <QImage>
#include <QPointer>
#include <QScopeGuard>
#include <QQuickWindow>
#include <QTest>

#include <cmath>

namespace {

double luminance(QColor color)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// Contrast ratio by the WCAG formula. Taking the larger luminance over the smaller makes the order
// of the arguments irrelevant, and the 0.05 keeps black from dividing by zero. Equal colours give
// 1; white on black gives 1.05 / 0.05 = 21.
double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// The tests share one window and one signed-in session, and Qt Test runs the slots in the order
// they are declared. A test therefore has to end on the home screen, because the next one focuses
// a home control by name. Window size also carries over, so a test that depends on the layout sets
// it itself.
class TestKeyWalk : public QObject
{
    Q_OBJECT
    AppWindow w_;

    // Goes through nameOf, so focus on an unnamed inner part is reported under its nearest named
    // ancestor. With nothing focused the result is an empty string.
    QString focusedName() const { return nameOf(w_.window()->activeFocusItem()); }
    // Focuses a control by keyboard, the way a previous arrow would have.
    void focus(const QString &name) const
    {
        QQuickItem *control = w_.item(name);
        // A failed check in a helper is recorded and by default leaves only the helper; the name
        // is printed because many callers share this line.
        QVERIFY2(control, qPrintable(name));
        // The reason matters: Qt Quick Controls set visualFocus for a keyboard reason such as Tab,
        // not for focus given without one.
        control->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(control->hasActiveFocus());
    }
    // Compares the whole list, so a page still on the stack above the given screen makes it false.
    bool onlyScreen(const QString &screen) const { return w_.navigator().screens() == QStringList{screen}; }

    // Every control the arrows reach from `start`, by name (repeated rows repeat their name).
    QStringList reachedByArrows(const QString &start) const
    {
        // A breadth-first walk: the list is both the queue and the record of what was visited.
        // QPointer turns null when an item is destroyed, which can happen to list rows as the walk
        // scrolls.
        QList<QPointer<QQuickItem>> seen{w_.item(start)};
        // Failures come back as a readable name in the list, so the caller's comparison fails and
        // prints the cause.
        if (!seen.first())
            return {QStringLiteral("<missing %1>").arg(start)};
        QStringList names;
        // The size is read again on each pass because the body appends to the list. An item is
        // added once at most, so the walk ends when no arrow finds a new one.
        for (qsizetype i = 0; i < seen.size(); ++i) {
            for (const int arrow : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
                // Checked before each arrow, not once per item, since the previous key may have
                // removed the row this pointer refers to.
                if (!seen.at(i))
                    return {QStringLiteral("<gone>")};
                // The previous arrow may have moved focus away, so each of the four directions
                // starts again from the same item.
                seen.at(i)->forceActiveFocus(Qt::TabFocusReason);
                w_.key(arrow);
                QQuickItem *focused = w_.window()->activeFocusItem();
                // Compares items, not names: two rows that are both called "categoryRow" count as
                // two, which lets callers check how many rows were reached.
                if (focused && !seen.contains(focused))
                    seen.append(focused);
            }
            names.append(nameOf(seen.at(i)));
        }
        // Drops the order of discovery but keeps duplicates, so the result compares as a multiset.
        // Callers must sort their expected names too.
        names.sort();
        return names;
    }
    static QString nameOf(QQuickItem *item)
    {
        // Climbs the visual parents until a name is found. A null item skips the loop and gives an
        // empty string, so callers need no check of their own.
        for (; item; item = item->parentItem())
            if (!item->objectName().isEmpty())
                return item->objectName();
        return {};
    }

    // Must run before the first newRow. The key column is an int, and Qt Test needs the streamed
    // type to match the column, hence the int(...) around each key in the rows.
    static void arrowTable()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to"); // the same as `from`: focus stays
    }

    // The shared body of both home tests. It sets the starting focus anew for every row, so no row
    // depends on where the one before it ended.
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
    // Runs once before the tests; they all rely on this sign-in, so none of them may log the user
    // out.
    void initTestCase()
    {
        w_.start(QStringLiteral(DEMO_MEDIA_DIR));
        w_.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    }

    // These rows describe the wide layout: live on the left, film above series on its right, the
    // history-to-logout buttons below, and settings, users and refresh above. Moving a control on
    // the home screen means changing the rows that name it.
    void wideHome_data()
    {
        arrowTable();
        QTest::newRow("live → film") << "liveTile" << int(Qt::Key_Right) << "vodTile";
        QTest::newRow("live ↓ favourites") << "liveTile" << int(Qt::Key_Down) << "favoritesButton";
        QTest::newRow("live ← stays") << "liveTile" << int(Qt::Key_Left) << "liveTile";
        QTest::newRow("film ↓ series") << "vodTile" << int(Qt::Key_Down) << "seriesTile";
        QTest::newRow("film ← live") << "vodTile" << int(Qt::Key_Left) << "liveTile";
        QTest::newRow("film → stays") << "vodTile" << int(Qt::Key_Right) << "vodTile";
        QTest::newRow("series ↑ film") << "seriesTile" << int(Qt::Key_Up) << "vodTile";
        QTest::newRow("series ← live") << "seriesTile" << int(Qt::Key_Left) << "liveTile";
        QTest::newRow("history → favourites") << "historyButton" << int(Qt::Key_Right) << "favoritesButton";
        QTest::newRow("favourites → guide") << "favoritesButton" << int(Qt::Key_Right) << "guideButton";
        QTest::newRow("guide → recordings") << "guideButton" << int(Qt::Key_Right) << "recordingsButton";
        QTest::newRow("recordings → logout") << "recordingsButton" << int(Qt::Key_Right) << "logoutButton";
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
        // The user line stands for the wide layout having taken effect. Without the wait the arrow
        // could still act on the layout of the previous size.
        QTRY_VERIFY(w_.shown("userLine"));
        walk();
    }

    // In the narrow layout film and series sit side by side below live. So Right on live stays
    // put, where the wide layout goes to film, and series is reached from film with Right instead
    // of Down.
    void narrowHome_data()
    {
        arrowTable();
        QTest::newRow("live → stays") << "liveTile" << int(Qt::Key_Right) << "liveTile";
        QTest::newRow("film → series") << "vodTile" << int(Qt::Key_Right) << "seriesTile";
        QTest::newRow("film ↑ live") << "vodTile" << int(Qt::Key_Up) << "liveTile";
        QTest::newRow("film ↓ favourites") << "vodTile" << int(Qt::Key_Down) << "favoritesButton";
        QTest::newRow("series ← film") << "seriesTile" << int(Qt::Key_Left) << "vodTile";
        QTest::newRow("series ↑ live") << "seriesTile" << int(Qt::Key_Up) << "liveTile";
        QTest::newRow("history → favourites") << "historyButton" << int(Qt::Key_Right) << "favoritesButton";
        QTest::newRow("logout ← recordings") << "logoutButton" << int(Qt::Key_Left) << "recordingsButton";
        QTest::newRow("recordings ← guide") << "recordingsButton" << int(Qt::Key_Left) << "guideButton";
        QTest::newRow("guide ← favourites") << "guideButton" << int(Qt::Key_Left) << "favoritesButton";
    }
    void narrowHome()
    {
        w_.window()->resize(600, 800);
        // Here it is the compact line that shows the narrow layout is in place.
        QTRY_VERIFY(w_.shown("compactUserLine"));
        walk();
    }

    // Qt has two codes for OK: Key_Return is the main Enter key and Key_Enter the one on the
    // number pad. A control that handles just one of them fails one of these rows.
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
        // The object exists before the dialog is ready, so its "opened" property is awaited as
        // well; Qt Quick Controls set that once the opening transition is over. The first operand
        // keeps the second from dereferencing null.
        QTRY_VERIFY(w_.overlayObject("confirmDialog") && w_.overlayObject("confirmDialog")->property("opened").toBool());
        // Arrows move between the dialog's buttons; OK presses the one focused.
        QTRY_VERIFY(w_.overlayItem("cancelButton") && w_.overlayItem("confirmButton"));
        // Puts focus on a known button first, so that Left has one expected result.
        w_.overlayItem("confirmButton")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Left);
        QTRY_VERIFY(w_.overlayItem("cancelButton")->hasActiveFocus());
        // Pressing OK on the cancel button closes the dialog without logging out, which keeps the
        // session for the tests that follow.
        w_.key(okKey);
        QTRY_VERIFY(!w_.overlayObject("confirmDialog"));
        QVERIFY(onlyScreen("HomeScreen"));
        QTRY_VERIFY(w_.item("logoutButton")->hasActiveFocus());
        // Focus alone is not enough: visualFocus shows that it was given back with a keyboard
        // reason, so the user can see where it is.
        QVERIFY(w_.item("logoutButton")->property("visualFocus").toBool());
    }

    // The focus mark read from a drawn frame: its ring against what lies just outside it
    // and just inside it, at the middle of the control's left edge.
    void focusMarkStandsOut(QQuickItem *control) const
    {
        QQuickItem *frame = w_.overlayItem("focusFrame");
        QVERIFY(frame);
        QTRY_VERIFY(frame->isVisible());
        const QRectF place = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
        // The frame has to arrive at the control before anything is measured. Centres are
        // compared, not rectangles, because the frame may be larger than what it surrounds.
        QTRY_COMPARE(frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())).center(), place.center());
        QTest::qWait(300); // the control's own focus animation settles
        // The scene coordinates below index this image directly, which assumes a device pixel
        // ratio of 1.
        const QImage frameImage = w_.window()->grabWindow();
        const QRectF ring = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
        const int y = int(ring.center().y());
        // Three samples on one horizontal line. With the ring's left edge at 100 and the control's
        // at 104, the mark is read at x = 101, the outside at 97 and the inside at 105. A thicker
        // ring or another gap around the control means checking these offsets again.
        const QColor mark = frameImage.pixelColor(int(ring.left()) + 1, y);
        const QColor outside = frameImage.pixelColor(int(ring.left()) - 3, y);
        const QColor inside = frameImage.pixelColor(int(place.left()) + 1, y);
        // 3:1 is the WCAG minimum for parts of the interface that are not text.
        QVERIFY2(contrast(mark, outside) >= 3.0, qPrintable(mark.name() + " on " + outside.name()));
        QVERIFY2(contrast(mark, inside) >= 3.0, qPrintable(mark.name() + " beside " + inside.name()));
    }

    void theFocusMarkStandsOut()
    {
        w_.window()->resize(1280, 800);
        QTRY_VERIFY(w_.shown("userLine"));
        focus(QStringLiteral("refreshButton"));
        focusMarkStandsOut(w_.item("refreshButton"));
        w_.snapshot(QStringLiteral("home-keyboard-focus"));

        // A dialog's text button, reached by an arrow.
        focus(QStringLiteral("logoutButton"));
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.overlayObject("confirmDialog") && w_.overlayObject("confirmDialog")->property("opened").toBool());
        // It opens on its confirm button, so that the first OK acts.
        QTRY_VERIFY(w_.overlayItem("confirmButton")->hasActiveFocus());
        w_.key(Qt::Key_Left);
        QTRY_VERIFY(w_.overlayItem("cancelButton")->hasActiveFocus());
        focusMarkStandsOut(w_.overlayItem("cancelButton"));
        // The filled button's text reads on its fill.
        QQuickItem *confirm = w_.overlayItem("confirmButton");
        // The label and the fill are separate items behind the button's contentItem and background
        // properties, so each colour is read from its own item.
        const QColor text = confirm->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>();
        const QColor fill = confirm->property("background").value<QQuickItem *>()->property("color").value<QColor>();
        // Text needs more than the ring does: 4.5:1 is the WCAG minimum for normal-sized text.
        QVERIFY2(contrast(text, fill) >= 4.5, qPrintable(text.name() + " on " + fill.name()));
        w_.snapshot(QStringLiteral("dialog-keyboard-focus"));
        // A remote's Back and Backspace close it as Escape does, and go no further back.
        for (const int back : {Qt::Key_Back, Qt::Key_Backspace, Qt::Key_Escape}) {
            // The first pass finds the dialog still open from the steps above; the later ones find
            // the one reopened at the end of the pass before.
            QTRY_VERIFY(w_.overlayObject("confirmDialog"));
            w_.key(back);
            QTRY_VERIFY(!w_.overlayObject("confirmDialog"));
            QVERIFY(onlyScreen("HomeScreen"));
            // Also a precondition for the next pass, where Return opens the dialog again only if
            // the logout button has the focus.
            QTRY_COMPARE(focusedName(), "logoutButton");
            // Escape is the last key in the list, so nothing is reopened after it and the test
            // ends with no dialog on the home screen.
            if (back != Qt::Key_Escape)
                w_.key(Qt::Key_Return);
        }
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
        // Index 0 is the home screen. value(1) gives an empty string while no page has been
        // pushed, so the retry can poll without going out of range.
        QTRY_COMPARE(w_.navigator().screens().value(1), "CategoryPage");
        w_.waitForStack();
        w_.key(Qt::Key_Down); // into the page
        w_.key(backKey);
        QTRY_VERIFY(onlyScreen("HomeScreen"));
        w_.waitForStack();
        // Back where it came from.
        QTRY_COMPARE(focusedName(), "liveTile");
        w_.key(backKey);
        // A fixed wait, since the expected result is that nothing happens: a retrying check would
        // pass at once, before a wrong step back could show.
        QTest::qWait(200);
        QVERIFY(onlyScreen("HomeScreen"));
    }

    void settingsKeepTheFocusedRowInViewAndRightStaysInItsRow()
    {
        // Lower than the window of the other tests, so that fewer rows fit and moving down has to
        // scroll.
        w_.window()->resize(1280, 600);
        focus(QStringLiteral("settingsButton"));
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(w_.navigator().screens().value(1), "SettingsScreen");
        w_.waitForStack();
        QQuickItem *first = nullptr;
        // A set, so a step that leaves the focus where it was adds nothing.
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
        // Shows that the focus really travelled. If Down did nothing, the same row would pass the
        // check on every step and just one name would be collected.
        QVERIFY2(reached.size() > 6, qPrintable(QStringList(reached.values()).join(", ")));

        // Right on a switch row has nowhere to go: it does not jump to the top bar.
        focus(QStringLiteral("autoNextSetting"));
        w_.key(Qt::Key_Right);
        QTest::qWait(100);
        // A prefix is enough, because the focus may sit on a part of the row whose own name begins
        // with the row's.
        QVERIFY2(focusedName().startsWith("autoNextSetting"), qPrintable(focusedName()));
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(onlyScreen("HomeScreen"));
    }

    void everyControlOfASectionPageIsReached()
    {
        w_.window()->resize(1280, 800);
        focus(QStringLiteral("vodTile"));
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(w_.navigator().screens().value(1), "CategoryPage");
        w_.waitForStack();
        // The rows must be there before the list's count is read below, or the expected names
        // would come out short.
        QTRY_VERIFY(w_.shown("categoryRow"));
        // The search field gives up the arrows its caret cannot use.
        QStringList expected{"backButton", "homeButton", "searchField"};
        // Takes the number of rows from the list itself, so the demo data may change. A count of 3
        // makes six expected names, three of them "categoryRow".
        for (int row = 0; row < w_.item("categoryList")->property("count").toInt(); ++row)
            expected.append(QStringLiteral("categoryRow"));
        expected.sort();
        QCOMPARE(reachedByArrows(QStringLiteral("searchField")).join(", "), expected.join(", "));
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(onlyScreen("HomeScreen"));
        w_.waitForStack();
    }

    void everyControlOfTheSeriesPageIsReached()
    {
        w_.window()->resize(1280, 800);
        focus(QStringLiteral("seriesTile"));
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.shown("categoryRow"));
        w_.waitForStack();
        // Return acts on whatever has the focus, so each step down to the series first checks that
        // the page gave it to the right item.
        QTRY_COMPARE(focusedName(), "categoryRow"); // "Tüm İçerik", where the page starts
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.shown("catalogueCard"));
        w_.waitForStack();
        QTRY_COMPARE(focusedName(), "catalogueCard"); // the first, where the grid starts
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.shown("episodeCard"));
        w_.waitForStack();
        QStringList expected{"backButton", "homeButton", "seriesFavoriteButton", "episodeSearch"};
        // Every season row (items of a Repeater are the panel's children only as items).
        findItem(w_.item("seriesPanel"), QStringLiteral("seasonRow"), [&expected](QQuickItem *row) {
            expected.append(row->objectName());
            // False turns the match down, so the search goes on and every season row is collected,
            // not just the first.
            return false;
        });
        for (int row = 0; row < w_.item("episodeList")->property("count").toInt(); ++row)
            expected.append(QStringLiteral("episodeCard"));
        expected.sort();
        // Guards the comparison below: with a single season the walk would prove nothing about
        // moving between season rows.
        QVERIFY(expected.count("seasonRow") > 1);
        QCOMPARE(reachedByArrows(QStringLiteral("episodeSearch")).join(", "), expected.join(", "));
        // Several pages are open by now; this drops them all at once instead of pressing back for
        // each.
        w_.navigator().popToFirst();
        QTRY_VERIFY(onlyScreen("HomeScreen"));
        w_.waitForStack();
    }

    void everyControlOfFavouritesAndHistoryIsReached()
    {
        // Two rows on each, so that the arrows have rows to go between.
        const auto record = [](const char *name) {
            JsonObject object;
            object["name"] = name;
            return object;
        };
        // waitFor runs the event loop until the coroutine ends and hands back its result. As this
        // is a toggle, the two ids must not be favourites beforehand, or the call would remove
        // them.
        QVERIFY(QCoro::waitFor(Storage::toggleFavorite(ContentKind::Live, "9001", record("Kanal"))));
        QVERIFY(QCoro::waitFor(Storage::toggleFavorite(ContentKind::Vod, "9002", record("Film"))));
        QCoro::waitFor(Storage::addHistory("live", "9001", "Kanal", "", record("Kanal")));
        QCoro::waitFor(Storage::addHistory("vod", "9002", "Film", "", record("Film")));
        // Runs on every way out, including the early return of a failed check, so the saved rows
        // do not reach later tests. The second toggle with the same id undoes the first; the
        // history is cleared as a whole.
        const auto cleanUp = qScopeGuard([&] {
            QCoro::waitFor(Storage::toggleFavorite(ContentKind::Live, "9001", {}));
            QCoro::waitFor(Storage::toggleFavorite(ContentKind::Vod, "9002", {}));
            QCoro::waitFor(Storage::clearHistory());
        });
        // What the two saved cards have in common on both pages; each page adds its own buttons.
        const QStringList rows{"itemCardBody", "itemCardBody", "itemPlayButton", "itemPlayButton"};

        focus(QStringLiteral("favoritesButton"));
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(w_.navigator().screens().value(1), "FavoritesScreen");
        w_.waitForStack();
        QTRY_VERIFY(w_.shown("savedCard"));
        // Eight names: two in the top bar, and for each of the two cards its body, play and
        // unfavourite controls.
        QStringList expected = QStringList{"backButton", "homeButton", "unfavoriteButton", "unfavoriteButton"} + rows;
        expected.sort();
        QCOMPARE(reachedByArrows(QStringLiteral("backButton")).join(", "), expected.join(", "));
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(onlyScreen("HomeScreen"));
        w_.waitForStack();

        focus(QStringLiteral("historyButton"));
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(w_.navigator().screens().value(1), "HistoryScreen");
        w_.waitForStack();
        QTRY_VERIFY(w_.shown("savedCard"));
        // Nine names this time: the page has a button to clear the history, and each card has a
        // delete button in place of the unfavourite one.
        expected = QStringList{"backButton", "clearHistoryButton", "homeButton", "deleteEntryButton",
                               "deleteEntryButton"} + rows;
        expected.sort();
        QCOMPARE(reachedByArrows(QStringLiteral("backButton")).join(", "), expected.join(", "));
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(onlyScreen("HomeScreen"));
        w_.waitForStack();
    }

    void everyControlOfUsersAndAddUserIsReached()
    {
        focus(QStringLiteral("usersButton"));
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(w_.navigator().screens().value(1), "UsersScreen");
        w_.waitForStack();
        // Written out by hand, so the names must stand in sorted order to match the result. The
        // "-demo" endings come from the one user signed in at the start.
        QCOMPARE(reachedByArrows(QStringLiteral("addUserButton")).join(", "),
                 "addUserButton, backButton, deleteButton-demo, signInButton-demo");
        focus(QStringLiteral("addUserButton"));
        w_.key(Qt::Key_Return);
        // Index 2, because the login page opens on top of the users page at index 1.
        QTRY_COMPARE(w_.navigator().screens().value(2), "LoginScreen");
        w_.waitForStack();
        QCOMPARE(reachedByArrows(QStringLiteral("serverField")).join(", "),
                 "backButton, passwordField, rememberBox, serverField, signInButton, userField, visibilityButton");
        // The eye button's mark surrounds it inside its field.
        focus(QStringLiteral("visibilityButton"));
        focusMarkStandsOut(w_.item("visibilityButton"));
        w_.snapshot(QStringLiteral("login-eye-focus"));
        w_.key(Qt::Key_Escape);
        // One Escape takes off one screen: home and the users page remain, and a second press is
        // needed to get home.
        QTRY_COMPARE(w_.navigator().screens().size(), 2);
        w_.waitForStack();
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(onlyScreen("HomeScreen"));
    }
};

// Supplies main() and runs the private slots through the meta-object, pairing each test with the
// slot of the same name plus "_data".
QTEST_MAIN(TestKeyWalk)
#include "test_key_walk.moc"

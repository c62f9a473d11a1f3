/*
 * Drives the real program window with key events and checks where focus lands, how screens stack
 * and how dialogs answer. One ZarvioApp is started for the whole class and shared by the tests,
 * while init() puts a new test page on the stack before each test and each data row. Dialogs that
 * return an answer are coroutine tasks: runUntilDone() starts one, lets a callback act as the
 * user, then waits for the result. Tests look items up by object name, on the page or in the
 * overlay, and use the retrying checks where the window needs turns of the event loop.
 */
#include "app/key_bindings.h"
#include "app/zarvio_app.h"
#include "settings/app_settings.h"
#include "storage/preference_store.h"
#include "support/test_home.h"
#include "support/window_driver.h"

#include <QCoro/QCoroTask>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

// Sends the press and release straight to the window and returns once both are handled, so callers
// can compare the focus on the next line. `autoRepeat` marks both events as coming from a held
// key. The events carry no text; typeText() is there for filling fields.
void sendKey(QWindow *window, int key, bool autoRepeat = false)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
}

// Starts a task and lets the event loop run until it is done (or time runs out).
template<typename T>
std::optional<T> runUntilDone(QCoro::Task<T> task, const std::function<void()> &whileOpen)
{
    std::optional<T> result;
    // The lambda has a name because its coroutine reaches `result` and `task` through the lambda
    // object, which must still exist when the coroutine resumes. Calling a temporary lambda here
    // would leave it with dangling captures.
    auto wrapper = [&]() -> QCoro::Task<> { result = co_await task; };
    auto running = wrapper();
    whileOpen();
    // A failed QTRY check inside `whileOpen` returns only from that callback, so control still
    // arrives here. If no answer comes within 5 seconds, the result stays empty and the caller's
    // comparison with true or false fails.
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 5000))
        qWarning("the dialog did not answer");
    return result;
}

// Meant for plain characters such as digits: toLatin1() turns anything outside Latin-1 into a zero
// character.
void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace

class TestFrame : public QObject, private WindowDriver
{
    Q_OBJECT
    TestHome home_;
    // Declared after home_, so the test home exists before the program starts and is removed only
    // after the program is destroyed.
    std::unique_ptr<ZarvioApp> app_;
    QString focusedName() const
    {
        return window()->activeFocusItem() ? window()->activeFocusItem()->objectName() : QString();
    }
    // Looked up on every call, because init() replaces the page and a stored pointer could outlive
    // its item.
    QQuickItem *page() const { return item("testPage"); }

private slots:
    void initTestCase()
    {
        ZarvioApp::prepareGraphics();
        PreferenceStore::openShared();
        app_ = std::make_unique<ZarvioApp>();
        QVERIFY(app_->startWith([](Navigator &navigator) {
            navigator.replaceAll(QStringLiteral("file://" TEST_PAGES "/TestPage.qml"), {{"objectName", "testPage"}});
        }));
        // The inherited window(), item() and overlayItem() work on the attached window, so this
        // comes before their first use.
        attach(app_->window());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QCOMPARE(window()->title(), "Zarvio Player");
        QCOMPARE(window()->size(), QSize(1280, 800));
        QTRY_COMPARE(window()->opacity(), 1.0); // shown once a frame is drawn
    }

    // Qt Test runs this before every test function and every data row, so focus, counters and
    // pushed screens left by one test do not reach the next.
    void init()
    {
        app_->navigator().replaceAll(QStringLiteral("file://" TEST_PAGES "/TestPage.qml"), {{"objectName", "testPage"}});
        QTRY_VERIFY(page());
        QTRY_VERIFY(page()->hasActiveFocus());
        QCOMPARE(focusedName(), "testPage"); // focus rests on the screen's scope
    }

    // A pushed screen is waited for until it leaves, by a pop or by a new stack.
    void pushAndWaitEndsWhenTheScreenLeaves()
    {
        Navigator &navigator = app_->navigator();
        const QString page = QStringLiteral("file://" TEST_PAGES "/TestPage.qml");
        const QVariantMap properties{{"objectName", "pushedPage"}};
        bool done = false;
        const auto waitFor = [&]() -> QCoro::Task<> {
            co_await navigator.pushAndWait(page, properties);
            done = true;
        };
        // The returned task is dropped, yet the coroutine has already started and runs on by
        // itself. It pushes its screen before it first suspends, which is why the depth can be
        // checked at once. It writes to the local `done`, so each wait has to end before this
        // function does.
        waitFor();
        QCOMPARE(navigator.depth(), 2);
        // The depth goes 2, 3, 2 here: the awaited screen is covered and uncovered but never
        // leaves. The next pop takes the depth to 1 and ends the wait.
        navigator.push(page); // a screen above it, in the same turn: the wait goes on
        navigator.pop();
        waitForStack();
        QVERIFY(!done);
        navigator.pop();
        QTRY_VERIFY(done);
        waitForStack();

        // A new stack as deep as the old one still ends it.
        done = false;
        waitFor();
        waitForStack();
        // Both the old and the new stack hold two screens, so the depth alone cannot show that the
        // awaited one is gone. The pop further down brings the depth back to 1 for the last check.
        navigator.replaceAll(page, {{"objectName", "testPage"}});
        navigator.push(page);
        QTRY_VERIFY(done);
        waitForStack();
        navigator.pop();
        waitForStack();

        // The hook reports every screen as missing, so nothing is pushed and the coroutine
        // finishes within the call; `done` is true without a turn of the event loop. The hook is
        // static and would block later pushes in other tests, so it is cleared before the checks
        // that could return early.
        Navigator::setScreenCheckForTesting([](const QString &) { return false; });
        done = false;
        waitFor(); // a missing screen: nothing to wait for
        Navigator::setScreenCheckForTesting({});
        QVERIFY(done);
        QCOMPARE(navigator.depth(), 1);
    }

    // From the page's scope the first Down only picks a1; the second one moves. The path is then
    // a1, b1, b2, a2, a3.
    void firstArrowFocusesTheFirstControlThenMovesDirectionally()
    {
        sendKey(window(), Qt::Key_Down);
        QCOMPARE(focusedName(), "a1");
        sendKey(window(), Qt::Key_Down);
        QCOMPARE(focusedName(), "b1");
        sendKey(window(), Qt::Key_Right);
        QCOMPARE(focusedName(), "b2");
        sendKey(window(), Qt::Key_Up);
        QCOMPARE(focusedName(), "a2");
        sendKey(window(), Qt::Key_Right, true); // repeats move too once a control has focus
        QCOMPARE(focusedName(), "a3");
        sendKey(window(), Qt::Key_Up);
        QCOMPARE(focusedName(), "a3"); // nothing above: stays
    }

    // With focus still on the page's scope, repeats are ignored, unlike in the test above, where a
    // control already had it. The fresh Up then selects a1 although it points upwards, since the
    // first arrow does not look at direction.
    void keyRepeatAloneDoesNotTakeFocus()
    {
        sendKey(window(), Qt::Key_Down, true);
        sendKey(window(), Qt::Key_Down, true);
        QCOMPARE(focusedName(), "testPage");
        sendKey(window(), Qt::Key_Up);
        QCOMPARE(focusedName(), "a1"); // any arrow: the first control in tab order
    }

    // The caret takes the arrows it can use; at the field's start Left leaves the field.
    void arrowsMoveTheCaretAndLeaveAtTheEdge()
    {
        // The caret goes 3, 2, then 3 and 4, all without focus leaving the field.
        QQuickItem *field = item("field");
        field->forceActiveFocus(Qt::TabFocusReason);
        field->setProperty("cursorPosition", 3);
        sendKey(window(), Qt::Key_Left);
        QCOMPARE(field->property("cursorPosition").toInt(), 2);
        sendKey(window(), Qt::Key_Right);
        sendKey(window(), Qt::Key_Right);
        QCOMPARE(field->property("cursorPosition").toInt(), 4);
        for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left})
            sendKey(window(), key);
        QCOMPARE(focusedName(), "field");
        // Set explicitly, because the loop above checks only the focus and not where its Left put
        // the caret.
        field->setProperty("cursorPosition", 0);
        sendKey(window(), Qt::Key_Left);
        QCOMPARE(focusedName(), "b2");
    }

    void activationKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Numpad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Select") << int(Qt::Key_Select);
        QTest::newRow("game pad A") << KeyBindings::gameButtonA;
    }
    // The page is new for each row, so its counter starts at 0: the fresh key makes it 1 and the
    // repeat makes it 2.
    void activationKeys()
    {
        QFETCH(int, key);
        sendKey(window(), Qt::Key_Down);
        sendKey(window(), Qt::Key_Right);
        QCOMPARE(focusedName(), "a2");
        sendKey(window(), key);
        QTRY_COMPARE(page()->property("activations").toInt(), 1);
        QCOMPARE(page()->property("lastActivated").toString(), "a2");
        sendKey(window(), key, true); // repeats activate as well
        QTRY_COMPARE(page()->property("activations").toInt(), 2);
    }

    // A message that must not pass unseen outlasts a transient one and goes only when closed.
    void informStaysUntilClosed_data()
    {
        // Zero stands for no key: that row emits the button's signal instead.
        QTest::addColumn<int>("byKey");
        QTest::newRow("Tamam") << 0;
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("OK") << int(Qt::Key_Return); // it opens on "Tamam"
    }
    void informStaysUntilClosed()
    {
        QFETCH(int, byKey);
        app_->prompts().inform(QStringLiteral("Okunamayan dosya kenara alındı"), QStringLiteral("Ayar dosyası okunamadı."));
        app_->prompts().notice(QStringLiteral("Geçici mesaj"));
        QTRY_VERIFY(overlayItem("noticeDialog") && overlayItem("noticeDialog")->isVisible());
        QCOMPARE(overlayItem("noticeText")->property("text").toString(), QStringLiteral("Ayar dosyası okunamadı."));
        QTRY_COMPARE(toastText(), QStringLiteral("Geçici mesaj"));
        // The toast leaves on its own timer, so this wait is longer than the default 5 seconds.
        // Only after it has gone does the next line prove that the dialog outlasts it.
        QTRY_VERIFY_WITH_TIMEOUT(toastText().isEmpty(), 10000); // the transient one is gone ...
        QVERIFY(overlayItem("noticeDialog") && overlayItem("noticeDialog")->isVisible()); // ... this one stays
        // A click beside it does not take it away.
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(overlayItem("noticeDialog") && overlayItem("noticeDialog")->isVisible());
        if (byKey) {
            // Keys go to the item with focus, so Return must not be sent before the button has it.
            QTRY_VERIFY(overlayItem("noticeCloseButton")->hasActiveFocus());
            sendKey(window(), byKey);
        } else {
            QMetaObject::invokeMethod(overlayItem("noticeCloseButton"), "clicked");
        }
        QTRY_VERIFY(!overlayItem("noticeDialog"));
    }

    void escapeClosesTheTopDialogAsCancel()
    {
        const auto answer = runUntilDone(app_->prompts().confirm("Çıkış", "Emin misiniz?", "Çıkış yap"), [&] {
            QTRY_VERIFY(overlayItem("confirmDialog"));
            QTRY_VERIFY(window()->activeFocusItem());
            sendKey(window(), Qt::Key_Escape);
        });
        // Compared as an optional so that a dialog which never answered, an empty result, is not
        // taken for a cancel.
        QCOMPARE(answer, std::optional<bool>(false));
    }

    void confirmButtonAnswersYes()
    {
        const auto answer = runUntilDone(app_->prompts().confirm("Çıkış", "Emin misiniz?", "Çıkış yap"), [&] {
            QTRY_VERIFY(overlayItem("confirmButton"));
            // Emits the button's signal by name, so the test does not depend on where the dialog
            // is drawn.
            QMetaObject::invokeMethod(overlayItem("confirmButton"), "clicked");
        });
        QCOMPARE(answer, std::optional<bool>(true));
    }

    // A wrong PIN leaves the field empty for the next try, which may then be right.
    void pinPrompt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("retry");
        QTest::addColumn<bool>("expected");
        QTest::newRow("default PIN") << "2749"
                                     << "" << true;
        QTest::newRow("wrong PIN") << "1234"
                                   << "" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
        QTest::newRow("wrong, then right") << "1234"
                                           << "2749" << true;
    }
    // With "1234" then "2749", the first Return shows the error and empties the field, and the
    // second closes the prompt with true. Rows without a retry end with Escape, which answers
    // false; an empty entry takes that same path.
    void pinPrompt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, retry);
        QFETCH(bool, expected);
        const auto answer = runUntilDone(app_->prompts().askPin(), [&] {
            QTRY_COMPARE(focusedName(), "pinField");
            typeText(window(), typed);
            sendKey(window(), Qt::Key_Return);
            // The right PIN closes the prompt, so there is no error to wait for. This literal has
            // to match the one in the data rows.
            if (typed == "2749")
                return;
            QTRY_VERIFY(overlayItem("pinError") && overlayItem("pinError")->isVisible());
            QCOMPARE(overlayItem("pinError")->property("text").toString(), "PIN hatalı");
            QCOMPARE(focusedName(), "pinField"); // still open, ready for the next try
            QCOMPARE(overlayItem("pinField")->property("text").toString(), "");
            if (retry.isEmpty()) {
                sendKey(window(), Qt::Key_Escape);
                return;
            }
            typeText(window(), retry);
            QCOMPARE(overlayItem("pinField")->property("text").toString(), retry);
            sendKey(window(), Qt::Key_Return);
        });
        QCOMPARE(answer, std::optional<bool>(expected));
    }

    // Nine characters are typed and the ninth is dropped, leaving "12345678". Escape then ends the
    // prompt, so the task completes with false.
    void pinFieldTakesEightCharactersAtMost()
    {
        const auto answer = runUntilDone(app_->prompts().askPin("Mevcut PIN"), [&] {
            QTRY_COMPARE(focusedName(), "pinField");
            typeText(window(), "123456789");
            QCOMPARE(overlayItem("pinField")->property("text").toString(), "12345678");
            sendKey(window(), Qt::Key_Escape);
        });
        QCOMPARE(answer, std::optional<bool>(false));
    }
};

// Unlike the command line test, this one opens a real window and needs a platform that can show
// it.
QTEST_MAIN(TestFrame)
#include "test_frame.moc"

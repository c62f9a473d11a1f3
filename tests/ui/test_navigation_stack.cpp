// The navigation stack and the screen lifecycle without a window: what the navigator
// counts and asks the view for, and when a screen counts as shown.

#include "ui/navigator.h"
#include "ui/screen_controller.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A screen with one typed input, as the screens of the program have theirs.
class NumberScreen : public ScreenController
{
public:
    static constexpr ScreenView view{"NumberScreen", "numbers"};
    explicit NumberScreen(int number)
        : number_(number)
    {
    }
    int number() const { return number_; }

private:
    const int number_;
};

} // namespace

class TestNavigationStack : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Navigator::setScreenCheckForTesting([](const QString &screen) { return screen != QLatin1String("Missing"); });
    }
    void cleanup() { Navigator::setScreenCheckForTesting({}); }

    void stackFollowsEachRequest()
    {
        Navigator navigator(nullptr);
        QSignalSpy pushes(&navigator, &Navigator::pushRequested);
        QSignalSpy replaces(&navigator, &Navigator::replaceAllRequested);
        QSignalSpy pops(&navigator, &Navigator::popRequested);
        QSignalSpy toFirst(&navigator, &Navigator::popToFirstRequested);

        navigator.replaceAll(QStringLiteral("HomeScreen"));
        navigator.push(QStringLiteral("CategoryPage"), {{QStringLiteral("section"), QStringLiteral("vod")}});
        navigator.push(QStringLiteral("VodScreen"));
        QCOMPARE(navigator.screens(), QStringList({"HomeScreen", "CategoryPage", "VodScreen"}));
        QCOMPARE(replaces.size(), 1);
        QCOMPARE(pushes.size(), 2);
        QCOMPARE(pushes[0][0].toUrl(), QUrl("qrc:/qt/qml/Zarvio/Screens/CategoryPage.qml"));
        QCOMPARE(pushes[0][1].toMap().value("section").toString(), QStringLiteral("vod"));

        navigator.pop();
        QCOMPARE(navigator.depth(), 2);
        navigator.push(QStringLiteral("VodScreen"));
        navigator.popToFirst();
        QCOMPARE(navigator.screens(), QStringList({"HomeScreen"}));
        navigator.pop(); // the first screen stays
        navigator.popToFirst();
        QCOMPARE(navigator.screens(), QStringList({"HomeScreen"}));
        QCOMPARE(pops.size(), 1);
        QCOMPARE(toFirst.size(), 1);
    }

    // A screen this build lacks changes nothing and is told once.
    void missingScreenChangesNothing()
    {
        Navigator navigator(nullptr);
        navigator.replaceAll(QStringLiteral("HomeScreen"));
        QSignalSpy unavailable(&navigator, &Navigator::screenUnavailable);
        QSignalSpy depth(&navigator, &Navigator::depthChanged);
        navigator.push(QStringLiteral("Missing"));
        navigator.replaceAll(QStringLiteral("Missing"));
        QCOMPARE(navigator.screens(), QStringList({"HomeScreen"}));
        QCOMPARE(depth.size(), 0);
        QCOMPARE(unavailable.size(), 2);
        QCOMPARE(unavailable[0][0].toString(), Navigator::unavailableMessage);
    }

    // The navigator makes the controller with its inputs and hands it to the view under the
    // view's property; it holds the controller until then and frees it when the screen is
    // missing or leaves the stack without having taken it.
    void openedControllerIsHeldUntilTakenOrGone()
    {
        Navigator navigator(nullptr);
        navigator.replaceAll(QStringLiteral("HomeScreen"));
        QSignalSpy pushes(&navigator, &Navigator::pushRequested);
        navigator.open<NumberScreen>(7);
        QCOMPARE(navigator.screens(), QStringList({"HomeScreen", "NumberScreen"}));
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes[0][0].toUrl(), QUrl("qrc:/qt/qml/Zarvio/Screens/NumberScreen.qml"));
        const QVariantMap properties = pushes[0][1].toMap();
        QCOMPARE(properties.keys(), QStringList{"numbers"});
        const QPointer<ScreenController> pushed = properties.value("numbers").value<ScreenController *>();
        QVERIFY(pushed);
        QCOMPARE(static_cast<NumberScreen *>(pushed.data())->number(), 7);
        QCOMPARE(pushed->parent(), &navigator);
        navigator.pop(); // no view took it
        QTRY_VERIFY(!pushed);

        // Taken over when it opens: leaving the stack is then its view's business.
        navigator.open<NumberScreen>(8);
        const QPointer<ScreenController> taken = pushes.last()[1].toMap().value("numbers").value<ScreenController *>();
        QObject view;
        taken->setParent(&view);
        navigator.pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(taken);

        Navigator::setScreenCheckForTesting([](const QString &) { return false; });
        QSignalSpy unavailable(&navigator, &Navigator::screenUnavailable);
        navigator.open<NumberScreen>(9);
        QCOMPARE(unavailable.size(), 1);
        QCOMPARE(pushes.size(), 2);
        QCOMPARE(navigator.children().size(), 0); // made, then freed at once
    }

    void screenIsShownFromOpenToClose()
    {
        Navigator navigator(nullptr);
        auto screen = std::make_unique<ScreenController>();
        const ScreenController::StillShown before(screen.get());
        QVERIFY(!before);
        screen->open(nullptr, &navigator, nullptr);
        const ScreenController::StillShown shown(screen.get());
        QVERIFY(screen->isShown() && shown && before);
        QCOMPARE(screen->navigator(), &navigator);
        QVERIFY(!screen->prompts());
        screen->close();
        QVERIFY(!screen->isShown() && !shown);
        screen->open(nullptr, &navigator, nullptr); // a closed screen does not open again
        QVERIFY(!screen->isShown());

        auto gone = std::make_unique<ScreenController>();
        gone->open(nullptr, nullptr, nullptr);
        const ScreenController::StillShown whileThere(gone.get());
        QVERIFY(whileThere);
        gone.reset();
        QVERIFY(!whileThere);
    }
};

QTEST_GUILESS_MAIN(TestNavigationStack)
#include "test_navigation_stack.moc"

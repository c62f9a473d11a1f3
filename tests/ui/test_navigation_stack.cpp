// The navigation stack and the screen lifecycle without a window: what the navigator
// counts and asks the view for, and when a screen counts as shown.

#include "ui/navigator.h"
#include "ui/screen_controller.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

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

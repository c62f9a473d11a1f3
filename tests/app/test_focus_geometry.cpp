#include "app/focus_geometry.h"

#include <QTest>

Q_DECLARE_METATYPE(FocusDirection)

// A 3 × 3 grid of 100 × 60 cards with 20 px gaps, numbered row by row, plus a wide
// button under the grid and a small one to the right of the first row.
static QList<QRectF> grid()
{
    QList<QRectF> rects;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            rects.append(QRectF(col * 120, row * 80, 100, 60));
    rects.append(QRectF(0, 240, 340, 40));   // 9: wide button below
    rects.append(QRectF(400, 10, 40, 40));   // 10: small button right of row 0
    return rects;
}

// The wide home screen: a tall tile on the left beside two stacked ones, a row of three
// buttons under them, and a button in the top bar above the right column.
static QList<QRectF> home()
{
    return {
        QRectF(0, 60, 600, 500),    // 0: live, as tall as the two on its right
        QRectF(624, 60, 600, 238),  // 1: film
        QRectF(624, 322, 600, 238), // 2: series
        QRectF(0, 580, 150, 40),    // 3: history
        QRectF(170, 580, 150, 40),  // 4: favourites
        QRectF(340, 580, 150, 40),  // 5: logout
        QRectF(1100, 0, 48, 48),    // 6: settings
    };
}

// The sign-in form: wide fields, the eye button inside the last one, a check box at the
// left under them and a wide button below it.
static QList<QRectF> form()
{
    return {
        QRectF(0, 0, 800, 50),     // 0: user field
        QRectF(0, 64, 800, 50),    // 1: password field
        QRectF(756, 69, 40, 40),   // 2: eye button inside it
        QRectF(0, 128, 40, 40),    // 3: check box
        QRectF(0, 182, 800, 40),   // 4: sign-in button
    };
}

static QList<QRectF> layout(const QString &name)
{
    return name == "home" ? home() : name == "form" ? form() : grid();
}

class TestFocusGeometry : public QObject
{
    Q_OBJECT
private slots:
    void nearest_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("from");
        QTest::addColumn<FocusDirection>("direction");
        QTest::addColumn<int>("expected");
        QTest::newRow("down in a column") << "grid" << 1 << FocusDirection::Down << 4;
        QTest::newRow("up in a column") << "grid" << 7 << FocusDirection::Up << 4;
        QTest::newRow("right in a row") << "grid" << 3 << FocusDirection::Right << 4;
        QTest::newRow("left in a row") << "grid" << 5 << FocusDirection::Left << 4;
        QTest::newRow("last row to the wide button") << "grid" << 8 << FocusDirection::Down << 9;
        QTest::newRow("wide button up to the aligned card") << "grid" << 9 << FocusDirection::Up << 7;
        QTest::newRow("row end to the small button") << "grid" << 2 << FocusDirection::Right << 10;
        QTest::newRow("small button back left") << "grid" << 10 << FocusDirection::Left << 2;
        QTest::newRow("nothing above the top row") << "grid" << 1 << FocusDirection::Up << -1;
        QTest::newRow("nothing left of the first column") << "grid" << 6 << FocusDirection::Left << -1;
        QTest::newRow("nothing below the bottom") << "grid" << 9 << FocusDirection::Down << -1;
        // A tall neighbour overlapping the start along the way loses to the one straight ahead.
        QTest::newRow("home: film down to series") << "home" << 1 << FocusDirection::Down << 2;
        QTest::newRow("home: series up to film") << "home" << 2 << FocusDirection::Up << 1;
        QTest::newRow("home: live right to film") << "home" << 0 << FocusDirection::Right << 1;
        QTest::newRow("home: live down to the button under its middle") << "home" << 0 << FocusDirection::Down << 4;
        QTest::newRow("home: favourites right to logout") << "home" << 4 << FocusDirection::Right << 5;
        QTest::newRow("home: favourites up to live") << "home" << 4 << FocusDirection::Up << 0;
        QTest::newRow("home: settings down to film") << "home" << 6 << FocusDirection::Down << 1;
        // Sideways moves stay in their row.
        QTest::newRow("home: settings left stays") << "home" << 6 << FocusDirection::Left << -1;
        QTest::newRow("home: logout right stays") << "home" << 5 << FocusDirection::Right << -1;
        // Straight down, the nearer control wins however narrow; nested controls are reached.
        QTest::newRow("form: field down to the check box") << "form" << 1 << FocusDirection::Down << 3;
        QTest::newRow("form: button up to the check box") << "form" << 4 << FocusDirection::Up << 3;
        QTest::newRow("form: field right into its eye button") << "form" << 1 << FocusDirection::Right << 2;
        QTest::newRow("form: eye button left to its field") << "form" << 2 << FocusDirection::Left << 1;
        QTest::newRow("form: eye button up to the field above") << "form" << 2 << FocusDirection::Up << 0;
        QTest::newRow("form: field left stays") << "form" << 1 << FocusDirection::Left << -1;
        QTest::newRow("form: eye button right stays") << "form" << 2 << FocusDirection::Right << -1;
    }
    void nearest()
    {
        QFETCH(QString, layout);
        QFETCH(int, from);
        QFETCH(FocusDirection, direction);
        QFETCH(int, expected);
        const QList<QRectF> rects = ::layout(layout);
        QList<QRectF> others = rects;
        others.removeAt(from);
        int result = nearestInDirection(rects[from], others, direction);
        if (result >= from)
            ++result; // back to the index in the full layout
        QCOMPARE(result, expected);
    }
};

QTEST_GUILESS_MAIN(TestFocusGeometry)
#include "test_focus_geometry.moc"

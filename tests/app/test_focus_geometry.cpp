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

class TestFocusGeometry : public QObject
{
    Q_OBJECT
private slots:
    void nearest_data()
    {
        QTest::addColumn<bool>("onHome");
        QTest::addColumn<int>("from");
        QTest::addColumn<FocusDirection>("direction");
        QTest::addColumn<int>("expected");
        QTest::newRow("down in a column") << false << 1 << FocusDirection::Down << 4;
        QTest::newRow("up in a column") << false << 7 << FocusDirection::Up << 4;
        QTest::newRow("right in a row") << false << 3 << FocusDirection::Right << 4;
        QTest::newRow("left in a row") << false << 5 << FocusDirection::Left << 4;
        QTest::newRow("last row to the wide button") << false << 8 << FocusDirection::Down << 9;
        QTest::newRow("wide button up to the aligned card") << false << 9 << FocusDirection::Up << 7;
        QTest::newRow("row end to the small button") << false << 2 << FocusDirection::Right << 10;
        QTest::newRow("small button back left") << false << 10 << FocusDirection::Left << 2;
        QTest::newRow("nothing above the top row") << false << 1 << FocusDirection::Up << -1;
        QTest::newRow("nothing left of the first column") << false << 6 << FocusDirection::Left << -1;
        QTest::newRow("nothing below the bottom") << false << 9 << FocusDirection::Down << -1;
        // A tall neighbour overlapping the start along the way loses to the one straight ahead.
        QTest::newRow("home: film down to series") << true << 1 << FocusDirection::Down << 2;
        QTest::newRow("home: series up to film") << true << 2 << FocusDirection::Up << 1;
        QTest::newRow("home: live right to film") << true << 0 << FocusDirection::Right << 1;
        QTest::newRow("home: live down to the button under its middle") << true << 0 << FocusDirection::Down << 4;
        QTest::newRow("home: favourites right to logout") << true << 4 << FocusDirection::Right << 5;
        QTest::newRow("home: favourites up to live") << true << 4 << FocusDirection::Up << 0;
        QTest::newRow("home: settings down to film") << true << 6 << FocusDirection::Down << 1;
        // Sideways moves stay in their row.
        QTest::newRow("home: settings left stays") << true << 6 << FocusDirection::Left << -1;
        QTest::newRow("home: logout right stays") << true << 5 << FocusDirection::Right << -1;
    }
    void nearest()
    {
        QFETCH(bool, onHome);
        QFETCH(int, from);
        QFETCH(FocusDirection, direction);
        QFETCH(int, expected);
        const QList<QRectF> rects = onHome ? home() : grid();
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

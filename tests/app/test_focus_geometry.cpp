#include "app/focus_geometry.h"

#include <QTest>

Q_DECLARE_METATYPE(FocusDirection)

// A 3 × 3 grid of 100 × 60 cards with 20 px gaps, numbered row by row, plus a wide
// button under the grid and a small one to the right of the first row.
static QList<QRectF> layout()
{
    QList<QRectF> rects;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            rects.append(QRectF(col * 120, row * 80, 100, 60));
    rects.append(QRectF(0, 240, 340, 40));   // 9: wide button below
    rects.append(QRectF(400, 10, 40, 40));   // 10: small button right of row 0
    return rects;
}

class TestFocusGeometry : public QObject
{
    Q_OBJECT
private slots:
    void nearest_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<FocusDirection>("direction");
        QTest::addColumn<int>("expected");
        QTest::newRow("down in a column") << 1 << FocusDirection::Down << 4;
        QTest::newRow("up in a column") << 7 << FocusDirection::Up << 4;
        QTest::newRow("right in a row") << 3 << FocusDirection::Right << 4;
        QTest::newRow("left in a row") << 5 << FocusDirection::Left << 4;
        QTest::newRow("last row to the wide button") << 8 << FocusDirection::Down << 9;
        QTest::newRow("wide button up to the aligned card") << 9 << FocusDirection::Up << 7;
        QTest::newRow("row end to the small button") << 2 << FocusDirection::Right << 10;
        QTest::newRow("small button back left") << 10 << FocusDirection::Left << 2;
        QTest::newRow("nothing above the top row") << 1 << FocusDirection::Up << -1;
        QTest::newRow("nothing left of the first column") << 6 << FocusDirection::Left << -1;
        QTest::newRow("nothing below the bottom") << 9 << FocusDirection::Down << -1;
    }
    void nearest()
    {
        QFETCH(int, from);
        QFETCH(FocusDirection, direction);
        QFETCH(int, expected);
        const QList<QRectF> rects = layout();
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

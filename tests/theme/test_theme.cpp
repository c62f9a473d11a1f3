#include "theme/color_tokens.h"
#include "theme/theme.h"

#include <QSignalSpy>
#include <QTest>

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTheNormalLook()
    {
        ColorTokens early(nullptr);
        QVERIFY(!early.oled());
        QCOMPARE(early.gridBackground(), QColor(0x0B, 0x10, 0x20));
    }

    void schemeKeepsGeneratedRolesAndOverridesTwo()
    {
        const Theme theme = buildTheme();
        QVERIFY(theme.dark);
        QCOMPARE(theme.colorScheme.primary, QColor(0x9D, 0xB4, 0xFF));
        QCOMPARE(theme.colorScheme.surface, QColor(0x15, 0x1A, 0x28));
        // The rest is the generated dark scheme, even where it derives from the two.
        QCOMPARE(theme.colorScheme.onPrimary, QColor(0x1A, 0x2D, 0x60));
        QCOMPARE(theme.colorScheme.primaryContainer, QColor(0x33, 0x44, 0x78));
        QCOMPARE(theme.colorScheme.surfaceTint, QColor(0xB4, 0xC5, 0xFF));
        QCOMPARE(theme.colorScheme.background, QColor(0x12, 0x13, 0x18));
        QCOMPARE(theme.colorScheme.onSurface, QColor(0xE3, 0xE2, 0xE9));
        QCOMPARE(theme.colorScheme.error, QColor(0xFF, 0xB4, 0xAB));
    }

    void viewsReadThemeAndPaletteFromTheTokens()
    {
        const ColorTokens tokens(nullptr);
        QVERIFY(tokens.property("theme").value<Theme>() == buildTheme());
        QCOMPARE(tokens.property("theme").value<Theme>().colorScheme.primary, QColor(0x9D, 0xB4, 0xFF));
        QCOMPARE(tokens.property("accent").value<QColor>(), QColor(0x9D, 0xB4, 0xFF));
        QCOMPARE(tokens.property("muted").value<QColor>(), QColor(0x9A, 0xA1, 0xB2));
        QCOMPARE(tokens.property("cardBorder").value<QColor>(), QColor(0x2A, 0x31, 0x45));
        QCOMPARE(tokens.property("divider").value<QColor>(), QColor(0x3A, 0x41, 0x52));
        QCOMPARE(tokens.property("raisedSurface").value<QColor>(), QColor(0x15, 0x1A, 0x28));
        QCOMPARE(tokens.property("selectedRow").value<QColor>(), QColor(0x1C, 0x22, 0x33));
    }

    void listScreensMatchTheScreenBackgroundUnlessOled()
    {
        ColorTokens tokens(nullptr);
        QCOMPARE(tokens.gridBackground(), buildTheme().screenBackground);
        tokens.setOled(true);
        QCOMPARE(tokens.gridBackground(), QColor(Qt::black));
    }

    void themeDoesNotFollowOled()
    {
        ColorTokens tokens(nullptr);
        const Theme normal = tokens.theme();
        tokens.setOled(true);
        QVERIFY(tokens.theme() == normal);
    }

    void errorOutlineWithAndWithoutFocus()
    {
        const TextFieldTheme field = buildTheme().textField;
        QCOMPARE(field.outlineError, QColor(0xFF, 0x52, 0x52));
        QCOMPARE(field.outlineFocusedError, field.outlineError);
        QCOMPARE(field.outlineFocused, QColor(0x9D, 0xB4, 0xFF));
    }

    // Read through the property system, the way the views bind to them.
    void tokensFollowOled_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<QColor>("normal");
        QTest::addColumn<QColor>("oled");
        QTest::newRow("gridBackground") << QByteArray("gridBackground") << QColor(0x0B, 0x10, 0x20) << QColor(0, 0, 0);
        QTest::newRow("gridBar") << QByteArray("gridBar") << QColor(0x14, 0x1A, 0x2E) << QColor(0x0A, 0x0A, 0x0A);
        QTest::newRow("sectionBackground") << QByteArray("sectionBackground") << QColor(0x12, 0x12, 0x12) << QColor(0, 0, 0);
        QTest::newRow("sectionBar") << QByteArray("sectionBar") << QColor(0x1E, 0x1E, 0x1E) << QColor(0, 0, 0);
        QTest::newRow("cardColor") << QByteArray("cardColor") << QColor(0x14, 0x1B, 0x2E) << QColor(0x16, 0x16, 0x16);
        QTest::newRow("panelColor") << QByteArray("panelColor") << QColor(0x0E, 0x14, 0x26) << QColor(0x05, 0x05, 0x05);
    }
    void tokensFollowOled()
    {
        QFETCH(QByteArray, token);
        QFETCH(QColor, normal);
        QFETCH(QColor, oled);
        ColorTokens tokens(nullptr);
        QCOMPARE(tokens.property(token).value<QColor>(), normal);

        QSignalSpy notified(&tokens, &ColorTokens::tokensChanged);
        tokens.setOled(true);
        QCOMPARE(notified.size(), 1);
        QCOMPARE(tokens.property(token).value<QColor>(), oled);
        QCOMPARE(tokens.property("oled").toBool(), true);

        tokens.setOled(true); // the same look again redraws nothing
        QCOMPARE(notified.size(), 1);
        tokens.setOled(false);
        QCOMPARE(notified.size(), 2);
        QCOMPARE(tokens.property(token).value<QColor>(), normal);
    }

    void homeBackgroundGradientOrBlack()
    {
        ColorTokens tokens(nullptr);
        const auto gradient = tokens.property("homeBackground").value<BackgroundDecoration>();
        QVERIFY(gradient.isGradient);
        QCOMPARE(gradient.centerColor, QColor(0x12, 0x3E, 0x73));
        QCOMPARE(gradient.edgeColor, QColor(0x0A, 0x1B, 0x3D));
        // Centre a tenth of the height above the middle; radius 1.2 × the shorter side.
        const QSizeF box(1000, 800);
        QCOMPARE(gradient.center(box), QPointF(500, 320));
        QCOMPARE(gradient.radius(box), 960.0);
        const QRadialGradient painted = gradient.gradient(box);
        QCOMPARE(painted.spread(), QGradient::PadSpread); // the edge colour continues
        QCOMPARE(painted.stops().first().second, QColor(0x12, 0x3E, 0x73));
        QCOMPARE(painted.stops().last().second, QColor(0x0A, 0x1B, 0x3D));

        tokens.setOled(true);
        const auto plain = tokens.property("homeBackground").value<BackgroundDecoration>();
        QVERIFY(!plain.isGradient);
        QCOMPARE(plain.color, QColor(Qt::black));
    }
};

QTEST_GUILESS_MAIN(TestTheme)
#include "test_theme.moc"

/*
 * Checks the colours behind the views without opening a window: ColorTokens in the normal and the
 * OLED look, the Theme built by buildTheme(), and the way both reach QML. Expected values come
 * from QML expressions evaluated in an engine, from a generated Material scheme, or from colours
 * written out in the rows. Tokens are mostly read by property name, so a renamed property shows up
 * as an invalid colour. Two tests walk the declared properties instead, which brings a newly added
 * colour under their rules. Tests that need tokens build their own, so switching one to OLED does
 * not reach another.
 */
#include "colour/color_space.h"
#include "colour/contrast.h"
#include "colour/dynamic_scheme.h"
#include "theme/color_tokens.h"
#include "theme/theme.h"

#include <QFile>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <set>
#include <utility>
#include <vector>

using colour::DynamicScheme;
using colour::Role;

namespace {

// Every constant colour token and, in QML, the colour the views wrote before they took it
// from the tokens.
const std::vector<std::pair<const char *, const char *>> expectedTokens{
    {"accent", "'#9DB4FF'"},
    {"onAccent", "'#0B1020'"},
    {"muted", "'#9AA1B2'"},
    {"cardBorder", "'#2A3145'"},
    {"divider", "'#3A4152'"},
    {"raisedSurface", "'#151A28'"},
    {"selectedRow", "'#1C2233'"},
    {"foreground", "'white'"},
    {"focusEdge", "'white'"},
    {"secondaryText", "'#B8BCC8'"},
    {"fieldOutline", "'#B8BCC8'"},
    {"scrim", "Qt.rgba(0, 0, 0, 0.6)"},
    // From the dark Material scheme (schemeColoursMatchTheGenerator names their roles).
    {"toast", "'#E3E2E9'"},
    {"onToast", "'#2F3036'"},
    {"dialogSurface", "'#292A2F'"},
    {"dialogEdge", "'#45464F'"},
    {"switchTrack", "'#34343A'"},
    {"switchOutline", "'#8F909A'"},
    {"backdrop", "'black'"},
    {"shadow", "'black'"},
    {"error", "'#FF5252'"},
    {"errorText", "'#FFDAD6'"},
    {"errorTint", "Qt.rgba(1.0, 0.322, 0.322, 0.14)"},
    {"errorTintBorder", "Qt.rgba(1.0, 0.322, 0.322, 0.55)"},
    {"danger", "'#EF5350'"},
    {"dialogError", "Material.color(Material.Red, Material.Shade300)"},
    {"destructive", "'#E53935'"},
    {"cardGradientTop", "'#232A3B'"},
    {"cardGradientBottom", "'#121622'"},
    {"titleShade", "Qt.rgba(0, 0, 0, 0.9)"},
    {"textShadow", "Qt.rgba(0, 0, 0, 0.6)"},
    {"badgeFill", "Qt.rgba(0, 0, 0, 0.65)"},
    {"rating", "'#FFC107'"},
    {"favoriteBadge", "'#F44336'"},
    {"listCard", "'#1A2030'"},
    {"favoriteCard", "'#2A2A2A'"},
    {"cardOutline", "Qt.rgba(1, 1, 1, 0.08)"},
    {"playIcon", "'#64B5F6'"},
    {"placeholderIcon", "'#6B7285'"},
    {"rowHighlight", "Qt.rgba(1, 1, 1, 0.08)"},
    {"lockIcon", "'#9E9E9E'"},
    {"playButton", "'white'"},
    {"onPlayButton", "'black'"},
    {"liveTileStart", "'#26D0CE'"},
    {"liveTileEnd", "'#1E2F86'"},
    {"vodTileStart", "'#FC2C7F'"},
    {"vodTileEnd", "'#F58A25'"},
    {"seriesTileStart", "'#8A2BE2'"},
    {"seriesTileEnd", "'#4F00E3'"},
    {"pill", "Qt.rgba(1, 1, 1, 0.12)"},
    {"pillHovered", "Qt.rgba(1, 1, 1, 0.18)"},
    {"pillPressed", "Qt.rgba(1, 1, 1, 0.24)"},
    {"accentTint", "Qt.rgba(0.616, 0.706, 1.0, 0.16)"},
    {"accentTintBorder", "Qt.rgba(0.616, 0.706, 1.0, 0.45)"},
    {"accountCard", "'#1E1E1E'"},
    {"accountCardOutline", "Qt.rgba(1, 1, 1, 0.12)"},
    {"avatar", "'#1E88E5'"},
    {"positive", "'#66BB6A'"},
    {"rowHover", "Qt.rgba(1, 1, 1, 0.04)"},
    {"chipText", "'#D6DAE4'"},
    {"chipSelected", "Qt.rgba(0.616, 0.706, 1.0, 0.2)"},
    {"chipHover", "Qt.rgba(1, 1, 1, 0.06)"},
    {"subtitleFill", "'#AA000000'"},
    {"videoShade", "'#99000000'"},
    {"seekTrack", "'#4DFFFFFF'"},
    {"seekBuffered", "'#99FFFFFF'"},
    {"liveBadge", "'#E53935'"},
    {"favoriteOn", "'#E53935'"},
    {"radioOutline", "'#B0B0B0'"},
    // Surfaces that follow the look, in the normal look.
    {"screenBackground", "'#0B1020'"},
    {"searchFill", "'#3A4152'"},
};

// The colour a QML color property takes from this expression.
QColor qmlColour(const QString &expression)
{
    // Declared first so that it outlives the component and the object made from it; the colour is
    // copied out before they go.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The expression is put in as it stands, so a name or hex value needs its own quotes in the
    // table. The Material import is there for entries such as Material.color(...).
    component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls.Material\n"
                                     "Item { property color value: %1 }\n")
                          .arg(expression)
                          .toUtf8(),
                      QUrl());
    const std::unique_ptr<QObject> object(component.create());
    // A mistake in the expression gives no object. The invalid colour returned then is caught by
    // the caller's isValid() check.
    if (!object) {
        qWarning() << component.errorString();
        return {};
    }
    return object->property("value").value<QColor>();
}

// The token a QML object's own `color:` takes, found by its objectName; colours of the
// objects nested in it do not count. Empty when it takes no single token.
QByteArray colourTokenOf(const QString &qml, const QString &objectName)
{
    // Anchored at both ends, so the line must hold one token and nothing else. A line such as
    // "color: a ? ColorTokens.x : ColorTokens.y" does not match, nor does one with a trailing
    // comment.
    static const QRegularExpression tokenColour(QStringLiteral(R"(^\s*color:\s*ColorTokens\.(\w+)\s*$)"));
    const QStringList lines = qml.split(u'\n');
    const QString named = QStringLiteral("objectName: \"%1\"").arg(objectName);
    qsizetype n = 0;
    // The trimmed line must be exactly the objectName binding. If no line is, n ends at the size,
    // the second loop does not run and the result is empty.
    while (n < lines.size() && lines[n].trimmed() != named)
        ++n;
    // Depth 0 is the body of the named object, entered at its objectName line, so its colour has
    // to be written below that. A nested "Text {" raises the depth to 1 and its "}" brings it back
    // to 0; the object's own "}" gives -1 and ends the search.
    int depth = 0;
    for (; n < lines.size() && depth >= 0; ++n) {
        if (depth == 0) {
            const auto match = tokenColour.match(lines[n]);
            if (match.hasMatch())
                return match.captured(1).toLatin1();
        }
        // Counted after the match, so the braces of a line take effect from the next line on.
        depth += int(lines[n].count(u'{')) - int(lines[n].count(u'}'));
    }
    return {};
}

// WCAG contrast of two opaque colours.
double contrastOf(const QColor &a, const QColor &b)
{
    // Works from the lightness of each colour alone. rgb() drops the alpha, so callers must make
    // sure that both colours are opaque.
    return colour::ratioOfTones(colour::lstarFromArgb(a.rgb()), colour::lstarFromArgb(b.rgb()));
}

} // namespace

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTheNormalLook()
    {
        // Nothing has called setOled() on it, so this is the look a view gets before any setting
        // arrives.
        ColorTokens early(nullptr);
        QVERIFY(!early.oled());
        QCOMPARE(early.gridBackground(), QColor(0x0B, 0x10, 0x20));
    }

    void viewsReadTheThemeFromTheTokens()
    {
        const ColorTokens tokens(nullptr);
        QVERIFY(tokens.property("theme").value<Theme>() == buildTheme());
        // Equality with buildTheme() could still hold if the theme's colours changed, so one of
        // them is also compared with a written value.
        QCOMPARE(tokens.property("theme").value<Theme>().screenBackground, QColor(0x0B, 0x10, 0x20));
    }

    // The palette's colours that come from the dark Material scheme of the brand blue.
    void schemeColoursMatchTheGenerator_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<Role>("role");
        QTest::newRow("errorText") << QByteArray("errorText") << Role::onErrorContainer;
        QTest::newRow("toast") << QByteArray("toast") << Role::inverseSurface;
        QTest::newRow("onToast") << QByteArray("onToast") << Role::inverseOnSurface;
        QTest::newRow("dialogSurface") << QByteArray("dialogSurface") << Role::surfaceContainerHigh;
        QTest::newRow("dialogEdge") << QByteArray("dialogEdge") << Role::outlineVariant;
        QTest::newRow("switchTrack") << QByteArray("switchTrack") << Role::surfaceContainerHighest;
        QTest::newRow("switchOutline") << QByteArray("switchOutline") << Role::outline;
    }
    void schemeColoursMatchTheGenerator()
    {
        QFETCH(QByteArray, token);
        QFETCH(Role, role);
        const ColorTokens tokens(nullptr);
        // The seed is the accent token, so a new accent can change all the expected colours in
        // this table, and the tokens would have to follow.
        const DynamicScheme scheme = DynamicScheme::tonalSpot(tokens.accent().rgb(), true);
        const QColor generated = QColor::fromRgb(scheme.argb(role));
        // The message gives the generated colour, which is the value the token should have.
        QVERIFY2(tokens.property(token).value<QColor>() == generated, qPrintable(generated.name()));
    }

    // Each token is the colour its views drew with when they wrote it themselves, read
    // through QML the way those views read it.
    void tokensKeepTheColoursTheViewsHad_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<QString>("qml");
        // The token doubles as the row's name, so a failure names the property directly.
        for (const auto &[token, qml] : expectedTokens)
            QTest::newRow(token) << QByteArray(token) << QString::fromLatin1(qml);
    }
    void tokensKeepTheColoursTheViewsHad()
    {
        QFETCH(QByteArray, token);
        QFETCH(QString, qml);
        const ColorTokens tokens(nullptr);
        const QColor expected = qmlColour(qml);
        // Needed before comparing: an unknown property reads as an invalid colour, which would
        // equal an expression that failed to compile.
        QVERIFY(expected.isValid());
        // The comparison below is exact, alpha included. QColor keeps 16 bits a channel, so the
        // 0.322 in errorTint is not the same as the 0x52 of error, which is about 0.3216.
        const QColor got = tokens.property(token).value<QColor>();
        QVERIFY2(got == expected, qPrintable(QStringLiteral("%1, alpha %2").arg(got.name()).arg(got.alphaF())));
    }

    // Every surface but the fixed ones follows the look, so OLED black is black everywhere.
    void oledSurfacesAreNearBlack()
    {
        ColorTokens tokens(nullptr);
        tokens.setOled(true);
        const QMetaObject &meta = ColorTokens::staticMetaObject;
        // Starting at the offset leaves out the properties inherited from QObject.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty property = meta.property(i);
            const QByteArray name = property.name();
            // Constant colours do not follow the look, and onToast is text: it turns white on OLED
            // to stand out from the dark toast.
            if (property.metaType() != QMetaType::fromType<QColor>() || property.isConstant() || name == "onToast")
                continue;
            // A neutral grey has three equal channels. The limit 0x2E is the OLED value of
            // cardBorder, the brightest surface in the rows of tokensFollowOled.
            const QColor colour = property.read(&tokens).value<QColor>();
            QVERIFY2(colour.red() == colour.green() && colour.green() == colour.blue() && colour.red() <= 0x2E,
                     qPrintable(name + ' ' + colour.name().toLatin1()));
        }
    }

    // A colour property declared constant without an entry in expectedTokens fails here by name.
    // The check goes one way only, since the table also lists tokens that follow the look, given
    // there in their normal colour.
    void everyConstantColourIsChecked()
    {
        // Held as QByteArray so that names are compared by their text; bare char pointers would be
        // compared by address.
        std::set<QByteArray> listed;
        for (const auto &entry : expectedTokens)
            listed.insert(entry.first);
        const QMetaObject &meta = ColorTokens::staticMetaObject;
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty property = meta.property(i);
            if (property.metaType() == QMetaType::fromType<QColor>() && property.isConstant())
                QVERIFY2(listed.count(property.name()), property.name());
        }
    }

    // Message text stays readable on its strip (at least 4.5:1), read from the views
    // themselves so a strip that changes its colours is checked again.
    void messageTextIsReadable_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oled");
        // Each strip is checked in both looks, as its text and its background may change
        // separately.
        for (const bool oled : {false, true}) {
            const char *look = oled ? ", OLED" : "";
            QTest::addRow("shared toast%s", look) << "views/Toast.qml"
                                                  << "toast"
                                                  << "toastText" << oled;
            QTest::addRow("player strip%s", look) << "screens/player/PlayerScreen.qml"
                                                  << "playerToast"
                                                  << "playerToastText" << oled;
        }
    }
    void messageTextIsReadable()
    {
        QFETCH(QString, file);
        QFETCH(QString, background);
        QFETCH(QString, text);
        QFETCH(bool, oled);
        QFile source(QStringLiteral(ZARVIO_QML_SOURCES "/") + file);
        QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
        const QString qml = QString::fromUtf8(source.readAll());
        // The token names come from the view's source, so the test follows a view that switches to
        // other tokens. An empty name, when the colour is not one plain token, fails instead of
        // leaving the strip unchecked.
        const QByteArray backgroundToken = colourTokenOf(qml, background);
        const QByteArray textToken = colourTokenOf(qml, text);
        QVERIFY2(!backgroundToken.isEmpty(), qPrintable(background));
        QVERIFY2(!textToken.isEmpty(), qPrintable(text));

        ColorTokens tokens(nullptr);
        // Set before the colours are read, so both belong to the same look.
        tokens.setOled(oled);
        const QColor behind = tokens.property(backgroundToken).value<QColor>();
        const QColor front = tokens.property(textToken).value<QColor>();
        // A translucent colour would mix with whatever lies below it, and contrastOf() does not
        // look at alpha, so its ratio would mean nothing.
        QVERIFY(behind.isValid() && behind.alpha() == 255);
        QVERIFY(front.isValid() && front.alpha() == 255);
        const double ratio = contrastOf(front, behind);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1").arg(QString::fromLatin1(textToken),
                                                                              QString::fromLatin1(backgroundToken))
                                              .arg(ratio, 0, 'f', 2)));
    }

    void listScreensMatchTheScreenBackgroundUnlessOled()
    {
        ColorTokens tokens(nullptr);
        // Both sides are the same dark blue in the normal look, so a list page and the screen
        // behind it show no seam.
        QCOMPARE(tokens.gridBackground(), buildTheme().screenBackground);
        tokens.setOled(true);
        QCOMPARE(tokens.gridBackground(), QColor(Qt::black));
    }

    // The theme keeps its normal colours when OLED is switched on. A view whose surface has to
    // turn black must therefore take it from a token and not from the theme.
    void themeDoesNotFollowOled()
    {
        ColorTokens tokens(nullptr);
        // Copied before the switch, so there is a real earlier state to compare with.
        const Theme normal = tokens.theme();
        tokens.setOled(true);
        QVERIFY(tokens.theme() == normal);
    }

    void errorOutlineWithAndWithoutFocus()
    {
        const TextFieldTheme field = buildTheme().textField;
        QCOMPARE(field.outlineError, QColor(0xFF, 0x52, 0x52));
        // An error hides the focus colour: the outline is the same red with and without focus,
        // while a field without an error changes to the accent.
        QCOMPARE(field.outlineFocusedError, field.outlineError);
        QCOMPARE(field.outlineFocused, QColor(0x9D, 0xB4, 0xFF));
        QCOMPARE(field.outlineDefault, QColor(0x3A, 0x41, 0x52));
        QCOMPARE(field.outlineEnabled, QColor(0xB8, 0xBC, 0xC8));
        QCOMPARE(field.labelGap, 4.0);
    }

    // Read through the property system, the way the views bind to them.
    void tokensFollowOled_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<QColor>("normal");
        QTest::addColumn<QColor>("oled");
        // Each row gives the property's name and its exact colour in either look. The OLED values
        // are not all black: bars, cards and borders keep small steps of grey so that they can be
        // told apart.
        QTest::newRow("gridBackground") << QByteArray("gridBackground") << QColor(0x0B, 0x10, 0x20) << QColor(0, 0, 0);
        QTest::newRow("gridBar") << QByteArray("gridBar") << QColor(0x14, 0x1A, 0x2E) << QColor(0x0A, 0x0A, 0x0A);
        QTest::newRow("sectionBackground") << QByteArray("sectionBackground") << QColor(0x12, 0x12, 0x12) << QColor(0, 0, 0);
        QTest::newRow("sectionBar") << QByteArray("sectionBar") << QColor(0x1E, 0x1E, 0x1E) << QColor(0, 0, 0);
        QTest::newRow("cardColor") << QByteArray("cardColor") << QColor(0x14, 0x1B, 0x2E) << QColor(0x16, 0x16, 0x16);
        QTest::newRow("panelColor") << QByteArray("panelColor") << QColor(0x0E, 0x14, 0x26) << QColor(0x05, 0x05, 0x05);
        // The surfaces: the palette's colour normally, black or a near-black grey on OLED.
        QTest::newRow("screenBackground")
            << QByteArray("screenBackground") << QColor(0x0B, 0x10, 0x20) << QColor(0, 0, 0);
        QTest::newRow("raisedSurface") << QByteArray("raisedSurface") << QColor(0x15, 0x1A, 0x28)
                                       << QColor(0x0A, 0x0A, 0x0A);
        QTest::newRow("selectedRow") << QByteArray("selectedRow") << QColor(0x1C, 0x22, 0x33)
                                     << QColor(0x1A, 0x1A, 0x1A);
        QTest::newRow("cardBorder") << QByteArray("cardBorder") << QColor(0x2A, 0x31, 0x45) << QColor(0x2E, 0x2E, 0x2E);
        QTest::newRow("searchFill") << QByteArray("searchFill") << QColor(0x3A, 0x41, 0x52) << QColor(0x1A, 0x1A, 0x1A);
        QTest::newRow("dialogSurface") << QByteArray("dialogSurface") << QColor(0x29, 0x2A, 0x2F)
                                       << QColor(0x0A, 0x0A, 0x0A);
        QTest::newRow("toast") << QByteArray("toast") << QColor(0xE3, 0xE2, 0xE9) << QColor(0x1A, 0x1A, 0x1A);
        // The strip goes from light to near black on OLED, so its text has to go the other way,
        // from dark to white.
        QTest::newRow("onToast") << QByteArray("onToast") << QColor(0x2F, 0x30, 0x36) << QColor(0xFF, 0xFF, 0xFF);
        QTest::newRow("cardGradientTop") << QByteArray("cardGradientTop") << QColor(0x23, 0x2A, 0x3B)
                                         << QColor(0x1A, 0x1A, 0x1A);
        QTest::newRow("cardGradientBottom")
            << QByteArray("cardGradientBottom") << QColor(0x12, 0x16, 0x22) << QColor(0x0A, 0x0A, 0x0A);
        QTest::newRow("listCard") << QByteArray("listCard") << QColor(0x1A, 0x20, 0x30) << QColor(0x12, 0x12, 0x12);
        QTest::newRow("accountCard") << QByteArray("accountCard") << QColor(0x1E, 0x1E, 0x1E)
                                     << QColor(0x12, 0x12, 0x12);
    }
    void tokensFollowOled()
    {
        QFETCH(QByteArray, token);
        QFETCH(QColor, normal);
        QFETCH(QColor, oled);
        ColorTokens tokens(nullptr);
        QCOMPARE(tokens.property(token).value<QColor>(), normal);

        // Connected before the first switch, so the count covers every change made below.
        QSignalSpy notified(&tokens, &ColorTokens::tokensChanged);
        tokens.setOled(true);
        // One signal announces all tokens together; a second one would make the bound views update
        // twice for one switch.
        QCOMPARE(notified.size(), 1);
        QCOMPARE(tokens.property(token).value<QColor>(), oled);
        QCOMPARE(tokens.property("oled").toBool(), true);

        tokens.setOled(true); // the same look again redraws nothing
        QCOMPARE(notified.size(), 1);
        tokens.setOled(false);
        QCOMPARE(notified.size(), 2);
        // Switching back must give the first colour again, so the normal value may not be lost
        // while OLED is on.
        QCOMPARE(tokens.property(token).value<QColor>(), normal);
    }

    void homeBackgroundGradientOrBlack()
    {
        ColorTokens tokens(nullptr);
        // Taken as a value, so it still describes the gradient after the look changes further
        // down.
        const auto gradient = tokens.property("homeBackground").value<BackgroundDecoration>();
        QVERIFY(gradient.isGradient);
        QCOMPARE(gradient.centerColor, QColor(0x12, 0x3E, 0x73));
        QCOMPARE(gradient.edgeColor, QColor(0x0A, 0x1B, 0x3D));
        // Centre a tenth of the height above the middle; radius 1.2 × the shorter side.
        const QSizeF box(1000, 800);
        // The middle is (500, 400), and a tenth of 800 is 80, which puts the centre at 400 - 80 =
        // 320.
        QCOMPARE(gradient.center(box), QPointF(500, 320));
        // The shorter side is 800, and 800 * 1.2 = 960.
        QCOMPARE(gradient.radius(box), 960.0);
        QCOMPARE(gradient.color, gradient.edgeColor); // what shows beyond the radius

        tokens.setOled(true);
        const auto plain = tokens.property("homeBackground").value<BackgroundDecoration>();
        // On OLED the gradient is gone altogether, leaving a single black fill.
        QVERIFY(!plain.isGradient);
        QCOMPARE(plain.color, QColor(Qt::black));
    }

    // The home screen asks the gradient for its geometry from QML.
    void gradientGeometryReachesQml()
    {
        // Declared before the engine so that it is destroyed after it; a context property is not
        // owned by the engine.
        ColorTokens tokens(nullptr);
        QQmlEngine engine;
        engine.rootContext()->setContextProperty(QStringLiteral("tokens"), &tokens);
        QQmlComponent component(&engine);
        // Uses the same 1000 by 800 box as the test above, so both ways of asking must agree.
        component.setData("import QtQml\n"
                          "QtObject {\n"
                          "    readonly property point center: tokens.homeBackground.center(Qt.size(1000, 800))\n"
                          "    readonly property real radius: tokens.homeBackground.radius(Qt.size(1000, 800))\n"
                          "}\n",
                          QUrl());
        // The bindings are evaluated during create(). If one of the calls failed, the object would
        // still be made, with that property left at zero, so the comparisons below are what prove
        // that the calls work.
        const std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("center").toPointF(), QPointF(500, 320));
        QCOMPARE(object->property("radius").toReal(), 960.0);
    }
};

QTEST_MAIN(TestTheme)
#include "test_theme.moc"

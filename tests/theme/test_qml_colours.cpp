// Every colour a view draws with comes from ColorTokens: no QML file under src/ writes a
// hex or named colour, builds one with Qt.rgba() and its kind, or picks one from the
// Material palette. "transparent" is no colour and may be written.

#include "qml_colours.h"
#include "qml_source.h"

#include <QFile>
#include <QTest>

// Works in two halves: short samples show what ownColours() reports and what it passes over, then
// the same function is run on every QML source file, one row each.
class TestQmlColours : public QObject
{
    Q_OBJECT

private slots:
    void findsOwnColours_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QStringList>("found");
        // Turns plain literals into a row; the expected texts stand in the order in which they
        // occur.
        const auto row = [](const char *name, const char *qml, QStringList found) {
            QTest::newRow(name) << QString::fromUtf8(qml) << found;
        };
        // A reported literal keeps its quotes, so single and double ones stay distinct in the
        // expected texts.
        row("hex", "color: \"#9DB4FF\"", {"\"#9DB4FF\""});
        row("short hex", "color: \"#fff\"", {"\"#fff\""});
        row("hex with alpha", "GradientStop { color: \"#99000000\" }", {"\"#99000000\""});
        row("named", "color: \"white\"", {"\"white\""});
        row("single quotes", "color: cond ? 'Black' : ColorTokens.accent", {"'Black'"});
        row("two on a line", "color: a ? \"#B8BCC8\" : \"red\"", {"\"#B8BCC8\"", "\"red\""});
        row("rgba", "color: Qt.rgba(1, 1, 1, 0.08)", {"Qt.rgba("});
        row("hsla", "color: Qt.hsla(0.5, 1, 0.5, 1)", {"Qt.hsla("});
        row("hsva", "color: Qt.hsva(0.5, 1, 0.5, 1)", {"Qt.hsva("});
        // The shade is not reported by itself: the call and the palette colour are the two
        // findings.
        row("material colour", "color: Material.color(Material.Red, Material.Shade300)",
            {"Material.color(", "Material.Red"});
        row("material palette", "Material.accent: Material.Pink", {"Material.Pink"});
        row("transparent", "color: \"transparent\"", {});
        row("tokens", "color: chip.selected ? ColorTokens.chipSelected : ColorTokens.divider", {});
        row("text", "text: \"Ara...\"; objectName: \"liveTile\"; name: \"favorite\"", {});
        row("line comment", "color: ColorTokens.accent // was \"#9DB4FF\"", {});
        row("block comment", "/* \"#9DB4FF\" */ color: ColorTokens.accent", {});
        // The slashes inside the first string must not start a comment, or the colour after it
        // would be lost.
        row("slashes in a string", "source: \"http://x/\" + \"#fff\"", {"\"#fff\""});
        row("material theme colours", "color: Material.accent; Material.theme: Material.Dark", {});
    }
    void findsOwnColours()
    {
        QFETCH(QString, qml);
        QFETCH(QStringList, found);
        QStringList texts;
        for (const ColourFinding &f : ownColours(qml))
            texts.append(f.text);
        // Comparing whole lists checks order and number too, so an empty expectation means no
        // finding at all.
        QCOMPARE(texts, found);
    }

    void blockCommentsSpanLines()
    {
        const QList<ColourFinding> found = ownColours(QStringLiteral("/* a\n \"#fff\"\n*/ color: \"black\""));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().line, 3);
    }

    void qmlFilesTakeColoursFromTheTokens_data()
    {
        QTest::addColumn<QString>("path");
        const QStringList files = qmlFilesUnder(QStringLiteral(ZARVIO_QML_SOURCES));
        // A wrong folder would give an empty list and nothing to check; the lower bound turns that
        // into a failure.
        QVERIFY2(files.size() >= 20, qPrintable(QStringLiteral("%1 QML files under %2").arg(files.size()).arg(ZARVIO_QML_SOURCES)));
        // sizeof counts the literal's closing zero, which makes up for the slash: with "src" it is
        // 4, so "src/views/A.qml" is named "views/A.qml".
        for (const QString &path : files)
            QTest::newRow(qPrintable(path.mid(qsizetype(sizeof(ZARVIO_QML_SOURCES))))) << path;
    }
    void qmlFilesTakeColoursFromTheTokens()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Collects all findings of the file, so one failure lists every place to change.
        QStringList lines;
        for (const ColourFinding &f : ownColours(QString::fromUtf8(file.readAll())))
            lines.append(QStringLiteral("%1:%2: %3").arg(path).arg(f.line).arg(f.text));
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestQmlColours)
#include "test_qml_colours.moc"

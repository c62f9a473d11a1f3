// Every font size, radius, spacing, margin and padding a view lays out with comes from
// Sizes: no QML file under src/ gives one of them a number of its own (zero and ratios
// such as height / 2 aside).

#include "qml_sizes.h"
#include "qml_source.h"

#include <QFile>
#include <QTest>

// The samples fix the rules of bareSizes() first; the rows over the real files then apply them to
// every view.
class TestQmlSizes : public QObject
{
    Q_OBJECT

private slots:
    void findsBareSizes_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QStringList>("found");
        const auto row = [](const char *name, const char *qml, QStringList found) {
            QTest::newRow(name) << QString::fromUtf8(qml) << found;
        };
        row("font size", "font.pixelSize: 15", {"pixelSize: 15"});
        row("radius", "radius: 14", {"radius: 14"});
        row("spacing", "spacing: 8", {"spacing: 8"});
        // Each binding on a line is reported by itself, under its own property name.
        row("layout spacings", "columnSpacing: 24; rowSpacing: 18", {"columnSpacing: 24", "rowSpacing: 18"});
        row("anchor margin", "anchors.leftMargin: 10", {"leftMargin: 10"});
        row("layout margin", "Layout.topMargin: 4", {"topMargin: 4"});
        row("grouped anchors", "anchors { left: parent.left; margins: 12; rightMargin: 16 }",
            {"margins: 12", "rightMargin: 16"});
        row("paddings", "padding: 24; leftPadding: 40", {"padding: 24", "leftPadding: 40"});
        // Both branches of a condition count, each as a finding of the same property.
        row("declared", "readonly property real padding: page.compact ? 10 : 14", {"padding: 10", "padding: 14"});
        row("declared margin", "readonly property real margin: 24", {"margin: 24"});
        // The sign is left out of the reported text.
        row("negative", "anchors.margins: -6", {"margins: 6"});
        row("fraction", "spacing: 2.5", {"spacing: 2.5"});
        // The 2 divides and the 0 is no size, so only the 8 remains, even though it stands inside
        // a call.
        row("inside a call", "radius: (target ? Math.min(target.height / 2, 8) : 0) + gap", {"radius: 8"});
        row("added to a token", "radius: Sizes.radius10 + 4", {"radius: 4"});
        // The 1 is added to the index, and only the bracket as a whole is multiplied, so it is not
        // a ratio.
        row("counted rings", "anchors.margins: -(index + 1) * Sizes.space4", {"margins: 1"});
        // Digits that end a token's name, as in space10, are part of the name and not numbers.
        row("tokens", "spacing: compact ? Sizes.space10 : Sizes.space20; font.pixelSize: Sizes.font13", {});
        row("zero", "topPadding: 0; spacing: 0", {});
        row("half the height", "radius: height / 2", {});
        row("a token times a ratio", "anchors.margins: -ring * Sizes.space4; radius: Sizes.radius20 + spread", {});
        row("other properties", "width: 280; height: 48; x: 14; Icon { size: 20 }", {});
        // Here spacing is read from another object and no binding to it follows, so the numbers
        // belong to x and width.
        row("read, not bound", "x: visible ? topRow.spacing : 0; width: bar.spacing + 4", {});
        // Ends in "Spacing" like columnSpacing, yet it is not one of the sizes looked for.
        row("letter spacing", "font.letterSpacing: 1.5", {});
        row("line comment", "spacing: Sizes.space8 // was 8", {});
        row("block comment", "/* radius: 8 */ radius: Sizes.radius8", {});
        row("strings", "spacing: Sizes.space8; text: \"padding: 4\"", {});
        row("exempt", "radius: 3 // size-exempt: drawn to match the picture", {});
    }
    void findsBareSizes()
    {
        QFETCH(QString, qml);
        QFETCH(QStringList, found);
        QStringList texts;
        for (const SizeFinding &f : bareSizes(qml))
            texts.append(f.text);
        QCOMPARE(texts, found);
    }

    void countsLinesAcrossBlockComments()
    {
        const QList<SizeFinding> found = bareSizes(QStringLiteral("/* a\n spacing: 4\n*/ spacing: 6"));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().line, 3);
    }

    void qmlFilesTakeSizesFromTheTokens_data()
    {
        QTest::addColumn<QString>("path");
        const QStringList files = qmlFilesUnder(QStringLiteral(ZARVIO_QML_SOURCES));
        // Guards against a wrong folder, which would leave no rows and so no failure.
        QVERIFY2(files.size() >= 20,
                 qPrintable(QStringLiteral("%1 QML files under %2").arg(files.size()).arg(ZARVIO_QML_SOURCES)));
        // The size of the literal includes its closing zero and thus also skips the slash, leaving
        // the path below the folder as the row's name.
        for (const QString &path : files)
            QTest::newRow(qPrintable(path.mid(qsizetype(sizeof(ZARVIO_QML_SOURCES))))) << path;
    }
    void qmlFilesTakeSizesFromTheTokens()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Gathered over the whole file, so a single run names each bare size with its path and
        // line.
        QStringList lines;
        for (const SizeFinding &f : bareSizes(QString::fromUtf8(file.readAll())))
            lines.append(QStringLiteral("%1:%2: %3").arg(path).arg(f.line).arg(f.text));
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
    }
};

// Only text is read, so no graphical application is needed.
QTEST_GUILESS_MAIN(TestQmlSizes)
#include "test_qml_sizes.moc"

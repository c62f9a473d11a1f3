// The embedded icon font under its own family: it is the copy drawn (not the system's), its
// ligatures still make one glyph a name, and a damaged file is handed back unchanged.

#include "theme/icon_font.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray embeddedFont()
{
    QFile file(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray be16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A font header with one table record, "name", at `offset`, `length` bytes long.
QByteArray header(quint32 offset, quint32 length)
{
    return be32(0x00010000) + be16(1) + QByteArray(6, '\0') + "name" + be32(0) + be32(offset) + be32(length);
}

} // namespace

class TestIconFont : public QObject
{
    Q_OBJECT

private slots:
    void drawsTheEmbeddedCopy()
    {
        QCOMPARE(IconFont::family(), QStringLiteral("Zarvio Symbols"));
        QFont font(IconFont::family());
        font.setPixelSize(24);
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Zarvio Symbols"));
        QVERIFY(QFontDatabase::applicationFontFamilies(0).contains(QStringLiteral("Zarvio Symbols")));
        // A ligature: the name "lock" is one glyph one em wide, not four letters.
        const QRawFont raw = QRawFont::fromFont(font);
        QCOMPARE(raw.familyName(), QStringLiteral("Zarvio Symbols"));
        QCOMPARE(QFontMetricsF(font).horizontalAdvance(QStringLiteral("lock")), 24.0);
        QCOMPARE(QFontMetricsF(font).horizontalAdvance(QStringLiteral("visibility_off")), 24.0);
    }

    void renamesOnlyTheNames()
    {
        const QByteArray font = embeddedFont();
        QVERIFY(font.size() > 10000);
        const QByteArray renamed = IconFont::renamed(font);
        QCOMPARE(renamed.size(), font.size());
        // The family and the full name (UTF-16; the file keeps one string for both); the
        // unique id keeps the old name.
        const auto utf16 = [](const char *text) {
            QByteArray bytes;
            for (const char *c = text; *c; ++c)
                bytes.append('\0').append(*c);
            return bytes;
        };
        const qsizetype names = renamed.count(utf16("Zarvio Symbols"));
        QVERIFY(names >= 1);
        QCOMPARE(renamed.count(utf16("Material Icons")), font.count(utf16("Material Icons")) - names);
        QVERIFY(renamed.count(utf16("Material Icons")) >= 1);
        // Nothing but those names differs.
        qsizetype changed = 0;
        for (qsizetype i = 0; i < font.size(); ++i)
            changed += font[i] != renamed[i];
        QVERIFY2(changed > 0 && changed <= names * 14, qPrintable(QString::number(changed)));
    }

    void damagedFilesComeBackUnchanged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut header") << header(28, 18).left(11);
        QTest::newRow("more tables than bytes") << (be32(0x00010000) + be16(60000) + QByteArray(6, '\0'));
        QTest::newRow("name table past the end") << header(1u << 31, 64) + QByteArray(64, 'x');
        QTest::newRow("name table longer than the file") << header(28, 0xFFFFFFF0u) + QByteArray(64, 'x');
        QTest::newRow("name records past the table") << header(28, 6) + be16(0) + be16(500) + be16(6);
        QTest::newRow("string past the table") << header(28, 18) + be16(0) + be16(1) + be16(18) + be16(3) + be16(1)
                + be16(0) + be16(1) + be16(60000) + be16(40);
    }

    void damagedFilesComeBackUnchanged()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(IconFont::renamed(bytes), bytes);
    }
};

QTEST_MAIN(TestIconFont)
#include "test_icon_font.moc"

// The XMLTV reader on the shapes real guides come in, good and bad, and on the same guide
// fed whole, byte by byte and in random pieces, plain and gzip.

#include "guide_fixture.h"

#include "guide/xmltv_reader.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Small XMLTV documents are built from strings and fed to the reader, whose channels and
// programmes land in a CollectingSink and are compared as text. The read() helper is the common
// path: it feeds the bytes in pieces, calls finish() once after the last one, and keeps the result
// and the counts. Most expected lines are in UTC, three hours behind the +0300 times in the
// documents. The size limit and damaged gzip are tried on a reader directly, since there a refused
// feed is the wanted result.
const QTimeZone istanbul("Europe/Istanbul");

// The two declarations differ in quote style and attributes, and the second id holds an entity: a
// programme must match it as "b&c" after decoding.
QByteArray channels()
{
    return "<channel id=\"a.tr\"><display-name>A</display-name></channel>"
           "<channel id='b&amp;c'><display-name lang='tr'>B &amp; C</display-name></channel>";
}

// The parts are put in as they are, without escaping, so a test can pass entities or broken bytes.
// An empty `stop` leaves the attribute out altogether.
QByteArray programme(const QByteArray &start, const QByteArray &stop, const QByteArray &title,
                     const QByteArray &channel = "a.tr")
{
    QByteArray attributes = "start=\"" + start + "\"";
    if (!stop.isEmpty())
        attributes += " stop=\"" + stop + "\"";
    return "<programme " + attributes + " channel=\"" + channel + "\"><title>" + title + "</title></programme>\n";
}

struct Reading
{
    CollectingSink sink;
    // What finish() returned; it stays false if a feed failed before.
    bool whole = false;
    XmltvReader::Counts counts;
};

// Feeds `bytes` in pieces of the sizes `pieces` gives (all at once when none).
void read(Reading &reading, const QByteArray &bytes, const std::function<qsizetype()> &pieces = {})
{
    XmltvReader reader(reading.sink, istanbul);
    qsizetype at = 0;
    while (at < bytes.size()) {
        // A piece may be larger than what is left, so it is cut to the rest. The sizes must be
        // above zero or the loop would not move on.
        const qsizetype size = pieces ? std::min(pieces(), bytes.size() - at) : bytes.size();
        // On failure this leaves read() only, and the calling test carries on with `whole` still
        // false.
        QVERIFY(reader.feed(bytes.constData() + at, size));
        at += size;
    }
    reading.whole = reader.finish();
    reading.counts = reader.counts();
}

} // namespace

class TestXmltvReader : public QObject
{
    Q_OBJECT

private slots:
    void shapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("whole");

        // 09:00, 10:00 and 11:00 UTC.
        const QByteArray h1 = "20270102120000 +0300", h2 = "20270102130000 +0300", h3 = "20270102140000 +0300";
        QTest::newRow("offsets") << programme(h1, h2, "Bir")
                + programme("20270102100000 -0000", "20270102103000 +0000", "İki")
                + programme("20270102053000 -0500", "20270102060000 -0500", "Üç")
                                 << QStringList{"a.tr 09:00-10:00 Bir", "a.tr 10:00-10:30 İki", "a.tr 10:30-11:00 Üç"}
                                 << true;
        // Istanbul is at +0300, so 12:00 becomes 09:00 UTC. The stop has only twelve digits,
        // without seconds, and is still read.
        QTest::newRow("no offset: the server's zone")
            << programme("20270102120000", "202701021300", "Yerel") << QStringList{"a.tr 09:00-10:00 Yerel"} << true;
        // An entity the reader does not know stays in the text as written.
        QTest::newRow("entities") << programme(h1, h2, "Haber &amp; Spor &#231;&#x15F; &lt;3 &bilinmez;", "b&amp;c")
                                  << QStringList{"b&c 09:00-10:00 Haber & Spor çş <3 &bilinmez;"} << true;
        QTest::newRow("CDATA and comments") << QByteArray(
            "<!-- <programme start=\"20270102120000 +0300\" channel=\"a.tr\"><title>X</title></programme> -->"
            "<programme start='20270102120000 +0300' stop='20270102130000 +0300' channel='a.tr'>"
            "<title><![CDATA[<Gece> & Gündüz]]></title></programme>")
                                            << QStringList{"a.tr 09:00-10:00 <Gece> & Gündüz"} << true;
        // Three broken items in a row: an attribute without quotes, a closing tag that does not
        // match and a programme never closed. Each is dropped alone; the next sound programme is
        // read, and the document still counts as whole.
        QTest::newRow("broken tags skip the item")
            << programme(h1, h2, "Bir") + "<programme start=\"" + h2 + "\" stop=\"" + h3
                + "\" channel=a.tr><title>Tırnaksız</title></programme>\n" + "<programme start=\"" + h2 + "\" stop=\""
                + h3 + "\" channel=\"a.tr\"><title>Yanlış</titl></programme>\n" + "<programme start=\"" + h2
                + "\" stop=\"" + h3 + "\" channel=\"a.tr\"><title>Kapanmamış</title>\n" + programme(h2, h3, "İki")
            << QStringList{"a.tr 09:00-10:00 Bir", "a.tr 10:00-11:00 İki"} << true;
        // The first programme gets its end from the start of the second, 10:00. The last has
        // neither a stop nor a successor and is dropped.
        QTest::newRow("missing stop: the next start")
            << programme(h1, {}, "Bir") + programme(h2, h3, "İki") + programme(h3, {}, "Son")
            << QStringList{"a.tr 09:00-10:00 Bir", "a.tr 10:00-11:00 İki"} << true;
        // The first runs until 11:00 but is cut at 10:00, where the second starts. The third
        // starts at the same time as the second and is dropped.
        QTest::newRow("overlap: the earlier one kept, cut")
            << programme(h1, h3, "Uzun") + programme(h2, h3, "Sonraki") + programme(h2, h3, "Aynı başlangıç")
            << QStringList{"a.tr 09:00-10:00 Uzun", "a.tr 10:00-11:00 Sonraki"} << true;
        // A stop before its start, a start of seven digits and a month 13 each cost their own item
        // only.
        QTest::newRow("reversed and bad times") << programme(h2, h1, "Ters") + programme("2027010", h2, "Kısa")
                + programme("20271302120000 +0300", h2, "Ay 13") + programme(h1, h2, "Doğru")
                                                << QStringList{"a.tr 09:00-10:00 Doğru"} << true;
        QTest::newRow("undeclared channel") << programme(h1, h2, "Kimsesiz", "yok.tr") + programme(h1, h2, "Var")
                                            << QStringList{"a.tr 09:00-10:00 Var"} << true;
        // Each broken sequence turns into one replacement character: the lone byte ff, and c3,
        // whose second byte is missing.
        QTest::newRow("invalid UTF-8 mended")
            << programme(h1, h2, "A\xff B \xc3") << QStringList{QStringLiteral("a.tr 09:00-10:00 A\uFFFD B \uFFFD")}
            << true;
        // The cut falls inside a start tag: the finished programme is still handed on, but the
        // document is not whole.
        QTest::newRow("cut document") << programme(h1, h2, "Bir") + "<programme start=\"" + h2
                                      << QStringList{"a.tr 09:00-10:00 Bir"} << false;
    }

    void shapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        QFETCH(bool, whole);
        QByteArray document = "<?xml version=\"1.0\"?><tv>" + channels() + body;
        if (whole)
            document += "</tv>";
        Reading reading;
        read(reading, document);
        QCOMPARE(reading.sink.lines(), expected);
        QCOMPARE(reading.whole, whole);
        // Each line ends in a space because these channels have no icon.
        QCOMPARE(reading.sink.channels, (QStringList{"0 a.tr A ", "1 b&c B & C "}));
    }

    // A 100 KB description keeps its first 4 KB, cut between characters, not inside one.
    void hugeDescription()
    {
        QByteArray description;
        while (description.size() < 100'000)
            description += "ş";
        // The x shifts the two-byte letters by one, so a limit of 4,096 bytes falls inside a
        // letter: x and 2,047 letters fill 4,095 bytes, and the next letter would need bytes 4,096
        // and 4,097.
        const QByteArray document = "<tv>" + channels()
            + "<programme start=\"20270102120000 +0300\" stop=\"20270102130000 +0300\" "
              "channel=\"a.tr\"><title>Uzun</title><desc>x"
            + description + "</desc></programme></tv>";
        Reading reading;
        // The description arrives over about a hundred feeds, so the limit has to hold across
        // them.
        read(reading, document, [] { return 1000; });
        QCOMPARE(reading.sink.programmes.size(), 1);
        const QString kept = reading.sink.programmes.first().description;
        QVERIFY(kept.toUtf8().size() <= 4096);
        QVERIFY(kept.size() > 2000);
        QVERIFY(!kept.contains(QChar(0xFFFD)));
        QVERIFY(kept.startsWith(QStringLiteral("xş")));
    }

    void pieces_data()
    {
        QTest::addColumn<bool>("gzip");
        QTest::addColumn<int>("pieceKind"); // 0 whole, 1 one byte, 2 random
        for (const bool gzip : {false, true}) {
            QTest::addRow("%s, one byte at a time", gzip ? "gzip" : "plain") << gzip << 1;
            QTest::addRow("%s, random pieces", gzip ? "gzip" : "plain") << gzip << 2;
        }
    }

    // Wherever the pieces cut the tags, entities, comments and CDATA, the guide reads the same.
    void pieces()
    {
        QFETCH(bool, gzip);
        QFETCH(int, pieceKind);
        const QByteArray xml = sampleGuide(6, 30);
        const QByteArray body = gzip ? gzipped(xml) : xml;
        // The reference is the plain XML fed at once, for the gzip rows too.
        Reading whole;
        read(whole, xml);
        QVERIFY(whole.whole);
        QCOMPARE(whole.sink.programmes.size(), 6 * 29);
        QCOMPARE(whole.sink.programmes.first().title, QStringLiteral("Program 0 çş"));
        QCOMPARE(whole.sink.programmes.first().description, QStringLiteral("Açıklama <b>0</b> & daha"));
        QCOMPARE(whole.sink.programmes.first().category, QStringLiteral("Haber"));

        // A fixed seed cuts the same pieces in every run, so a failure can be repeated.
        QRandomGenerator random(20270102);
        Reading cut;
        // Random pieces are 1 to 700 bytes long, never empty.
        read(cut, body, [&]() -> qsizetype { return pieceKind == 1 ? 1 : 1 + random.bounded(700); });
        QVERIFY(cut.whole);
        QCOMPARE(cut.sink.everything(), whole.sink.everything());
        // One count is of the XML after inflating, the other of the bytes fed in; for plain input
        // they are equal.
        QCOMPARE(cut.counts.xmlBytes, xml.size());
        QCOMPARE(cut.counts.inputBytes, body.size());
    }

    // A gzip body that inflates past the limit is refused as it arrives; broken gzip too.
    void refusals()
    {
        CollectingSink sink;
        XmltvReader reader(sink, istanbul, {1 << 20, 10});
        // Eight MiB of spaces, eight times the 1 << 20 given to the reader, yet under 64 KiB when
        // compressed. Only the inflated size can cause the refusal.
        const QByteArray bomb = gzipped("<tv>" + QByteArray(8 << 20, ' ') + "</tv>");
        QVERIFY(bomb.size() < (64 << 10));
        QVERIFY(!reader.feed(bomb.constData(), bomb.size()));
        QVERIFY(reader.tooLarge());
        QVERIFY(!reader.finish());

        CollectingSink other;
        XmltvReader broken(other, istanbul);
        QByteArray damaged = gzipped(sampleGuide(2, 5));
        // Flips bits in two neighbouring bytes in the middle of the compressed data, leaving the
        // gzip header intact.
        damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
        damaged[damaged.size() / 2 + 1] = char(damaged[damaged.size() / 2 + 1] ^ 0x55);
        const bool fed = broken.feed(damaged.constData(), damaged.size());
        // Damage may show while inflating or only at the checksum that ends the gzip data, so
        // either call may be the one to refuse.
        QVERIFY(!(fed && broken.finish()));
    }
};

QTEST_GUILESS_MAIN(TestXmltvReader)
#include "test_xmltv_reader.moc"

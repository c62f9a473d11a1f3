/*
 * Feeds hand-written JSON answers to programmesFrom and timeshiftSpan and compares what comes back
 * with values worked out by hand. Most guide cases build their items with item and b64, wrap them
 * in an "epg_listings" member and pass through decode, which parses the text and supplies the
 * server's zone. Expected times are given in UTC, so a mistake in zone handling shows as a shifted
 * hour. Each slot ending in _data fills the table for the slot of the same name without that
 * ending, and Qt Test runs the latter once for each row.
 */
#include "api/epg.h"

#include <QTest>

namespace {

// The text goes through UTF-8 first, so Turkish letters become several bytes before encoding.
// Base64 output is plain ASCII, so reading it back as Latin-1 loses nothing.
QString b64(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// One listing item as JSON text; empty members are left out.
QString item(const QString &title, const QString &description, const QString &start, const QString &end,
             const QString &startStamp = {}, const QString &stopStamp = {})
{
    // Members are collected first and joined afterwards, so commas fall only between those
    // present. Texts are pasted in without JSON escaping: a quote, backslash or line break in a
    // plain title would make the answer unparsable.
    QStringList members;
    members << QStringLiteral("\"title\":\"%1\"").arg(title);
    members << QStringLiteral("\"description\":\"%1\"").arg(description);
    if (!start.isEmpty())
        members << QStringLiteral("\"start\":\"%1\"").arg(start);
    if (!end.isEmpty())
        members << QStringLiteral("\"end\":\"%1\"").arg(end);
    // Stamps are pasted without quotes, so the caller picks the JSON type: 1797537600 becomes a
    // number, while a text that brings its own quotes becomes a string.
    if (!startStamp.isEmpty())
        members << QStringLiteral("\"start_timestamp\":%1").arg(startStamp);
    if (!stopStamp.isEmpty())
        members << QStringLiteral("\"stop_timestamp\":%1").arg(stopStamp);
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

// An unknown zone name makes an invalid QTimeZone, which is passed on as it is; the rows with
// "Nowhere/City" rely on that.
QList<Programme> decode(const QString &answer, const QByteArray &zone)
{
    const auto value = json::parse(answer.toStdString());
    // A broken answer is a mistake in the test itself, so the run aborts instead of reporting a
    // failed comparison.
    if (!value)
        qFatal("the test's answer is no JSON");
    return programmesFrom(*value, QTimeZone(zone));
}

QDateTime utc(const QString &text)
{
    // Parsing yields a local time. Setting the zone afterwards keeps the digits and changes the
    // instant they stand for, so "17:00" becomes 17:00 UTC whatever the machine's zone is.
    QDateTime at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    at.setTimeZone(QTimeZone::utc());
    return at;
}

} // namespace

class TestEpg : public QObject
{
    Q_OBJECT
private slots:
    void listings_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<QDateTime>>("times"); // start, end of each kept item

        // The text times would mean 17:00 UTC on the 16th, while the stamps lie 27 hours later, so
        // the result shows which of them was used. One stamp is a number and the other a string,
        // and both must be read.
        QTest::newRow("base64 titles, Turkish letters, timestamps win")
            << item(b64("Akşam Haberleri"), b64("Günün özeti"), "2026-12-16 20:00:00", "2026-12-16 21:00:00",
                    "1797537600", "\"1797541200\"")
            << QByteArray("Europe/Istanbul") << QStringList{"Akşam Haberleri"}
            << QList<QDateTime>{QDateTime::fromSecsSinceEpoch(1797537600, QTimeZone::utc()),
                                QDateTime::fromSecsSinceEpoch(1797541200, QTimeZone::utc())};
        QTest::newRow("text times in Istanbul (UTC+3)")
            << item(b64("Film"), "", "2026-12-16 20:00:00", "2026-12-16 22:15:00") << QByteArray("Europe/Istanbul")
            << QStringList{"Film"} << QList<QDateTime>{utc("2026-12-16 17:00"), utc("2026-12-16 19:15")};
        // The same wall time, 20:00 in Berlin, is 18:00 UTC in July and 19:00 UTC in January, so
        // the offset has to be taken for the date of the programme and not for today.
        QTest::newRow("Berlin in summer time (UTC+2)")
            << item(b64("Spor"), "", "2026-07-01 20:00:00", "2026-07-01 21:00:00") << QByteArray("Europe/Berlin")
            << QStringList{"Spor"} << QList<QDateTime>{utc("2026-07-01 18:00"), utc("2026-07-01 19:00")};
        QTest::newRow("Berlin in winter time (UTC+1)")
            << item(b64("Spor"), "", "2026-01-15 20:00:00", "2026-01-15 21:00:00") << QByteArray("Europe/Berlin")
            << QStringList{"Spor"} << QList<QDateTime>{utc("2026-01-15 19:00"), utc("2026-01-15 20:00")};
        QTest::newRow("an unknown zone reads as UTC")
            << item(b64("Gece"), "", "2026-12-16 23:00:00", "2026-12-17 00:30:00") << QByteArray("Nowhere/City")
            << QStringList{"Gece"} << QList<QDateTime>{utc("2026-12-16 23:00"), utc("2026-12-17 00:30")};
        // The space in "Ana Haber" is outside the base64 alphabet, so the titles are shown as they
        // came.
        QTest::newRow("plain titles that are no base64")
            << item("Ana Haber", "Günün özeti", "2026-12-16 20:00:00", "2026-12-16 21:00:00") + ","
                   + item("Film", "", "2026-12-16 21:00:00", "2026-12-16 22:00:00")
            << QByteArray("UTC") << QStringList{"Ana Haber", "Film"}
            << QList<QDateTime>{utc("2026-12-16 20:00"), utc("2026-12-16 21:00"), utc("2026-12-16 21:00"),
                                utc("2026-12-16 22:00")};
        // "Film" and "Spor" are valid base64 alphabets, but of bytes no text is made of.
        QTest::newRow("plain titles that look like base64")
            << item("Film", "", "2026-12-16 20:00:00", "2026-12-16 21:00:00") + ","
                   + item("Spor", "", "2026-12-16 21:00:00", "2026-12-16 22:00:00")
            << QByteArray("UTC") << QStringList{"Film", "Spor"}
            << QList<QDateTime>{utc("2026-12-16 20:00"), utc("2026-12-16 21:00"), utc("2026-12-16 21:00"),
                                utc("2026-12-16 22:00")};
        // Titles are judged together. The second has the form of base64, yet it must come back
        // undecoded because the first cannot be base64.
        QTest::newRow("one title no base64 makes the answer plain")
            << item("!!Canlı!!", "", "2026-12-16 20:00:00", "2026-12-16 21:00:00") + ","
                   + item("RGl6aQ==", "", "2026-12-16 21:00:00", "2026-12-16 22:00:00")
            << QByteArray("UTC") << QStringList{"!!Canlı!!", "RGl6aQ=="}
            << QList<QDateTime>{utc("2026-12-16 20:00"), utc("2026-12-16 21:00"), utc("2026-12-16 21:00"),
                                utc("2026-12-16 22:00")};
        // The bytes 0xff and 0xfe occur nowhere in UTF-8, so decoding works but gives no text, and
        // the title stays "//4=".
        QTest::newRow("base64 of bytes that are no UTF-8 is plain text")
            << item(QString::fromLatin1(QByteArray("\xff\xfe").toBase64()), "", "2026-12-16 20:00:00",
                    "2026-12-16 21:00:00")
            << QByteArray("UTC") << QStringList{"//4="}
            << QList<QDateTime>{utc("2026-12-16 20:00"), utc("2026-12-16 21:00")};
        // Here the decoded bytes are valid UTF-8, but the control character 0x01 rules them out as
        // a title.
        QTest::newRow("base64 of control characters is plain text")
            << item(QString::fromLatin1(QByteArray("a\x01").toBase64()), "", "2026-12-16 20:00:00",
                    "2026-12-16 21:00:00")
            << QByteArray("UTC") << QStringList{"YQE="}
            << QList<QDateTime>{utc("2026-12-16 20:00"), utc("2026-12-16 21:00")};
        // The 21:00 item is listed first and must come out second.
        QTest::newRow("programmes out of order sorted by start")
            << item(b64("İkinci"), "", "2026-12-16 21:00:00", "2026-12-16 22:00:00") + ","
                   + item(b64("Birinci"), "", "2026-12-16 20:00:00", "2026-12-16 21:00:00")
            << QByteArray("UTC") << QStringList{"Birinci", "İkinci"}
            << QList<QDateTime>{utc("2026-12-16 20:00"), utc("2026-12-16 21:00"), utc("2026-12-16 21:00"),
                                utc("2026-12-16 22:00")};
        // A has no end at all and B ends an hour before it starts; neither has a usable length, so
        // the result is empty.
        QTest::newRow("no end, or an end before the start, skipped")
            << item(b64("A"), "", "2026-12-16 20:00:00", "") + ","
                   + item(b64("B"), "", "2026-12-16 20:00:00", "2026-12-16 19:00:00")
            << QByteArray("UTC") << QStringList{} << QList<QDateTime>{};
        QTest::newRow("empty listing") << QString() << QByteArray("UTC") << QStringList{} << QList<QDateTime>{};
    }

    // The marks are JSON fragments, so 1 and "1" test the number and the string form separately.
    void archiveMark_data()
    {
        QTest::addColumn<QString>("mark"); // empty: no member
        QTest::addColumn<bool>("archived");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("\"1\"") << "\"1\"" << true;
        QTest::newRow("true") << "true" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("\"0\"") << "\"0\"" << false;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("absent") << "" << false;
    }
    void archiveMark()
    {
        QFETCH(QString, mark);
        QFETCH(bool, archived);
        // Stamps alone are enough for the item to be kept, so the text times are left out and the
        // zone plays no part.
        QString kept = item(b64("Dün Akşam"), "", "", "", "100", "200");
        // The item is already a closed object: its last brace is cut off, the member appended and
        // the brace put back. An empty mark leaves the object without has_archive.
        if (!mark.isEmpty())
            kept = kept.chopped(1) + ",\"has_archive\":" + mark + "}";
        const QList<Programme> programmes = decode("{\"epg_listings\":[" + kept + "]}", "UTC");
        // A failed QCOMPARE returns from the slot, so the index below is reached only with one
        // programme in the list.
        QCOMPARE(programmes.size(), 1);
        QCOMPARE(programmes[0].archived, archived);
    }

    // "<minutes>/<YYYY-MM-DD:HH-MM>" of a timeshift address.
    void timeshiftSpans_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("span");
        QTest::newRow("Istanbul is UTC+3") << utc("2026-12-15 17:00") << utc("2026-12-15 18:00")
                                           << QByteArray("Europe/Istanbul") << "60/2026-12-15:20-00";
        // 22:30 UTC is 01:30 on the next day in Istanbul, so the date has to be converted together
        // with the hour.
        QTest::newRow("the server's day, not UTC's") << utc("2026-12-15 22:30") << utc("2026-12-15 23:15")
                                                     << QByteArray("Europe/Istanbul") << "45/2026-12-16:01-30";
        QTest::newRow("Berlin in summer (UTC+2)") << utc("2026-07-01 18:00") << utc("2026-07-01 19:30")
                                                  << QByteArray("Europe/Berlin") << "90/2026-07-01:20-00";
        QTest::newRow("Berlin in winter (UTC+1)") << utc("2026-01-15 18:00") << utc("2026-01-15 19:30")
                                                  << QByteArray("Europe/Berlin") << "90/2026-01-15:19-00";
        // 29 March 2026: clocks go from 02:00 to 03:00 in Berlin; the length is real time.
        QTest::newRow("across the spring change") << utc("2026-03-29 00:30") << utc("2026-03-29 01:30")
                                                  << QByteArray("Europe/Berlin") << "60/2026-03-29:01-30";
        // 44 minutes and 20 seconds are rounded up to 45, so the end of the programme is not cut
        // off.
        QTest::newRow("a part minute counts whole") << utc("2026-12-15 17:00")
                                                    << utc("2026-12-15 17:44").addSecs(20)
                                                    << QByteArray("UTC") << "45/2026-12-15:17-00";
        // Five seconds give 1, never 0.
        QTest::newRow("never less than a minute") << utc("2026-12-15 17:00") << utc("2026-12-15 17:00").addSecs(5)
                                                  << QByteArray("UTC") << "1/2026-12-15:17-00";
        QTest::newRow("an unknown zone is UTC") << utc("2026-12-15 17:00") << utc("2026-12-15 18:00")
                                                << QByteArray("Nowhere/City") << "60/2026-12-15:17-00";
    }
    // The length must come from the instants, not from wall clock digits. In the spring row the
    // Berlin clock goes from 01:30 to 03:30, which looks like two hours, but the span says 60.
    void timeshiftSpans()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QByteArray, zone);
        QFETCH(QString, span);
        QCOMPARE(timeshiftSpan(start, end, QTimeZone(zone)), span);
    }
    void listings()
    {
        QFETCH(QString, items);
        QFETCH(QByteArray, zone);
        QFETCH(QStringList, titles);
        QFETCH(QList<QDateTime>, times);
        // The row's items are already joined by commas, so wrapping them in brackets gives the
        // list; an empty row gives an empty list.
        const QList<Programme> programmes = decode("{\"epg_listings\":[" + items + "]}", zone);
        QStringList got;
        QList<QDateTime> gotTimes;
        // Starts and ends go into one flat list in pairs, the layout of the times column.
        // Comparing whole lists checks count, order and values at once.
        for (const Programme &programme : programmes) {
            got << programme.title;
            gotTimes << programme.start << programme.end;
        }
        QCOMPARE(got, titles);
        QCOMPARE(gotTimes, times);
    }

    // Descriptions are decided apart from titles, and may break lines.
    void descriptions_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("shownDescription");
        QTest::newRow("both base64") << b64("Maç") << b64("Canlı yayın: ilk yarı") << "Maç" << "Canlı yayın: ilk yarı";
        // The line break travels inside the base64, as item does not escape it. It must survive
        // decoding, unlike the control character that disqualifies a title above.
        QTest::newRow("lines in base64") << b64("Maç") << b64("İlk yarı\nİkinci yarı") << "Maç"
                                         << "İlk yarı\nİkinci yarı";
        // The title is decoded while the description is left alone; the next row has it the other
        // way round.
        QTest::newRow("plain description") << b64("Maç") << "Canlı yayın" << "Maç" << "Canlı yayın";
        QTest::newRow("plain title, base64 description") << "Ana Haber" << b64("Gündem") << "Ana Haber" << "Gündem";
    }
    void descriptions()
    {
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, shownTitle);
        QFETCH(QString, shownDescription);
        const QList<Programme> programmes =
            decode("{\"epg_listings\":[" + item(title, description, "", "", "100", "200") + "]}", "UTC");
        QCOMPARE(programmes.size(), 1);
        QCOMPARE(programmes[0].title, shownTitle);
        QCOMPARE(programmes[0].description, shownDescription);
    }

    // PHP writes a list with holes as an object keyed by index.
    void listingsKeyedByIndex()
    {
        // The keys are out of order and have a gap, and the 7 is no object and must be skipped
        // without losing its neighbours. The result is in order of start: 100 before 300.
        const QList<Programme> programmes =
            decode("{\"epg_listings\":{\"3\":" + item(b64("Gece"), "", "", "", "300", "400") + ",\"0\":"
                       + item(b64("Sabah"), "", "", "", "100", "200") + ",\"1\":7}}",
                   "UTC");
        QCOMPARE(programmes.size(), 2);
        QCOMPARE(programmes[0].title, "Sabah");
        QCOMPARE(programmes[1].title, "Gece");
    }

    // Each answer is valid JSON, since decode aborts on anything else; only its shape is
    // unsuitable. A wrong type must give an empty list, both for the listings member and for the
    // answer as a whole.
    void answersWithoutListingsGiveNone_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("no listings member") << "{\"x\":1}";
        QTest::newRow("listings an empty object") << "{\"epg_listings\":{}}";
        QTest::newRow("listings a text") << "{\"epg_listings\":\"none\"}";
        QTest::newRow("a list answer") << "[]";
        QTest::newRow("items not objects") << "{\"epg_listings\":[1,\"a\",null]}";
    }
    void answersWithoutListingsGiveNone()
    {
        QFETCH(QString, answer);
        QVERIFY(decode(answer, "UTC").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestEpg)
#include "test_epg.moc"

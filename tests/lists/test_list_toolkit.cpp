/*
 * Checks the helpers behind the list screens: folding and searching names, sort orders, dates and
 * running times as text, grid measures and paging keys. Tables drive much of it: a _data slot adds
 * rows and the slot of the same name fetches and compares each one. Where a slot shares its name
 * with the function it tests, the call needs a leading ::, since the member would hide the
 * function. Orders go through a real CatalogueIndex, relative times are measured from a fixed now,
 * and the time zone is set before the first test. The last tests call the same helpers through
 * ListToolkit with variants, as QML does.
 */
#include "lists/catalogue_index.h"
#include "lists/list_toolkit.h"
#include "lists/list_toolkit_object.h"

#include <QRandomGenerator>
#include <QTest>

#include <ctime>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A name and a date are all the orders look at. A date of 0 means undated.
struct Item
{
    QString name;
    qint64 date = 0;
    bool operator==(const Item &) const = default;
};

// The items in the order a catalogue grid shows them.
QList<Item> sorted(const QList<Item> &items, SortMode mode)
{
    std::vector<CatalogueEntry> entries;
    for (const Item &item : items)
        entries.push_back({QString(), item.name, QString(), std::nullopt, item.date});
    // The index answers with positions in the list it was built from. The entries were added in
    // the order of items, so each position can be used directly to look up the original item.
    const CatalogueIndex index(std::move(entries));
    QList<Item> out;
    for (const int position : index.order(mode))
        out << items[position];
    return out;
}

QStringList names(const QList<Item> &items)
{
    QStringList out;
    for (const Item &item : items)
        out << item.name;
    return out;
}

// Three items have date 0 and the others have distinct dates, two of them only one apart, so a
// newest order has exactly one group of ties. The names mix a digit, Turkish letters and â, which
// folding leaves alone.
QList<Item> catalogue()
{
    return {{"Pazar", 300},  {"Ömer", 0},       {"Ocak", 1700000000}, {"İzmir", 5},
            {"ışık", 0},     {"Zeytin", 42},    {"âb", 7},            {"10 Numara", 1700000001},
            {"Çay", 12},     {"Istanbul", 0}};
}

// 2025-03-05 09:07:00 UTC, plus a few microseconds so that the whole-microsecond
// arithmetic is exercised.
const auto now = std::chrono::system_clock::time_point(1741165620000000us + 250us);
// The same instant as now in whole milliseconds, without the extra 250 microseconds. An instant of
// nowMs is therefore slightly in the past, never in the future.
constexpr qint64 nowMs = 1741165620000;

} // namespace

class TestListToolkit : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the zone is in place before any local date
    // is worked out.
    void initTestCase()
    {
        // A fixed zone east of UTC, so that "local" differs from UTC in the date cases.
        qputenv("TZ", "Europe/Istanbul");
        // Makes the C library read the changed TZ; setting the variable alone need not reach local
        // time conversions.
        tzset();
    }

    void norm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("dotted capital I") << "İSTANBUL" << "istanbul";
        QTest::newRow("all Turkish letters") << "Çağrı Şölen" << "cagri solen";
        // Thirteen letters give thirteen plain ones, so each table letter folds to exactly one.
        // The three kinds of i at the end all become "i".
        QTest::newRow("table pairs") << "ŞşÇçĞğÖöÜüİIı" << "ssccggoouuiii";
        QTest::newRow("letter outside the table is only lower-cased") << "Â" << "â";
        QTest::newRow("decomposed dotted I") << QString("I\u0307") << "i";
        QTest::newRow("stray combining dot removed") << QString("Ka\u0307r") << "kar";
        QTest::newRow("other scripts lower-cased") << "ΣΟΦΙΑ Éclair" << "σοφια éclair";
        QTest::newRow("digits and punctuation kept") << "TRT 1 HD (Yedek)" << "trt 1 hd (yedek)";
        // Per UTF-16 unit: a surrogate pair is not case-mapped, even where Unicode has a
        // lower case for the whole code point (U+10400 → U+10428).
        QTest::newRow("surrogate pair unchanged") << QString::fromUcs4(U"\U00010400 \U0001F600") << QString::fromUcs4(U"\U00010400 \U0001F600");
        QTest::newRow("empty") << "" << "";
    }
    void norm()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(::norm(text), folded);
    }

    // The name and the query are folded separately and then compared, so a hit depends on the
    // folded texts alone.
    void searchFoldsBothSides_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        QTest::newRow("capital İ against plain i") << "İSTANBUL HABER" << "istanbul" << true;
        QTest::newRow("dotless query") << "Işık TV" << "ISIK" << true;
        QTest::newRow("middle of the name") << "Kanal Çocuk" << "cocuk" << true;
        // "Hâlâ" folds to "hâlâ", as â is only lower-cased, and that does not contain "hala".
        QTest::newRow("circumflex is not folded away") << "Hâlâ" << "hala" << false;
        QTest::newRow("no match") << "Show TV" << "star" << false;
    }
    void searchFoldsBothSides()
    {
        QFETCH(QString, name);
        QFETCH(QString, query);
        QFETCH(bool, matches);
        // normContains is handed texts that are already folded. A caller that passes a raw name or
        // query would miss hits that depend on folding.
        QCOMPARE(normContains(::norm(name), ::norm(query)), matches);
    }

    // The check works on the folded name, so "YETİŞKİN", "Yetişkin" and "YETISKIN" all reach it as
    // "yetiskin" and one spelling covers them.
    void adultCategories_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("adult");
        QTest::newRow("turkish with dotted capital") << "TR | YETİŞKİN" << true;
        QTest::newRow("turkish mixed") << "TR | Yetişkin 18+" << true;
        // A match inside a longer word is enough, so this name counts as adult too.
        QTest::newRow("substring") << "Adultswim" << true;
        QTest::newRow("plus first") << "Kanal +18" << true;
        QTest::newRow("xxx") << "XXX Gece" << true;
        QTest::newRow("ascii spelling") << "yetiskin" << true;
        QTest::newRow("erotik") << "Erotik Sinema" << true;
        QTest::newRow("documentary") << "Belgesel" << false;
        // The number alone does not count; the rows with 18 that do match have a plus sign before
        // or after it.
        QTest::newRow("just a number") << "Spor 18" << false;
        QTest::newRow("dotless capital I") << "YETISKIN" << true;
    }
    void adultCategories()
    {
        QFETCH(QString, name);
        // QTEST compares with the column "adult" of the current row directly, so no QFETCH is
        // needed for it.
        QTEST(isAdultFoldedName(::norm(name)), "adult");
    }

    void orders_data()
    {
        QTest::addColumn<SortMode>("mode");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("original") << SortMode::original
                                  << QStringList{"Pazar", "Ömer", "Ocak", "İzmir", "ışık", "Zeytin", "âb",
                                                 "10 Numara", "Çay", "Istanbul"};
        // Digits before letters, Ömer between Ocak and Pazar, İzmir among the i names,
        // â after z.
        QTest::newRow("az") << SortMode::az
                            << QStringList{"10 Numara", "Çay", "ışık", "Istanbul", "İzmir", "Ocak", "Ömer",
                                           "Pazar", "Zeytin", "âb"};
        // The exact reverse of the A to Z row, which holds because no two of these names fold to
        // the same text.
        QTest::newRow("za") << SortMode::za
                            << QStringList{"âb", "Zeytin", "Pazar", "Ömer", "Ocak", "İzmir", "Istanbul", "ışık",
                                           "Çay", "10 Numara"};
    }
    void orders()
    {
        QFETCH(SortMode, mode);
        QFETCH(QStringList, order);
        QCOMPARE(names(sorted(catalogue(), mode)), order);
    }

    // Dates fall from 1700000001 to 5, followed by the three items with date 0. The size is
    // checked first, so no item may be lost on the way.
    void newestPutsLargestFirstAndUndatedLast()
    {
        const QList<Item> newest = sorted(catalogue(), SortMode::newest);
        QCOMPARE(newest.size(), catalogue().size());
        const QList<qint64> dates{1700000001, 1700000000, 300, 42, 12, 7, 5, 0, 0, 0};
        for (qsizetype i = 0; i < newest.size(); ++i)
            QCOMPARE(newest[i].date, dates[i]);
        // The order among the undated items is left open. They are cut off from position 7 and
        // sorted here before the comparison, so only their presence counts.
        QStringList undated = names(newest.mid(7));
        undated.sort();
        QCOMPARE(undated, (QStringList{"Istanbul", "Ömer", "ışık"}));
    }

    // Folding once per list must order exactly like folding inside every comparison.
    void cachedFoldingOrdersLikeFoldingEachComparison()
    {
        // Both cases of the Turkish letters, plain letters, digits, a blank, â and a hyphen, so
        // that names often fold to the same text or differ in a single letter.
        const QString alphabet = QStringLiteral("aAbcÇçgĞğıIİiOoÖöSsŞşuÜü zZ09â-");
        // The fixed seed gives the same 2000 names on every run, so a failure can be repeated.
        QRandomGenerator random(20250305);
        QList<Item> items;
        for (int i = 0; i < 2000; ++i) {
            QString name;
            // bounded(6) gives 0 to 5, so names have 1 to 6 letters and none is empty.
            const int length = 1 + random.bounded(6);
            for (int k = 0; k < length; ++k)
                name += alphabet[random.bounded(int(alphabet.size()))];
            items.append({name, random.bounded(50)});
        }
        for (const SortMode mode : {SortMode::az, SortMode::za}) {
            QList<Item> expected = items;
            // The slow reference: both names are folded again in every comparison. Z to A swaps
            // the operands instead of negating the result, because a negated "less" would be true
            // for equal names and break the sort's strict ordering.
            std::stable_sort(expected.begin(), expected.end(), [&](const Item &a, const Item &b) {
                return mode == SortMode::az ? ::norm(a.name) < ::norm(b.name) : ::norm(b.name) < ::norm(a.name);
            });
            const QList<Item> ordered = sorted(items, mode);
            // The folded names are compared, not the names themselves. Names such as "Ç" and "c"
            // fold alike, and which of them comes first is not part of this check.
            QStringList got, want;
            for (qsizetype i = 0; i < ordered.size(); ++i) {
                got << ::norm(ordered[i].name);
                want << ::norm(expected[i].name);
            }
            QCOMPARE(got, want);
        }
    }

    // Calls sortOrder directly with lookups by position. It returns positions, not names: A to Z
    // gives 2, 0, 1, 3 for istanbul, ocak, omer, pazar, and newest gives 2, 0, 3, 1 for the dates
    // 9, 3, 1, 0.
    void sortOrderOverCachedNames()
    {
        const QStringList folded{"ocak", "omer", "istanbul", "pazar"};
        const std::vector<qint64> dates{3, 0, 9, 1};
        // The return type is spelled out because the lambda would otherwise return a copy of the
        // string on every call.
        const auto nameAt = [&](qsizetype i) -> const QString & { return folded[i]; };
        const auto dateAt = [&](qsizetype i) { return dates[size_t(i)]; };
        QCOMPARE(sortOrder(SortMode::az, folded.size(), nameAt, dateAt), (std::vector<qsizetype>{2, 0, 1, 3}));
        QCOMPARE(sortOrder(SortMode::newest, folded.size(), nameAt, dateAt), (std::vector<qsizetype>{2, 0, 3, 1}));
        QCOMPARE(sortOrder(SortMode::original, folded.size(), nameAt, dateAt), (std::vector<qsizetype>{0, 1, 2, 3}));
    }

    // The order of allSortModes is the order of the menu, so moving an entry there changes what
    // this expects.
    void sortModeLabelsInMenuOrder()
    {
        QStringList labels;
        for (const SortMode mode : allSortModes)
            labels << sortModeLabel(mode);
        QCOMPARE(labels, (QStringList{"Varsayılan", "A → Z", "Z → A", "En Yeni Eklenen"}));
    }

    void timeAgo_data()
    {
        QTest::addColumn<std::optional<qint64>>("instant");
        QTest::addColumn<QString>("text");
        // All in milliseconds, the unit of nowMs and of the instants in the rows.
        constexpr qint64 second = 1000, minute = 60 * second, hour = 60 * minute, day = 24 * hour;
        QTest::newRow("nothing") << std::optional<qint64>() << "";
        // Zero and negative instants count as no date and give an empty text, just like a missing
        // one.
        QTest::newRow("zero") << std::optional<qint64>(0) << "";
        QTest::newRow("negative") << std::optional<qint64>(-5) << "";
        QTest::newRow("just now") << std::optional<qint64>(nowMs) << "Az önce";
        QTest::newRow("59 seconds") << std::optional<qint64>(nowMs - 59 * second) << "Az önce";
        // Exactly 60 seconds is the first instant shown in minutes; one second less still reads
        // "Az önce".
        QTest::newRow("60 seconds") << std::optional<qint64>(nowMs - minute) << "1 dakika önce";
        QTest::newRow("5 minutes") << std::optional<qint64>(nowMs - 5 * minute) << "5 dakika önce";
        // Units are cut off, not rounded: 59 minutes 59 seconds stays at 59 minutes, and 61
        // minutes in the next row is 1 hour.
        QTest::newRow("59 min 59 s") << std::optional<qint64>(nowMs - hour + second) << "59 dakika önce";
        QTest::newRow("61 minutes") << std::optional<qint64>(nowMs - 61 * minute) << "1 saat önce";
        QTest::newRow("23 h 59 min") << std::optional<qint64>(nowMs - day + minute) << "23 saat önce";
        QTest::newRow("one day") << std::optional<qint64>(nowMs - day) << "1 gün önce";
        // One hour short of 30 days is still counted in days. From 30 days on the text becomes a
        // date.
        QTest::newRow("29 days 23 hours") << std::optional<qint64>(nowMs - 30 * day + hour) << "29 gün önce";
        // 30 days before 2025-03-05 09:07 UTC is 2025-02-03 09:07 UTC, 12:07 in Istanbul.
        QTest::newRow("30 days") << std::optional<qint64>(nowMs - 30 * day) << "03.02.2025";
        // 2024-12-31 22:30 UTC is already the new year in Istanbul.
        QTest::newRow("local date, not UTC") << std::optional<qint64>(1735684200000) << "01.01.2025";
        QTest::newRow("an hour ahead") << std::optional<qint64>(nowMs + hour) << "Az önce";
        // The largest 64-bit value cannot be turned from milliseconds into microseconds without
        // overflowing, yet it must still read as an instant ahead of now.
        QTest::newRow("far ahead") << std::optional<qint64>(std::numeric_limits<qint64>::max()) << "Az önce";
    }
    void timeAgo()
    {
        QFETCH(std::optional<qint64>, instant);
        QFETCH(QString, text);
        QCOMPARE(::timeAgo(instant, now), text);
    }

    void hhmm_data()
    {
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<QString>("text");
        QTest::newRow("morning") << QDateTime(QDate(2025, 3, 5), QTime(9, 7)) << "09:07";
        // Seconds are dropped, not rounded, so 00:00:59 stays 00:00.
        QTest::newRow("midnight") << QDateTime(QDate(2025, 3, 5), QTime(0, 0, 59)) << "00:00";
        QTest::newRow("last minute") << QDateTime(QDate(2025, 3, 5), QTime(23, 59)) << "23:59";
    }
    void hhmm()
    {
        QFETCH(QDateTime, local);
        QFETCH(QString, text);
        QCOMPARE(::hhmm(local), text);
    }

    void dmy_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("local");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << std::optional(QDateTime(QDate(2025, 3, 5), QTime(23, 30))) << "05.03.2025";
        QTest::newRow("two digits") << std::optional(QDateTime(QDate(1999, 12, 31), QTime(0, 0))) << "31.12.1999";
        QTest::newRow("short year unpadded") << std::optional(QDateTime(QDate(999, 1, 2), QTime(12, 0))) << "02.01.999";
        // A missing date and an invalid QDateTime give the same text, so callers need not tell
        // them apart.
        QTest::newRow("nothing") << std::optional<QDateTime>() << "Sınırsız";
        QTest::newRow("invalid") << std::optional(QDateTime()) << "Sınırsız";
    }
    void dmy()
    {
        QFETCH(std::optional<QDateTime>, local);
        QFETCH(QString, text);
        QCOMPARE(::dmy(local), text);
    }

    void longDates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("day without zero") << QDate(2008, 1, 14) << "14 Ocak 2008";
        QTest::newRow("first of the month") << QDate(2026, 5, 1) << "1 Mayıs 2026";
        QTest::newRow("leap day") << QDate(2024, 2, 29) << "29 Şubat 2024";
        QTest::newRow("last month") << QDate(1999, 12, 31) << "31 Aralık 1999";
        QTest::newRow("invalid") << QDate() << "";
        const QStringList months{"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                                 "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};
        // Runs through all twelve months with the same day, so a wrong or shifted month name fails
        // in a row that carries its number.
        for (int month = 1; month <= 12; ++month)
            QTest::addRow("month %d", month) << QDate(2030, month, 2) << "2 " + months[month - 1] + " 2030";
    }
    void longDates()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(::longDate(date), text);
    }

    // Release dates in every form servers send, and what is no date.
    void dateText_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("text");
        QTest::newRow("ISO") << "2008-01-14"
                             << "14 Ocak 2008";
        QTest::newRow("ISO with time") << "2008-01-14 00:00:00"
                                       << "14 Ocak 2008";
        QTest::newRow("ISO with T and zone") << "2008-01-14T21:30:00Z"
                                             << "14 Ocak 2008";
        QTest::newRow("day first, slashes") << "14/01/2008"
                                            << "14 Ocak 2008";
        QTest::newRow("day first, dots") << "14.01.2008"
                                         << "14 Ocak 2008";
        QTest::newRow("single digits") << "2008-1-4"
                                       << "4 Ocak 2008";
        // Blanks around the date are ignored, and text made of blanks alone gives an empty result
        // below.
        QTest::newRow("around blanks") << "  2008-01-14 "
                                       << "14 Ocak 2008";
        QTest::newRow("leap day") << "2024-02-29"
                                  << "29 Şubat 2024";
        // The form is right but the day does not exist, so the server's text comes back unchanged.
        // Month 13 in the next row is treated the same way.
        QTest::newRow("no leap day that year") << "2023-02-29"
                                               << "2023-02-29";
        QTest::newRow("month 13") << "14/13/2008"
                                  << "14/13/2008";
        // A date of zeros gives an empty text, unlike other impossible dates, which are shown as
        // they came.
        QTest::newRow("zeros") << "0000-00-00"
                               << "";
        QTest::newRow("zeros with time") << "0000-00-00 00:00:00"
                                         << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks") << "   "
                                << "";
        QTest::newRow("a year only") << "2008"
                                     << "2008";
        QTest::newRow("free text") << "Ocak 2008'de vizyonda"
                                   << "Ocak 2008'de vizyonda";
        // Both separators must be the same; otherwise the text is not read as a date.
        QTest::newRow("mixed separators") << "2008-01/14"
                                          << "2008-01/14";
        QTest::newRow("garbage") << "ab-cd-efgh"
                                 << "ab-cd-efgh";
    }
    void dateText()
    {
        QFETCH(QString, server);
        QFETCH(QString, text);
        QCOMPARE(::dateText(server), text);
    }

    // Running times from the text, or from the seconds when there are some.
    void durationText_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<std::optional<qint64>>("seconds");
        QTest::addColumn<QString>("text");
        const std::optional<qint64> none;
        QTest::newRow("clock") << "01:30:00" << none << "1 sa 30 dk";
        QTest::newRow("clock, whole hours") << "02:00:00" << none << "2 sa";
        QTest::newRow("clock, minutes only") << "00:45:00" << none << "45 dk";
        QTest::newRow("clock, one digit hour") << "1:05:00" << none << "1 sa 5 dk";
        // Any running time above zero shows at least one minute, so neither 59 seconds nor a
        // single second disappears. Only zero gives an empty text.
        QTest::newRow("clock, 59 seconds") << "00:00:59" << none << "1 dk";
        QTest::newRow("clock, one second") << "00:00:01" << none << "1 dk";
        QTest::newRow("clock, zero") << "00:00:00" << none << "";
        // Hours are not limited to a day and never turn into days: 25:10:00 gives 25 hours and 10
        // minutes.
        QTest::newRow("clock, a day and more") << "25:10:00" << none << "25 sa 10 dk";
        // Seconds round to the nearest minute: 89 minutes 31 seconds become 90, which is 1 hour
        // 30.
        QTest::newRow("clock, seconds round") << "01:29:31" << none << "1 sa 30 dk";
        // Minutes above 59 make this no clock time, so the text is returned unchanged instead of
        // being carried into the hours.
        QTest::newRow("clock, 61 minutes") << "00:61:00" << none << "00:61:00";
        // A number without a unit is read as minutes: 90 is one hour and 30 left over.
        QTest::newRow("minutes") << "90" << none << "1 sa 30 dk";
        QTest::newRow("minutes, under an hour") << "45" << none << "45 dk";
        QTest::newRow("minutes, a day") << "1440" << none << "24 sa";
        QTest::newRow("zero") << "0" << none << "";
        QTest::newRow("negative") << "-5" << none << "";
        QTest::newRow("min") << "90 min" << none << "1 sa 30 dk";
        QTest::newRow("mins.") << "120 mins." << none << "2 sa";
        QTest::newRow("dk") << "45 dk" << none << "45 dk";
        // Several numbers with units add up, with or without a blank between them, and the case of
        // the units does not matter.
        QTest::newRow("h and m") << "1h 30m" << none << "1 sa 30 dk";
        QTest::newRow("h and m, joined") << "1h30m" << none << "1 sa 30 dk";
        QTest::newRow("capitals") << "2H 5MIN" << none << "2 sa 5 dk";
        QTest::newRow("Turkish words") << "1 saat 30 dakika" << none << "1 sa 30 dk";
        QTest::newRow("seconds word") << "59 sn" << none << "1 dk";
        QTest::newRow("zero minutes") << "0 min" << none << "";
        QTest::newRow("seconds win") << "01:30:00" << std::optional<qint64>(5400) << "1 sa 30 dk";
        QTest::newRow("seconds alone") << "" << std::optional<qint64>(5400) << "1 sa 30 dk";
        QTest::newRow("59 seconds") << "" << std::optional<qint64>(59) << "1 dk";
        // Rounding alone would give 0 minutes here; the lower limit of one minute applies to the
        // seconds argument as well.
        QTest::newRow("29 seconds") << "" << std::optional<qint64>(29) << "1 dk";
        // 86460 seconds are 1441 minutes, which is 24 hours and 1 minute.
        QTest::newRow("24 hours and a minute") << "" << std::optional<qint64>(86460) << "24 sa 1 dk";
        // Seconds that are zero, negative or absurdly large are ignored and the text decides, so
        // 45 is read as minutes in these three rows.
        QTest::newRow("zero seconds read the text") << "45" << std::optional<qint64>(0) << "45 dk";
        QTest::newRow("negative seconds read the text") << "45" << std::optional<qint64>(-60) << "45 dk";
        QTest::newRow("absurd seconds read the text")
            << "45" << std::optional<qint64>(Q_INT64_C(9223372036854775807)) << "45 dk";
        // A number of minutes beyond any sensible running time is not converted but shown as it
        // came.
        QTest::newRow("absurd minutes") << "999999999" << none << "999999999";
        QTest::newRow("empty") << "" << none << "";
        QTest::newRow("blanks") << "  " << none << "";
        // The whole text has to be understood. "2 saat" could be read here, but the word before it
        // leaves the text unchanged.
        QTest::newRow("free text") << "Yaklaşık 2 saat" << none << "Yaklaşık 2 saat";
        QTest::newRow("unknown unit") << "3 bölüm" << none << "3 bölüm";
        QTest::newRow("decimal") << "1.5h" << none << "1.5h";
        // A clock time needs all three parts; with two the text is kept.
        QTest::newRow("hours and minutes only") << "01:30" << none << "01:30";
        QTest::newRow("garbage") << "::" << none << "::";
    }
    void durationText()
    {
        QFETCH(QString, server);
        QFETCH(std::optional<qint64>, seconds);
        QFETCH(QString, text);
        QCOMPARE(::durationText(server, seconds), text);
    }

    void gridLayout_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<qreal>("extent");
        QTest::addColumn<QMarginsF>("padding");
        // QMarginsF takes left, top, right, bottom, so the larger last value is the space below
        // the grid.
        const QMarginsF narrowPadding(10, 10, 10, 20), widePadding(50, 12, 50, 24);
        QTest::newRow("phone") << qreal(360) << true << qreal(135) << narrowPadding;
        QTest::newRow("699") << qreal(699) << true << qreal(135) << narrowPadding;
        // The limit is 700 itself, not a rounded width: 699.5 is still narrow. The extent and the
        // padding switch at the same width, so the three functions have to agree.
        QTest::newRow("699.5") << qreal(699.5) << true << qreal(135) << narrowPadding;
        QTest::newRow("700") << qreal(700) << false << qreal(185) << widePadding;
        QTest::newRow("desktop") << qreal(1280) << false << qreal(185) << widePadding;
    }
    void gridLayout()
    {
        QFETCH(qreal, width);
        QFETCH(bool, narrow);
        QFETCH(qreal, extent);
        QFETCH(QMarginsF, padding);
        QCOMPARE(isNarrow(width), narrow);
        QCOMPARE(gridExtent(width), extent);
        QCOMPARE(gridPadding(width), padding);
    }

    void pagedIndex_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("perPage");
        // The index to move to, or -1 when the key moves nothing: in an empty list or for a key
        // that does not page.
        QTest::addColumn<int>("to");
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 3 << 100 << 12 << 15;
        // 95 + 12 would be 107, past the end, so it stops at 99. Paging up from 5 would give -7
        // and stops at 0.
        QTest::newRow("page down stops at the last") << int(Qt::Key_PageDown) << 95 << 100 << 12 << 99;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << 30 << 100 << 12 << 18;
        QTest::newRow("page up stops at the first") << int(Qt::Key_PageUp) << 5 << 100 << 12 << 0;
        // With nothing current, counting starts at 0 and not at -1, so the result is 12 rather
        // than 11.
        QTest::newRow("nothing current pages from the first") << int(Qt::Key_PageDown) << -1 << 100 << 12 << 12;
        // A page of 0 items counts as 1; otherwise the key would leave the selection where it is.
        QTest::newRow("a view too low for one row still moves") << int(Qt::Key_PageDown) << 0 << 100 << 0 << 1;
        QTest::newRow("home") << int(Qt::Key_Home) << 57 << 100 << 12 << 0;
        QTest::newRow("end of 250,000") << int(Qt::Key_End) << 0 << 250000 << 24 << 249999;
        QTest::newRow("empty") << int(Qt::Key_End) << -1 << 0 << 12 << -1;
        QTest::newRow("another key") << int(Qt::Key_Down) << 3 << 100 << 12 << -1;
    }
    void pagedIndex()
    {
        QFETCH(int, key);
        QFETCH(int, current);
        QFETCH(int, count);
        QFETCH(int, perPage);
        QFETCH(int, to);
        QCOMPARE(::pagedIndex(key, current, count, perPage), to);
    }

    // What QML hands over: numbers arrive as doubles, missing values as null or undefined.
    void viewsPassVariants_data()
    {
        QTest::addColumn<QVariant>("instant");
        QTest::addColumn<QString>("ago");
        // ListToolkit::timeAgo takes no now, so the instant is built from the real clock. The
        // extra 500 ms put it just past five minutes, which leaves 59.5 seconds before the text
        // would change to six. A double holds such a millisecond count exactly.
        const double fiveMinutesAgo = double(QDateTime::currentMSecsSinceEpoch() - 5 * 60'000 - 500);
        QTest::newRow("undefined") << QVariant() << "";
        QTest::newRow("null") << QVariant::fromValue(nullptr) << "";
        // Text that is no number must give an empty result, the same as a missing value.
        QTest::newRow("not a number") << QVariant(QStringLiteral("dün")) << "";
        QTest::newRow("double") << QVariant(fiveMinutesAgo) << "5 dakika önce";
    }
    void viewsPassVariants()
    {
        QFETCH(QVariant, instant);
        QFETCH(QString, ago);
        const ListToolkit toolkit;
        QCOMPARE(toolkit.timeAgo(instant), ago);
    }

    void viewsGetDmyAndLabels()
    {
        const ListToolkit toolkit;
        QCOMPARE(toolkit.dmy(QVariant()), "Sınırsız");
        // A null from QML arrives as a valid variant holding nullptr, not as an empty QVariant, so
        // it is checked separately from the line above.
        QCOMPARE(toolkit.dmy(QVariant::fromValue(nullptr)), "Sınırsız");
        QCOMPARE(toolkit.dmy(QDateTime(QDate(2025, 3, 5), QTime(9, 7))), "05.03.2025");
        // Read by name through the meta-object, the way QML reaches it, so renaming the property
        // fails here. The size must match the number of sort modes.
        QCOMPARE(toolkit.property("sortModeLabels").toStringList().size(), 4);
        // Unlike normContains, matches is given the raw name and query and has to do the folding
        // itself.
        QVERIFY(toolkit.matches("İSTANBUL HABER", "istanbul"));
    }
};

QTEST_GUILESS_MAIN(TestListToolkit)
#include "test_list_toolkit.moc"

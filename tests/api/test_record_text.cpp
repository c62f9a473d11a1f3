// Movies keep their texts in the answer's bytes and make them when asked. Whatever shape a
// panel gives a member (escapes, numbers or strings, padding, repeated keys), the record
// read from a whole list, the same record rebuilt from its stored text, the record read
// through the tree and the grid's entry over it all give the same values, and the grid's
// search buffer holds the folded name.
#include "api/answer.h"
#include "lists/catalogue_index.h"
#include "lists/norm.h"
#include "support/json_fixture.h"

#include <QTest>

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// The values a movie card and the player use.
QVariantList shown(const VodStream &movie)
{
    return {movie.streamId(),
            movie.name(),
            movie.icon(),
            movie.containerExtension(),
            movie.rating ? QVariant(*movie.rating) : QVariant(),
            QVariant(movie.added)};
}

} // namespace

class TestRecordText : public QObject
{
    Q_OBJECT

private slots:
    void movieMembers_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QVariantList>("expected"); // id, name, icon, extension, rating, added
        const auto row = [](const char *tag, const std::string &record, QVariantList expected) {
            QTest::newRow(tag) << QByteArray::fromStdString(record) << expected;
        };
        const QVariant none;
        row("provider record",
            j("{'num':1,'name':'Kurtlar Vadisi Pusu \\u00c7\\u0131lg\\u0131n','stream_type':'movie','stream_id':12345,"
              "'stream_icon':'http:\\/\\/cdn.example.tv:8080\\/images\\/ab12.jpg','rating':'7.2','rating_5based':3.6,"
              "'added':'1586542431','category_id':'12','container_extension':'mkv','custom_sid':'','direct_source':''"
              "}"),
            {"12345", u8("Kurtlar Vadisi Pusu Çılgın"), "http://cdn.example.tv:8080/images/ab12.jpg", "mkv", 7.2,
             qint64(1586542431)});
        row("ids and dates as text, rating as number",
            j("{'stream_id':'77','name':'Ay','rating':8,'added':1600000000,'container_extension':'mp4'}"),
            {"77", "Ay", "", "mp4", 8.0, qint64(1600000000)});
        row("empty rating and extension",
            j("{'stream_id':5,'name':'Film','rating':'','added':'','container_extension':''}"),
            {"5", "Film", "", "mp4", none, qint64(0)});
        row("null members", j("{'stream_id':null,'name':null,'stream_icon':null,'rating':null,'added':null}"),
            {"", "", "", "mp4", none, qint64(0)});
        row("no members", "{}", {"", "", "", "mp4", none, qint64(0)});
        row("UTF-8 as it is", "{\"stream_id\":1,\"name\":\"\xc3\x87ok G\xc3\xbczel\",\"container_extension\":\"avi\"}",
            {"1", u8("Çok Güzel"), "", "avi", none, qint64(0)});
        row("surrogate pair", j("{'stream_id':2,'name':'Film \\ud83c\\udfac \\u00e7','stream_icon':'a\\/b\\\\c'}"),
            {"2", u8("Film 🎬 ç"), "a/b\\c", "mp4", none, qint64(0)});
        row("padded name", j("{'stream_id':3,'name':' \\t Kara Sevda \\n','stream_icon':' x '}"),
            {"3", "Kara Sevda", " x ", "mp4", none, qint64(0)});
        row("padding by escapes", j("{'stream_id':4,'name':'\\u0020\\t\\u00c7ay\\r\\n'}"),
            {"4", u8("Çay"), "", "mp4", none, qint64(0)});
        row("last duplicate wins",
            j("{'stream_id':1,'name':'Eski','stream_id':'9','name':'Yeni','rating':'1','rating':'2.5'}"),
            {"9", "Yeni", "", "mp4", 2.5, qint64(0)});
        row("escaped keys", j("{'stream\\u005fid':6,'n\\u0061me':'Ad','container\\u005fextension':'ts'}"),
            {"6", "Ad", "", "ts", none, qint64(0)});
        row("whole decimals and exponents", j("{'stream_id':7.0,'name':12,'rating':'5E0','added':'1.6e9'}"),
            {"7.0", "12", "", "mp4", 5.0, qint64(1600000000)});
        row("other kinds", j("{'stream_id':true,'name':[1,'a'],'stream_icon':{'u':'v'},'added':'x'}"),
            {"true", "[1,\"a\"]", "{\"u\":\"v\"}", "mp4", none, qint64(0)});
    }
    void movieMembers()
    {
        QFETCH(QByteArray, record);
        QFETCH(QVariantList, expected);
        // Between two other movies, so offsets inside the answer are not those of a lone object.
        const QByteArray answer = "[{\"name\":\"\\u00d6nce\"}," + record + ",{\"stream_id\":0}]";
        const Answer decoded = decodeAnswer(answer, ContentKind::Vod);
        QVERIFY(decoded);
        const auto &list = std::get<QList<VodStream>>(decoded->records);
        QCOMPARE(list.size(), 3);
        const VodStream &movie = list[1];
        QCOMPARE(movie.raw.text(), std::string_view(record.constData(), size_t(record.size())));
        QCOMPARE(shown(movie), expected);

        // Favourites and history store the raw text and rebuild the movie from it.
        QCOMPARE(shown(VodStream::fromRaw(movie.raw)), expected);
        QCOMPARE(shown(VodStream::fromJson(movie.raw.object())), expected);
        const std::optional<RawJson> stored = RawJson::fromText(movie.raw.text());
        QVERIFY(stored);
        QCOMPARE(shown(VodStream::fromRaw(*stored)), expected);

        // The grid's entry refers to the same text; the index folds its name from the bytes.
        std::vector<CatalogueEntry> entries;
        for (const VodStream &each : list)
            entries.push_back({each.raw, each.idSpan, each.nameSpan, each.iconSpan, each.rating, each.added});
        const CatalogueIndex index(std::move(entries));
        const CatalogueEntry &entry = index.entries()[1];
        QCOMPARE(entry.id(), expected[0].toString());
        QCOMPARE(entry.name(), expected[1].toString());
        QCOMPARE(entry.image(), expected[2].toString());
        QCOMPARE(index.folded(0).toString(), norm(u8("Önce")));
        QCOMPARE(index.folded(1).toString(), norm(expected[1].toString()));
        QCOMPARE(index.folded(2).toString(), QString());
        QCOMPARE(index.charMask(1), CatalogueIndex::maskOf(norm(expected[1].toString())));
    }

    // Entries made of plain texts keep them as given, padding included, and fold as names
    // from a list do.
    void entriesOfTexts()
    {
        const CatalogueEntry entry(QStringLiteral("id\"1"), u8(" İSTANBUL\\Gece "), QStringLiteral("http://x/a.png"),
                                   4.5, 7, true, 3);
        QCOMPARE(entry.id(), QStringLiteral("id\"1"));
        QCOMPARE(entry.name(), u8(" İSTANBUL\\Gece "));
        QCOMPARE(entry.image(), QStringLiteral("http://x/a.png"));
        QCOMPARE(entry.rating, 4.5);
        QCOMPARE(entry.number, 3);
        const CatalogueIndex index({entry, CatalogueEntry()});
        QCOMPARE(index.folded(0).toString(), QStringLiteral(" istanbul\\gece "));
        QCOMPARE(index.folded(1).toString(), QString());
    }
};

QTEST_GUILESS_MAIN(TestRecordText)
#include "test_record_text.moc"

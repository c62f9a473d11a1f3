// Catalogue records, their lenient reading, rebuilding from raw, the queries and the
// stream addresses.
#include "api/content_kind.h"
#include "api/xtream_api.h"
#include "support/await_task.h"
#include "support/json_fixture.h"
#include "support/test_server.h"

#include <QTest>

namespace {

// The path the scripted replies are registered under. The action travels in the query, so one
// reply answers whichever list a test asks for, until another reply for the same path takes its
// place.
const std::string api = "/player_api.php";

// Parses real JSON, so fixtures written with single quotes go through j() first. A fixture that
// does not parse ends the whole run with qFatal, which keeps a typing mistake here from looking
// like a reading error.
JsonObject object(const std::string &text)
{
    auto parsed = json::parseObject(text);
    if (!parsed)
        qFatal("bad fixture %s", text.c_str());
    return *parsed;
}

// Keeps the order and the repeats of the list, so comparing the result checks the sorting as well
// as the content.
QList<qint64> episodeNumbers(const QList<Episode> &episodes)
{
    QList<qint64> numbers;
    for (const Episode &episode : episodes)
        numbers << episode.episodeNum;
    return numbers;
}

} // namespace

// Tests that need answers start their own TestServer and XtreamApi, so no cached list or logged
// request leaks from one test or row into the next. Qt Test runs a slot once for each row of the
// slot with the same name and _data at its end.
class TestCatalogue : public QObject
{
    Q_OBJECT

    // The list a movie element gives when it comes from the server.
    static VodStream servedMovie(const std::string &element)
    {
        TestServer server;
        // The element is pasted in as text, not built from a tree, so its escapes, duplicate keys
        // and member order reach the reader unchanged.
        server.reply(api, ScriptedReply::json("[" + element + "]"));
        XtreamApi client(Credentials(server.base(), server.base(), "u", "p"));
        auto outcome = awaitTask(client.vodStreams());
        // QCOMPARE leaves with a bare return and so does not fit a function with a result; qFatal
        // stops the run instead.
        if (!outcome.ok() || outcome.value->size() != 1)
            qFatal("no movie served");
        // Returned by value: movie() goes on reading raw after this server and client are gone, so
        // a record must not point into either of them.
        return outcome.value->at(0);
    }

private slots:
    // Rows give an element and what must be read from it. A member that is missing or unusable
    // shows as its default: empty text, extension mp4, rating -1 and added 0.
    void movie_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QString>("streamId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<double>("rating"); // -1: none
        QTest::addColumn<qint64>("added");
        // Values are streamed in the order of the addColumn calls and their types must match the
        // columns. The typed parameters see to that: a plain 0 becomes qint64 and a 7 would become
        // double.
        const auto row = [](const char *tag, const char *element, const char *id, const char *name,
                            const char *extension, double rating, qint64 added) {
            QTest::newRow(tag) << QByteArray::fromStdString(j(element)) << id << QString::fromUtf8(name) << extension
                               << rating << added;
        };
        row("typical", "{'stream_id':'12','name':'Film','container_extension':'mkv','rating':'7.5','added':'1700000000'}",
            "12", "Film", "mkv", 7.5, 1700000000);
        // Ids are text in the record, so the number 123 is expected as "123". The missing
        // extension gives mp4.
        row("numbers as numbers", "{'stream_id':123,'name':'F','rating':7.5,'added':1700000000}", "123", "F", "mp4",
            7.5, 1700000000);
        row("whole rating", "{'rating':7}", "", "", "mp4", 7.0, 0);
        row("rating empty text", "{'rating':''}", "", "", "mp4", -1, 0);
        row("rating N/A", "{'rating':'N/A'}", "", "", "mp4", -1, 0);
        row("rating null", "{'rating':null}", "", "", "mp4", -1, 0);
        row("extension null", "{'container_extension':null}", "", "", "mp4", -1, 0);
        row("extension empty", "{'container_extension':''}", "", "", "mp4", -1, 0);
        row("added letters", "{'added':'yesterday'}", "", "", "mp4", -1, 0);
        // A JSON number loses its fraction: 1700000000.9 is read as 1700000000.
        row("added fraction", "{'added':1700000000.9}", "", "", "mp4", -1, 1700000000);
        row("added as a whole decimal text", "{'added':'1795683496.0'}", "", "", "mp4", -1, 1795683496);
        row("added as a whole decimal number", "{'added':1795683496.0}", "", "", "mp4", -1, 1795683496);
        // The exponent form is still a whole number: 1.795683496 times 10^9 is 1795683496.
        row("added with an exponent", "{'added':'1.795683496e9'}", "", "", "mp4", -1, 1795683496);
        // Text is stricter than a number: '1795683496.5' is refused and gives 0, while the number
        // 1700000000.9 above is cut to its whole part.
        row("added as a fraction text", "{'added':'1795683496.5'}", "", "", "mp4", -1, 0);
        row("name trimmed", "{'name':'  Yüzük  \\n'}", "", "Yüzük", "mp4", -1, 0);
        row("name only spaces", "{'name':'   '}", "", "", "mp4", -1, 0);
        row("escapes", "{'name':'\\u0130stanbul \\/ Gece \\u00e7\\ud83c\\udfac','stream_id':'\\u0031'}", "1",
            "İstanbul / Gece ç🎬", "mp4", -1, 0);
        // Multi-byte UTF-8 and escapes share one string here, so decoding an escape must not
        // disturb the bytes around it.
        row("raw multi-byte text next to escapes", "{'name':'ş📺\\/\\u011f x'}", "", "ş📺/ğ x", "mp4", -1, 0);
        row("escaped key", "{'na\\u006de':'Adı'}", "", "Adı", "mp4", -1, 0);
        row("numbers as escaped text", "{'rating':'7\\u002e5','added':'\\u0031700000000'}", "", "", "mp4", 7.5,
            1700000000);
        row("last duplicate wins", "{'name':'first','name':'second'}", "", "second", "mp4", -1, 0);
        // Scalars turn into text where text is wanted: true gives "true" and 12.50 gives "12.5",
        // without the closing zero. An array or object where a number is wanted counts as missing.
        row("wrong kinds", "{'stream_id':true,'name':12.50,'rating':[7],'added':{'a':1}}", "true", "12.5", "mp4",
            -1, 0);
        // 2^64 - 1 does not fit a qint64, and a double would round it, so the digits have to
        // survive without passing through either.
        row("id as large number", "{'stream_id':18446744073709551615}", "18446744073709551615", "", "mp4", -1, 0);
        // A double ends near 1.8e308. The overflowing number costs the movie its rating but not
        // its name or its place in the list.
        row("rating beyond a double", "{'rating':1e400,'name':'F'}", "", "F", "mp4", -1, 0);
        // Members are taken from the top level alone: neither the inner name nor the inner added
        // of 5 may show, though they come first in the text.
        row("nested members ignored", "{'info':{'name':'inner','added':5},'name':'outer'}", "", "outer", "mp4", -1,
            0);
    }
    void movie()
    {
        QFETCH(QByteArray, element);
        QFETCH(QString, streamId);
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(double, rating);
        QFETCH(qint64, added);
        const VodStream served = servedMovie(element.toStdString());
        // The same element read three ways: from the answer, from raw, from the tree.
        for (const VodStream &movie :
             {served, VodStream::fromRaw(served.raw), VodStream::fromJson(object(element.toStdString()))}) {
            QCOMPARE(movie.streamId(), streamId);
            QCOMPARE(movie.name(), name);
            QCOMPARE(movie.containerExtension(), extension);
            // -1 in the column stands for no rating, so 0 and above mean the optional must hold a
            // value.
            QCOMPARE(movie.rating.has_value(), rating >= 0);
            // An empty optional must not be dereferenced, so the value is compared just for rows
            // that expect one.
            if (rating >= 0)
                QCOMPARE(*movie.rating, rating);
            QCOMPARE(movie.added, added);
        }
        // raw is the element as received, member order and all.
        QCOMPARE(QByteArray::fromStdString(std::string(served.raw.text())), element);
        // Compares the parsed trees too, so raw must be usable as an object and not just equal as
        // text.
        QVERIFY(served.raw.object() == object(element.toStdString()));
    }

    // Catch-up needs the flag and a number of days, in whatever form panels send them.
    void archiveDays_data()
    {
        // The members column is a fragment without braces, pasted after the id and name of a
        // channel.
        QTest::addColumn<QString>("members");
        QTest::addColumn<int>("days");
        QTest::newRow("numbers") << "'tv_archive':1,'tv_archive_duration':3" << 3;
        QTest::newRow("texts") << "'tv_archive':'1','tv_archive_duration':'7'" << 7;
        QTest::newRow("no flag") << "'tv_archive':0,'tv_archive_duration':3" << 0;
        QTest::newRow("flag without days") << "'tv_archive':1" << 0;
        QTest::newRow("negative days") << "'tv_archive':1,'tv_archive_duration':-2" << 0;
        // Large values are clamped, not refused: 99999 becomes 366, while a negative count becomes
        // 0.
        QTest::newRow("nonsense days bounded") << "'tv_archive':1,'tv_archive_duration':99999" << 366;
        // A filler member, because an empty fragment would leave a comma before the closing brace
        // and break the JSON.
        QTest::newRow("neither") << "'x':1" << 0;
        QTest::newRow("flag true") << "'tv_archive':true,'tv_archive_duration':2" << 2;
        QTest::newRow("flag false") << "'tv_archive':false,'tv_archive_duration':2" << 0;
        // Both the flag and the days may come as decimal text, provided it is whole: '1.0' sets
        // the flag and '5.0' gives 5.
        QTest::newRow("whole decimals") << "'tv_archive':'1.0','tv_archive_duration':'5.0'" << 5;
    }
    void archiveDays()
    {
        QFETCH(QString, members);
        QFETCH(int, days);
        TestServer server;
        // The fragment is joined before j() runs, so its single quotes are treated like those of
        // the rest of the element.
        server.reply(api, ScriptedReply::json(j("[{'stream_id':5,'name':'Kanal'," + members.toStdString() + "}]")));
        XtreamApi client(Credentials(server.base(), server.base(), "u", "p"));
        const auto live = awaitTask(client.liveStreams());
        QVERIFY(live.ok());
        QCOMPARE(live.value->size(), 1);
        QCOMPARE(live.value->at(0).archiveDays, days);
        // Built again from raw alone, the record must reach the same days, so the bounds have to
        // be applied in this reading as well.
        QCOMPARE(LiveStream::fromJson(live.value->at(0).raw.object()).archiveDays, days);
    }

    // A channel is known by the panel's number in whatever form panels send it, else by its
    // place in the list (position 4 here).
    void channelNumber_data()
    {
        // The number column holds what numberAt(4) must return, so 4 marks the rows whose num is
        // unusable.
        QTest::addColumn<QString>("members");
        QTest::addColumn<int>("number");
        QTest::newRow("number") << "'num':57" << 57;
        QTest::newRow("text") << "'num':'12'" << 12;
        QTest::newRow("whole decimal text") << "'num':'8.0'" << 8;
        QTest::newRow("padded text") << "'num':' 9 '" << 9;
        QTest::newRow("missing") << "'x':1" << 4;
        QTest::newRow("null") << "'num':null" << 4;
        QTest::newRow("empty text") << "'num':''" << 4;
        QTest::newRow("letters") << "'num':'A1'" << 4;
        QTest::newRow("zero") << "'num':0" << 4;
        QTest::newRow("negative") << "'num':-3" << 4;
        // Out of range means falling back to the place, not clamping: 12345 gives 4 and not 9999,
        // unlike the archive days, where 99999 becomes 366.
        QTest::newRow("beyond four digits") << "'num':12345" << 4;
        QTest::newRow("largest") << "'num':9999" << 9999;
    }
    void channelNumber()
    {
        QFETCH(QString, members);
        QFETCH(int, number);
        TestServer server;
        server.reply(api, ScriptedReply::json(j("[{'stream_id':5,'name':'Kanal'," + members.toStdString() + "}]")));
        XtreamApi client(Credentials(server.base(), server.base(), "u", "p"));
        const auto live = awaitTask(client.liveStreams());
        QVERIFY(live.ok());
        QCOMPARE(live.value->size(), 1);
        // The place is handed in by the caller. The served list holds a single channel, so a 4
        // cannot come from the index in the list.
        QCOMPARE(live.value->at(0).numberAt(4), number);
        QCOMPARE(LiveStream::fromJson(live.value->at(0).raw.object()).numberAt(4), number);
    }

    void channelsAndSeries()
    {
        TestServer server;
        // Three elements, two channels: the bare 7 is not an object and is skipped, while the
        // channel whose name is just spaces stays in the list with an empty name.
        server.reply(api, ScriptedReply::json(j("[{'stream_id':5,'name':' TRT 1 ','stream_icon':'http:\\/\\/x\\/a.png',"
                                                "'epg_channel_id':null},7,{'name':'   '}]")));
        XtreamApi client(Credentials(server.base(), server.base(), "u", "p"));
        const auto live = awaitTask(client.liveStreams(QString("3")));
        QVERIFY(live.ok());
        QCOMPARE(live.value->size(), 2);
        const LiveStream &channel = live.value->at(0);
        QCOMPARE(channel.streamId(), "5");
        QCOMPARE(channel.name(), "TRT 1");
        // The panel's \/ must be unescaped, or the address could not be used.
        QCOMPARE(channel.icon(), "http://x/a.png");
        QCOMPARE(live.value->at(1).name(), "");
        // The category given to liveStreams goes to the server as category_id, so the narrowing is
        // asked of the server.
        QCOMPARE(server.requests().at(0).query("category_id"), std::string("3"));
        // Rebuilds the channel from its own raw tree; the trimmed name and the unescaped icon must
        // come out the same the second time.
        const LiveStream rebuilt = LiveStream::fromJson(channel.raw.object());
        QCOMPARE(rebuilt.name(), channel.name());
        QCOMPARE(rebuilt.icon(), channel.icon());
        QVERIFY(rebuilt.raw.object() == channel.raw.object());

        // Replaces the first reply on the same path. The request log runs on, which is why the
        // series request is looked up at index 1 further down.
        server.reply(api, ScriptedReply::json(j("[{'series_id':'9','name':'Dizi','cover':'c.jpg','plot':'Konu',"
                                                "'last_modified':'1700000001'},{'last_modified':'x'}]")));
        const auto shows = awaitTask(client.series());
        QVERIFY(shows.ok());
        QCOMPARE(shows.value->size(), 2);
        const SeriesItem &show = shows.value->at(0);
        QCOMPARE(show.seriesId(), "9");
        QCOMPARE(show.name(), "Dizi");
        QCOMPARE(show.cover(), "c.jpg");
        QCOMPARE(show.plot(), "Konu");
        QCOMPARE(show.lastModified, 1700000001);
        // A show with nothing but an unreadable date is kept in the list, with 0 for the date.
        QCOMPARE(shows.value->at(1).lastModified, 0);
        QCOMPARE(SeriesItem::fromRaw(show.raw).plot(), "Konu");
        // Without a category the parameter must be left out, not sent empty.
        QVERIFY(!server.requests().at(1).hasQuery("category_id"));
    }

    void listsFollowTheCache()
    {
        TestServer server;
        server.reply(api, ScriptedReply::json(j("[{'name':'a'}]")));
        XtreamApi client(Credentials(server.base(), server.base(), "u", "p"));
        QCOMPARE(awaitTask(client.vodStreams()).value->size(), 1);
        // The second call must give the same list without a new request; the hit count below
        // proves it, since the server would answer again just as well.
        QCOMPARE(awaitTask(client.vodStreams()).value->size(), 1);
        QCOMPARE(server.hits(api), 1);
        // A generic list of the same address is served from the same decoded answer.
        const auto generic = awaitTask(client.requests().objects("get_vod_streams"));
        QCOMPARE(generic.value->size(), 1);
        // The generic list hands out plain objects, so the name is read from the tree and not from
        // a VodStream.
        QCOMPARE(str(generic.value->at(0).object(), "name"), "a");
        QCOMPARE(server.hits(api), 1);
    }

    // The names are kept on disk by the favourites and the history: they stay as they are.
    void contentKindNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind"); // -1: no kind
        QTest::newRow("live") << "live" << int(ContentKind::Live);
        QTest::newRow("vod") << "vod" << int(ContentKind::Vod);
        QTest::newRow("series") << "series" << int(ContentKind::Series);
        // Parsing is exact: another case, a space on either side or the empty text gives no kind.
        // The row names put quotes around the text so that spaces and the empty name can be seen
        // in the test output.
        for (const char *other : {"episode", "catchup", "movie", "Live", " live", "vod ", ""})
            QTest::addRow("\"%s\"", other) << other << -1;
    }
    void contentKindNames()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        const std::optional<ContentKind> parsed = parseContentKind(name);
        QCOMPARE(parsed ? int(*parsed) : -1, kind);
        // The way back must give the very text that was parsed, so contentKindName and
        // parseContentKind have to change together.
        if (parsed)
            QCOMPARE(contentKindName(*parsed), name);
    }

    // Special categories are told by id: __fav__ is recognised even with an empty name. The
    // parentheses around Category{...} keep the preprocessor from splitting the macro argument at
    // the comma inside the braces.
    void pseudoCategories()
    {
        QVERIFY((Category{"__all__", "Tüm İçerik"}).isAll());
        QVERIFY((Category{"__recent__", "Son Eklenen 30 Film"}).isRecent());
        QVERIFY((Category{"__fav__", ""}).isFavorites());
        const Category plain{"12", "Spor"};
        QVERIFY(!plain.isAll() && !plain.isRecent() && !plain.isFavorites());
    }

    // firstSeasonEpisodes describes the lowest season number, whatever order the answer lists the
    // seasons in.
    void seasons_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QList<qint64>>("seasons");
        QTest::addColumn<QList<qint64>>("firstSeasonEpisodes");
        // Season 2 stands first in the answer but must come second. The expected episodes 1 and 2
        // belong to season 1.
        QTest::newRow("object keys 2 and 1")
            << QByteArray::fromStdString(j("{'episodes':{'2':[{'episode_num':1}],'1':[{'episode_num':1},{'episode_num':2}]}}"))
            << QList<qint64>{1, 2} << QList<qint64>{1, 2};
        QTest::newRow("episodes sorted")
            << QByteArray::fromStdString(j("{'episodes':{'1':[{'episode_num':3},{'episode_num':'1'},{'episode_num':2}]}}"))
            << QList<qint64>{1} << QList<qint64>{1, 2, 3};
        // The key 'extra' cannot be read as a number, so its episode 4 lands in season 1.
        QTest::newRow("key not a number gives season 1")
            << QByteArray::fromStdString(j("{'episodes':{'extra':[{'episode_num':4}],'3':[{'episode_num':1}]}}"))
            << QList<qint64>{1, 3} << QList<qint64>{4};
        // One list can feed two seasons: the episode with season '4' moves there, and the one
        // without a season stays under the key 1.
        QTest::newRow("own season wins over the key")
            << QByteArray::fromStdString(j("{'episodes':{'1':[{'episode_num':2,'season':'4'},{'episode_num':1}]}}"))
            << QList<qint64>{1, 4} << QList<qint64>{1};
        // In an array the season is the position plus one. The text 'x' at index 1 gives no season
        // but still takes up its place, so the last list is season 3 and not 2.
        QTest::newRow("array of seasons")
            << QByteArray::fromStdString(j("{'episodes':[[{'episode_num':2},{'episode_num':1}],'x',[{'episode_num':1}]]}"))
            << QList<qint64>{1, 3} << QList<qint64>{1, 2};
        // Season 2 holds a text instead of a list and must not appear at all, not even as an empty
        // season.
        QTest::newRow("non-objects skipped")
            << QByteArray::fromStdString(j("{'episodes':{'1':[5,null,{'episode_num':1}],'2':'none'}}"))
            << QList<qint64>{1} << QList<qint64>{1};
        // The episode is kept although it has no number, and its 0 sorts it before episode 1.
        QTest::newRow("missing episode number is 0")
            << QByteArray::fromStdString(j("{'episodes':{'1':[{'episode_num':1},{'title':'x'}]}}"))
            << QList<qint64>{1} << QList<qint64>{0, 1};
        // Some seasons come as an object whose keys are indexes, here 0 and 2 with a gap. The keys
        // say nothing about the order: episode_num decides, so 2 and 1 become 1 and 2.
        QTest::newRow("a season's episodes keyed by index")
            << QByteArray::fromStdString(
                   j("{'episodes':{'1':{'0':{'episode_num':2},'2':{'episode_num':1}},'2':[{'episode_num':1}]}}"))
            << QList<qint64>{1, 2} << QList<qint64>{1, 2};
        // The keys 3 and 1 belong to episodes here and must not be taken for seasons; the season
        // is 1 by its position in the array. '3.0' is read as 3.
        QTest::newRow("seasons listed in an array, episodes keyed by index")
            << QByteArray::fromStdString(j("{'episodes':[{'3':{'episode_num':'3.0'},'1':{'episode_num':1}}]}"))
            << QList<qint64>{1} << QList<qint64>{1, 3};
        // An object without usable episodes is a success with no seasons, unlike an answer that is
        // not an object, which seriesInfoFailure covers.
        QTest::newRow("no episodes") << QByteArray::fromStdString(j("{'info':{}}")) << QList<qint64>()
                                     << QList<qint64>();
        QTest::newRow("episodes of another kind") << QByteArray::fromStdString(j("{'episodes':7}"))
                                                  << QList<qint64>() << QList<qint64>();
    }
    void seasons()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QList<qint64>, seasons);
        QFETCH(QList<qint64>, firstSeasonEpisodes);
        TestServer server;
        server.reply(api, ScriptedReply::json(answer.toStdString()));
        XtreamApi client(Credentials(server.base(), server.base(), "u", "p"));
        const auto outcome = awaitTask(client.seriesInfo("77"));
        QVERIFY(outcome.ok());
        QList<qint64> got;
        // The seasons are walked in the order the container keeps, so the comparison below also
        // checks that they ascend.
        for (const auto &[season, episodes] : outcome.value->seasons)
            got << season;
        QCOMPARE(got, seasons);
        // With no seasons begin() is the end and must not be dereferenced.
        if (!seasons.isEmpty())
            QCOMPARE(episodeNumbers(outcome.value->seasons.begin()->second), firstSeasonEpisodes);
        QCOMPARE(server.requests().at(0).query("series_id"), std::string("77"));
        QCOMPARE(server.requests().at(0).query("action"), std::string("get_series_info"));
    }

    void seriesInfoMembers()
    {
        // Reads the tree directly, with no server, since just the mapping of members matters here.
        const SeriesInfo info = SeriesInfo::fromJson(object(
            j("{'info':{'plot':'Konu','cover':'k.jpg','genre':'Dram'},'episodes':{'1':[{'id':55,'title':' Bölüm 1 ',"
              "'container_extension':'','episode_num':'1','info':{'plot':'P','movie_image':'m.jpg','duration':'00:42:00'}},"
              "{'id':'56','container_extension':'avi','episode_num':2,'info':[]}]}}")));
        QCOMPARE(info.plot, "Konu");
        QCOMPARE(info.cover, "k.jpg");
        QCOMPARE(info.genre, "Dram");
        const auto &episodes = info.seasons.at(1);
        QCOMPARE(episodes[0].id, "55");
        QCOMPARE(episodes[0].title, "Bölüm 1");
        // The empty extension falls back to mp4, as it does for movies.
        QCOMPARE(episodes[0].containerExtension, "mp4");
        // The episode names no season of its own, so the 1 comes from the key it is listed under.
        QCOMPARE(episodes[0].season, 1);
        QCOMPARE(episodes[0].plot, "P");
        QCOMPARE(episodes[0].image, "m.jpg");
        QCOMPARE(episodes[0].duration, "00:42:00");
        QCOMPARE(episodes[1].containerExtension, "avi");
        // This episode's info is an empty array instead of an object. It must read as empty texts
        // and not cost the episode its place.
        QCOMPARE(episodes[1].plot, "");
        QCOMPARE(SeriesInfo::fromJson(object(j("{'info':'x'}"))).plot, "");
    }

    // Answers that are valid JSON but not an object. The request itself succeeds, so the refusal
    // has to come from reading the answer.
    void seriesInfoFailure_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("string") << QByteArray("\"no\"");
        QTest::newRow("null") << QByteArray("null");
    }
    void seriesInfoFailure()
    {
        QFETCH(QByteArray, answer);
        TestServer server;
        server.reply(api, ScriptedReply::json(answer.toStdString()));
        XtreamApi client(Credentials(server.base(), server.base(), "u", "p"));
        // Compares the exact text, so rewording the message in the client means changing it here
        // too.
        QCOMPARE(awaitTask(client.seriesInfo("1")).error, "Dizi bilgisi alınamadı.");
    }

    void vodInfo_data()
    {
        // The scenario picks how the request ends: serve answers with status 200, 500 with that
        // status, and closed sends the client to a port nobody listens on.
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("plot");
        QTest::addColumn<QString>("cover");
        QTest::newRow("full") << "serve"
                              << QByteArray::fromStdString(j("{'info':{'plot':'Konu','description':'D','cover_big':'b.jpg',"
                                                             "'movie_image':'m.jpg','genre':'G','releasedate':'2020',"
                                                             "'duration':'01:30:00','director':'Y','cast':'A, B'}}"))
                              << true << "Konu" << "b.jpg";
        // A fallback steps in for empty text as well as for null: plot '' gives way to
        // description, and cover_big null to movie_image.
        QTest::newRow("fallbacks") << "serve"
                                   << QByteArray::fromStdString(j("{'info':{'plot':'','description':'D','cover_big':null,"
                                                                  "'movie_image':'m.jpg'}}"))
                                   << true << "D" << "m.jpg";
        // The answer is an object, so the details count as present although there is nothing in
        // them; the empty array in the next row counts as absent.
        QTest::newRow("info not an object") << "serve" << QByteArray::fromStdString(j("{'info':[]}")) << true << ""
                                            << "";
        QTest::newRow("empty array") << "serve" << QByteArray("[]") << false << "" << "";
        QTest::newRow("not JSON") << "serve" << QByteArray("<html>") << false << "" << "";
        QTest::newRow("server error") << "500" << QByteArray() << false << "" << "";
        QTest::newRow("unreachable") << "closed" << QByteArray() << false << "" << "";
    }
    void vodInfo()
    {
        QFETCH(QString, scenario);
        QFETCH(QByteArray, answer);
        QFETCH(bool, present);
        QFETCH(QString, plot);
        QFETCH(QString, cover);
        TestServer server;
        server.reply(api, ScriptedReply::json(answer.toStdString(), scenario == "500" ? 500 : 200));
        const QString base = scenario == "closed" ? QStringLiteral("http://127.0.0.1:%1").arg(TestServer::closedPort())
                                                  : server.base();
        XtreamApi client(Credentials(base, base, "u", "p"));
        const auto outcome = awaitTask(client.vodInfo("42"));
        // Details are optional, so bad JSON, status 500 and a refused connection are no error
        // here: the task succeeds and holds an empty optional.
        QVERIFY(outcome.ok());
        QCOMPARE(outcome.value->has_value(), present);
        if (present) {
            // Two steps: the first * gives the optional held by the outcome, the second the
            // VodInfo inside it. The check of present makes the second one valid.
            const VodInfo &info = **outcome.value;
            QCOMPARE(info.plot, plot);
            QCOMPARE(info.cover, cover);
            // Just the full row sends these members, and the columns do not carry them.
            if (QByteArray(QTest::currentDataTag()) == "full") {
                QCOMPARE(info.genre, "G");
                QCOMPARE(info.releaseDate, "2020");
                QCOMPARE(info.duration, "01:30:00");
                QCOMPARE(info.director, "Y");
                QCOMPARE(info.cast, "A, B");
            }
            // Stays inside the branch because in the closed scenario no request reaches this
            // server, and at(0) would then read an empty log.
            QCOMPARE(server.requests().at(0).query("vod_id"), std::string("42"));
        }
    }

    // The guide of a channel: asked for by stream and count, its text times read in the
    // zone the sign-in named; a channel without a guide gives none, and so does a failure.
    void shortGuideInTheServersZone()
    {
        TestServer server;
        const std::string title = QByteArray("Akşam Haberleri").toBase64().toStdString();
        // The title is captured by copy, as the handler runs later, when requests arrive. A
        // request without an action is the sign-in and gets the time zone; the others are told
        // apart by stream_id.
        server.handle(api, [title](const SeenRequest &request) {
            if (!request.hasQuery("action"))
                return ScriptedReply::json(j("{'user_info':{'auth':1,'status':'Active','username':'u'},"
                                             "'server_info':{'timezone':'Europe/Istanbul'}}"));
            if (request.query("stream_id") == "7")
                return ScriptedReply::json("{\"epg_listings\":[{\"title\":\"" + title
                                           + "\",\"description\":\"\",\"start\":\"2026-12-16 20:00:00\","
                                             "\"end\":\"2026-12-16 21:00:00\"}]}");
            if (request.query("stream_id") == "8")
                return ScriptedReply::json("{\"epg_listings\":[]}");
            // Reached by stream 9, which stands for the channel whose guide fails.
            return ScriptedReply::json("", 500);
        });
        XtreamApi client(Credentials(server.base(), server.base(), "u", "p"));
        // Signing in has to come first: it brings the zone in which the guide's text times are
        // read.
        QVERIFY(awaitTask(client.login()).ok());
        QCOMPARE(client.serverZone().id(), QByteArray("Europe/Istanbul"));

        const auto guide = awaitTask(client.shortEpg("7"));
        QVERIFY(guide.ok());
        QCOMPARE(guide.value->size(), 1);
        QCOMPARE(guide.value->at(0).title, "Akşam Haberleri");
        // Istanbul is three hours ahead of UTC, so 20:00 there is 17:00 UTC. Read as UTC by
        // mistake, the start would be three hours late.
        QCOMPARE(guide.value->at(0).start, QDateTime(QDate(2026, 12, 16), QTime(17, 0), QTimeZone::utc()));
        // The sign-in is in the log as well, so the guide request is taken from the end.
        const SeenRequest asked = server.requests().back();
        QCOMPARE(asked.query("action"), std::string("get_short_epg"));
        // No limit was passed to shortEpg, so 2 is the default.
        QCOMPARE(asked.query("limit"), std::string("2"));

        const auto none = awaitTask(client.shortEpg("8"));
        QVERIFY(none.ok());
        // An empty guide is a success with nothing in it, which callers can tell from the failure
        // of stream 9.
        QVERIFY(none.value->isEmpty());
        QVERIFY(!awaitTask(client.shortEpg("9")).ok()); // the caller decides to show nothing
    }

    // A server that ignores the limit sends its whole guide, in any order.
    void shortGuideKeepsToTheLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("two") << 2 << QStringList{"Ana Haber", "Spor"};
        QTest::newRow("one") << 1 << QStringList{"Ana Haber"};
        // Four programmes are sent, but Sabah has already ended, so even a limit of 9 gives three.
        QTest::newRow("more than sent") << 9 << QStringList{"Ana Haber", "Spor", "Film"};
    }
    void shortGuideKeepsToTheLimit()
    {
        QFETCH(int, limit);
        QFETCH(QStringList, titles);
        // The times hang on the present moment because past programmes are dropped. The running
        // one has 600 seconds left, so a slow run does not change the result.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // Plain titles, past programmes first, the rest out of order.
        const auto item = [](const char *title, qint64 start, qint64 end) {
            // Times go out as epoch seconds, so this test needs neither a zone nor a sign-in.
            return "{\"title\":\"" + std::string(title) + "\",\"description\":\"\",\"start_timestamp\":"
                   + std::to_string(start) + ",\"stop_timestamp\":" + std::to_string(end) + "}";
        };
        // Sorted by start, Ana Haber began an hour ago and still runs, Spor starts in 600 seconds
        // and Film in 3600. Sabah ended an hour ago. Cutting to the limit before dropping and
        // sorting would give Sabah and Film.
        const std::string answer = "{\"epg_listings\":[" + item("Sabah", now - 7200, now - 3600) + ","
                                   + item("Film", now + 3600, now + 7200) + "," + item("Ana Haber", now - 3600, now + 600)
                                   + "," + item("Spor", now + 600, now + 3600) + "]}";
        TestServer server;
        server.reply(api, ScriptedReply::json(answer));
        XtreamApi client(Credentials(server.base(), server.base(), "u", "p"));
        const auto guide = awaitTask(client.shortEpg("7", limit));
        QVERIFY(guide.ok());
        QStringList got;
        for (const Programme &programme : *guide.value)
            got << programme.title;
        QCOMPARE(got, titles);
        // The limit is still sent, so a server that honours it can answer briefly.
        QCOMPARE(server.requests().back().query("limit"), std::to_string(limit));
    }

    void streamAddresses_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("encoded"); // user/password as they appear in the path
        QTest::newRow("plain") << "user" << "pass" << "user/pass";
        // A space becomes %20 and not +, because the names stand in the path, where + is an
        // ordinary character.
        QTest::newRow("space and ampersand") << "John Doe" << "p w&" << "John%20Doe/p%20w%26";
        // The password shows why encoding matters: a bare / would add a path segment, and ? or #
        // would end the path early.
        QTest::newRow("kept marks") << "a-b_c.d!e~f*g'h(i)" << "+/?#=" << "a-b_c.d!e~f*g'h(i)/%2B%2F%3F%23%3D";
        // Letters outside ASCII are encoded byte by byte from UTF-8: ş is C5 9F and gives %C5%9F.
        QTest::newRow("non-ASCII") << "çağrı" << "ş" << "%C3%A7a%C4%9Fr%C4%B1/%C5%9F";
    }
    void streamAddresses()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, encoded);
        // No server is started: the addresses are put together from the credentials alone.
        const XtreamApi client(Credentials("http://tv.example:8080", "http://tv.example:8080", user, password));
        QCOMPARE(client.liveUrl("55"), "http://tv.example:8080/live/" + encoded + "/55.ts");
        QCOMPARE(client.movieUrl("66", "mkv"), "http://tv.example:8080/movie/" + encoded + "/66.mkv");
        QCOMPARE(client.episodeUrl("77", "mp4"), "http://tv.example:8080/series/" + encoded + "/77.mp4");
        QCOMPARE(client.requests().encodedUsername() + "/" + client.requests().encodedPassword(), encoded);
        // Runs from 17:00 to 18:00 UTC, which gives the 60 minutes and the start 2026-12-15:17-00
        // in the catch-up address.
        const Programme yesterday{"Ana Haber", "", QDateTime(QDate(2026, 12, 15), QTime(17, 0), QTimeZone::utc()),
                                  QDateTime(QDate(2026, 12, 15), QTime(18, 0), QTimeZone::utc()), true};
        // Without a zone from the server, its times are UTC.
        QCOMPARE(client.timeshiftUrl("55", yesterday),
                 "http://tv.example:8080/timeshift/" + encoded + "/60/2026-12-15:17-00/55.ts");
        // Ids and extensions padded with spaces, as some panels send them.
        QCOMPARE(client.liveUrl(" 304 "), "http://tv.example:8080/live/" + encoded + "/304.ts");
        QCOMPARE(client.movieUrl(" 304 ", " mkv "), "http://tv.example:8080/movie/" + encoded + "/304.mkv");
        // Tabs and line breaks are trimmed like spaces; left in, they would end up in the address.
        QCOMPARE(client.episodeUrl("\t77 ", " mp4\n"), "http://tv.example:8080/series/" + encoded + "/77.mp4");
        QCOMPARE(client.timeshiftUrl(" 55 ", yesterday),
                 "http://tv.example:8080/timeshift/" + encoded + "/60/2026-12-15:17-00/55.ts");
    }
};

// Runs without a display but with an event loop, which the network replies need. The moc include
// below is required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"

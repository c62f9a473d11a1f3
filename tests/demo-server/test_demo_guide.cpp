// The demo server's programme guide, archive and playlist as a player meets them: the
// real program on a free loopback port, spoken to over real HTTP.

#include "demo_test_support.h"

#include "core/json.h"
#include "support/test_home.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <map>
#include <set>

namespace {

// 86400 seconds. Since the zone below has a fixed offset, adding whole multiples of this to an
// Istanbul midnight lands on another Istanbul midnight.
constexpr qint64 day = 24 * 60 * 60;

// Europe/Istanbul: UTC+3 all year.
const QTimeZone istanbul(3 * 60 * 60);

// Percent-encodes everything outside the unreserved characters, so an account name or password can
// stand in a path segment as well as in a query. "gizli & şifre" becomes
// "gizli%20%26%20%C5%9Fifre", whose ampersand can no longer split a query.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Whole seconds. The guide tests take this once before and once after a request, because the
// server read its own clock at some moment between the two.
qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// The default format is the one that the guide's "start" and "end" texts must match.
// timeshiftPath() passes a shorter one that stops at the minute.
QString localText(qint64 at, const QString &format = QStringLiteral("yyyy-MM-dd HH:mm:ss"))
{
    return QDateTime::fromSecsSinceEpoch(at, istanbul).toString(format);
}

// The date is taken in Istanbul time before the clock is set to zero. 21:30 UTC is already 00:30
// of the next day there, so its midnight is 21:00 UTC, half an hour earlier.
qint64 localMidnight(qint64 at)
{
    return QDateTime(QDateTime::fromSecsSinceEpoch(at, istanbul).date(), QTime(0, 0), istanbul).toSecsSinceEpoch();
}

// Strict base64 of UTF-8, as the player decodes guide titles; none for anything else.
std::optional<QString> fromBase64(const QString &text)
{
    // The abort option makes a stray character an error instead of skipping it. A character
    // outside Latin-1 turns into a question mark here, which is not in the base64 alphabet and so
    // fails as well.
    const auto bytes = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Assigning to a QString is what runs the conversion, so hasError() has to be asked after this
    // line.
    QString decoded = utf8(*bytes);
    if (utf8.hasError())
        return std::nullopt;
    return decoded;
}

// A row of get_live_streams joined with the name of its category. The ids stay texts because they
// go into addresses and comparisons as they came.
struct LiveChannel
{
    QString id;
    QString name;
    // Has to equal "channel_id" in the channel's guide items and "tvg-id" in the playlist.
    QString epgId;
    QString icon;
    QString group; // the category's name
    // Both archive numbers become -1 when the server's answer gives no readable number, so a lost
    // field is not mistaken for the 0 of a channel without archive.
    qint64 archive = 0;
    qint64 archiveDays = 0;
};

// What listings() keeps of a guide item. Times are seconds since the epoch, and the stop is
// exclusive: it equals the start of the following programme.
struct Slot
{
    qint64 start = 0;
    qint64 stop = 0;
    bool nowPlaying = false;
    bool hasArchive = false;
};

// What every guide item must hold, whichever answer it came in; the reason when it does not.
QString itemProblem(const JsonObject &item, const LiveChannel &channel)
{
    // The timestamps are in this list too, so they must arrive as texts, and a plain JSON number
    // is refused. "now_playing" and "has_archive" are left out, and listings() reads them as 0
    // when they are absent.
    for (const char *key : {"id", "epg_id", "title", "lang", "start", "end", "description", "channel_id",
                            "start_timestamp", "stop_timestamp"}) {
        const JsonValue *value = json::member(item, key);
        if (!value || !value->is_string() || value->get_string().empty())
            return QStringLiteral("%1 missing or not a text").arg(QLatin1String(key));
    }
    const auto title = fromBase64(str(item, "title"));
    const auto description = fromBase64(str(item, "description"));
    if (!title || title->trimmed().isEmpty() || !description || description->trimmed().isEmpty())
        return QStringLiteral("title or description not base64 of UTF-8: ") + str(item, "title");
    // An unreadable timestamp becomes 0 and is caught below: its local text is 1970-01-01
    // 03:00:00, and if both are 0 the length is 0 minutes, which is not an allowed one.
    const qint64 start = toInt(item, "start_timestamp").value_or(0);
    const qint64 stop = toInt(item, "stop_timestamp").value_or(0);
    if (str(item, "start") != localText(start) || str(item, "end") != localText(stop))
        return QStringLiteral("times in Istanbul %1 %2 differ from the timestamps").arg(str(item, "start"), str(item, "end"));
    // The division drops odd seconds, so the remainder is tested as well: 3630 s would count as 60
    // minutes but leaves 30. A stop before the start gives a negative length, which is not in the
    // set.
    if (!std::set<qint64>{30, 45, 60, 90}.count((stop - start) / 60) || (stop - start) % 60)
        return QStringLiteral("a programme of %1 s").arg(stop - start);
    if (str(item, "lang") != QLatin1String("tr") || str(item, "channel_id") != channel.epgId)
        return QStringLiteral("lang %1, channel %2").arg(str(item, "lang"), str(item, "channel_id"));
    // An empty text means the item is in order; callers test for that.
    return {};
}

} // namespace

// Runs one server process for the whole class and checks its guide, archive and playlist answers
// against each other. Qt Test calls initTestCase() first, which starts the server and fills
// channels_; the tests then look channels up by name and compare what other requests say about
// them. Guide answers go through listings(), which checks every item and hands back plain slots
// for the checks on time. scaledCatalogue() stands apart with a second server of its own.
class TestDemoGuide : public QObject
{
    Q_OBJECT

    TestHome home_;
    // Holds the media directory given to the server and the saved recording. It is declared before
    // server_, so it is destroyed after it and the directory outlasts the process object.
    QTemporaryDir work_;
    DemoServerProcess server_;
    QNetworkAccessManager network_;
    // Filled once by initTestCase() and kept in the server's order, which playlist() relies on
    // when it matches lines by position.
    QList<LiveChannel> channels_;

    // Account and extra values are encoded before they enter the query, while the action and the
    // parameter names go in as they are and so must be plain words.
    QString api(const QString &user, const QString &password, const QString &action,
                const QList<QPair<QString, QString>> &extra = {}) const
    {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("username"), encoded(user));
        query.addQueryItem(QStringLiteral("password"), encoded(password));
        query.addQueryItem(QStringLiteral("action"), action);
        for (const auto &[name, value] : extra)
            query.addQueryItem(name, encoded(value));
        // The fully encoded form keeps spaces and non-ASCII letters as percent escapes in the
        // finished address.
        return server_.base() + QStringLiteral("/player_api.php?") + query.toString(QUrl::FullyEncoded);
    }

    JsonValue getJson(const QString &url)
    {
        const HttpAnswer answer = fetch(network_, url);
        if (answer.status != 200)
            qWarning() << url << answer.status << answer.errorText;
        // A body that does not parse becomes a null value. listings() finds no object in it and
        // reports failure, so a wrong status above needs no more than a warning.
        auto value = json::parse(answer.body.toStdString());
        return value ? *value : JsonValue();
    }

    // The channel of that name; an unknown one (id 999999) when there is none.
    LiveChannel channel(const QString &name) const
    {
        for (const LiveChannel &c : channels_) {
            if (c.name == name)
                return c;
        }
        // The guide id stays empty here, so any guide item returned for such a channel would fail
        // itemProblem(), which requires a filled "channel_id" equal to it.
        return {QStringLiteral("999999"), name, {}, {}, {}, 0, 0};
    }

    // The "epg_listings" of a guide answer, each item checked; its slots in the answer's order.
    bool listings(const QString &action, const LiveChannel &channel, const QList<QPair<QString, QString>> &extra,
                  QList<Slot> *programmes)
    {
        QList<QPair<QString, QString>> query = {{QStringLiteral("stream_id"), channel.id}};
        query += extra;
        const JsonValue answer = getJson(api(QStringLiteral("demo"), QStringLiteral("demo"), action, query));
        // An answer that is no object and an object without the key both end as a null pointer, so
        // one test below covers the two. An empty array is a valid answer and leaves the list
        // empty.
        const JsonValue *items = answer.is_object() ? json::member(answer.get_object(), "epg_listings") : nullptr;
        if (!items || !items->is_array()) {
            qWarning() << "no epg_listings";
            return false;
        }
        // Ids must be unique within one answer; insert() reports a repeated one through its second
        // value.
        std::set<QString> ids;
        for (const JsonValue &element : items->get_array()) {
            if (!element.is_object())
                return false;
            const JsonObject &item = element.get_object();
            const QString problem = itemProblem(item, channel);
            if (!problem.isEmpty()) {
                qWarning() << channel.name << problem;
                return false;
            }
            if (!ids.insert(str(item, "id")).second) {
                qWarning() << "id twice:" << str(item, "id");
                return false;
            }
            // A flag counts as set when its number is exactly 1; a missing or unreadable flag
            // counts as not set.
            programmes->append({toInt(item, "start_timestamp").value_or(0), toInt(item, "stop_timestamp").value_or(0),
                           toInt(item, "now_playing").value_or(0) == 1, toInt(item, "has_archive").value_or(0) == 1});
        }
        // Each programme must start in the very second the one before it stops, which also proves
        // the list is in time order. A list of none or one passes, so callers check the number
        // themselves.
        for (qsizetype i = 1; i < programmes->size(); ++i) {
            if (programmes->at(i).start != programmes->at(i - 1).stop) {
                qWarning() << "a gap or overlap before" << localText(programmes->at(i).start);
                return false;
            }
        }
        return true;
    }

    // The minutes are a text so that a test can send something that is no number. The start is
    // Istanbul time cut to the minute, such as 2024-05-01:20-15.
    QString timeshiftPath(const QString &user, const QString &password, const QString &minutes, qint64 start,
                          const QString &channelId) const
    {
        // All five values go into a single arg() call. With chained calls, the %20 of an encoded
        // account already inserted would be taken for a place marker by the next call.
        return QStringLiteral("/timeshift/%1/%2/%3/%4/%5.ts")
            .arg(encoded(user), encoded(password), minutes, localText(start, QStringLiteral("yyyy-MM-dd:HH-mm")), channelId);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work_.isValid());
        QString error;
        QVERIFY2(server_.start({QStringLiteral("--small"), QStringLiteral("--media-dir"), work_.filePath(QStringLiteral("media"))},
                               &error),
                 qPrintable(error));
        // The categories have to be fetched before the streams, because a stream names its
        // category by id and the name is looked up while channels_ is being filled.
        std::map<QString, QString> groups;
        const JsonValue categories = getJson(api(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("get_live_categories")));
        for (const JsonValue &item : categories.get_array())
            groups[str(item.get_object(), "category_id")] = str(item.get_object(), "category_name");
        const JsonValue streams = getJson(api(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("get_live_streams")));
        for (const JsonValue &item : streams.get_array()) {
            const JsonObject &c = item.get_object();
            channels_.append({str(c, "stream_id"), str(c, "name"), str(c, "epg_channel_id"), str(c, "stream_icon"),
                              groups[str(c, "category_id")], toInt(c, "tv_archive").value_or(-1),
                              toInt(c, "tv_archive_duration").value_or(-1)});
        }
        // Guards the tests that loop over the channels: with an empty list they would have nothing
        // to compare and could pass without checking anything.
        QVERIFY(channels_.size() >= 40);
    }

    void cleanupTestCase()
    {
        // Drops idle kept-alive connections before the server they lead to is stopped.
        network_.clearConnectionCache();
        server_.stop();
    }

    // Exactly two channels keep three days; every other one has no archive at all.
    void archiveChannels()
    {
        // Collects a channel if either number differs from 0, so a half-set pair shows up too.
        // Comparing the whole map then catches an extra channel as well as a missing one.
        std::map<QString, std::pair<qint64, qint64>> withArchive;
        for (const LiveChannel &c : channels_) {
            if (c.archive != 0 || c.archiveDays != 0)
                withArchive[c.name] = {c.archive, c.archiveDays};
        }
        const std::map<QString, std::pair<qint64, qint64>> expected = {{QStringLiteral("Anadolu TV"), {1, 3}},
                                                                       {QStringLiteral("Gündem 24"), {1, 3}}};
        QCOMPARE(withArchive, expected);
        for (const auto &[name, archive] : expected)
            QVERIFY2(!channel(name).icon.isEmpty(), qPrintable(name));
    }

    void shortGuide_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("limit"); // empty: not sent
        QTest::addColumn<int>("count");
        QTest::newRow("no limit") << "Anadolu TV" << "" << 4;
        QTest::newRow("limit 7") << "Gündem 24" << "7" << 7;
        QTest::newRow("limit 1") << "Ege Spor" << "1" << 1;
        // Programmes last at least 30 minutes, so forty of them cover at least 20 hours and run
        // past midnight whenever the first starts after 04:00.
        QTest::newRow("limit 40, into tomorrow") << "Minik Kuşlar" << "40" << 40;
        // A limit that cannot be used, whether a word or zero, has to give the same four
        // programmes as no limit at all.
        QTest::newRow("limit not a number") << "Doğa Belgesel" << "çok" << 4;
        QTest::newRow("limit zero") << "Türkü Evi" << "0" << 4;
        // A known channel without guide and an unknown id both have to answer with an empty
        // "epg_listings" array; listings() would fail if the key were missing.
        QTest::newRow("no guide: Klasik Saz") << "Klasik Saz" << "" << 0;
        QTest::newRow("unknown channel") << "(yok)" << "" << 0;
    }

    // The programme on now, then the next ones without gaps.
    void shortGuide()
    {
        QFETCH(QString, name);
        QFETCH(QString, limit);
        QFETCH(int, count);
        QList<QPair<QString, QString>> extra;
        // An empty limit leaves the parameter out of the request instead of sending it without a
        // value.
        if (!limit.isEmpty())
            extra.append({QStringLiteral("limit"), limit});
        const qint64 before = now();
        QList<Slot> programmes;
        QVERIFY(listings(QStringLiteral("get_short_epg"), channel(name), extra, &programmes));
        const qint64 after = now();
        QCOMPARE(int(programmes.size()), count);
        // The two clock readings allow for a programme change during the request. With before at
        // 19:59:59 and after at 20:00:01, both the programme ending at 20:00:00 and the one
        // starting then are accepted.
        if (count > 0)
            QVERIFY2(programmes.first().start <= after && before < programmes.first().stop, qPrintable(localText(programmes.first().start)));
    }

    void guideTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("archiveDays");
        QTest::addColumn<bool>("hasGuide");
        QTest::newRow("archive, national") << "Anadolu TV" << 3 << true;
        QTest::newRow("archive, news") << "Gündem 24" << 3 << true;
        QTest::newRow("no archive") << "Boğaziçi Kanal" << 0 << true;
        QTest::newRow("no archive, sport") << "Futbol Gücü" << 0 << true;
        QTest::newRow("no guide: Klasik Saz") << "Klasik Saz" << 0 << false;
    }

    // From the archive's first day (at least yesterday) to the end of tomorrow, days starting
    // at Istanbul midnight, one programme on now, and replayable exactly those inside the archive.
    void guideTable()
    {
        QFETCH(QString, name);
        QFETCH(int, archiveDays);
        QFETCH(bool, hasGuide);
        const qint64 before = now();
        QList<Slot> programmes;
        QVERIFY(listings(QStringLiteral("get_simple_data_table"), channel(name), {}, &programmes));
        const qint64 after = now();
        if (!hasGuide) {
            QVERIFY(programmes.isEmpty());
            return;
        }
        const qint64 today = localMidnight(before);
        // With three archive days the table starts three midnights before today's; with none,
        // max() still asks for yesterday.
        const qint64 firstDay = today - std::max(archiveDays, 1) * day;
        QVERIFY(!programmes.isEmpty());
        // Both ends are compared as local texts so that a failure prints readable times. Today
        // plus two days is the midnight that ends tomorrow.
        QCOMPARE(localText(programmes.first().start), localText(firstDay));
        QCOMPARE(localText(programmes.last().stop), localText(today + 2 * day));
        std::set<qint64> starts;
        for (const Slot &slot : programmes)
            starts.insert(slot.start);
        // listings() has already ruled out gaps, so finding a start at every midnight shows that
        // no programme runs across one. That makes five midnights with three archive days and
        // three without an archive.
        for (qint64 midnight = firstDay; midnight < today + 2 * day; midnight += day)
            QVERIFY2(starts.count(midnight), qPrintable(localText(midnight)));

        int playing = 0;
        qint64 oldestArchived = 0, newestArchived = 0;
        for (const Slot &slot : programmes) {
            if (slot.nowPlaying) {
                ++playing;
                QVERIFY(slot.start <= after && before < slot.stop);
            }
            // The archive window is counted back from the present second, not from midnight. At
            // 15:00 the table still lists the first day from 00:00, but what started before 15:00
            // that day must not be marked replayable.
            if (slot.hasArchive) {
                QVERIFY2(archiveDays > 0 && slot.stop <= after && slot.start >= before - archiveDays * day,
                         qPrintable(localText(slot.start)));
                // The slots are in time order, so the first marked one is the oldest and the last
                // to overwrite the other variable is the newest. 0 stands for none found yet.
                oldestArchived = oldestArchived ? oldestArchived : slot.start;
                newestArchived = slot.stop;
            } else if (archiveDays > 0) {
                // The reverse check: an unmarked programme must not have ended yet or must start
                // before the window. The clock readings are swapped against the check above, so
                // one that crosses a limit during the request may be marked or not.
                QVERIFY2(slot.stop > before || slot.start < after - archiveDays * day, qPrintable(localText(slot.start)));
            }
        }
        QCOMPARE(playing, 1);
        if (archiveDays > 0) {
            // Replayable from three days back (within one programme's length) to the one just ended.
            QVERIFY2(oldestArchived < after - archiveDays * day + 90 * 60, qPrintable(localText(oldestArchived)));
            // If nothing was marked, both values are still 0 and this is the check that fails.
            QVERIFY2(newestArchived > before - 90 * 60, qPrintable(localText(newestArchived)));
        }
    }

    void timeshift_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<qint64>("start"); // seconds from now
        QTest::addColumn<int>("status");
        // The type matters: a value streamed into a test row must have exactly the type of its
        // column, here qint64.
        const qint64 hour = 60 * 60;
        QTest::newRow("yesterday") << "demo" << "demo" << "Anadolu TV" << "60" << -day << 206;
        QTest::newRow("two days back, encoded account")
            << QStringLiteral("misafir kullanıcı") << QStringLiteral("gizli & şifre") << "Gündem 24" << "45"
            << -2 * day - 5 * hour << 206;
        // The status tells the reason for a refusal: 401 for wrong credentials, 403 for an account
        // that has expired, and 404 when the account is good but there is no such recording.
        QTest::newRow("wrong password") << "demo" << "yanlis" << "Anadolu TV" << "60" << -day << 401;
        QTest::newRow("expired account") << "suresi-dolmus" << "demo" << "Anadolu TV" << "60" << -day << 403;
        QTest::newRow("channel without archive") << "demo" << "demo" << "Boğaziçi Kanal" << "60" << -day << 404;
        // Beyond the three days that this channel keeps.
        QTest::newRow("five days back") << "demo" << "demo" << "Anadolu TV" << "60" << -5 * day << 404;
        QTest::newRow("in the future") << "demo" << "demo" << "Gündem 24" << "30" << hour << 404;
        QTest::newRow("zero minutes") << "demo" << "demo" << "Anadolu TV" << "0" << -day << 404;
        QTest::newRow("minutes not a number") << "demo" << "demo" << "Anadolu TV" << "bir" << -day << 404;
    }

    // A past programme of an archive channel, seekable by byte ranges like the films.
    void timeshift()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, name);
        QFETCH(QString, minutes);
        QFETCH(qint64, start);
        QFETCH(int, status);
        // The offset is added to the clock here and not in the data table, so the start is
        // reckoned from the moment of the request.
        const QString path = timeshiftPath(user, password, minutes, now() + start, channel(name).id);
        // An MPEG-TS packet has 188 bytes, so this range skips the first packet and asks for the
        // next six: 1315 - 188 + 1 = 1128 = 6 * 188.
        const HttpAnswer answer = fetch(network_, HttpRequest{QUrl(server_.base() + path), {{"Range", "bytes=188-1315"}}, false, -1, nullptr});
        QCOMPARE(answer.status, status);
        if (status != 206)
            return;
        QCOMPARE(answer.header("Content-Type"), QByteArray("video/mp2t"));
        // The total length after the slash is left open, as it depends on the size of the
        // recording.
        QVERIFY(answer.header("Content-Range").startsWith("bytes 188-1315/"));
        QCOMPARE(answer.body.size(), 1128);
        QCOMPARE(answer.body.at(0), '\x47'); // an MPEG-TS packet starts where a packet should
    }

    // The recording itself: video and Turkish audio, 24 s here, a key frame every second.
    void timeshiftRecording()
    {
        const QString path = timeshiftPath(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("60"),
                                           now() - day, channel(QStringLiteral("Anadolu TV")).id);
        // Without a Range header the whole recording comes, with status 200 instead of 206.
        const HttpAnswer answer = fetch(network_, server_.base() + path);
        QCOMPARE(answer.status, 200);
        const QString file = work_.filePath(QStringLiteral("timeshift.ts"));
        {
            // The inner block closes the file, which writes out what is still buffered before
            // ffprobe reads it.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(answer.body) == answer.body.size());
        }
        const auto streams = probe(file);
        QCOMPARE(languages(streams, QStringLiteral("video")).size(), 1);
        QCOMPARE(languages(streams, QStringLiteral("audio")), QStringList{"tur"});

        QProcess ffprobe;
        // Skipping all but key frames in the decoder leaves one output line per key frame, holding
        // its time in seconds. A missing ffprobe makes waitForFinished() return false, and the
        // test fails.
        ffprobe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                                  QStringLiteral("v"), QStringLiteral("-skip_frame"), QStringLiteral("nokey"),
                                                  QStringLiteral("-show_entries"), QStringLiteral("frame=pts_time"),
                                                  QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
        QVERIFY(ffprobe.waitForFinished(60000) && ffprobe.exitCode() == 0);
        QList<double> keys;
        for (const QByteArray &line : ffprobe.readAllStandardOutput().split('\n')) {
            bool ok = false;
            // Takes the first column, so a trailing comma does no harm. The empty piece after the
            // last line break does not convert and is passed over.
            const double at = line.split(',').first().trimmed().toDouble(&ok);
            if (ok)
                keys.append(at);
        }
        QVERIFY2(keys.size() >= 7, qPrintable(QString::number(keys.size())));
        // The extra hundredth leaves room for rounded timestamps.
        for (qsizetype i = 1; i < keys.size(); ++i)
            QVERIFY2(keys[i] - keys[i - 1] <= 1.01, qPrintable(QString::number(keys[i])));
        // Seven key frames at most 1.01 s apart span no more than 6.06 s, so this in fact asks for
        // at least eight.
        QVERIFY2(keys.last() - keys.first() >= 6.5, "several seconds");
    }

    void playlist_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("extension");
        QTest::newRow("m3u_plus, ts") << "demo" << "demo" << "m3u_plus" << "ts" << "ts";
        QTest::newRow("m3u_plus, m3u8") << "demo" << "demo" << "m3u_plus" << "m3u8" << "m3u8";
        QTest::newRow("plain m3u") << "demo" << "demo" << "m3u" << "ts" << "ts";
        // The addresses in the list must carry this account in percent-encoded form, since the
        // expected ones are built with encoded().
        QTest::newRow("encoded account") << QStringLiteral("misafir kullanıcı") << QStringLiteral("gizli & şifre")
                                         << "m3u_plus" << "ts" << "ts";
    }

    // Every live channel, in the list's order, with its guide id, logo, group and address;
    // then the films and the episodes, whose addresses play.
    void playlist()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, type);
        QFETCH(QString, output);
        QFETCH(QString, extension);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("username"), encoded(user));
        query.addQueryItem(QStringLiteral("password"), encoded(password));
        query.addQueryItem(QStringLiteral("type"), type);
        query.addQueryItem(QStringLiteral("output"), output);
        const HttpAnswer answer = fetch(network_, server_.base() + QStringLiteral("/get.php?") + query.toString(QUrl::FullyEncoded));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.header("Content-Type"), QByteArray("audio/x-mpegurl"));
        // Dropping empty parts keeps the final line break from adding an entry, so the positions
        // used below hold.
        const QStringList lines = QString::fromUtf8(answer.body).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // More than the header and two lines per channel. This keeps the indexes of the channel
        // loop in range and means that something follows the channels.
        QVERIFY(lines.size() > 2 * channels_.size() + 1);
        QCOMPARE(lines.first(), QStringLiteral("#EXTM3U"));
        QVERIFY((lines.size() - 1) % 2 == 0);

        // Builds the start of an address up to the slash after the password; the kind is live,
        // movie or series.
        const auto account = [&](const QString &kind) {
            return server_.base() + QLatin1Char('/') + kind + QLatin1Char('/') + encoded(user) + QLatin1Char('/')
                   + encoded(password) + QLatin1Char('/');
        };
        for (qsizetype i = 0; i < channels_.size(); ++i) {
            const LiveChannel &c = channels_[i];
            // The plain type has the name alone. In the longer form %2 appears twice, so the name
            // fills both tvg-name and the title after the comma.
            const QString expected = type == QLatin1String("m3u")
                                         ? QStringLiteral("#EXTINF:-1,%1").arg(c.name)
                                         : QStringLiteral("#EXTINF:-1 tvg-id=\"%1\" tvg-name=\"%2\" tvg-logo=\"%3\" group-title=\"%4\",%2")
                                               .arg(c.epgId, c.name, c.icon, c.group);
            QCOMPARE(lines[1 + 2 * i], expected);
            QCOMPARE(lines[2 + 2 * i], account(QStringLiteral("live")) + c.id + QLatin1Char('.') + extension);
        }

        // Asked with the demo account whichever account the row uses, so both accounts must be
        // offered the same number of films.
        const JsonValue movies = getJson(api(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("get_vod_streams")));
        QStringList movieAddresses, episodeAddresses;
        for (qsizetype i = 2 * channels_.size() + 2; i < lines.size(); i += 2) {
            QVERIFY2(lines[i - 1].startsWith(QLatin1String("#EXTINF:-1")), qPrintable(lines[i - 1]));
            if (lines[i].startsWith(account(QStringLiteral("movie"))))
                movieAddresses.append(lines[i]);
            else if (lines[i].startsWith(account(QStringLiteral("series"))))
                episodeAddresses.append(lines[i]);
            else
                QFAIL(qPrintable(lines[i]));
        }
        QCOMPARE(movieAddresses.size(), qsizetype(movies.get_array().size()));
        QVERIFY(episodeAddresses.size() >= 40);
        // Samples one address of each kind exactly as the list gives it, account included, and
        // reads its first 100 bytes.
        for (const QString &address : {movieAddresses.first(), episodeAddresses.last()}) {
            const HttpAnswer media = fetch(network_, HttpRequest{QUrl(address), {{"Range", "bytes=0-99"}}, false, -1, nullptr});
            QVERIFY2(media.status == 206, qPrintable(address));
        }
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("short guide, wrong password")
            << "/player_api.php?username=demo&password=yanlis&action=get_short_epg&stream_id=101" << 401;
        QTest::newRow("guide table, unknown user")
            << "/player_api.php?username=yok&password=demo&action=get_simple_data_table&stream_id=101" << 401;
        QTest::newRow("short guide, banned account")
            << "/player_api.php?username=engelli&password=demo&action=get_short_epg&stream_id=101" << 403;
        QTest::newRow("playlist, wrong password") << "/get.php?username=demo&password=yanlis&type=m3u_plus&output=ts" << 401;
        QTest::newRow("playlist, expired account") << "/get.php?username=suresi-dolmus&password=demo&type=m3u" << 403;
    }

    // Refused as every list of the player API is: the same status and the same words.
    void refusals()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        const HttpAnswer answer = fetch(network_, server_.base() + path);
        QCOMPARE(answer.status, status);
        // The account is read back out of the row's path and used to ask for the category list,
        // whose refusal must have the same body byte for byte.
        const QString sameUser = QUrlQuery(QUrl(server_.base() + path)).queryItemValue(QStringLiteral("username"));
        const QString samePassword = QUrlQuery(QUrl(server_.base() + path)).queryItemValue(QStringLiteral("password"));
        const HttpAnswer list = fetch(network_, api(sameUser, samePassword, QStringLiteral("get_live_categories")));
        QCOMPARE(answer.body, list.body);
    }

    // --scale N: the generated channels have a guide too.
    void scaledCatalogue()
    {
        // A second server running beside the first, with the same media directory.
        DemoServerProcess scaled;
        QString error;
        QVERIFY2(scaled.start({QStringLiteral("--small"), QStringLiteral("--media-dir"), work_.filePath(QStringLiteral("media")),
                               QStringLiteral("--scale"), QStringLiteral("30")},
                              &error),
                 qPrintable(error));
        QNetworkAccessManager network;
        const auto streams = json::parse(fetch(network, scaled.base() + QStringLiteral("/player_api.php?username=demo&password=demo&action=get_live_streams")).body.toStdString());
        // The number is the total, not an addition: 30 channels here, although the unscaled list
        // has at least 40.
        QVERIFY(streams && streams->is_array() && streams->get_array().size() == 30);
        const JsonObject &last = streams->get_array().back().get_object();
        // Icon, group and archive stay empty because itemProblem() compares nothing but the guide
        // id.
        const LiveChannel c{str(last, "stream_id"), str(last, "name"), str(last, "epg_channel_id"), {}, {}, 0, 0};
        const auto guide = json::parse(fetch(network, scaled.base() + QStringLiteral("/player_api.php?username=demo&password=demo&action=get_short_epg&stream_id=") + c.id).body.toStdString());
        QVERIFY(guide && guide->is_object());
        const JsonValue *items = json::member(guide->get_object(), "epg_listings");
        // No limit is sent, so the default of four programmes applies to these channels too.
        QVERIFY(items && items->is_array() && items->get_array().size() == 4);
        // Comparing with an empty text instead of testing for one makes a failure print the
        // reason.
        for (const JsonValue &item : items->get_array())
            QCOMPARE(itemProblem(item.get_object(), c), QString());
        network.clearConnectionCache();
    }
};

// Supplies a main() with an event loop but no window system, so the test needs no display.
QTEST_GUILESS_MAIN(TestDemoGuide)
#include "test_demo_guide.moc"

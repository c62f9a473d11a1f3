// The demo server as the player meets it: the real program on a free loopback port,
// spoken to over real HTTP, its media read by ffprobe.

#include "demo_test_support.h"

#include "core/json.h"
#include "support/test_home.h"

#include <QDateTime>
#include <QImage>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <QSet>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

// Starts the real server program once for the whole class and checks its answers as a client sees
// them. Addresses are built by api, whose values go through encoded first; getJson and list turn
// answers into JSON, and media bodies are saved by saveTemp for ffprobe to read. Names, ids and
// counts of the server's catalogue are written out in the data tables, so a change to the
// catalogue has to be matched here. Two tests start further servers on the same media directory to
// compare one start with another.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The category of several thousand generated films.
const QString archiveName = QStringLiteral("Arşiv Filmleri");

// A null pointer or a value that is not an array gives an empty list, so a missing field shows up
// in the caller's comparison and not as a crash.
QStringList textList(const JsonValue *value)
{
    QStringList result;
    if (value && value->is_array()) {
        for (const JsonValue &item : value->get_array())
            result.append(str(&item));
    }
    return result;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and calls a slot once per row
// when one named with _data stands beside it. All of them share server_ and network_, so a test
// must leave the server able to answer the next one.
class TestDemoServer : public QObject
{
    Q_OBJECT

private:
    TestHome home_;
    QTemporaryDir work_;
    // Members are destroyed in reverse order, so this object goes before work_ removes the
    // directory that holds the server's media.
    DemoServerProcess server_;
    QNetworkAccessManager network_;

    // Builds a player_api.php address; without an action the request is a plain sign-in. QUrlQuery
    // takes its items as already percent-encoded, so "gizli & şifre" goes in as
    // gizli%20%26%20%C5%9Fifre and its ampersand cannot end the parameter. The action is passed as
    // it is, since callers use plain ASCII names.
    QString api(const QString &user, const QString &password, const QString &action = {},
                const QList<QPair<QString, QString>> &extra = {}) const
    {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("username"), encoded(user));
        query.addQueryItem(QStringLiteral("password"), encoded(password));
        if (!action.isEmpty())
            query.addQueryItem(QStringLiteral("action"), action);
        for (const auto &[name, value] : extra)
            query.addQueryItem(name, encoded(value));
        return server_.base() + QStringLiteral("/player_api.php?") + query.toString(QUrl::FullyEncoded);
    }

    // A status other than 200 is only logged, and the body is parsed all the same. Text that is
    // not JSON gives a null value, so callers test for is_object or is_array before they read it.
    JsonValue getJson(const QString &url)
    {
        const HttpAnswer answer = fetch(network_, url);
        if (answer.status != 200)
            qWarning() << url << answer.status << answer.errorText;
        auto value = json::parse(answer.body.toStdString());
        return value ? *value : JsonValue();
    }

    // Asks as the demo account; an empty category means the whole section. Any answer that is not
    // an array becomes an empty list, so a failed request looks like an empty section, and callers
    // that need items have to check the count.
    JsonArray list(const QString &action, const QString &category = {})
    {
        QList<QPair<QString, QString>> extra;
        if (!category.isEmpty())
            extra.append({QStringLiteral("category_id"), category});
        const JsonValue value = getJson(api(QStringLiteral("demo"), QStringLiteral("demo"), action, extra));
        return value.is_array() ? value.get_array() : JsonArray();
    }

    // The id of the category of that name in a categories list, empty when there is none.
    QString categoryId(const QString &categoriesAction, const QString &name)
    {
        // Names are compared exactly, letter case included, and the first match wins. The array
        // returned by list stays alive for the whole loop.
        for (const JsonValue &category : list(categoriesAction)) {
            if (str(category.get_object(), "category_name") == name)
                return str(category.get_object(), "category_id");
        }
        return {};
    }

    // Returns an empty path unless every byte was written. Opening for writing truncates, so tests
    // that use the same name, such as segment.ts, replace the earlier file.
    QString saveTemp(const QString &name, const QByteArray &bytes)
    {
        const QString path = work_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work_.isValid());
        QString error;
        // The media goes under work_, where the servers started later look for it too. The value
        // after --drop-after sets how soon the channel in droppingChannel cuts its stream, and so
        // how long that test takes.
        QVERIFY2(server_.start({QStringLiteral("--small"), QStringLiteral("--media-dir"), work_.filePath(QStringLiteral("media")),
                                QStringLiteral("--drop-after"), QStringLiteral("2")},
                               &error),
                 qPrintable(error));
    }

    void cleanupTestCase()
    {
        // Idle kept-alive connections would hold the server's workers while it stops.
        network_.clearConnectionCache();
        server_.stop();
    }

    void signIn_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("auth");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("trial");
        QTest::addColumn<QString>("formats");
        QTest::addColumn<int>("expiry"); // 1 in the future, -1 in the past

        // An expired or banned account still signs in with auth 1; its state is told by the status
        // text alone. Formats are joined with spaces before they are compared, so their order
        // counts.
        QTest::newRow("active") << "demo" << "demo" << 1 << "Active" << false << "m3u8 ts rtmp" << 1;
        QTest::newRow("expired") << "suresi-dolmus" << "demo" << 1 << "Expired" << false << "m3u8 ts rtmp" << -1;
        QTest::newRow("banned") << "engelli" << "demo" << 1 << "Banned" << false << "m3u8 ts rtmp" << 1;
        QTest::newRow("trial") << "deneme" << "demo" << 1 << "Active" << true << "m3u8 ts rtmp" << 1;
        QTest::newRow("m3u8 only") << "m3u8" << "demo" << 1 << "Active" << false << "m3u8" << 1;
        // The space, the ampersand and the letters outside ASCII come through only if both the
        // query and the server's decoding treat them correctly.
        QTest::newRow("encoded name and password")
            << QStringLiteral("misafir kullanıcı") << QStringLiteral("gizli & şifre") << 1 << "Active" << false
            << "m3u8 ts rtmp" << 1;
        // Wrong credentials are still answered with status 200, and auth 0 carries the refusal.
        // The remaining columns are placeholders, because signIn returns before it reads them.
        QTest::newRow("wrong password") << "demo" << "yanlis" << 0 << "" << false << "" << 0;
        QTest::newRow("unknown user") << "kimse" << "demo" << 0 << "" << false << "" << 0;
        QTest::newRow("password case matters") << "demo" << "DEMO" << 0 << "" << false << "" << 0;
    }

    void signIn()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, auth);
        QFETCH(QString, status);
        QFETCH(bool, trial);
        QFETCH(QString, formats);
        QFETCH(int, expiry);

        const HttpAnswer answer = fetch(network_, api(user, password));
        QCOMPARE(answer.status, 200);
        const auto root = json::parseObject(answer.body.toStdString());
        QVERIFY(root);
        const JsonObject &info = json::objectOr(json::member(*root, "user_info"));
        // The fallback of -1 keeps a missing auth field from passing as the 0 that the refused
        // rows expect.
        QCOMPARE(toInt(info, "auth").value_or(-1), qint64(auth));
        if (auth == 0)
            return;
        QCOMPARE(str(info, "username"), user);
        QCOMPARE(str(info, "status"), status);
        // The flag is compared as text: "1" means a trial, and any other value counts as no trial.
        QCOMPARE(str(info, "is_trial") == QLatin1String("1"), trial);
        QCOMPARE(textList(json::member(info, "allowed_output_formats")).join(QLatin1Char(' ')), formats);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const qint64 expDate = toInt(info, "exp_date").value_or(0);
        QVERIFY(expiry > 0 ? expDate > now : expDate < now);
        QVERIFY(toInt(info, "max_connections").value_or(0) >= 1);
        // Zero active connections would be fine here; the field only has to be there and readable
        // as a number.
        QVERIFY(toInt(info, "active_cons").has_value());
        // A player may build its later addresses from server_info, so it must name the loopback
        // address and the port this very process was given, not a fixed one.
        const JsonObject &server = json::objectOr(json::member(*root, "server_info"));
        QCOMPARE(str(server, "url"), QStringLiteral("127.0.0.1"));
        QCOMPARE(toInt(server, "port").value_or(0), qint64(server_.port()));
    }

    void demoAccountNumbers()
    {
        const auto root = json::parseObject(fetch(network_, api("demo", "demo")).body.toStdString());
        QVERIFY(root);
        const JsonObject &info = json::objectOr(json::member(*root, "user_info"));
        QCOMPARE(toInt(info, "max_connections").value_or(0), 2);
        QCOMPARE(toInt(info, "active_cons").value_or(0), 1);
        // The division drops the part of a day that has begun. An expiry 365 days after a moment 3
        // s ago leaves 31535997 s, which gives 364, so both 364 and 365 are right.
        const qint64 days = (toInt(info, "exp_date").value_or(0) - QDateTime::currentSecsSinceEpoch()) / 86400;
        QVERIFY2(days >= 364 && days <= 365, qPrintable(QString::number(days)));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");

        // The three codes are kept apart: 401 for a name or password that does not match, 403 for
        // a known account that may not have this, 404 for something that does not exist. With an
        // action, wrong credentials give 401, unlike the bare sign-in, which answers 200 with auth
        // 0.
        QTest::newRow("list, wrong password") << "/player_api.php?username=demo&password=yanlis&action=get_live_categories" << 401;
        QTest::newRow("list, unknown user") << "/player_api.php?username=yok&password=demo&action=get_vod_streams" << 401;
        QTest::newRow("list, expired account") << "/player_api.php?username=suresi-dolmus&password=demo&action=get_series" << 403;
        QTest::newRow("live, wrong password") << "/live/demo/yanlis/101.ts" << 401;
        QTest::newRow("hls, wrong password") << "/live/demo/yanlis/101.m3u8" << 401;
        QTest::newRow("hls segment, wrong password") << "/live/demo/yanlis/101/3.ts" << 401;
        QTest::newRow("movie, wrong password") << "/movie/demo/yanlis/2001.mkv" << 401;
        QTest::newRow("episode, wrong password") << "/series/demo/yanlis/3001.mp4" << 401;
        QTest::newRow("movie, banned account") << "/movie/engelli/demo/2001.mkv" << 403;
        // The same account is served this channel type as HLS in the hls test, so what is refused
        // here is the format, not the account.
        QTest::newRow("ts for an HLS-only account") << "/live/m3u8/demo/101.ts" << 403;
        QTest::newRow("unknown movie") << "/movie/demo/demo/999999.mkv" << 404;
        // The archive's last film is 15000, as archive_data pins it, so 15001 is the first id
        // beyond it for both the film and its poster.
        QTest::newRow("just past the archive") << "/movie/demo/demo/15001.mkv" << 404;
        QTest::newRow("poster just past the archive") << "/images/movie/15001.png" << 404;
        // Film 2001 exists as mkv, and the media test fetches it so. The extension must match the
        // film's own container; the id alone is not enough.
        QTest::newRow("movie, wrong container") << "/movie/demo/demo/2001.mp4" << 404;
        QTest::newRow("unknown channel") << "/live/demo/demo/99.ts" << 404;
        QTest::newRow("unknown image") << "/images/logo/99.png" << 404;
        QTest::newRow("broken logo") << "/images/logo/kayip-118.png" << 404;
    }

    void refusals()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        const HttpAnswer answer = fetch(network_, server_.base() + path);
        QCOMPARE(answer.status, status);
    }

    void categories_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("names");

        // The count is exact, while the names are only a sample that must be among those listed.
        QTest::newRow("live") << "get_live_categories" << 7
                              << QStringList{"Haber", "Spor", "Belgesel", "Çocuk", "TR | Yetişkin 18+"};
        QTest::newRow("movies") << "get_vod_categories" << 9
                                << QStringList{"Aksiyon", "Korku ve Gerilim", "Arşiv Filmleri"};
        QTest::newRow("series") << "get_series_categories" << 4 << QStringList{"Yerli Diziler", "Çocuk Dizileri"};
    }

    void categories()
    {
        QFETCH(QString, action);
        QFETCH(int, count);
        QFETCH(QStringList, names);
        const JsonArray categories = list(action);
        QCOMPARE(int(categories.size()), count);
        QStringList seen;
        std::set<QString> ids;
        for (const JsonValue &item : categories) {
            QVERIFY(item.is_object());
            ids.insert(str(item.get_object(), "category_id"));
            seen.append(str(item.get_object(), "category_name"));
        }
        // A set drops repeats, so its size equals the count only when no two categories share an
        // id.
        QCOMPARE(int(ids.size()), count);
        for (const QString &name : names)
            QVERIFY2(seen.contains(name), qPrintable(name));
    }

    void streamLists_data()
    {
        QTest::addColumn<QString>("categoriesAction");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("idKey");
        QTest::addColumn<QString>("imageKey");
        QTest::addColumn<int>("minimum");

        QTest::newRow("live") << "get_live_categories" << "get_live_streams" << "stream_id" << "stream_icon" << 40;
        // The least number of films is 5000 from the archive plus the 60 others that movieGrid
        // asks for. Series differ from the other two sections in their id and image keys.
        QTest::newRow("movies") << "get_vod_categories" << "get_vod_streams" << "stream_id" << "stream_icon" << 5060;
        QTest::newRow("series") << "get_series_categories" << "get_series" << "series_id" << "cover" << 10;
    }

    // Every item belongs to exactly one category; the category lists add up to the whole.
    void streamLists()
    {
        QFETCH(QString, categoriesAction);
        QFETCH(QString, action);
        QFETCH(QString, idKey);
        QFETCH(QString, imageKey);
        QFETCH(int, minimum);

        const JsonArray all = list(action);
        QVERIFY(int(all.size()) >= minimum);
        std::set<QString> ids;
        for (const JsonValue &item : all) {
            QVERIFY(item.is_object());
            const JsonObject &object = item.get_object();
            ids.insert(str(object, idKey.toStdString()));
            QVERIFY(!str(object, "name").trimmed().isEmpty());
            const QString image = str(object, imageKey.toStdString());
            // An item may come without an image, but an address that is given must point back to
            // this server and its actual port.
            QVERIFY(image.isEmpty() || image.startsWith(server_.base() + QStringLiteral("/images/")));
        }
        // Equal sizes mean that no id occurs twice within the section.
        QCOMPARE(ids.size(), all.size());

        std::size_t total = 0;
        // Each category is asked for by itself, must not be empty and may hold only items that
        // carry its id. The sum then finds strays: with 40 channels, one of them in a category
        // that is not listed, the parts would add up to 39.
        for (const JsonValue &category : list(categoriesAction)) {
            const QString id = str(category.get_object(), "category_id");
            const JsonArray part = list(action, id);
            QVERIFY2(!part.empty(), qPrintable(id));
            for (const JsonValue &item : part)
                QCOMPARE(str(item.get_object(), "category_id"), id);
            total += part.size();
        }
        QCOMPARE(total, all.size());
        // An unknown category must not fall back to the whole section.
        QVERIFY(list(action, QStringLiteral("999")).empty());
    }

    // The movie list carries the forms the player must read leniently.
    void movieQuirks()
    {
        // Each rating is sorted by the JSON type it arrives in, and the set must end up exactly
        // equal to the expected one, so a form that disappears from the catalogue fails the test.
        // A type not named in the chain, such as null, adds nothing.
        std::set<std::string> ratingKinds;
        std::set<QString> extensions;
        bool addedAsText = false, addedAsNumber = false, turkishLetters = false;
        for (const JsonValue &item : list(QStringLiteral("get_vod_streams"))) {
            const JsonObject &movie = item.get_object();
            const JsonValue *rating = json::member(movie, "rating");
            if (!rating)
                ratingKinds.insert("missing");
            else if (rating->is_double())
                ratingKinds.insert("double");
            else if (rating->is_int64())
                ratingKinds.insert("integer");
            else if (rating->is_string())
                ratingKinds.insert(toDouble(rating) ? "number text" : "other text");
            extensions.insert(str(movie, "container_extension"));
            const JsonValue *added = json::member(movie, "added");
            // The flags gather over all films, so one film of each form is enough. Whichever form
            // a film uses, toInt must read a positive time from it.
            addedAsText |= added && added->is_string();
            addedAsNumber |= added && added->is_int64();
            QVERIFY(toInt(added).value_or(0) > 0);
            turkishLetters |= str(movie, "name").contains(QRegularExpression(QStringLiteral("[İşğıöçü]")));
        }
        QCOMPARE(ratingKinds, (std::set<std::string>{"missing", "double", "integer", "number text", "other text"}));
        QCOMPARE(extensions, (std::set<QString>{"mkv", "mp4"}));
        QVERIFY(addedAsText && addedAsNumber && turkishLetters);
    }

    // The live grid: enough channels in every category, each with a logo the server draws,
    // but for the two deliberate faults (no logo at all, a logo address that answers 404).
    void liveGrid()
    {
        const JsonArray channels = list(QStringLiteral("get_live_streams"));
        QVERIFY2(channels.size() >= 40, qPrintable(QString::number(channels.size())));
        std::map<QString, int> perCategory;
        QStringList withoutLogo, missingLogo;
        QList<HttpRequest> logos;
        QStringList logoNames;
        for (const JsonValue &item : channels) {
            const JsonObject &channel = item.get_object();
            ++perCategory[str(channel, "category_id")];
            const QString icon = str(channel, "stream_icon");
            // A channel without a logo is noted and left out of both lists, which keeps logos and
            // logoNames in step: the same index means the same channel when the answers are read
            // below.
            if (icon.isEmpty()) {
                withoutLogo.append(str(channel, "name"));
                continue;
            }
            // The fourth field limits how many bytes are read, with -1 for the whole body. The
            // last one can name a network manager of its own; null uses the one handed to
            // fetchAll.
            logos.append({QUrl(icon), {}, false, -1, nullptr});
            logoNames.append(str(channel, "name"));
        }
        QCOMPARE(withoutLogo, QStringList{"Klasik Saz"});
        const auto answers = fetchAll(network_, logos);
        for (qsizetype i = 0; i < answers.size(); ++i) {
            // Both the status and the PNG signature are checked, so an error page sent with status
            // 200 counts as a missing logo too.
            if (answers[i].status != 200 || !answers[i].body.startsWith("\x89PNG"))
                missingLogo.append(logoNames[i]);
        }
        QCOMPARE(missingLogo, QStringList{"Koşu Spor"});
        const QString adult = categoryId(QStringLiteral("get_live_categories"), QStringLiteral("TR | Yetişkin 18+"));
        // The adult category may hold fewer than four channels; every other one seen in the list
        // needs at least that many.
        for (const auto &[category, count] : perCategory)
            QVERIFY2(category == adult || count >= 4, qPrintable(category));
    }

    // The poster grid: several films in every category, every one with a poster address.
    void movieGrid()
    {
        std::map<QString, int> perCategory;
        for (const JsonValue &item : list(QStringLiteral("get_vod_streams"))) {
            const JsonObject &movie = item.get_object();
            ++perCategory[str(movie, "category_id")];
            QVERIFY2(str(movie, "stream_icon").startsWith(server_.base() + QStringLiteral("/images/movie/")),
                     qPrintable(str(movie, "name")));
        }
        // The categories are counted from the films themselves, so all 9 that categories_data
        // expects must really be in use.
        QCOMPARE(int(perCategory.size()), 9);
        int handMade = 0;
        const QString archive = categoryId(QStringLiteral("get_vod_categories"), archiveName);
        for (const auto &[category, count] : perCategory) {
            QVERIFY2(count >= 4, qPrintable(category));
            // The archive is left out of the sum, as its 5000 films would hide a shortage in the
            // others.
            if (category != archive)
                handMade += count;
        }
        QVERIFY2(handMade >= 60, qPrintable(QString::number(handMade)));
    }

    // A search over names (lower-cased here, as the simplest player would) finds several.
    void searchHits_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("minimum");
        QTest::newRow("haber, channels") << "get_live_streams" << "haber" << 3;
        QTest::newRow("spor, channels") << "get_live_streams" << "spor" << 3;
        QTest::newRow("çocuk, channels") << "get_live_streams" << "çocuk" << 2;
        QTest::newRow("kartal, films") << "get_vod_streams" << "kartal" << 3;
        // The parentheses tie the match to the year at the end of a generated name, as in "Kırık
        // Ayna (1950)", and toLower leaves them as they are.
        QTest::newRow("a year, films") << "get_vod_streams" << "(1975)" << 20;
    }

    void searchHits()
    {
        QFETCH(QString, action);
        QFETCH(QString, query);
        QFETCH(int, minimum);
        QStringList hits;
        for (const JsonValue &item : list(action)) {
            const QString name = str(item.get_object(), "name");
            // Only the name is lower-cased, so the queries in the table have to be in lower case
            // already: "Çocuk" becomes "çocuk" and matches.
            if (name.toLower().contains(query))
                hits.append(name);
        }
        QVERIFY2(hits.size() >= minimum, qPrintable(hits.join(QStringLiteral(", "))));
    }

    // "Newest first" means something: the dates lie apart, over days to years, and the
    // newest films come from several categories.
    void addedSpreadsOverTime_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("category"); // a category name; empty for the whole section
        QTest::addColumn<int>("days");         // the least span from oldest to newest
        QTest::newRow("channels") << "get_live_streams" << "" << 14;
        QTest::newRow("films") << "get_vod_streams" << "" << 365;
        QTest::newRow("the archive") << "get_vod_streams" << archiveName << 3 * 365;
        QTest::newRow("one genre") << "get_vod_streams" << "Aksiyon" << 60;
    }

    void addedSpreadsOverTime()
    {
        QFETCH(QString, action);
        QFETCH(QString, category);
        QFETCH(int, days);
        const QString categoriesAction = action == QLatin1String("get_live_streams") ? QStringLiteral("get_live_categories")
                                                                                   : QStringLiteral("get_vod_categories");
        const QString id = category.isEmpty() ? QString() : categoryId(categoriesAction, category);
        // A category name that is no longer found gives an empty id, and list would then quietly
        // return the whole section. This check stops the test before it measures the wrong films.
        QVERIFY(category.isEmpty() || !id.isEmpty());
        std::vector<std::pair<qint64, QString>> added;
        for (const JsonValue &item : list(action, id)) {
            const JsonObject &object = item.get_object();
            added.emplace_back(toInt(json::member(object, "added")).value_or(0), str(object, "category_id"));
        }
        QVERIFY(added.size() >= 4);
        // Sorted from newest to oldest, so front and back give the ends of the span. Entries with
        // equal dates are ordered by category id.
        std::sort(added.begin(), added.end(), std::greater<>());
        std::set<qint64> distinct;
        for (const auto &entry : added)
            distinct.insert(entry.first);
        // At least nine dates in ten must be different, worked out in whole numbers: of 50 items,
        // 45 distinct dates pass with 450 against 450, and 44 fail with 440.
        QVERIFY2(distinct.size() * 10 >= added.size() * 9, "most dates differ");
        const qint64 span = added.front().first - added.back().first;
        QVERIFY2(span >= qint64(days) * 86400, qPrintable(QString::number(span / 86400)));
        // No film or channel may be dated in the future, apart from a minute's allowance.
        QVERIFY(added.front().first <= QDateTime::currentSecsSinceEpoch() + 60);
        if (category.isEmpty() && action == QLatin1String("get_vod_streams")) {
            std::set<QString> newest;
            // After the sort the first 30 entries are the newest. The whole film section has
            // thousands, so the index stays inside the vector.
            for (std::size_t i = 0; i < 30; ++i)
                newest.insert(added[i].second);
            QVERIFY2(newest.size() >= 4, "the newest 30 films come from several categories");
        }
    }

    // The archive: its size, names that differ and stay the same from start to start
    // (pinned here, so that a change to how they are made shows), varied ratings and years.
    void archive_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        // Ids follow the position in the list: position 0 is 10001, and position 4999 is 10001 +
        // 4999 = 15000. The test therefore pins the order of the list as well as the names.
        QTest::newRow("first") << 0 << "10001" << "Kırık Ayna (1950)";
        QTest::newRow("second") << 1 << "10002" << "Yaralı Mektup (1957)";
        QTest::newRow("a place name") << 2 << "10003" << "Konya'da Aşk (1964)";
        QTest::newRow("last") << 4999 << "15000" << "Deli Köprü (1989)";
    }

    void archive()
    {
        QFETCH(int, position);
        QFETCH(QString, id);
        QFETCH(QString, name);
        const QString archive = categoryId(QStringLiteral("get_vod_categories"), archiveName);
        QVERIFY(!archive.isEmpty());
        const JsonArray movies = list(QStringLiteral("get_vod_streams"), archive);
        // The exact size is checked before the list is indexed, so position 4999 is sure to exist.
        QCOMPARE(int(movies.size()), 5000);
        const JsonObject &movie = movies.at(std::size_t(position)).get_object();
        QCOMPARE(str(movie, "stream_id"), id);
        QCOMPARE(str(movie, "name"), name);

        std::set<QString> names, ratings, years;
        for (const JsonValue &item : movies) {
            const JsonObject &object = item.get_object();
            names.insert(str(object, "name"));
            ratings.insert(str(object, "rating"));
            years.insert(str(object, "year"));
        }
        // As many distinct names as films means that none is repeated. Ratings and years need only
        // a fair spread, so they have lower limits instead of exact counts.
        QCOMPARE(int(names.size()), 5000);
        QVERIFY(ratings.size() >= 50);
        QVERIFY(years.size() >= 40);
    }

    // Another start of the program lists the very same archive.
    void archiveIsTheSameOnEveryStart()
    {
        QString error;
        // This second process runs beside server_, on its own port but with the same media
        // directory, so both can be asked in turn.
        DemoServerProcess again;
        QVERIFY2(again.start({QStringLiteral("--small"), QStringLiteral("--media-dir"), work_.filePath(QStringLiteral("media"))},
                             &error),
                 qPrintable(error));
        // The id comes from the first server and is used for both, so the category ids must also
        // be the same from start to start.
        const QString archive = categoryId(QStringLiteral("get_vod_categories"), archiveName);
        auto names = [&](const QString &base) {
            // Every call has its own manager and closes its connections before it returns, so no
            // idle connection is left to hold a worker of the second server when that is stopped
            // at the end of the test.
            QNetworkAccessManager network;
            const auto value = json::parse(fetch(network, base + QStringLiteral("/player_api.php?username=demo&password=demo"
                                                                               "&action=get_vod_streams&category_id=")
                                                              + archive).body.toStdString());
            QStringList result;
            if (value && value->is_array()) {
                // Id and name are joined into one string, so a single list comparison covers ids,
                // names and order.
                for (const JsonValue &item : value->get_array())
                    result.append(str(item.get_object(), "stream_id") + QLatin1Char(' ') + str(item.get_object(), "name"));
            }
            network.clearConnectionCache();
            return result;
        };
        const QStringList first = names(server_.base());
        // Two failed requests would give two empty lists that compare equal; checking the size
        // first rules that out.
        QCOMPARE(first.size(), 5000);
        QCOMPARE(names(again.base()), first);
    }

    // Seasons arrive as objects and as arrays, episodes out of order and some untitled;
    // reading them the player's way gives every episode once, in order.
    void seriesInfo()
    {
        std::set<QString> forms;
        int untitled = 0, unordered = 0, bareInfo = 0;
        // Declared outside the loop over the series, so an episode id must be unique across all of
        // them, not just within one.
        std::set<QString> episodeIds;
        for (const JsonValue &item : list(QStringLiteral("get_series"))) {
            const QString id = str(item.get_object(), "series_id");
            const JsonValue answer = getJson(api("demo", "demo", QStringLiteral("get_series_info"), {{"series_id", id}}));
            QVERIFY2(answer.is_object(), qPrintable(id));
            const JsonObject &info = json::objectOr(json::member(answer.get_object(), "info"));
            QVERIFY(!str(info, "plot").isEmpty());
            QVERIFY(str(info, "cover").startsWith(server_.base()));
            const JsonValue *episodes = json::member(answer.get_object(), "episodes");
            QVERIFY(episodes);

            std::map<qint64, std::vector<qint64>> seasons;
            // Files one season's episodes under their season number and counts the irregular forms
            // on the way. A failed check in here returns from the lambda alone: the test is marked
            // as failed, but the code after the call still runs.
            auto file = [&](const JsonValue &list, qint64 defaultSeason) {
                QVERIFY(list.is_array());
                qint64 last = -1;
                for (const JsonValue &e : list.get_array()) {
                    const JsonObject &episode = e.get_object();
                    const qint64 number = toInt(episode, "episode_num").value_or(0);
                    // Counts each step backwards: for 1, 3, 2 it adds one, at the 2. Starting last
                    // at -1 keeps the first episode from counting.
                    unordered += number < last;
                    last = number;
                    untitled += str(episode, "title").trimmed().isEmpty();
                    bareInfo += !json::member(episode, "info")->is_object();
                    QVERIFY(episodeIds.insert(str(episode, "id")).second);
                    const QString extension = str(episode, "container_extension");
                    QVERIFY(extension == QLatin1String("mp4") || extension == QLatin1String("mkv"));
                    // The episode's own season field wins. The default steps in only when that
                    // cannot be read: the key of the object form, or the place in the array form.
                    seasons[toInt(episode, "season").value_or(defaultSeason)].push_back(number);
                }
            };
            if (episodes->is_object()) {
                forms.insert(QStringLiteral("object"));
                for (const auto &member : episodes->get_object()) {
                    // The key is wrapped as a JSON value so that toInt can read it like any other
                    // text: "2" gives 2, and a key that is no number gives season 1.
                    const JsonValue key(member.key());
                    file(member.value(), toInt(&key).value_or(1));
                }
            } else {
                QVERIFY(episodes->is_array());
                forms.insert(QStringLiteral("array"));
                qint64 position = 0;
                for (const JsonValue &season : episodes->get_array())
                    file(season, ++position);
            }
            qint64 expectedSeason = 1;
            for (auto &[season, numbers] : seasons) {
                // The map yields its seasons in rising order, so they have to be 1, 2, 3 and so on
                // with no gap.
                QCOMPARE(season, expectedSeason++);
                std::sort(numbers.begin(), numbers.end());
                // Once sorted, the numbers must run from 1 without gaps or repeats: 1, 2, 2 fails
                // at index 2, where 3 is expected.
                for (std::size_t n = 0; n < numbers.size(); ++n)
                    QCOMPARE(numbers[n], qint64(n + 1));
            }
            QCOMPARE(qint64(json::member(answer.get_object(), "seasons")->get_array().size()), qint64(seasons.size()));
        }
        QCOMPARE(forms, (std::set<QString>{"object", "array"}));
        // Each irregular form has to occur at least once, or the lenient reading would go
        // untested.
        QVERIFY(untitled > 0 && unordered > 0 && bareInfo > 0);
        QVERIFY(!getJson(api("demo", "demo", QStringLiteral("get_series_info"), {{"series_id", "99999"}})).is_object());
    }

    // Every hand-made film's details, and every hundredth of the archive's.
    void vodInfo()
    {
        const QString archive = categoryId(QStringLiteral("get_vod_categories"), archiveName);
        QVERIFY(!archive.isEmpty());
        bool descriptionOnly = false, movieImageOnly = false;
        int archived = 0, asked = 0;
        for (const JsonValue &item : list(QStringLiteral("get_vod_streams"))) {
            const JsonObject &movie = item.get_object();
            // The counter is raised only for archive films, because the right side is evaluated
            // only when the category matches. Positions 0, 100, up to 4900 are kept, which makes
            // 50 requests in place of 5000.
            if (str(movie, "category_id") == archive && archived++ % 100 != 0)
                continue;
            ++asked;
            const JsonValue answer = getJson(api("demo", "demo", QStringLiteral("get_vod_info"),
                                                 {{"vod_id", str(movie, "stream_id")}}));
            QVERIFY(answer.is_object());
            const JsonObject &info = json::objectOr(json::member(answer.get_object(), "info"));
            // A plot may come under either of two keys, and the cover likewise. The first key is
            // preferred, and the flags record that some film really did need the second.
            const QString plot = str(info, "plot").isEmpty() ? str(info, "description") : str(info, "plot");
            QVERIFY(!plot.isEmpty());
            descriptionOnly |= str(info, "plot").isEmpty();
            const QString cover = str(info, "cover_big").isEmpty() ? str(info, "movie_image") : str(info, "cover_big");
            QVERIFY(cover.startsWith(server_.base()));
            movieImageOnly |= str(info, "cover_big").isEmpty();
            for (const char *key : {"genre", "releasedate", "duration", "director", "cast"})
                QVERIFY2(!str(info, key).isEmpty(), key);
            const JsonObject &data = json::objectOr(json::member(answer.get_object(), "movie_data"));
            // The details must be those of the film that was asked for, and agree with the list on
            // its container, since the play address is built from both.
            QCOMPARE(str(data, "stream_id"), str(movie, "stream_id"));
            QCOMPARE(str(data, "container_extension"), str(movie, "container_extension"));
        }
        QVERIFY(descriptionOnly && movieImageOnly);
        // The 50 films sampled from the archive and at least 60 others make 110 or more, so this
        // fails if the sampling or the list goes wrong.
        QVERIFY(asked >= 100);
        // An unknown film is answered with an array where a known one gives an object. A failed
        // parse would give null, so this passes only on a real answer.
        QVERIFY(getJson(api("demo", "demo", QStringLiteral("get_vod_info"), {{"vod_id", "1"}})).is_array());
    }

    // Followed by hand as the player does: a relative hop, then an absolute one to the server.
    void shortLink()
    {
        const HttpAnswer first = fetch(network_, server_.base() + QStringLiteral("/s/demo"));
        // The redirect has to be visible here, not followed by the network manager, so that each
        // hop can be checked by itself.
        QVERIFY(first.status >= 300 && first.status < 400);
        const QByteArray relative = first.header("Location");
        QVERIFY2(relative.startsWith('/'), relative.constData());
        // A path that starts with a slash replaces the whole path of the first address and keeps
        // its host and port.
        const QUrl second = QUrl(server_.base() + QStringLiteral("/s/demo")).resolved(QUrl(QString::fromUtf8(relative)));
        const HttpAnswer hop = fetch(network_, second.toString());
        QVERIFY(hop.status >= 300 && hop.status < 400);
        const QUrl target(QString::fromUtf8(hop.header("Location")));
        QVERIFY(!target.isRelative());
        // The last hop ends at the server's root with its slash, and that address must then answer
        // by itself.
        QCOMPARE(target.toString(), server_.base() + QStringLiteral("/"));
        QCOMPARE(fetch(network_, target.toString()).status, 200);
    }

    void images_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("channel logo") << "/images/logo/101.png" << QSize(256, 256);
        QTest::newRow("movie poster") << "/images/movie/2001.png" << QSize(300, 450);
        QTest::newRow("later channel's logo") << "/images/logo/146.png" << QSize(256, 256);
        QTest::newRow("later movie's poster") << "/images/movie/2074.png" << QSize(300, 450);
        // This is the last film of the archive; refusals_data checks that the next id has no
        // poster.
        QTest::newRow("archive poster") << "/images/movie/15000.png" << QSize(300, 450);
        QTest::newRow("movie backdrop") << "/images/backdrop/2001.png" << QSize(640, 360);
        QTest::newRow("series cover") << "/images/series/1.png" << QSize(300, 450);
    }

    void images()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const HttpAnswer answer = fetch(network_, server_.base() + path);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.header("Content-Type"), QByteArray("image/png"));
        // The hex escape ends before the P, which is no hex digit, so the literal is the byte 0x89
        // followed by PNG. Decoding then shows that the image is whole, not just that it starts
        // correctly.
        QVERIFY(answer.body.startsWith("\x89PNG"));
        QImage image;
        QVERIFY(image.loadFromData(answer.body, "PNG"));
        QCOMPARE(image.size(), size);
    }

    void episodeImagesWhereAnnounced()
    {
        const JsonValue answer = getJson(api("demo", "demo", QStringLiteral("get_series_info"), {{"series_id", "1"}}));
        int checked = 0;
        // This relies on series 1 being one of those whose episodes come as an object keyed by
        // season.
        for (const auto &season : answer.get_object().at("episodes").get_object()) {
            for (const JsonValue &episode : season.value().get_array()) {
                const QString image = str(json::objectOr(json::member(episode.get_object(), "info")), "movie_image");
                if (image.isEmpty())
                    continue;
                QCOMPARE(fetch(network_, image).status, 200);
                ++checked;
            }
        }
        // Episodes without an image are skipped, so without this count the test would pass even if
        // none of them had one.
        QVERIFY(checked > 0);
    }

    void media_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QStringList>("audio");
        QTest::addColumn<QStringList>("subtitles");
        // The lists are compared in order, so Turkish must come before English for audio and
        // subtitles alike.
        const QStringList both = {"tur", "eng"};
        QTest::newRow("movie mkv") << "/movie/demo/demo/2001.mkv" << "h264" << both << both;
        QTest::newRow("movie mp4") << "/movie/demo/demo/2002.mp4" << "h264" << both << both;
        QTest::newRow("episode mp4") << "/series/demo/demo/3001.mp4" << "h264" << both << both;
        // The account with the encoded name from signIn_data, this time with its name and password
        // as parts of the path instead of the query.
        QTest::newRow("encoded account")
            << "/movie/misafir%20kullan%C4%B1c%C4%B1/gizli%20%26%20%C5%9Fifre/2001.mkv" << "h264" << both << both;
    }

    void media()
    {
        QFETCH(QString, path);
        QFETCH(QString, video);
        QFETCH(QStringList, audio);
        QFETCH(QStringList, subtitles);
        const HttpAnswer answer = fetch(network_, server_.base() + path);
        QCOMPARE(answer.status, 200);
        // The declared length must match what arrived, which catches a file that was cut short or
        // announced wrongly.
        QCOMPARE(answer.header("Content-Length").toLongLong(), answer.body.size());
        // The row's name becomes part of the file name, with hyphens for spaces: "movie mkv" gives
        // media-movie-mkv. It has no extension, so ffprobe must tell the format from the content.
        const QString file = saveTemp(QStringLiteral("media-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')),
                                      answer.body);
        const auto streams = probe(file);
        QVERIFY(!streams.isEmpty());
        // The video has to be the first stream in the file, not merely be present.
        QCOMPARE(streams.first().codec, video);
        QCOMPARE(languages(streams, QStringLiteral("audio")), audio);
        QCOMPARE(languages(streams, QStringLiteral("subtitle")), subtitles);
    }

    // An episode of every container the catalogue names is served.
    void everyEpisodeContainer()
    {
        std::set<QString> served;
        const JsonValue answer = getJson(api("demo", "demo", QStringLiteral("get_series_info"), {{"series_id", "3"}}));
        for (const auto &season : answer.get_object().at("episodes").get_object()) {
            for (const JsonValue &e : season.value().get_array()) {
                const JsonObject &episode = e.get_object();
                const QString extension = str(episode, "container_extension");
                // One request for each container is enough; later episodes with an extension
                // already served are passed over.
                if (served.count(extension))
                    continue;
                // Only the first 1024 bytes are asked for, which shows that the file is there
                // without loading it all. Status 206 confirms that the range was honoured.
                const HttpAnswer media = fetch(network_, HttpRequest{QUrl(server_.base() + QStringLiteral("/series/demo/demo/%1.%2").arg(str(episode, "id"), extension)),
                                                                    {{"Range", "bytes=0-1023"}}, false, -1, nullptr});
                QCOMPARE(media.status, 206);
                served.insert(extension);
            }
        }
        QCOMPARE(served, (std::set<QString>{"mkv", "mp4"}));
    }

    void live_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("channel") << "/live/demo/demo/101.ts";
        QTest::newRow("adult channel") << "/live/demo/demo/134.ts";
        QTest::newRow("trial account") << "/live/deneme/demo/110.ts";
    }

    // Live channels never end: read a good part and hang up.
    void live()
    {
        QFETCH(QString, path);
        // The request stops by itself once 48 KiB, or 49152 bytes, have come in. Without that
        // limit it would have no end to wait for.
        const HttpAnswer answer = fetch(network_, HttpRequest{QUrl(server_.base() + path), {}, false, 48 * 1024, nullptr});
        QCOMPARE(answer.status, 200);
        // Hanging up at the limit is not reported as a network error, so an error here means that
        // the stream broke before enough had arrived.
        QVERIFY(!answer.networkError);
        QVERIFY(answer.body.size() >= 48 * 1024);
        QCOMPARE(answer.header("Content-Type"), QByteArray("video/mp2t"));
        const auto streams = probe(saveTemp(QStringLiteral("live.ts"), answer.body));
        QCOMPARE(languages(streams, QStringLiteral("video")).size(), 1);
        QCOMPARE(languages(streams, QStringLiteral("audio")), QStringList{"tur"});
    }

    // The HLS-only account plays live channels through a sliding playlist.
    void hls()
    {
        const QString playlistUrl = server_.base() + QStringLiteral("/live/m3u8/demo/102.m3u8");
        const HttpAnswer playlist = fetch(network_, playlistUrl);
        QCOMPARE(playlist.status, 200);
        QVERIFY(playlist.body.startsWith("#EXTM3U"));
        QString segment;
        // Lines that start with # are tags, and the others are segment addresses. Each one
        // overwrites the one before, so the last and newest segment is what remains.
        for (const QByteArray &line : playlist.body.split('\n')) {
            if (!line.isEmpty() && !line.startsWith('#'))
                segment = QString::fromUtf8(line);
        }
        QVERIFY(!segment.isEmpty());
        // Segment addresses are resolved against the playlist's own. A relative 102/7.ts would
        // become /live/m3u8/demo/102/7.ts, which carries the account along.
        const HttpAnswer media = fetch(network_, QUrl(playlistUrl).resolved(QUrl(segment)).toString());
        QCOMPARE(media.status, 200);
        const auto streams = probe(saveTemp(QStringLiteral("segment.ts"), media.body));
        QCOMPARE(languages(streams, QStringLiteral("video")).size(), 1);
        QCOMPARE(languages(streams, QStringLiteral("audio")), QStringList{"tur"});
    }

    void ranges_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to"); // -1: to the end
        // Both ends of a range are included: 100-199 is 100 bytes, and 0-0 is a single byte, the
        // smallest range there is.
        QTest::newRow("movie middle") << "/movie/demo/demo/2001.mkv" << QByteArray("bytes=100-199") << qint64(100) << qint64(199);
        QTest::newRow("movie tail") << "/movie/demo/demo/2002.mp4" << QByteArray("bytes=5000-") << qint64(5000) << qint64(-1);
        QTest::newRow("episode head") << "/series/demo/demo/3001.mp4" << QByteArray("bytes=0-0") << qint64(0) << qint64(0);
    }

    void ranges()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, range);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        const HttpAnswer whole = fetch(network_, server_.base() + path);
        QCOMPARE(whole.status, 200);
        const qint64 size = whole.body.size();
        // An open range ends at the last byte, which is the size less one. The size comes from the
        // full download made first, so that request has to precede the partial one.
        const qint64 last = to < 0 ? size - 1 : to;
        const HttpAnswer part = fetch(network_, HttpRequest{QUrl(server_.base() + path), {{"Range", range}}, false, -1, nullptr});
        QCOMPARE(part.status, 206);
        QCOMPARE(part.header("Content-Range"), QStringLiteral("bytes %1-%2/%3").arg(from).arg(last).arg(size).toLatin1());
        // The length is last - from + 1: for 100-199 that is 100 bytes, which must equal the same
        // stretch of the whole file.
        QCOMPARE(part.body, whole.body.mid(from, last - from + 1));
    }

    // Lists, images, files and live streams for several clients at the same time.
    void severalClientsAtOnce()
    {
        // Separate managers: each is its own client with its own connections.
        std::vector<std::unique_ptr<QNetworkAccessManager>> clients;
        QList<HttpRequest> requests;
        for (int client = 0; client < 4; ++client) {
            clients.push_back(std::make_unique<QNetworkAccessManager>());
            // The manager itself stays in place when the vector grows, since only the unique_ptr
            // moves. The vector must outlive fetchAll, which uses these pointers.
            QNetworkAccessManager *via = clients.back().get();
            requests.append({QUrl(api("demo", "demo", QStringLiteral("get_vod_streams"))), {}, false, -1, via});
            // Posters 2003 to 2006 and channels 103 to 106 differ from client to client, while the
            // film and the list are the same for all four. That makes 16 requests in one batch.
            requests.append({QUrl(server_.base() + QStringLiteral("/images/movie/%1.png").arg(2003 + client)), {}, false, -1, via});
            requests.append({QUrl(server_.base() + QStringLiteral("/movie/demo/demo/2001.mkv")), {}, false, -1, via});
            requests.append({QUrl(server_.base() + QStringLiteral("/live/demo/demo/%1.ts").arg(103 + client)), {}, false, 32 * 1024, via});
        }
        const auto answers = fetchAll(network_, requests);
        QCOMPARE(answers.size(), requests.size());
        for (qsizetype i = 0; i < answers.size(); ++i) {
            // Answers come back in the order of the requests, so the same index names the address
            // that failed.
            QVERIFY2(answers[i].status == 200 && !answers[i].networkError, qPrintable(requests[i].url.toString()));
            QVERIFY(!answers[i].body.isEmpty());
        }
    }

    // Viewers that hang up mid-way (politely or by dropping the socket) leave the server serving.
    void keepsServingAfterDroppedStreams()
    {
        for (int i = 0; i < 3; ++i) {
            // A limit of one byte makes fetch hang up as soon as the first data arrives, while the
            // server still has most of the film, or an endless stream, left to send.
            fetch(network_, HttpRequest{QUrl(server_.base() + QStringLiteral("/movie/demo/demo/2001.mkv")), {}, false, 1, nullptr});
            fetch(network_, HttpRequest{QUrl(server_.base() + QStringLiteral("/live/demo/demo/101.ts")), {}, false, 1, nullptr});
        }
        for (const QByteArray &path : {QByteArray("/movie/demo/demo/2001.mkv"), QByteArray("/live/demo/demo/101.ts")}) {
            QTcpSocket socket;
            socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(server_.port()));
            QVERIFY(socket.waitForConnected());
            socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            // Waiting for the first bytes makes sure that the server has begun to send. The abort
            // then closes the socket at once, without a proper end to the exchange.
            QVERIFY(socket.waitForReadyRead());
            socket.abort();
        }
        const HttpAnswer signIn = fetch(network_, api("demo", "demo"));
        QCOMPARE(signIn.status, 200);
        const HttpAnswer movie = fetch(network_, server_.base() + QStringLiteral("/movie/demo/demo/2001.mkv"));
        QCOMPARE(movie.status, 200);
        // The server must still deliver a complete film after the aborted ones, with the full
        // length that it announced.
        QCOMPARE(movie.body.size(), movie.header("Content-Length").toLongLong());
        QVERIFY(!probe(saveTemp(QStringLiteral("after-drop.mkv"), movie.body)).isEmpty());
    }

    // "Son Dakika TV" cuts its stream by itself now and then (every 2 s here), so that
    // the player's reconnects can be seen; the others keep going.
    void droppingChannel()
    {
        // The channel is found by name and not by a fixed id; 0 means that it was not in the list.
        int channel = 0;
        for (const JsonValue &item : list(QStringLiteral("get_live_streams"))) {
            if (str(item.get_object(), "name") == QStringLiteral("Son Dakika TV"))
                channel = int(toInt(item.get_object(), "stream_id").value_or(0));
        }
        QVERIFY(channel > 0);
        // No byte limit is given, so this request ends only when the server cuts the stream.
        const HttpAnswer dropped = fetch(network_, server_.base() + QStringLiteral("/live/demo/demo/%1.ts").arg(channel));
        QCOMPARE(dropped.status, 200);
        // The cut must reach the client as an error and not as a normal end, since that is how a
        // player can tell it has to reconnect.
        QVERIFY(dropped.networkError);
        // More than 100 transport packets, or 18800 bytes, must have come through before the cut,
        // enough for ffprobe to find the streams.
        QVERIFY(dropped.body.size() > 188 * 100);
        QVERIFY(!probe(saveTemp(QStringLiteral("dropped.ts"), dropped.body)).isEmpty());
        QCOMPARE(fetch(network_, api("demo", "demo")).status, 200);
    }

    // --scale N: N channels, N movies, N/10 series with generated names, the same on
    // every start, answered in the same shapes and playable with the same media.
    void scale()
    {
        const int n = 1500;
        const QStringList arguments = {QStringLiteral("--small"), QStringLiteral("--media-dir"),
                                       work_.filePath(QStringLiteral("media")), QStringLiteral("--scale"),
                                       QString::number(n)};
        QString error;
        // Both servers run at the same time with the same arguments, so any difference between
        // their lists comes from how the names are made.
        DemoServerProcess first;
        QVERIFY2(first.start(arguments, &error), qPrintable(error));
        DemoServerProcess second;
        QVERIFY2(second.start(arguments, &error), qPrintable(error));

        struct Section
        {
            const char *action;
            const char *idKey;
            int count;
        };
        const Section sections[] = {{"get_live_streams", "stream_id", n},
                                    {"get_vod_streams", "stream_id", n},
                                    {"get_series", "series_id", n / 10}};
        // Declared after the two servers, so it is destroyed before them and its connections are
        // gone by then, even when a failed check returns early.
        QNetworkAccessManager network;
        // Returns the names of one section in list order. The ids are gathered as well when a list
        // is passed; the second server gets null, since only its names are compared.
        auto names = [&](const DemoServerProcess &server, const char *action, const char *idKey, QStringList *ids) {
            const auto value = json::parse(fetch(network, server.base() + QStringLiteral("/player_api.php?username=demo&password=demo&action=")
                                                               + QLatin1String(action)).body.toStdString());
            QStringList result;
            if (value && value->is_array()) {
                for (const JsonValue &item : value->get_array()) {
                    result.append(str(item.get_object(), "name"));
                    if (ids)
                        ids->append(str(item.get_object(), idKey));
                }
            }
            return result;
        };
        QStringList movieIds, seriesIds, channelIds;
        // These pointers are matched to the sections by index, so both arrays have to keep the
        // same order: channels, movies, series.
        QStringList *idLists[] = {&channelIds, &movieIds, &seriesIds};
        int index = 0;
        for (const Section &section : sections) {
            const QStringList fromFirst = names(first, section.action, section.idKey, idLists[index++]);
            QCOMPARE(int(fromFirst.size()), section.count);
            // With 1500 channels and movies and 150 series, the set is as large as the list only
            // if no generated name repeats.
            QCOMPARE(int(QSet<QString>(fromFirst.begin(), fromFirst.end()).size()), section.count);
            QCOMPARE(names(second, section.action, section.idKey, nullptr), fromFirst);
        }

        // The details are asked for the last series in the list.
        const auto info = json::parse(fetch(network, first.base() + QStringLiteral("/player_api.php?username=demo&password=demo&action=get_series_info&series_id=")
                                                         + seriesIds.last()).body.toStdString());
        QVERIFY(info && info->is_object());
        QVERIFY(json::member(info->get_object(), "episodes"));

        const auto movies = json::parse(fetch(network, first.base() + QStringLiteral("/player_api.php?username=demo&password=demo&action=get_vod_streams&category_id=12")).body.toStdString());
        QVERIFY(movies && movies->is_array() && !movies->get_array().empty());
        const JsonObject &movie = movies->get_array().back().get_object();
        // The last film of the category is fetched under the id and container its own entry gives.
        // A hundred bytes are enough to show that there is media behind it.
        const HttpAnswer media = fetch(network, HttpRequest{QUrl(first.base() + QStringLiteral("/movie/demo/demo/%1.%2").arg(str(movie, "stream_id"), str(movie, "container_extension"))),
                                                            {{"Range", "bytes=0-99"}}, false, -1, nullptr});
        QCOMPARE(media.status, 206);
        // The logo is checked for the last channel and the stream for the first, so both ends of
        // the generated list are covered. The stream is left after 8 KiB.
        const HttpAnswer logo = fetch(network, first.base() + QStringLiteral("/images/logo/%1.png").arg(channelIds.last()));
        QCOMPARE(logo.status, 200);
        QVERIFY(logo.body.startsWith("\x89PNG"));
        const HttpAnswer live = fetch(network, HttpRequest{QUrl(first.base() + QStringLiteral("/live/demo/demo/%1.ts").arg(channelIds.first())), {}, false, 8 * 1024, nullptr});
        QCOMPARE(live.status, 200);
        network.clearConnectionCache();
    }
};

// The guiless main creates only a core application, so the test needs no display; QImage can
// decode PNG without one. The .moc include below is needed because the Q_OBJECT class is defined
// in this source file.
QTEST_GUILESS_MAIN(TestDemoServer)
#include "test_demo_server.moc"

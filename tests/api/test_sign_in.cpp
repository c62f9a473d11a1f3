// Short links, the sign-in request and its checks, the account status, the server's zone,
// connect.
#include "api/server_clock.h"
#include "api/xtream_api.h"
#include "support/await_task.h"
#include "support/json_fixture.h"
#include "support/test_server.h"

#include <QTest>

#include <ctime>

using namespace std::chrono_literals;

namespace {

// Sign-in and the guide share this path; a request for data is told apart by its "action" query.
const std::string api = "/player_api.php";
const QString noRedirect =
    QStringLiteral("Kısa link bir sunucuya yönlendirmiyor. Linki tarayıcıda açıp kontrol edin.");
const QString linkUnreachable = QStringLiteral("Kısa link çözülemedi. İnternet bağlantınızı kontrol edin.");
const QString wrongCredentials = QStringLiteral("Kullanıcı adı veya şifre hatalı.");
const QString notXtream = QStringLiteral("Bu adres bir Xtream Codes sunucusu gibi görünmüyor.");

// Fills {A}, {B} (the two servers, by IP and as "localhost") and {closed} into a script.
struct Places
{
    // Holds references, so both servers must outlive it. They have to be running already, since
    // their ports go into the texts.
    const TestServer &a;
    const TestServer &b;
    int closed;
    // Works on its own copy of the text. Matching is case-sensitive: {A} gives the full address of
    // the first server, {a} the same without a scheme. {Bhost} reaches the second server under
    // another host name, so a result can show which of the two names was used.
    QString fill(QString text) const
    {
        return text.replace("{A}", a.base())
            .replace("{Bhost}", QStringLiteral("http://localhost:%1").arg(b.port()))
            .replace("{B}", b.base())
            .replace("{closed}", QStringLiteral("http://127.0.0.1:%1").arg(closed))
            .replace("{a}", QStringLiteral("127.0.0.1:%1").arg(a.port()));
    }
};

// "path status [location]" lines give a server its replies; "stall" never answers.
void script(TestServer &server, const QStringList &lines, const Places &places)
{
    // Places are filled in before the line is split at spaces, which works because no address
    // contains one.
    for (const QString &line : lines) {
        const QStringList parts = places.fill(line).split(' ');
        const std::string path = parts[0].toStdString();
        // The 60 second delay is far beyond the 300 ms that resolveLink sets, so the client gives
        // up first.
        if (parts[1] == "stall") {
            ScriptedReply reply;
            reply.delay = 60s;
            server.reply(path, reply);
        } else if (parts.size() > 2) {
            // A third part makes the reply a redirect. With two parts the status comes with a page
            // and no location, which is how "/abc 302" becomes a redirect status that leads
            // nowhere.
            server.reply(path, ScriptedReply::redirect(parts[2].toStdString(), parts[1].toInt()));
        } else {
            server.reply(path, ScriptedReply::json("<html>page</html>", parts[1].toInt()));
        }
    }
}

// The members are pasted in unconverted, so callers pass them through j first.
std::string userInfoAnswer(const std::string &userInfoMembers)
{
    return j("{'user_info':{") + userInfoMembers + j("},'server_info':{'url':'x'}}");
}

// 2026-12-16 17:00:00 UTC, the server's Unix clock in the zone cases.
const std::string now = "1797440400";

// Takes "yyyy-MM-dd HH:mm": ten characters of date, one separator, then the time. The value is
// built in UTC directly and never passes through the local zone, where 02:30 on 8 March 2026 does
// not exist.
QDateTime utc(const char *text)
{
    return QDateTime(QDate::fromString(QString::fromLatin1(text).left(10), "yyyy-MM-dd"),
                     QTime::fromString(QString::fromLatin1(text).mid(11), "HH:mm"), QTimeZone::utc());
}

} // namespace

class TestSignIn : public QObject
{
    Q_OBJECT

private slots:
    // The viewer is in another zone than any server here, so that times read on the
    // viewer's clock show.
    void initTestCase()
    {
        // tzset makes the C library read the changed variable. This slot runs before the first
        // data table is built, so the local dates made in login_data are in this zone too.
        qputenv("TZ", "America/New_York");
        tzset();
        // Confirms that the change took effect; without it the zone cases could pass on a machine
        // whose own zone happens to fit.
        QCOMPARE(QDateTime(QDate(2026, 12, 16), QTime(12, 0)).offsetFromUtc(), -5 * 3600);
    }

    // Runs after every row. The durations are shared by all requests, so the short ones set in
    // resolveLink would otherwise reach the tests that follow.
    void cleanup() { XtreamRequests::setDurationsForTesting(XtreamDurations()); }

    void resolveLink_data()
    {
        QTest::addColumn<QStringList>("serverA");
        QTest::addColumn<QStringList>("serverB");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("result");  // the server found, or
        QTest::addColumn<QString>("failure"); // the message
        QTest::addColumn<QString>("firstPath"); // what the first request asked for
        // A page at the link itself does not make its host the server; at least one redirect is
        // needed.
        QTest::newRow("answers 200 at once") << QStringList{"/abc 200"} << QStringList() << "{A}/abc" << ""
                                             << noRedirect << "/abc";
        // The result is the target's address without its path, so "/login/" is gone.
        QTest::newRow("redirect to a login page")
            << QStringList{"/abc 302 {B}/login/"} << QStringList{"/login/ 200"} << "{A}/abc" << "{B}" << ""
            << "/abc";
        // The surrounding spaces go as well, and the first request must ask for "/abc", not
        // "/abc//".
        QTest::newRow("no scheme typed: http, trailing slashes dropped")
            << QStringList{"/abc 301 {B}/x"} << QStringList{"/x 200"} << "  {a}/abc//  " << "{B}" << "" << "/abc";
        // "/next/" is resolved against the first server, which then redirects to the second. The
        // 404 at the end does not matter, because reaching the host is enough.
        QTest::newRow("relative location")
            << QStringList{"/abc 307 /next/", "/next/ 302 {B}/home"} << QStringList{"/home 404"} << "{A}/abc"
            << "{B}" << "" << "/abc";
        QTest::newRow("3xx without location is no redirect")
            << QStringList{"/abc 302"} << QStringList() << "{A}/abc" << "" << noRedirect << "/abc";
        // r0 to r7 give eight redirects, the last of them to {Bhost}. Following the ninth would
        // lead back to {A}, so the result shows where the chain was stopped.
        QTest::newRow("nine redirects stop after the eighth")
            << QStringList{"/r0 302 /r1", "/r1 302 /r2", "/r2 302 /r3", "/r3 302 /r4", "/r4 302 /r5",
                           "/r5 302 /r6", "/r6 302 /r7", "/r7 302 {Bhost}/r8"}
            << QStringList{"/r8 302 {A}/r9", "/r9 200"} << "{A}/r0"
            << "{Bhost}" << "" << "/r0";
        // Nothing listens on the closed port, so the first server sees no request and the expected
        // path is empty.
        QTest::newRow("unreachable first hop") << QStringList() << QStringList() << "{closed}/abc" << ""
                                               << linkUnreachable << "";
        // A refused connection after a redirect still counts as a find, as the redirect has named
        // the server. A target that stays silent is a failure, as the last row shows.
        QTest::newRow("unreachable target is still the server")
            << QStringList{"/abc 302 {closed}/login"} << QStringList() << "{A}/abc" << "{closed}" << ""
            << "/abc";
        QTest::newRow("silent first hop") << QStringList{"/abc stall"} << QStringList() << "{A}/abc" << ""
                                          << "Kısa link çözülemedi (zaman aşımı)." << "/abc";
        QTest::newRow("silent target times out")
            << QStringList{"/abc 302 {B}/slow"} << QStringList{"/slow stall"} << "{A}/abc" << ""
            << "Kısa link çözülemedi (zaman aşımı)." << "/abc";
    }
    void resolveLink()
    {
        QFETCH(QStringList, serverA);
        QFETCH(QStringList, serverB);
        QFETCH(QString, link);
        QFETCH(QString, result);
        QFETCH(QString, failure);
        QFETCH(QString, firstPath);
        // The 300 ms let the stalled rows end quickly; the scripted delay is 60 seconds.
        XtreamRequests::setDurationsForTesting({90s, 30s, 300ms});
        TestServer a;
        TestServer b;
        // Both servers are started before this, as their ports are needed to fill in the scripts.
        const Places places{a, b, TestServer::closedPort()};
        script(a, serverA, places);
        script(b, serverB, places);

        const auto outcome = awaitTask(XtreamApi::resolveLink(places.fill(link)));
        // Each row fills either result or failure, and an empty failure selects the success
        // branch.
        if (failure.isEmpty()) {
            QVERIFY2(outcome.ok(), qPrintable(outcome.error.value_or("?")));
            QCOMPARE(*outcome.value, places.fill(result));
        } else {
            QCOMPARE(outcome.error, failure);
        }
        // Only the first server's requests matter here, since the link itself is asked for there.
        const auto seen = a.requests();
        if (firstPath.isEmpty()) {
            QVERIFY(seen.empty());
        } else {
            QVERIFY(!seen.empty());
            QCOMPARE(QString::fromStdString(seen.front().path), firstPath);
            QCOMPARE(seen.front().userAgent, std::string("ZarvioPlayer/1.0"));
        }
        // The check is tied to the row by its name, which must keep starting with "nine" or this
        // is skipped without notice.
        if (QByteArray(QTest::currentDataTag()).startsWith("nine"))
            QCOMPARE(b.hits("/r8"), 0); // the eighth redirect's target is taken without asking it
    }

    // Accepted rows leave failure empty. The format column applies to rejected rows too, where it
    // stays at "ts".
    void login_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("format");
        // Wraps the members in a user_info object, so rows that need another outer shape are added
        // by hand at the end.
        const auto row = [](const char *name, const std::string &members, const QString &failure,
                            const char *format = "ts") {
            QTest::newRow(name) << QByteArray::fromStdString(userInfoAnswer(members)) << failure << format;
        };
        row("auth as number 1", j("'auth':1,'status':'Active'"), "");
        row("auth as text 1", j("'auth':'1','status':'Active'"), "");
        // Only 1, as number or text, signs in. Neither another number nor true is taken for it,
        // and a missing auth counts as a refusal.
        row("auth 2", j("'auth':2,'status':'Active'"), wrongCredentials);
        row("auth true", j("'auth':true,'status':'Active'"), wrongCredentials);
        row("auth 0", j("'auth':0"), wrongCredentials);
        row("auth absent", j("'status':'Active'"), wrongCredentials);
        row("status in capitals", j("'auth':1,'status':'ACTIVE'"), "");
        // An empty or missing status does not block the account; auth alone decides then.
        row("status empty", j("'auth':1,'status':''"), "");
        row("status absent", j("'auth':1"), "");
        row("expired", j("'auth':1,'status':'Expired'"), "Aboneliğinizin süresi dolmuş.");
        // Noon local time, so that the day is the same in every zone the test runs in.
        const QString ended = QString::number(QDateTime(QDate(2026, 1, 14), QTime(12, 0)).toSecsSinceEpoch());
        // The end arrives as seconds in a string and is shown as a day in Turkish. The leap day
        // row gives it as a number.
        row("expired with its end", j("'auth':1,'status':'expired','exp_date':'" + ended.toStdString() + "'"),
            "Aboneliğinizin süresi dolmuş. Bitiş tarihi: 14 Ocak 2026.");
        row("expired on Feb 29",
            j("'auth':1,'status':'Expired','exp_date':"
              + QString::number(QDateTime(QDate(2028, 2, 29), QTime(12, 0)).toSecsSinceEpoch()).toStdString()),
            "Aboneliğinizin süresi dolmuş. Bitiş tarihi: 29 Şubat 2028.");
        // An end of '0' means that there is none, so the message has no date and does not name a
        // day in 1970.
        row("expired without an end", j("'auth':1,'status':'Expired','exp_date':'0'"), "Aboneliğinizin süresi dolmuş.");
        row("banned", j("'auth':1,'status':'Banned'"), "Hesabınız devre dışı bırakılmış.");
        row("disabled", j("'auth':1,'status':'disabled'"), "Hesabınız devre dışı bırakılmış.");
        // A status without a message of its own is passed on in the server's spelling.
        row("pending", j("'auth':1,'status':'Pending'"), "Hesap durumu: Pending");
        // m3u8 is chosen only where it is offered and ts is not; letter case is ignored. An empty
        // list, other formats or a value that is no list leave ts in place.
        row("only M3U8 offered", j("'auth':1,'allowed_output_formats':['M3U8']"), "", "m3u8");
        row("m3u8 and ts offered", j("'auth':1,'allowed_output_formats':['m3u8','ts']"), "");
        row("nothing offered", j("'auth':1,'allowed_output_formats':[]"), "");
        row("rtmp only", j("'auth':1,'allowed_output_formats':['rtmp']"), "");
        row("formats not a list", j("'auth':1,'allowed_output_formats':'m3u8'"), "");
        // Valid JSON of the wrong shape means that this is another kind of server. Text that is no
        // JSON, as in the last row, gets a different message.
        QTest::newRow("no user_info") << QByteArray::fromStdString(j("{'server_info':{}}")) << notXtream << "ts";
        QTest::newRow("user_info not an object")
            << QByteArray::fromStdString(j("{'user_info':[1]}")) << notXtream << "ts";
        QTest::newRow("an array answer") << QByteArray::fromStdString(j("[{'user_info':{'auth':1}}]")) << notXtream
                                         << "ts";
        QTest::newRow("not JSON") << QByteArray("<html>login</html>")
                                  << "Sunucudan geçersiz yanıt alındı. Adres doğru mu?" << "ts";
    }
    void login()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, failure);
        QFETCH(QString, format);
        TestServer server;
        server.reply(api, ScriptedReply::json(answer.toStdString()));
        // The space and the ampersand must be encoded in the query. Sent raw, the ampersand would
        // end the password early.
        XtreamApi client(Credentials(server.base(), server.base(), "u s", "p&"));
        const auto outcome = awaitTask(client.login());
        if (failure.isEmpty())
            QVERIFY2(outcome.ok(), qPrintable(outcome.error.value_or("?")));
        else
            QCOMPARE(outcome.error, failure);
        // Checked after failed sign-ins as well: the client must keep a usable format.
        QCOMPARE(client.format(), format);
        QCOMPARE(client.liveUrl("9").endsWith("/9." + format), true);

        // Only the credentials travel, and sign-in never comes from the cache.
        const auto seen = server.requests();
        // The whole target is compared, so an additional query member would fail the test.
        QCOMPARE(QString::fromStdString(seen.at(0).target), QString("/player_api.php?username=u+s&password=p%26"));
        (void)awaitTask(client.login());
        // The second call has to reach the server again, although its request is identical.
        QCOMPARE(server.hits(api), 2);
    }

    void accountInfo_data()
    {
        QTest::addColumn<QByteArray>("userInfo");
        QTest::addColumn<qint64>("expSeconds"); // 0: no end date
        QTest::addColumn<qint64>("maxConnections");
        QTest::addColumn<qint64>("activeCons");
        QTest::addColumn<bool>("trial");
        // The defaults let a row name only the values it is about.
        const auto row = [](const char *name, const char *members, qint64 exp, qint64 max = 0, qint64 active = 0,
                            bool trial = false) {
            QTest::newRow(name) << QByteArray::fromStdString(j(members)) << exp << max << active << trial;
        };
        row("exp_date as number", "{'exp_date':1767225600}", 1767225600);
        row("exp_date as text", "{'exp_date':'1767225600'}", 1767225600);
        row("exp_date null", "{'exp_date':null}", 0);
        row("exp_date empty", "{'exp_date':''}", 0);
        row("exp_date zero", "{'exp_date':0}", 0);
        row("exp_date zero text", "{'exp_date':'0'}", 0);
        // Only a positive number of seconds is a date. Zero, negative values and letters all mean
        // no end.
        row("exp_date negative", "{'exp_date':-5}", 0);
        row("exp_date letters", "{'exp_date':'never'}", 0);
        // The number is readable but too large for a date, so it must give none instead of an
        // invalid one.
        row("exp_date beyond Qt's dates", "{'exp_date':9e18}", 0);
        row("counts as text", "{'max_connections':'2','active_cons':'1'}", 0, 2, 1);
        row("counts as numbers", "{'max_connections':3,'active_cons':0}", 0, 3, 0);
        // Counts that cannot be read become 0, the same as absent ones.
        row("counts unreadable", "{'max_connections':'many','active_cons':null}", 0, 0, 0);
        row("trial as text 1", "{'is_trial':'1'}", 0, 0, 0, true);
        row("trial as number 1", "{'is_trial':1}", 0, 0, 0, true);
        row("trial 0", "{'is_trial':'0'}", 0);
        // As with auth, true is not accepted in place of 1.
        row("trial true is not 1", "{'is_trial':true}", 0);
    }
    void accountInfo()
    {
        QFETCH(QByteArray, userInfo);
        QFETCH(qint64, expSeconds);
        QFETCH(qint64, maxConnections);
        QFETCH(qint64, activeCons);
        QFETCH(bool, trial);
        const auto object = json::parseObject(userInfo.toStdString());
        QVERIFY(object);
        const AccountInfo info = AccountInfo::fromJson(*object);
        QCOMPARE(info.expDate.has_value(), expSeconds > 0);
        if (expSeconds > 0) {
            QCOMPARE(info.expDate->toSecsSinceEpoch(), expSeconds);
            // The instant is kept, but it is given in local time, so a date made from it is the
            // viewer's day.
            QCOMPARE(info.expDate->timeSpec(), Qt::LocalTime);
        }
        QCOMPARE(info.maxConnections, maxConnections);
        QCOMPARE(info.activeCons, activeCons);
        QCOMPARE(info.isTrial, trial);
    }

    void accountInfoTexts()
    {
        const auto object = json::parseObject(j("{'username':'ali','status':'Active'}"));
        const AccountInfo info = AccountInfo::fromJson(*object);
        QCOMPARE(info.username, "ali");
        QCOMPARE(info.status, "Active");
        // An empty object must give empty texts. QString compares null and empty as equal, so
        // either passes.
        QCOMPARE(AccountInfo::fromJson(JsonObject()).username, QString());
    }

    // The offset is the wall clock minus the timestamp. The stamp is 17:00 UTC in most rows, so a
    // wall clock of 20:00 means +3 hours, or 10800 seconds. An empty name stands for a zone with a
    // fixed offset.
    void serverZone_data()
    {
        QTest::addColumn<QByteArray>("serverInfo");
        QTest::addColumn<QByteArray>("named"); // the zone's name, or empty for a fixed offset
        QTest::addColumn<int>("offset");       // seconds east of UTC on 16 December 2026
        const auto row = [](const char *name, const std::string &members, const char *named, int offset) {
            QTest::newRow(name) << QByteArray::fromStdString(j("{") + j(members) + "}") << QByteArray(named)
                                << offset;
        };
        // Written with single quotes, as row converts them later. The stamp goes in bare, so a row
        // can add quotes to test the text form.
        const auto clock = [](const char *wall, const std::string &stamp) {
            return "'time_now':'" + std::string(wall) + "','timestamp_now':" + stamp;
        };
        // The clocks alone would give -5 hours, so the result proves that the name was used.
        row("named zone wins over the clocks", "'timezone':'Europe/Istanbul'," + clock("2026-12-16 12:00:00", now),
            "Europe/Istanbul", 3 * 3600);
        // The blanks around the name are trimmed. The 3600 is the winter offset, which applies on
        // the day checked.
        row("named zone with summer time", "'timezone':' Europe/Berlin '", "Europe/Berlin", 3600);
        // The clocks were not read at the same moment: 3 hours and 4 seconds have to become 3
        // hours.
        row("zone missing, clocks +03:00", clock("2026-12-16 20:00:04", now), "", 3 * 3600);
        // 5:29:58 is just short of the true offset, so cutting off the seconds would be wrong; the
        // value is rounded to the nearest step.
        row("zone empty, clocks +05:30", "'timezone':''," + clock("2026-12-16 22:29:58", now), "", 19800);
        row("zone blank, clocks +00:00", "'timezone':'  '," + clock("2026-12-16 17:00:00", now), "", 0);
        row("zone unknown, clocks -05:00", "'timezone':'Mars/Olympus'," + clock("2026-12-16 12:00:03", now), "",
            -5 * 3600);
        // A name followed by hours has the form of a POSIX zone rule, so it may be accepted as a
        // zone. Its offset is far outside the real range, and the clocks must be used instead.
        row("zone read as a rule 42 h behind, clocks +03:00",
            "'timezone':'Europe42:53'," + clock("2026-12-16 20:00:02", now), "", 3 * 3600);
        row("clocks -03:30", clock("2026-12-16 13:30:00", now), "", -12600);
        // Offsets of a quarter of an hour exist, so rounding to half hours would be too coarse.
        row("clocks +05:45", clock("2026-12-16 22:45:00", now), "", 20700);
        row("clocks +14:00, the widest", clock("2026-12-17 07:00:00", now), "", 14 * 3600);
        // 3:07 still becomes 3:00, as seven minutes are less than half of a quarter hour.
        row("clocks read 7 minutes apart", clock("2026-12-16 20:07:00", now), "", 3 * 3600);
        row("timestamp as text", clock("2026-12-16 20:00:01", "'" + now + "'"), "", 3 * 3600);
        row("timestamp as decimal text", clock("2026-12-16 20:00:00", "'" + now + ".0'"), "", 3 * 3600);
        row("nothing at all", "", "", 0);
        row("zone unknown, no clocks", "'timezone':'Mars/Olympus'", "", 0);
        // One clock alone says nothing about the difference, so this row and the next fall back to
        // UTC.
        row("only the wall clock", "'time_now':'2026-12-16 20:00:00'", "", 0);
        row("only the timestamp", "'timestamp_now':" + now, "", 0);
        row("wall clock junk", clock("dün akşam", now), "", 0);
        row("wall clock with no seconds", clock("2026-12-16 20:00", now), "", 0);
        row("timestamp junk", clock("2026-12-16 20:00:00", "'abc'"), "", 0);
        // The two values would give +3 hours, but a stamp of zero counts as no clock.
        row("timestamp zero", clock("1970-01-01 03:00:00", "0"), "", 0);
        // The largest 64-bit number must not overflow when the difference is taken.
        row("timestamp far off", clock("2026-12-16 20:00:00", "9223372036854775807"), "", 0);
        // 08:00 on the next day is 15 hours ahead. The row after it is 14:15 behind, just past the
        // limit on the other side.
        row("offset beyond 14 h", clock("2026-12-17 08:00:00", now), "", 0);
        row("offset beyond -14 h", clock("2026-12-16 02:45:00", now), "", 0);
    }
    void serverZone()
    {
        QFETCH(QByteArray, serverInfo);
        QFETCH(QByteArray, named);
        QFETCH(int, offset);
        const auto object = json::parseObject(serverInfo.toStdString());
        QVERIFY(object);
        const QTimeZone zone = serverZoneOf(*object);
        // A zone is returned in every case, UTC at the least, so callers need not handle an
        // invalid one.
        QVERIFY(zone.isValid());
        // A fixed zone is compared with the id Qt itself gives to that offset, so its spelling is
        // not repeated here.
        QCOMPARE(zone.id(), named.isEmpty() ? QTimeZone(offset).id() : named);
        QCOMPARE(zone.offsetFromUtc(utc("2026-12-16 17:00")), offset);
        // A fixed offset must not pick up summer time from anywhere, so a day in July is checked
        // too.
        if (named.isEmpty()) // the same all year round
            QCOMPARE(zone.offsetFromUtc(utc("2026-07-01 12:00")), offset);
    }

    // Through the real sign-in: the guide's text times and a timeshift address's start are
    // in the zone the server's answer gives, never in the viewer's.
    void serverZoneReachesGuideAndTimeshift_data()
    {
        QTest::addColumn<QByteArray>("serverInfo");
        QTest::addColumn<QDateTime>("morning"); // "2026-03-08 02:30:00" on the server's clock
        QTest::addColumn<QDateTime>("evening"); // "2026-12-16 20:00:00" on the server's clock
        QTest::addColumn<QString>("span");      // of 17:00–18:00 UTC on 16 December
        // Unlike the helper in serverZone_data, this returns finished JSON, which is put into the
        // answer without conversion.
        const auto clock = [](const char *wall) {
            return QByteArray::fromStdString(j("'time_now':'") + wall + j("','timestamp_now':") + now);
        };
        // The clocks point to -5 hours and the name to +3. At +3 hours, 02:30 is 23:30 UTC on the
        // day before.
        QTest::newRow("named zone") << "\"timezone\":\"Europe/Istanbul\"," + clock("2026-12-16 12:00:00")
                                    << utc("2026-03-07 23:30") << utc("2026-12-16 17:00") << "60/2026-12-16:20-00";
        QTest::newRow("zone missing, clocks +03:00") << clock("2026-12-16 20:00:02") << utc("2026-03-07 23:30")
                                                     << utc("2026-12-16 17:00") << "60/2026-12-16:20-00";
        // At +05:30, 20:00 is 14:30 UTC, and 17:00 UTC is written as 22-30 in the address.
        QTest::newRow("zone empty, clocks +05:30") << "\"timezone\":\"\"," + clock("2026-12-16 22:30:00")
                                                   << utc("2026-03-07 21:00") << utc("2026-12-16 14:30")
                                                   << "60/2026-12-16:22-30";
        // This matches the viewer's winter offset, so the morning time makes the difference: at a
        // fixed -5 hours, 02:30 exists and is 07:30 UTC.
        QTest::newRow("zone unknown, clocks -05:00")
            << "\"timezone\":\"Mars/Olympus\"," + clock("2026-12-16 11:59:59") << utc("2026-03-08 07:30")
            << utc("2026-12-17 01:00") << "60/2026-12-16:12-00";
        // With neither a name nor clocks, the times are taken as UTC unchanged.
        QTest::newRow("nothing usable") << QByteArray("\"timezone\":\"\"") << utc("2026-03-08 02:30")
                                        << utc("2026-12-16 20:00") << "60/2026-12-16:17-00";
    }
    void serverZoneReachesGuideAndTimeshift()
    {
        QFETCH(QByteArray, serverInfo);
        QFETCH(QDateTime, morning);
        QFETCH(QDateTime, evening);
        QFETCH(QString, span);
        TestServer server;
        const std::string signIn = j("{'user_info':{'auth':1,'status':'Active'},'server_info':{")
                                   + serverInfo.toStdString() + "}}";
        // 02:30 on 8 March is no time on the viewer's clock: New York skips that hour.
        const std::string guide = j("{'epg_listings':["
                                    "{'title':'Sabah','start':'2026-03-08 02:30:00','end':'2026-03-08 03:30:00'},"
                                    "{'title':'Akşam','start':'2026-12-16 20:00:00','end':'2026-12-16 21:00:00'},"
                                    "{'title':'Arşiv','start_timestamp':'")
                                  + now + j("','stop_timestamp':'1797444000','has_archive':1}]}");
        // Both answers come from one path. The sign-in request has no "action", so it gets the
        // account and the guide request gets the listing.
        server.handle(api, [&](const SeenRequest &request) {
            return ScriptedReply::json(request.hasQuery("action") ? guide : signIn);
        });
        const auto connection = awaitTask(XtreamApi::connect(Credentials(server.base(), server.base(), "u", "p")));
        QVERIFY2(connection.ok(), qPrintable(connection.error.value_or("?")));
        XtreamApi &client = *connection.value->api;

        const auto programmes = awaitTask(client.archiveGuide("7"));
        QVERIFY(programmes.ok());
        // The order by start differs between rows, as the zone moves the text times but not the
        // timestamps, so programmes are looked up by title.
        QHash<QString, Programme> byTitle;
        for (const Programme &programme : *programmes.value)
            byTitle.insert(programme.title, programme);
        QVERIFY(byTitle.contains("Akşam") && byTitle.contains("Arşiv"));
        QCOMPARE(byTitle["Akşam"].start, evening);
        // This programme has timestamps and so is the same instant in each row; only its start as
        // written in the address depends on the zone. Its 3600 seconds are the 60 in the span.
        QCOMPARE(client.timeshiftUrl("7", byTitle["Arşiv"]), server.base() + "/timeshift/u/p/" + span + "/7.ts");
        QVERIFY(byTitle.contains("Sabah"));
        QCOMPARE(byTitle["Sabah"].start, morning);
        // The end, 03:30, must stay an hour after the start, with no jump for the viewer's clock
        // change.
        QCOMPARE(byTitle["Sabah"].end, morning.addSecs(3600));
    }

    void connectThroughShortLink()
    {
        TestServer link;
        TestServer server;
        link.reply("/go", ScriptedReply::redirect(server.base().toStdString() + "/portal/"));
        server.reply(api, ScriptedReply::json(userInfoAnswer(j("'auth':1,'username':'ali','status':'Active'"))));
        // The typed link is passed as both addresses, as nothing is known about the server yet.
        const QString typed = link.base() + "/go";
        const auto outcome = awaitTask(XtreamApi::connect(Credentials(typed, typed, "ali", "pw")));
        QVERIFY2(outcome.ok(), qPrintable(outcome.error.value_or("?")));
        // The resolved server replaces the typed address without the "/portal/" path, while the
        // link stays as typed.
        QCOMPARE(outcome.value->api->credentials().server(), server.base());
        QCOMPARE(outcome.value->api->credentials().link(), typed);
        QCOMPARE(outcome.value->account.username, "ali");
        // Resolving the link must not cause a second sign-in.
        QCOMPARE(server.hits(api), 1);
    }

    void connectFailures_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("failure");
        QTest::newRow("wrong password") << "wrong" << wrongCredentials;
        // Resolving succeeds here, as a redirect to a closed port still names a server. The
        // sign-in after it fails, hence the connection message and not one about the link.
        QTest::newRow("short link target unreachable")
            << "unreachable" << "Sunucuya bağlanılamadı. Adresi ve internet bağlantınızı kontrol edin.";
        QTest::newRow("short link that does not redirect") << "noredirect" << noRedirect;
    }
    void connectFailures()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, failure);
        TestServer server;
        server.reply(api, ScriptedReply::json(userInfoAnswer(j("'auth':0"))));
        // The "wrong" scenario never asks for this path, so its reply does not matter there.
        server.reply("/go", scenario == "unreachable"
                                ? ScriptedReply::redirect(QStringLiteral("http://127.0.0.1:%1/x")
                                                              .arg(TestServer::closedPort())
                                                              .toStdString())
                                : ScriptedReply::json("<html>", 200));
        // An address without a path goes straight to sign-in and gets the refusal for auth 0. With
        // "/go" it is resolved as a short link first.
        const QString typed = scenario == "wrong" ? server.base() : server.base() + "/go";
        const auto outcome = awaitTask(XtreamApi::connect(Credentials(typed, typed, "u", "p")));
        QCOMPARE(outcome.error, failure);
    }
};

QTEST_GUILESS_MAIN(TestSignIn)
#include "test_sign_in.moc"

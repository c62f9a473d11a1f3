// The rules of recording, without an engine or a window: file names, the disk's safety
// margin, the account's connections and planned recordings across a day change and DST.

#include "screens/recordings/recording_library.h"
#include "screens/recordings/recording_rules.h"
#include "screens/player/live_timeshift.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace recording;

// Runs table-driven checks over recording and timeshift functions that take everything they judge
// as arguments, times included, so no result depends on the machine's clock. Qt Test calls a slot
// ending in _data first, then the slot of the same name once per row, and QFETCH reads the columns
// by name and type. Two tests also work on real files, each in a temporary folder of its own. The
// tests share no state, so any of them can run alone.
class TestRecordingRules : public QObject
{
    Q_OBJECT

private slots:
    void safeParts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The rows pin two rules together: a run of refused characters becomes one space, and
        // whatever is left at either end is trimmed.
        QTest::newRow("plain") << QStringLiteral("Anadolu TV") << QStringLiteral("Anadolu TV");
        QTest::newRow("separators") << QStringLiteral("Haber/Spor\\Ekonomi") << QStringLiteral("Haber Spor Ekonomi");
        // The leading dots and slashes vanish and the inner slash becomes a space, so the result
        // can't name a parent folder.
        QTest::newRow("climbing out") << QStringLiteral("../../etc/passwd") << QStringLiteral("etc passwd");
        QTest::newRow("dots alone") << QStringLiteral("....") << QString();
        // The tab and the \x01 after it give one space between them. The escape ends at "!", which
        // is no hex digit.
        QTest::newRow("control characters") << QStringLiteral("Ana\nHaber\t\x01!") << QStringLiteral("Ana Haber !");
        QTest::newRow("refused elsewhere")
            << QStringLiteral("Soru? \"Cevap\": <evet>|*") << QStringLiteral("Soru Cevap evet");
        // Letters outside ASCII must survive, so cleaning can't be narrowed to an ASCII-only set.
        QTest::newRow("Turkish kept") << QStringLiteral("Şehir Haber İstanbul Ğ ı")
                                      << QStringLiteral("Şehir Haber İstanbul Ğ ı");
        QTest::newRow("trailing dot") << QStringLiteral("Son Dakika.") << QStringLiteral("Son Dakika");
        // U+202E turns the direction of the text after it, which would make a file name display
        // misleadingly.
        QTest::newRow("direction mark") << QStringLiteral("a\u202Eb") << QStringLiteral("a b");
    }
    void safeParts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The limit of 80 is longer than any row, so these rows test the cleaning alone; cutting
        // is tested with the file names.
        QCOMPARE(safePart(text, 80), expected);
    }

    void fileNamesAreBoundedAndUnique()
    {
        const QDateTime at(QDate(2027, 1, 3), QTime(20, 5));
        // The time is written 20.05 because a colon is not allowed in Windows file names.
        QCOMPARE(fileName(QStringLiteral("Anadolu TV"), at, QStringLiteral("Ana Haber")),
                 QStringLiteral("Anadolu TV - 2027-01-03 20.05 - Ana Haber.ts"));
        // Without a title its " - " goes too, so the name doesn't end in a dangling separator.
        QCOMPARE(fileName(QStringLiteral("Anadolu TV"), at, QString()),
                 QStringLiteral("Anadolu TV - 2027-01-03 20.05.ts"));
        // "/.." cleans to nothing, and "Kanal" takes the channel's place so that the name doesn't
        // start with the separator.
        QCOMPARE(fileName(QStringLiteral("/.."), at, QString()), QStringLiteral("Kanal - 2027-01-03 20.05.ts"));
        // Both parts far exceed their limits, and the title is made of lone high surrogates, which
        // are not valid characters by themselves.
        const QString long_ = fileName(QString(500, QChar(u'ş')), at,
                                       QString(500, QChar(0xD83D)) + QStringLiteral("x"));
        // The bound adds up as channel 60, " - 2027-01-03 20.05" 19, " - " 3, title 80 and ".ts"
        // 3, so 165 UTF-16 units at most.
        QVERIFY(long_.size() <= 60 + 19 + 3 + 80 + 3);
        QVERIFY(!long_.contains(QLatin1Char('/')));
        // An emoji cut in the middle would leave half of it.
        const QString emoji = safePart(QStringLiteral("ab") + QString::fromUtf8("😀"), 3);
        // The emoji takes two UTF-16 units, so the text has four. A plain cut at 3 would keep "ab"
        // and a lone surrogate; the cut has to step back to 2.
        QCOMPARE(emoji, QStringLiteral("ab"));

        QTemporaryDir dir;
        const QString first = uniquePath(QDir(dir.path()), QStringLiteral("Kanal - a.ts"));
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("Kanal - a.ts"));
        // The name has to be taken on disk before the next call, since uniquePath looks at
        // existing files. The temporary QFile creates an empty one and closes it at the end of the
        // statement.
        QFile(first).open(QIODevice::WriteOnly);
        const QString second = uniquePath(QDir(dir.path()), QStringLiteral("Kanal - a.ts"));
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("Kanal - a (2).ts"));
        QFile(second + QStringLiteral(".json")).open(QIODevice::WriteOnly); // details alone also take the name
        // "a.ts" is taken by the recording and "a (2).ts" only by its .json, so the count moves on
        // to 3. Otherwise a new recording would be paired with another one's details.
        QCOMPARE(QFileInfo(uniquePath(QDir(dir.path()), QStringLiteral("Kanal - a.ts"))).fileName(),
                 QStringLiteral("Kanal - a (3).ts"));
    }

    void diskBudget_data()
    {
        // The units are qint64 because 1000 * gib would overflow an int.
        constexpr qint64 mib = 1024 * 1024, gib = 1024 * mib;
        QTest::addColumn<qint64>("available");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("margin");
        QTest::addColumn<bool>("room");
        // The margin is the smaller of 5 % of the disk and 1 GiB: 5 % of 1000 GiB would be 50 GiB,
        // so the cap applies.
        QTest::newRow("big disk, lots free") << 200 * gib << 1000 * gib << gib << true;
        QTest::newRow("big disk, margin capped at 1 GiB") << gib + 1 << 1000 * gib << gib << true;
        QTest::newRow("big disk, just under 1 GiB") << gib - 1 << 1000 * gib << gib << false;
        QTest::newRow("small disk, 5 %") << 6 * mib << 100 * mib << 5 * mib << true;
        // Free space must be greater than the margin; exactly 5 MiB free against a margin of 5 MiB
        // is refused.
        QTest::newRow("small disk, at the margin") << 5 * mib << 100 * mib << 5 * mib << false;
        // The cast is needed because the type streamed into a row must match its column; a plain 0
        // is an int.
        QTest::newRow("full") << qint64(0) << 100 * mib << 5 * mib << false;
        // A total of 0 gives a margin of 0, and 0 bytes free is still not more than that, so there
        // is no room.
        QTest::newRow("unknown disk") << qint64(0) << qint64(0) << qint64(0) << false;
    }
    void diskBudget()
    {
        QFETCH(qint64, available);
        QFETCH(qint64, total);
        QFETCH(qint64, margin);
        QFETCH(bool, room);
        QCOMPARE(safetyMargin(total), margin);
        QCOMPARE(roomLeft(available, total), room);
    }

    void connections_data()
    {
        QTest::addColumn<bool>("watched");
        QTest::addColumn<qint64>("maxConnections");
        // The enum travels as an int, which QFETCH and QCOMPARE handle without registering the
        // type.
        QTest::addColumn<int>("expected");
        QTest::newRow("watched, one connection") << true << qint64(1) << int(Connection::SameStream);
        // A maximum of 0 means the account's limit is not known. The channel being watched shares
        // its stream whatever the limit is.
        QTest::newRow("watched, unknown") << true << qint64(0) << int(Connection::SameStream);
        QTest::newRow("another, one connection") << false << qint64(1) << int(Connection::Refused);
        QTest::newRow("another, two") << false << qint64(2) << int(Connection::Second);
        // An unknown limit doesn't block the recording: a second connection is tried, and only a
        // known limit of 1 refuses it.
        QTest::newRow("another, unknown") << false << qint64(0) << int(Connection::Second);
    }
    void connections()
    {
        QFETCH(bool, watched);
        QFETCH(qint64, maxConnections);
        QFETCH(int, expected);
        QCOMPARE(int(connectionFor(watched, maxConnections)), expected);
        // The text takes no arguments, so it is checked on each row, whatever the expected answer.
        QVERIFY(refusedText().contains(QStringLiteral("ikinci bir bağlantı")));
    }

    // Wall-clock times of the server's zone become UTC, over midnight and DST changes.
    void plansFromTheServerClock_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("end");
        QTest::addColumn<QDateTime>("startUtc");
        QTest::addColumn<qint64>("seconds");
        const auto utc = [](int y, int mo, int d, int h, int mi) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
        };
        QTest::newRow("Istanbul evening") << "Europe/Istanbul" << QDate(2027, 1, 3) << QTime(20, 0) << QTime(21, 0)
                                          << utc(2027, 1, 3, 17, 0) << qint64(3600);
        // An end earlier than the start belongs to the next day: 23:30 to 00:30 is one hour, not
        // minus 23. Istanbul is at UTC+3, hence 20:30 UTC.
        QTest::newRow("over midnight") << "Europe/Istanbul" << QDate(2027, 1, 3) << QTime(23, 30) << QTime(0, 30)
                                       << utc(2027, 1, 3, 20, 30) << qint64(3600);
        QTest::newRow("over the year's end") << "Europe/Istanbul" << QDate(2026, 12, 31) << QTime(23, 45)
                                             << QTime(0, 15) << utc(2026, 12, 31, 20, 45) << qint64(1800);
        // Berlin springs forward at 02:00 on 28 March 2027: 01:30-03:30 on the wall is one hour.
        QTest::newRow("spring forward") << "Europe/Berlin" << QDate(2027, 3, 28) << QTime(1, 30) << QTime(3, 30)
                                        << utc(2027, 3, 28, 0, 30) << qint64(3600);
        // And falls back at 03:00 on 31 October 2027: 01:00-04:00 on the wall is four hours.
        QTest::newRow("fall back") << "Europe/Berlin" << QDate(2027, 10, 31) << QTime(1, 0) << QTime(4, 0)
                                   << utc(2027, 10, 30, 23, 0) << qint64(4 * 3600);
        // A start inside the skipped hour moves on past it.
        QTest::newRow("start in the gap") << "Europe/Berlin" << QDate(2027, 3, 28) << QTime(2, 30) << QTime(4, 0)
                                          << utc(2027, 3, 28, 1, 30) << qint64(1800);
    }
    // The length has to come from the two instants, not from subtracting wall times. In the spring
    // row 01:30 is 00:30 UTC and 03:30, already summer time, is 01:30 UTC: 3600 s, though the
    // clock shows two hours. In the gap row 02:30 becomes 03:30, which is 01:30 UTC, and 04:00 is
    // 02:00 UTC, leaving 1800 s.
    void plansFromTheServerClock()
    {
        QFETCH(QString, zone);
        QFETCH(QDate, day);
        QFETCH(QTime, start);
        QFETCH(QTime, end);
        QFETCH(QDateTime, startUtc);
        QFETCH(qint64, seconds);
        const QTimeZone tz(zone.toUtf8());
        // Fails early where the system's time zone data lacks the zone, instead of blaming the
        // plan.
        QVERIFY(tz.isValid());
        const auto plan = RecordingPlan::fromServerClock(QStringLiteral("101"), QStringLiteral("Anadolu TV"),
                                                         QStringLiteral("Ana Haber"), day, start, end, tz);
        QVERIFY(plan);
        QCOMPARE(plan->start, startUtc);
        // QDateTime compares instants, so a start kept in the server's zone would pass the line
        // above; this one requires UTC itself.
        QCOMPARE(plan->start.timeSpec(), Qt::UTC);
        QCOMPARE(plan->seconds(), seconds);
    }

    void noPlanFromNonsense()
    {
        const QTimeZone tz("Europe/Istanbul");
        // Each call spoils one of day, start and zone. A default QTime is invalid, not midnight,
        // so it can't pass for 00:00.
        QVERIFY(!RecordingPlan::fromServerClock({}, {}, {}, QDate(), QTime(1, 0), QTime(2, 0), tz));
        QVERIFY(!RecordingPlan::fromServerClock({}, {}, {}, QDate(2027, 1, 1), QTime(), QTime(2, 0), tz));
        QVERIFY(!RecordingPlan::fromServerClock({}, {}, {}, QDate(2027, 1, 1), QTime(1, 0), QTime(2, 0), QTimeZone()));
    }

    void planChecks_data()
    {
        QTest::addColumn<int>("minutesFromStart");
        QTest::addColumn<bool>("firstCheck");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        QTest::newRow("before") << -5 << true << int(PlanState::Waiting) << QString();
        QTest::newRow("at the start") << 0 << false << int(PlanState::Due) << QString();
        // A short delay is tolerated silently, even on the first check; 20 minutes on the first
        // check brings a message.
        QTest::newRow("a minute late is on time") << 1 << true << int(PlanState::Due) << QString();
        QTest::newRow("closed at the start") << 20 << true << int(PlanState::Due) << QStringLiteral("geç başladı");
        QTest::newRow("running, checked before") << 20 << false << int(PlanState::Due) << QString();
        // The plan lasts 60 minutes, so minute 61 is past its end. An earlier check means the plan
        // had its chance, so nothing is reported.
        QTest::newRow("over, done") << 61 << false << int(PlanState::Over) << QString();
        QTest::newRow("over, closed all along")
            << 61 << true << int(PlanState::Over) << QStringLiteral("kaydedilemedi");
    }
    void planChecks()
    {
        QFETCH(int, minutesFromStart);
        QFETCH(bool, firstCheck);
        QFETCH(int, state);
        QFETCH(QString, message);
        // 23:30-00:30 in Istanbul: the checks run over the day change.
        const auto plan = RecordingPlan::fromServerClock(QStringLiteral("101"), QStringLiteral("Anadolu TV"),
                                                         QStringLiteral("Gece Haberleri"), QDate(2027, 1, 3),
                                                         QTime(23, 30), QTime(0, 30), QTimeZone("Europe/Istanbul"));
        QVERIFY(plan);
        // The moment is passed in: 61 minutes after 23:30 is 00:31 on the next day.
        const PlanCheck result = check(*plan, plan->start.addSecs(minutesFromStart * 60), firstCheck);
        QCOMPARE(int(result.state), state);
        if (message.isEmpty()) {
            QVERIFY(result.message.isEmpty());
        } else {
            // Only a fragment of the message and the programme's title are required, so the rest
            // of the wording can change.
            QVERIFY2(result.message.contains(message), qPrintable(result.message));
            QVERIFY(result.message.contains(QStringLiteral("Gece Haberleri")));
        }
    }

    void liveSeekTargets_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("cacheEnd");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<double>("target");
        QTest::newRow("back inside") << 50.0 << 60.0 << -10 << 40.0;
        QTest::newRow("back past the start") << 4.0 << 60.0 << -10 << 0.0;
        QTest::newRow("forward inside") << 20.0 << 60.0 << 10 << 30.0;
        // 50 + 10 would reach 60, but the target stops at the cache end less edgeMargin. The
        // expected 58 also pins that margin at 2 seconds.
        QTest::newRow("forward past the edge") << 50.0 << 60.0 << 10 << 58.0;
        QTest::newRow("nothing held") << 0.0 << 0.0 << 10 << 0.0;
        // The limit is 58 and the position is already 59. Clamping would make a forward key jump
        // back, so the position stays.
        QTest::newRow("ahead of the edge stays") << 59.0 << 60.0 << 10 << 59.0;
        // A cache end of 0 must not act as a limit when going back, or 30 - 10 would fall to 0
        // instead of 20.
        QTest::newRow("back while the end is unknown") << 30.0 << 0.0 << -10 << 20.0;
    }
    void liveSeekTargets()
    {
        QFETCH(double, position);
        QFETCH(double, cacheEnd);
        QFETCH(int, seconds);
        QFETCH(double, target);
        QCOMPARE(LiveTimeshift::seekTarget(position, cacheEnd, LiveTimeshift::edgeMargin, seconds), target);
    }

    // The details beside a recording, and a folder with damaged or foreign files in it.
    void library()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.ts")), b = dir.filePath(QStringLiteral("b.ts"));
        QFile(a).open(QIODevice::WriteOnly);
        {
            // The block closes the file, so all 1000 bytes are on disk before the folder is
            // listed.
            QFile file(b);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(1000, 'x'));
        }
        const QDateTime older = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
        QVERIFY(writeRecordingInfo({b, QStringLiteral("Gündem 24"), QStringLiteral("Ana Haber"), older, 1260, false}));
        QVERIFY(writeRecordingInfo({a, QStringLiteral("Anadolu TV"), {}, older.addDays(1), 20, true}));
        // A damaged details file and a file that is no recording.
        QFile bad(dir.filePath(QStringLiteral("c.ts")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.close();
        QFile badInfo(dir.filePath(QStringLiteral("c.ts.json")));
        QVERIFY(badInfo.open(QIODevice::WriteOnly));
        // The values have the wrong types and the closing brace is missing, so this can't be
        // parsed as JSON at all.
        badInfo.write("{\"seconds\": \"x\", \"start\": -5, \"channel\": [1]");
        badInfo.close();
        QFile(dir.filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);

        const QList<RecordingInfo> list = listRecordings(dir.path());
        // a, b and c count; the damaged details don't hide c.ts, while notes.txt and the .json
        // files are left out.
        QCOMPARE(list.size(), 3);
        const auto find = [&](const QString &path) {
            // Dereferences the match directly, so the path asked for must be in the list.
            return *std::find_if(list.begin(), list.end(), [&](const RecordingInfo &r) { return r.path == path; });
        };
        QCOMPARE(find(b).channel, QStringLiteral("Gündem 24"));
        QCOMPARE(find(b).title, QStringLiteral("Ana Haber"));
        QCOMPARE(find(b).seconds, 1260);
        // The size was not among the details written above; it comes from the file itself.
        QCOMPARE(find(b).bytes, qint64(1000));
        QCOMPARE(find(b).start, older);
        QVERIFY(find(a).writing);
        // Without readable details the channel falls back to the file's name without its suffix.
        QCOMPARE(find(dir.filePath(QStringLiteral("c.ts"))).channel, QStringLiteral("c"));
        // Newest first: a (a day after b) before b.
        QVERIFY(std::find_if(list.begin(), list.end(), [&](const RecordingInfo &r) { return r.path == a; })
                < std::find_if(list.begin(), list.end(), [&](const RecordingInfo &r) { return r.path == b; }));

        QVERIFY(removeRecording(b));
        QVERIFY(!QFileInfo::exists(b));
        QVERIFY(!QFileInfo::exists(b + QStringLiteral(".json")));
        // a.ts and c.ts remain: removing one recording leaves the others alone.
        QCOMPARE(listRecordings(dir.path()).size(), 2);
    }
};

// Starts a QCoreApplication only, so the tests run on a machine without a display.
QTEST_GUILESS_MAIN(TestRecordingRules)
#include "test_recording_rules.moc"

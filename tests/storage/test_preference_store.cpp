/*
 * Runs a JSON-backed preference store against real files: round trips, values of other kinds,
 * damaged or foreign files, full and read-only disks, and a process killed while it writes. A test
 * takes a fresh path or a small mounted disk, often lays a file there by hand, opens a store on it
 * and waits for its last write before it looks at the disk. That wait matters because a change is
 * visible in memory before it has landed. The same executable is also the writer process of the
 * kill test: main looks at its arguments first and runs either the endless writer or Qt Test.
 */
#include "storage/preference_store.h"
#include "support/scratch_mount.h"
#include "support/test_home.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <cstdio>

namespace {

// Child mode of the crash test: write forever, report each write once it is on disk.
int runWriterChild(const QString &path)
{
    PreferenceStore store(path);
    for (qint64 i = 0;; ++i) {
        // Fifty slots are reused in turn: write 73 puts value73 into slot23, so the number of keys
        // stops growing. This future is dropped, because the counter's write queued behind it is
        // the one waited for.
        store.setString(QStringLiteral("slot%1").arg(i % 50), QStringLiteral("value%1").arg(i));
        QFuture<void> done = store.setInt(QStringLiteral("counter"), i);
        // A number may be printed only after this wait. The parent takes each printed number as a
        // promise that the slot and the counter are on disk.
        done.waitForFinished();
        std::printf("%lld\n", static_cast<long long>(i));
        // Standard output to a pipe is buffered in blocks. Without the flush, reports would sit in
        // this process and vanish with the kill.
        std::fflush(stdout);
    }
}

} // namespace

// The tests share only the home folder and the file counter. Each store is local to its test, so
// closing one is a matter of ending its scope.
class TestPreferenceStore : public QObject
{
    Q_OBJECT
    TestHome home_;
    // Never reset, so each test and each data row gets its own number, starting with store1.json,
    // and cannot meet a file left by an earlier one.
    int fileNumber_ = 0;

    // Only makes up the name. Nothing is created, so a test that lays no file there opens its
    // store on a missing one.
    QString freshPath() { return home_.path() + QStringLiteral("/store%1.json").arg(++fileNumber_); }
    // The file is closed when the function returns, so the content is flushed before the caller
    // opens a store on it. Existing content is replaced.
    static void writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A file that cannot be opened gives empty bytes, just like an empty file. A comparison with
    // known text therefore fails in both cases.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void valuesOfEveryKindSurviveReopening()
    {
        // The inner scope destroys the first store before the second one opens, so the values
        // checked below come from the file and not from memory.
        const QString path = freshPath();
        {
            PreferenceStore store(path);
            store.setString("s", "Işık İstanbul");
            store.setBool("b", false);
            // This is 2^53 + 1, the first whole number a double cannot hold. Passing through a
            // double would give back 9007199254740992.
            store.setInt("i", 9007199254740993ll);
            store.setDouble("d", 2.0);
            // A leading U+FEFF is a character of the text, not a byte order mark.
            store.setString(QStringLiteral("\uFEFF"), QStringLiteral("\uFEFF"));
            // Waiting for the last write is enough for all of them, a rule
            // memoryChangesBeforeTheWriteLands checks.
            finished(store.setStringList("l", {"a", "", "{\"x\":1}", QStringLiteral("\uFEFFayşe")}));
        }
        PreferenceStore store(path);
        QCOMPARE(store.getString("s"), std::optional<QString>("Işık İstanbul"));
        QCOMPARE(store.getString(QStringLiteral("\uFEFF")), std::optional<QString>(QStringLiteral("\uFEFF")));
        QCOMPARE(store.getBool("b"), std::optional<bool>(false));
        QCOMPARE(store.getInt("i"), std::optional<qint64>(9007199254740993ll));
        QCOMPARE(store.getDouble("d"), std::optional<double>(2.0)); // a whole double stays a double
        QCOMPARE(store.getStringList("l"), std::optional<QStringList>({"a", "", "{\"x\":1}", QStringLiteral("\uFEFFayşe")}));
        const QStringList keys = store.keys();
        // Compared as sets, since the order of keys is not promised here. The names come back
        // without the prefix they carry in the file.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()), QSet<QString>({"s", "b", "i", "d", "l", QStringLiteral("\uFEFF")}));
    }

    void memoryChangesBeforeTheWriteLands()
    {
        PreferenceStore store(freshPath());
        // The future is kept but not waited for, so the next line reads the value whether or not
        // the write has landed.
        QFuture<void> write = store.setString("k", "v");
        QCOMPARE(store.getString("k"), std::optional<QString>("v"));
        QFuture<void> removal = store.remove("k");
        QVERIFY(!store.contains("k"));
        finished(removal);
        // The removal was queued second, so once it is done the earlier write must be done too.
        // Callers may rely on this and wait only for their last change.
        QVERIFY(write.isFinished());
    }

    // A value of another kind (a hand-edited file, another program) reads as absent, is
    // logged once without its value, and stays in the file through later writes.
    void readingAnotherKindGivesNoneAndKeepsTheValue_data()
    {
        QTest::addColumn<QByteArray>("stored"); // the value's JSON text
        // Selects the reader in the test's switch: 0 string, 1 boolean, 2 integer, 3 double, 4
        // string list.
        QTest::addColumn<int>("getter");
        QTest::addColumn<QString>("wanted");
        QTest::newRow("string: number") << QByteArray("3") << 0 << "a string";
        QTest::newRow("string: list") << QByteArray(R"(["a"])") << 0 << "a string";
        QTest::newRow("string: null") << QByteArray("null") << 0 << "a string";
        QTest::newRow("bool: text") << QByteArray(R"("yes")") << 1 << "a boolean";
        QTest::newRow("bool: number") << QByteArray("1") << 1 << "a boolean";
        QTest::newRow("integer: fraction") << QByteArray("1.5") << 2 << "an integer";
        QTest::newRow("integer: text") << QByteArray(R"("7")") << 2 << "an integer";
        // This is 2^64 - 1, above the signed limit of 9223372036854775807. It has to read as
        // absent and not wrap round to -1.
        QTest::newRow("integer: beyond 64 bits") << QByteArray("18446744073709551615") << 2 << "an integer";
        QTest::newRow("integer: object") << QByteArray(R"({"a":1})") << 2 << "an integer";
        QTest::newRow("double: text") << QByteArray(R"("2.0")") << 3 << "a double";
        // The counterpart of the round trip above, where 2.0 stays a double: without a fraction
        // the stored number is an integer, and the double reader refuses it.
        QTest::newRow("double: whole number") << QByteArray("2") << 3 << "a double";
        QTest::newRow("list: text") << QByteArray(R"("a")") << 4 << "a string list";
        QTest::newRow("list: object") << QByteArray(R"({"0":"a"})") << 4 << "a string list";
    }
    void readingAnotherKindGivesNoneAndKeepsTheValue()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, getter);
        QFETCH(QString, wanted);
        const QString path = freshPath();
        // The value under test sits between two good neighbours, which shows that an odd value
        // spoils neither what stands before it nor what follows.
        writeFile(path, R"({"zarvio.before":"a","zarvio.k":)" + stored + R"(,"zarvio.after":[1,"b"]})");
        PreferenceStore store(path);
        QVERIFY(store.movedAsidePath().isEmpty());
        // Has to be registered before the first read, and the test also fails if the message never
        // comes. The pattern is anchored at both ends, so a message that also quoted the stored
        // value would not match.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
            "^preference k is not " + wanted + " - it reads as absent and stays in the file as it is$"));
        // The expected message is used up by the first read and does not count here. A second
        // warning about the key fails the test.
        QTest::failOnWarning(QRegularExpression("^preference k ")); // once only
        // The readers return different optional types. Reducing each to whether it holds a value
        // lets one check serve all rows.
        const auto read = [&] {
            switch (getter) {
            case 0: return store.getString("k").has_value();
            case 1: return store.getBool("k").has_value();
            case 2: return store.getInt("k").has_value();
            case 3: return store.getDouble("k").has_value();
            default: return store.getStringList("k").has_value();
            }
        };
        QVERIFY(!read());
        QVERIFY(!read());
        // Being present and being readable are separate questions: the key still exists although
        // its reader gives nothing.
        QVERIFY(store.contains("k"));
        QCOMPARE(store.getString("before"), std::optional<QString>("a"));

        // A write to an unrelated key makes the store write its file anew, which is the moment the
        // unreadable value could get lost.
        finished(store.setString("new", "n"));
        const JsonObject file = *json::parseObject(readFile(path).toStdString());
        // The three members laid down by hand and the new one.
        QCOMPARE(file.size(), std::size_t(4));
        QVERIFY(file.at("zarvio.k") == *json::parse(stored.toStdString()));
        QVERIFY(file.at("zarvio.before") == JsonValue("a"));
        QVERIFY(file.at("zarvio.after") == *json::parse(R"([1,"b"])"));
    }

    void listGivesItsStringsAndKeepsTheRest()
    {
        const QString path = freshPath();
        writeFile(path, R"({"zarvio.l":["a",1,null,"b",["c"]]})");
        PreferenceStore store(path);
        QTest::ignoreMessage(QtWarningMsg,
                             "preference l holds elements that are no strings - they are skipped and stay in the file");
        // Only strings at the top level count, in their old order. The "c" inside the nested list
        // is skipped with that list and not lifted out.
        QCOMPARE(store.getStringList("l"), std::optional<QStringList>({"a", "b"}));
        // The list is written back from what the file held and not from what the reader returned,
        // so the skipped elements must reappear.
        finished(store.setBool("x", true));
        QVERIFY(json::parseObject(readFile(path).toStdString())->at("zarvio.l")
                == *json::parse(R"(["a",1,null,"b",["c"]])"));
    }

    void keyOfAWrongKindIsLoggedWithoutItsAddress()
    {
        const QString path = freshPath();
        // (Plain strings: moc takes "//" in a raw string for a comment.)
        writeFile(path, "{\"zarvio.pos:http://tv.example/movie/ali/s3cr3t/1.mkv\":\"x\"}");
        PreferenceStore store(path);
        // The two path parts between "movie" and the file name must come out as stars, while the
        // host and the file name stay readable. Only the start of the message is pinned.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
            "^preference pos:http://tv\\.example/movie/\\*\\*\\*/\\*\\*\\*/1\\.mkv is not an integer"));
        QVERIFY(!store.getInt("pos:http://tv.example/movie/ali/s3cr3t/1.mkv"));
    }

    void missingOrEmptyFileIsAnEmptyStore_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Tells a missing file from an empty one, as both rows have no content.
        QTest::addColumn<bool>("create");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("blank") << QByteArray(" \n") << true;
    }
    void missingOrEmptyFileIsAnEmptyStore()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        const QString path = freshPath();
        // The file object lives in this block only, so it is closed before the store opens the
        // path.
        if (create) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        PreferenceStore store(path);
        QVERIFY(store.keys().isEmpty());
        // A damaged file also leaves the store without keys. Only the empty path of a set-aside
        // file shows that this one was accepted as empty.
        QVERIFY(store.movedAsidePath().isEmpty());
    }

    void unreadableFileIsKeptAsideAndTheStoreStartsEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("truncated") << QByteArray("{\"zarvio.accounts\":[\"a\"");
        // Valid JSON, but not an object at the top, so it cannot hold keys and counts as
        // unreadable too.
        QTest::newRow("not an object") << QByteArray("[1,2,3]");
        // The length is given because the bytes start with a zero, where a plain literal would
        // end. Twelve takes in the eleven written bytes and the closing zero.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe garbage", 12);
    }
    void unreadableFileIsKeptAsideAndTheStoreStartsEmpty()
    {
        QFETCH(QByteArray, content);
        const QString path = freshPath();
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        PreferenceStore store(path);
        QVERIFY(store.keys().isEmpty());
        QVERIFY(!store.movedAsidePath().isEmpty());
        QFile aside(store.movedAsidePath());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // The bytes must be the same as before, so that a user can still recover something from
        // the damaged file by hand.
        QCOMPARE(aside.readAll(), content);
        finished(store.setString("k", "v"));
        // A second store on the same path has to load from disk, so this proves that the new file
        // took the place of the one set aside.
        QCOMPARE(PreferenceStore(path).getString("k"), std::optional<QString>("v"));
    }

    void fileIsPrivateToTheUser()
    {
        const QString path = freshPath();
        PreferenceStore store(path);
        finished(store.setString("k", "v"));
        // Octal 0600: the owner may read and write, nobody else anything. It is checked after a
        // write because there was no file at the path before.
        QCOMPARE(unixMode(path), 0600);
    }

    void writeFailureReachesTheWaitingCaller()
    {
        // A regular file used as a folder makes the path below it impossible, even for root, which
        // permission bits would not stop.
        const QString blocker = freshPath();
        QFile(blocker).open(QIODevice::WriteOnly); // a file where the folder should be
        PreferenceStore store(blocker + QStringLiteral("/store.json"));
        // Opening the store succeeded above. The failure first shows at the write and reaches the
        // caller through the future it waits on.
        QVERIFY_THROWS_EXCEPTION(StoreError, finished(store.setString("k", "v")));
        // The store does not roll back. A caller that needs memory and disk to agree has to undo
        // the change itself.
        QCOMPARE(store.getString("k"), std::optional<QString>("v")); // memory still has it
    }

    // Files that are no store of ours: set aside (the path told), the store starts empty,
    // the next write makes a new file at the path.
    void foreignFilesAreSetAside_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a device") << "device";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a pipe") << "fifo";
        QTest::newRow("far too large") << "large";
        QTest::newRow("dangling link") << "dangling";
    }
    void foreignFilesAreSetAside()
    {
        QFETCH(QString, kind);
        const QString path = freshPath();
        // Each kind upsets a plain open-and-read in its own way: the device never ends, a pipe
        // without a writer blocks the opening, a folder has no bytes to read, and a dangling link
        // looks like a missing file.
        if (kind == "device")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind == "fifo")
            QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {path}), 0);
        else if (kind == "dangling")
            QVERIFY(QFile::link(path + QStringLiteral(".nowhere"), path));
        else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One byte over the limit is the smallest size that must be refused.
            QVERIFY(file.resize(PreferenceStore::maximumBytes + 1)); // sparse: no real disk use
        }
        PreferenceStore store(path);
        QVERIFY(store.keys().isEmpty());
        QVERIFY(!store.movedAsidePath().isEmpty());
        // The existence check follows links, so a dangling link that was moved aside would count
        // as absent. Asking for a link first covers that row.
        QVERIFY(QFileInfo(store.movedAsidePath()).isSymLink() || QFileInfo::exists(store.movedAsidePath()));
        finished(store.setString("k", "v"));
        QCOMPARE(PreferenceStore(path).getString("k"), std::optional<QString>("v"));
    }

    // A hand-edited number beyond a double must not make the next write unreadable.
    void numberBeyondADoubleSurvivesTheNextWrite()
    {
        const QString path = freshPath();
        // The largest double is about 1.8e308. A number parsed to infinity has no spelling in
        // JSON, which is how writing it back could spoil the file.
        writeFile(path, "{\"zarvio.huge\":1e400,\"zarvio.k\":\"v\"}");
        {
            PreferenceStore store(path);
            finished(store.setString("other", "w"));
        }
        // The second opening is the real check: a file that no longer parsed would be set aside
        // here. What became of the huge number is left open.
        PreferenceStore again(path);
        QVERIFY(again.movedAsidePath().isEmpty());
        QCOMPARE(again.getString("k"), std::optional<QString>("v"));
        QCOMPARE(again.getString("other"), std::optional<QString>("w"));
    }

    void byteOrderMarkIsAccepted()
    {
        const QString path = freshPath();
        // These three bytes are the UTF-8 byte order mark. Before the object they are skipped,
        // whereas the same character inside a key or a value is kept, as the round-trip test
        // shows.
        writeFile(path, QByteArray("\xEF\xBB\xBF{\"zarvio.k\":\"değer\"}"));
        PreferenceStore store(path);
        QVERIFY(store.movedAsidePath().isEmpty());
        QCOMPARE(store.getString("k"), std::optional<QString>("değer"));
    }

    // A file that is there but cannot be read is not damaged: it is neither set aside nor
    // started over, the opening fails with the reason.
    void unreadableForPermissionIsAFailure()
    {
        if (::geteuid() == 0)
            QSKIP("root reads any file: a 0000 file cannot be denied here");
        const QString path = freshPath();
        writeFile(path, "{\"zarvio.k\":\"v\"}");
        // An empty set of permissions is mode 0000, which denies the owner as well.
        QVERIFY(QFile::setPermissions(path, {}));
        QVERIFY_THROWS_EXCEPTION(StoreError, PreferenceStore{path});
        // The rights must come back before the comparison, as this process could not read the file
        // either.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(readFile(path), QByteArray("{\"zarvio.k\":\"v\"}"));
    }

    // Full disk at a write: the write fails with the Turkish reason and the file keeps its
    // last content, whole.
    void fullDiskKeepsTheLastFile()
    {
        ScratchMount disk(home_.path() + QStringLiteral("/small"), QStringLiteral("size=64k"));
        SKIP_UNLESS_MOUNTED(disk);
        const QString path = home_.path() + QStringLiteral("/small/store.json");
        PreferenceStore store(path);
        finished(store.setString("theme", "OLED siyah değil"));
        const QByteArray before = readFile(path);
        disk.fill();
        try {
            // 40000 characters would fit on the empty 64k disk, so it is the filling that makes
            // this write fail.
            finished(store.setString("big", QString(40000, QLatin1Char('x'))));
            QFAIL("a write on a full disk was acknowledged");
        } catch (const StoreError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Değişiklik kaydedilemedi: disk dolu."));
        }
        // The failed write must not have touched the store file itself, neither cut it short nor
        // emptied it.
        QCOMPARE(readFile(path), before);
        // The store and the file that fills the disk. A third one would be the temporary file of
        // the failed write.
        QCOMPARE(QDir(home_.path() + QStringLiteral("/small")).entryList(QDir::Files).size(), 2); // no leftovers
    }

    // A store that cannot be read and cannot be set aside (read-only disk) ends the opening
    // with the reason, and the file stays as it is.
    void readOnlyFolderWithADamagedStoreFails()
    {
        ScratchMount disk(home_.path() + QStringLiteral("/readonly"), QStringLiteral("size=64k"));
        SKIP_UNLESS_MOUNTED(disk);
        const QString path = home_.path() + QStringLiteral("/readonly/store.json");
        writeFile(path, "{ damaged");
        // The damaged file has to be written before this, while the disk still takes writes.
        QVERIFY(disk.remountReadOnly());
        try {
            PreferenceStore store(path);
            QFAIL("a store that could be neither read nor set aside opened");
        } catch (const StoreError &error) {
            QVERIFY(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Ayar dosyası okunamadı ve kenara alınamadı")));
        }
        QCOMPARE(readFile(path), QByteArray("{ damaged"));
    }

    // In each round this executable runs as a writer, is killed, and a store is opened on what it
    // left. The file must parse, temporary files must be gone, and no write that was reported may
    // be missing.
    void survivesBeingKilledWhileWriting()
    {
        // Guards against an empty success: if no child ever reported a write, the checks below
        // would have been skipped in each round.
        qint64 writesSeen = 0;
        int leftovers = 0; // kills that left a temporary file, removed by the next opening
        for (int round = 0; round < 30; ++round) {
            const QString path = freshPath();
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {"--writer-child", path});
            QVERIFY(child.waitForStarted());
            // Killed at a random moment once it writes (a slow, sanitized start is not the test).
            QVERIFY(child.waitForReadyRead(60000));
            // Between 0 and 299 ms, so that over thirty rounds the kill falls at different points
            // of a write.
            QTest::qWait(QRandomGenerator::global()->bounded(0, 300));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());
            // Stays -1 if no report arrived. The numbers only rise, so the last line read is the
            // highest promise made.
            qint64 reported = -1;
            for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
                if (!line.isEmpty())
                    reported = line.toLongLong();

            const QFileInfo file(path);
            const QStringList temporaries = {file.fileName() + QStringLiteral(".tmp-*")};
            // Counted before the store opens, since the opening removes these files.
            leftovers += QDir(file.absolutePath()).entryList(temporaries, QDir::Files).size();
            PreferenceStore store(path);
            QVERIFY2(store.movedAsidePath().isEmpty(), "the store did not parse after a kill");
            QCOMPARE(QDir(file.absolutePath()).entryList(temporaries, QDir::Files), QStringList());
            if (reported < 0)
                continue;
            // Numbering starts at 0, so a last report of 41 means 42 finished writes.
            writesSeen += reported + 1;
            const auto counter = store.getInt("counter");
            // The counter may be ahead of the report, because the kill can fall between the
            // finished write and its printing. It must never be behind.
            QVERIFY(counter && *counter >= reported);
            // Every slot written up to the last reported write holds that write or a later one.
            for (qint64 i = std::max<qint64>(0, reported - 49); i <= reported; ++i) {
                // With 120 as the last report, i runs from 71 to 120: fifty writes, each in a slot
                // of its own, from slot21 round to slot20.
                const auto value = store.getString(QStringLiteral("slot%1").arg(i % 50));
                QVERIFY(value);
                // Skips the five letters of "value". A slot may hold more than i: slot21 can
                // already contain value121 while 120 was the last number reported.
                QVERIFY2(value->mid(5).toLongLong() >= i, qPrintable(*value));
            }
        }
        QVERIFY2(writesSeen > 0, "the child never completed a write before being killed");
        // Told but not checked, since it depends on timing whether a kill catches a temporary
        // file.
        qInfo("%d of 30 kills left a temporary file", leftovers);
    }

    // Only the temporary files of the store's own writes go; whatever else lies beside it stays.
    void leftoversOfAKilledWriteAreRemoved_data()
    {
        QTest::addColumn<QString>("name"); // %1: the store's file name
        QTest::addColumn<bool>("removed");
        // The rows fix the accepted form: the store's own file name, ".tmp-" and exactly six
        // letters or digits. Each refused row departs from it in one respect.
        QTest::newRow("left by a kill") << "%1.tmp-AbC123" << true;
        QTest::newRow("lower-case letters") << "%1.tmp-zzzzzz" << true;
        QTest::newRow("five letters") << "%1.tmp-AbC12" << false;
        QTest::newRow("seven letters") << "%1.tmp-AbC1234" << false;
        QTest::newRow("not letters") << "%1.tmp-AbC-12" << false;
        QTest::newRow("more after it") << "%1.tmp-AbC123.bak" << false;
        QTest::newRow("another file's") << "other.json.tmp-AbC123" << false;
        QTest::newRow("prefix of the name") << "x%1.tmp-AbC123" << false;
        QTest::newRow("set aside") << "%1.unreadable-20240101-000000-000" << false;
        QTest::newRow("no dot") << "%1tmp-AbC123" << false;
    }
    void leftoversOfAKilledWriteAreRemoved()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        const QString path = freshPath();
        const QFileInfo store(path);
        const QString other = store.absoluteDir().filePath(name.arg(store.fileName()));
        // Content cut off in the middle, as a killed write would leave it.
        writeFile(other, "{\"zarvio.k\":\"half\"");
        {
            PreferenceStore opened(path);
            // The decision falls at the opening, before this store has written anything.
            QCOMPARE(QFileInfo::exists(other), !removed);
            finished(opened.setString("k", "v")); // a write of its own is not taken for one
        }
        // Checked again after a write and the closing, so a neighbour that was spared at first is
        // not removed later either.
        QCOMPARE(QFileInfo::exists(other), !removed);
        QFile::remove(other);
    }

    void leftoverFoldersAndLinksStay()
    {
        const QString path = freshPath();
        // "Folder" and "LinkTo" have six letters each, so both names fit the pattern exactly and
        // only the kind of the entry can spare them.
        const QString folder = path + QStringLiteral(".tmp-Folder");
        const QString link = path + QStringLiteral(".tmp-LinkTo");
        const QString target = path + QStringLiteral(".target");
        QVERIFY(QDir().mkpath(folder));
        writeFile(target, "keep");
        QVERIFY(QFile::link(target, link));
        PreferenceStore store(path);
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QFileInfo(link).isSymLink());
        // Following the link would have hit the file behind it, so the target is checked as well
        // as the link.
        QCOMPARE(readFile(target), QByteArray("keep"));
    }
};

// Written by hand instead of using Qt Test's macro, because the writer mode must be recognised
// before Qt Test parses the arguments and rejects an option it does not know.
int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--writer-child") == 0) {
        QCoreApplication app(argc, argv);
        // Does not return: the writer loops until the parent kills it, so no test runs in the
        // child.
        return runWriterChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestPreferenceStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_preference_store.moc"

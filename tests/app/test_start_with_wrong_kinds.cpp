// The real program (ZarvioPlayer) starts over a preferences file that holds a value of
// the wrong kind under one key it reads, one case per key: the window shows, and once the
// program is stopped the file still holds every key with its value, none moved aside.

#include "api/credentials.h"
#include "settings/app_settings.h"
#include "storage/storage.h"
#include "support/test_home.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Used for two position keys: the one AppSettings::positionKey() makes from the address, and
// "pos:" with the plain address.
const QString movie = QStringLiteral("http://tv.example/movie/ayse/gizli/12.mkv");

// The prefix of the favourites and history keys that belong to one account. Server, name and
// password must match the entry under zarvio.accounts in rightKinds(), or those keys would belong
// to some other account.
QString accountNamespace()
{
    return Storage::namespaceFor(Credentials(QStringLiteral("http://tv.example"), QStringLiteral("http://tv.example"),
                                             QStringLiteral("ayse"), QStringLiteral("gizli")));
}

// Every key the program reads, each with a value of its right kind. No remembered sign-in:
// the program starts on the login form without asking any server.
JsonObject rightKinds()
{
    const std::string ns = accountNamespace().toStdString();
    JsonObject o;
    o["zarvio.set_oled"] = true;
    o["zarvio.set_autoNext"] = false;
    o["zarvio.set_rememberPos"] = true;
    o["zarvio.set_audioLang"] = "tur";
    o["zarvio.set_subLang"] = "eng";
    o["zarvio.set_buffer"] = 2;
    o["zarvio.set_compactEp"] = true;
    o["zarvio.set_epImages"] = false;
    o["zarvio.set_parental"] = true;
    o["zarvio.set_pin"] = "4321";
    // The two position entries hold different values, so one overwritten with the other would be
    // noticed.
    o["zarvio." + AppSettings::positionKey(movie).toStdString()] = 120000;
    o["zarvio.pos:" + movie.toStdString()] = 60000;
    // The list holds JSON texts, not objects, hence the escaped quotes. The favourites and history
    // entries below are stored the same way.
    o["zarvio.accounts"] = JsonArray{
        "{\"server\":\"http://tv.example\",\"link\":\"http://tv.example\",\"username\":\"ayse\",\"password\":\"gizli\"}"};
    o["zarvio.last_server"] = "http://tv.example";
    o["zarvio.last_username"] = "ayse";
    o["zarvio.migrated_v2"] = true;
    o["zarvio.fav_live"] = JsonArray{R"({"legacy":1})"};
    o["zarvio.history"] = JsonArray{R"({"legacy":2})"};
    o["zarvio." + ns + "_fav_live"] = JsonArray{R"({"__fid":"1","name":"Kanal"})"};
    o["zarvio." + ns + "_fav_vod"] = JsonArray{R"({"__fid":"2","name":"Film"})"};
    o["zarvio." + ns + "_fav_series"] = JsonArray{R"({"__fid":"3","name":"Dizi"})"};
    o["zarvio." + ns + "_history"] = JsonArray{R"({"kind":"live","id":"1","title":"Kanal","raw":{}})"};
    return o;
}

} // namespace

class TestStartWithWrongKinds : public QObject
{
    Q_OBJECT
    TestHome home_;

    QString storePath() const { return QDir(home_.dataFolder()).filePath(QStringLiteral("preferences.json")); }

private slots:
    void wrongKindStillShowsTheWindowAndKeepsTheFile_data()
    {
        QTest::addColumn<QString>("key"); // without the "zarvio." prefix
        // Raw JSON text, so the quotes decide the kind: "2" with quotes is a string where the
        // buffer setting wants a number, and 4321 without them is a number where the PIN wants a
        // string.
        QTest::addColumn<QByteArray>("wrong");
        const QString ns = accountNamespace();
        // Wrong kinds include null, a number with a fraction where whole milliseconds are stored,
        // a bare string or number in place of a list, and a list whose elements are not strings. A
        // key the program starts to read needs a case here and, as a rule, an entry in
        // rightKinds().
        const QList<std::pair<QString, QByteArray>> cases = {
            {"set_oled", R"("yes")"},
            {"set_autoNext", "1"},
            {"set_rememberPos", R"("no")"},
            {"set_audioLang", "5"},
            {"set_subLang", "false"},
            {"set_buffer", R"("2")"},
            {"set_compactEp", "null"},
            {"set_epImages", R"(["x"])"},
            {"set_parental", "1"},
            {"set_pin", "4321"},
            {AppSettings::positionKey(movie), "12.5"},
            {"pos:" + movie, R"("60000")"},
            {"accounts", R"("ayse")"},
            {"credentials", "7"},
            {"last_server", "8080"},
            {"last_username", R"({"name":"ayse"})"},
            {"migrated_v2", R"("yes")"},
            {"fav_live", "true"},
            {"history", "1"},
            {ns + "_fav_live", R"("1")"},
            {ns + "_fav_vod", "2"},
            {ns + "_fav_series", R"({"0":"a"})"},
            {ns + "_history", "[1,2]"},
        };
        // Row names get placeholders for the account prefix, the address and the digest, which
        // keeps them short and readable. The data columns still carry the real key.
        for (const auto &[key, wrong] : cases) {
            QString name = key;
            name.replace(ns, QStringLiteral("<account>"))
                .replace(movie, QStringLiteral("<address>"))
                .replace(AppSettings::positionKey(movie), QStringLiteral("pos:<digest>"));
            QTest::newRow(qPrintable(name)) << key << wrong;
        }
    }

    void wrongKindStillShowsTheWindowAndKeepsTheFile()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, wrong);
        JsonObject written = rightKinds();
        // Every row starts from a fresh set, so a single key is wrong at a time. The credentials
        // key is not in that set and is added here instead of replaced. The parse result is
        // dereferenced unchecked, so the column must hold valid JSON.
        written["zarvio." + key.toStdString()] = *json::parse(wrong.toStdString());
        QVERIFY(QDir().mkpath(home_.dataFolder()));
        // The home folder is shared by all rows. Files left by the row before, above all one moved
        // aside, would otherwise be counted against this one.
        for (const QString &name : QDir(home_.dataFolder()).entryList(QDir::Files))
            QVERIFY(QFile::remove(QDir(home_.dataFolder()).filePath(name)));
        {
            // The inner scope closes the file, and so flushes it, before the program starts and
            // reads it.
            QFile file(storePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromStdString(json::serialize(written)));
        }

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(); // carries the test home
        environment.insert(QStringLiteral("HOME"), home_.path());
        // The test learns that the window is up from an info line of this category, so the line
        // has to be switched on.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zarvio.app.info=true"));
        program.setProcessEnvironment(environment);
        QByteArray log;
        connect(&program, &QProcess::readyReadStandardError, this, [&] { log += program.readAllStandardError(); });
        program.start(QStringLiteral(ZARVIO_PLAYER_BINARY), {});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        // Either the window's first frame or the end of the program, whichever comes first.
        QTRY_VERIFY_WITH_TIMEOUT(log.contains("window shown") || program.state() == QProcess::NotRunning, 60000);
        // Noted before the program is told to stop, so output written during shutdown cannot turn
        // a failed start into a pass.
        const bool shown = log.contains("window shown");
        // A polite request first, so the program can still write its preferences on the way out;
        // it is killed if it has not ended after ten seconds. The check of shown waits until after
        // this, so that a failing row leaves no program running.
        program.terminate();
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished();
        }
        // Picks up what was not yet delivered through the signal, so the failure message below has
        // the full log.
        log += program.readAllStandardError();
        QVERIFY2(shown, log.constData());

        // A file the program could not use would be found under such a name; one value of the
        // wrong kind must not lead to that.
        QCOMPARE(QDir(home_.dataFolder()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files), QStringList());
        QFile file(storePath());
        QVERIFY2(file.open(QIODevice::ReadOnly), "the preferences file is gone");
        const auto after = json::parseObject(file.readAll().toStdString());
        QVERIFY2(after, "the preferences file no longer reads");
        // Goes through the keys that were written and compares parsed values, so a different key
        // order or layout passes, as do keys the program added. A value converted to the right
        // kind fails, because the string "2" does not equal the number 2.
        for (const auto &entry : written) {
            const JsonValue *now = after->if_contains(entry.key());
            QVERIFY2(now, entry.key().data());
            QVERIFY2(*now == entry.value(), entry.key().data());
        }
    }
};

// The window belongs to the child process. The test itself needs just an event loop, to receive
// the output of that process.
QTEST_GUILESS_MAIN(TestStartWithWrongKinds)
#include "test_start_with_wrong_kinds.moc"

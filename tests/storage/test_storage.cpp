/*
 * Checks how accounts, the remembered sign-in, favourites and history are kept in the shared
 * preference store, and what of them is readable in its file. Before each test and data row,
 * init() starts over from a missing file and selects the first account. Tests then act through
 * Storage or plant raw values in the store, and often call reopen() so that the following reads
 * come from disk. Favourites and history are filed under the selected account, so the last
 * setAccount() decides which lists a test sees.
 */
#include "settings/app_settings.h"
#include "storage/preference_store.h"
#include "storage/secret_box.h"
#include "storage/storage.h"
#include "support/await_task.h"
#include "support/scratch_mount.h"
#include "support/test_home.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// The arguments are server, link, user name and password. Both accounts share the server but
// differ in link and user, so a mix-up of server and link shows in the tests.
const Credentials alice("http://tv.example:8080", "http://tv.example:8080", "alice", "pw-a");
const Credentials bob("http://tv.example:8080", "short.example/s/x", "bob", "pw-b");

// The result is used without a check, so the text must be a valid JSON object. It is meant for
// literals in the tests.
JsonObject object(const char *text)
{
    return *json::parseObject(text);
}

// The names come in the order in which the object holds them, which is what the tests on member
// order compare.
QStringList memberNames(const JsonObject &o)
{
    QStringList names;
    for (const auto &member : o)
        names << json::qstr(member.key());
    return names;
}

// Asks for the shared store at each call. A reference kept across closeShared() and the next
// Storage::init() would not follow the change.
PreferenceStore &store()
{
    return PreferenceStore::shared();
}

} // namespace

// One home folder serves all tests, so the store's default path is the same file throughout. That
// is why each test has to begin by removing it.
class TestStorage : public QObject
{
    Q_OBJECT
    TestHome home_;

    // Drops the handle and loads the store again from disk.
    void reopen()
    {
        PreferenceStore::closeShared();
        QCoro::waitFor(Storage::init());
    }

private slots:
    // Qt Test runs this before each test function and each of its data rows.
    void init()
    {
        // Closing has to come before the removal: an open store still has the old values in memory
        // and could write them out again.
        PreferenceStore::closeShared();
        QFile::remove(PreferenceStore::defaultPath());
        QCoro::waitFor(Storage::init());
        // Selecting an account also runs the one-time move of older lists and sets its flag, so
        // tests start with "migrated_v2" already true.
        QCoro::waitFor(Storage::setAccount(alice));
    }

    void registrySkipsCorruptElementsAndDropsThemOnTheNextWrite()
    {
        // Four elements: no JSON at all, JSON that is no object, an entry with a password in the
        // clear, and one without a link. Only the last two are accounts.
        finished(store().setStringList(
            "accounts", {"not json", "[1,2]",
                         "{\"server\":\"http://a\",\"link\":\"a/s\",\"username\":\"u1\",\"password\":\"clear\"}",
                         "{\"server\":\"http://b:80/x\",\"username\":\"u2\",\"password\":\"p2\"}"}));
        QList<Credentials> accounts = Storage::accounts();
        QCOMPARE(accounts.size(), 2);
        QCOMPARE(accounts[0].password(), "clear");
        QCOMPARE(accounts[1].link(), "http://b:80/x"); // missing link: the server as typed
        // The server is a cleaned form of the typed address, here without port 80 and the path,
        // while the link keeps the text as it was entered.
        QCOMPARE(accounts[1].server(), "http://b");

        // Adding writes the whole list anew: the two readable accounts and the new one. The
        // corrupt elements are not carried over, and the clear password gets protected on the way.
        QCoro::waitFor(Storage::addAccount(bob));
        reopen();
        const QStringList stored = *store().getStringList("accounts");
        QCOMPARE(stored.size(), 3);
        // Looks at the stored text itself, because Storage::accounts() opens the passwords and
        // could not show how they lie in the file.
        for (const QString &text : stored)
            QVERIFY2(!text.contains("clear") && !text.contains("pw-b"), qPrintable(text));
        accounts = Storage::accounts();
        QCOMPARE(accounts.size(), 3);
        QCOMPARE(accounts[0].password(), "clear");
        QCOMPARE(accounts[2], bob);
    }

    void accountIdentityIsLinkAndUserName_data()
    {
        QTest::addColumn<QString>("secondLink");
        QTest::addColumn<QString>("secondUser");
        // The size of the list afterwards: 2 if the second entry replaced the first account, 3 if
        // it counted as another one.
        QTest::addColumn<int>("count");
        QTest::newRow("same link and user, new server and password") << "http://tv.example:8080" << "alice" << 2;
        QTest::newRow("link with surrounding spaces") << "  http://tv.example:8080 " << "alice" << 2;
        // Letter case in the link counts, even in the host part, where it makes no difference to
        // the network.
        QTest::newRow("link differs in letter case") << "http://TV.example:8080" << "alice" << 3;
        QTest::newRow("user differs in letter case") << "http://tv.example:8080" << "Alice" << 3;
    }
    void accountIdentityIsLinkAndUserName()
    {
        QFETCH(QString, secondLink);
        QFETCH(QString, secondUser);
        QFETCH(int, count);
        QCoro::waitFor(Storage::addAccount(alice));
        QCoro::waitFor(Storage::addAccount(bob));
        // Server and password differ from the first account in all rows, so a replacement proves
        // that neither is part of the identity.
        const Credentials second("http://other.example", secondLink, secondUser, "new-pw");
        QCoro::waitFor(Storage::addAccount(second));
        reopen();
        const QList<Credentials> accounts = Storage::accounts();
        QCOMPARE(accounts.size(), count);
        if (count == 2) { // replaced in its old place
            // The new server and password are taken over, but the entry keeps its position in the
            // list. A new account goes to the end, as the other branch checks.
            QCOMPARE(accounts[0], second);
            QCOMPARE(accounts[1], bob);
        } else {
            QCOMPARE(accounts[0], alice);
            QCOMPARE(accounts[2], second);
        }
    }

    // A leading U+FEFF is part of a name or a password: read back it gives the same account,
    // and so the same favourites and history.
    void leadingFeffKeepsTheAccount_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // If the character were stripped like a byte order mark, this user name would come back
        // empty.
        QTest::newRow("user name made of it") << QStringLiteral("\uFEFF") << "pw";
        QTest::newRow("user name starting with it") << QStringLiteral("\uFEFFalice") << "pw";
        QTest::newRow("password starting with it") << "carol" << QStringLiteral("\uFEFFpw");
    }
    void leadingFeffKeepsTheAccount()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        const Credentials account("http://tv.example:8080", "http://tv.example:8080", user, password);
        QCoro::waitFor(Storage::addAccount(account));
        // The account list and the remembered sign-in are stored separately, so the same account
        // goes through both and is read back from both.
        QCoro::waitFor(Storage::saveCredentials(account));
        reopen();
        QCOMPARE(Storage::accounts().size(), 1);
        QCOMPARE(Storage::accounts().first().username(), user);
        QCOMPARE(Storage::accounts().first().password(), password);
        QVERIFY(Storage::savedCredentials());
        QCOMPARE(Storage::savedCredentials()->username(), user);
        // The namespace is built from link and user name. Losing one character would lead to other
        // keys, and the account's favourites and history would seem to be gone.
        QCOMPARE(Storage::namespaceFor(*Storage::savedCredentials()), Storage::namespaceFor(account));
    }

    void removingTheRememberedAccountForgetsAutomaticSignIn_data()
    {
        QTest::addColumn<bool>("removeRemembered");
        QTest::newRow("remembered account") << true;
        QTest::newRow("another account") << false;
    }
    void removingTheRememberedAccountForgetsAutomaticSignIn()
    {
        QFETCH(bool, removeRemembered);
        QCoro::waitFor(Storage::addAccount(alice));
        QCoro::waitFor(Storage::addAccount(bob));
        // Only one of the two listed accounts is remembered, so each row can tell removal from the
        // list apart from forgetting the sign-in.
        QCoro::waitFor(Storage::saveCredentials(alice));
        // Identity ignores server and password.
        QCoro::waitFor(Storage::removeAccount(removeRemembered ? alice.withServer("http://elsewhere") : bob));
        reopen();
        QCOMPARE(Storage::accounts(), QList<Credentials>({removeRemembered ? bob : alice}));
        // The sign-in goes together with its own account and survives the removal of any other.
        QCOMPARE(Storage::savedCredentials().has_value(), !removeRemembered);
        if (!removeRemembered)
            QCOMPARE(*Storage::savedCredentials(), alice);
    }

    void unreadableRememberedSignInCountsAsNone()
    {
        // A string, so the store hands it out, but its content does not parse. The boolean further
        // down fails one step earlier, already at the string reader.
        finished(store().setString("credentials", "{broken"));
        QVERIFY(!Storage::savedCredentials());
        QCOMPARE(*store().getString("credentials"), "{broken"); // left as it is
        finished(store().setBool("credentials", true));
        QVERIFY(!Storage::savedCredentials());
        // Clearing must remove the key whatever lies under it, since the unreadable value would
        // otherwise stay for good.
        QCoro::waitFor(Storage::clearCredentials());
        QVERIFY(!store().contains("credentials"));
    }

    // A value of the wrong kind under any key Storage reads: that reader gives nothing,
    // and the value and the other keys stay in the file through later writes.
    void wrongKindReadsAsNothing_data()
    {
        QTest::addColumn<QString>("key"); // "@" stands for the account's namespace
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("accounts as text") << "accounts" << QByteArray(R"("alice")");
        QTest::newRow("accounts as object") << "accounts" << QByteArray("{\"server\":\"http://a\"}");
        QTest::newRow("credentials as number") << "credentials" << QByteArray("7");
        QTest::newRow("credentials as list") << "credentials" << QByteArray(R"(["{}"])");
        QTest::newRow("last server") << "last_server" << QByteArray("true");
        QTest::newRow("last user name") << "last_username" << QByteArray(R"(["bob"])");
        QTest::newRow("migration flag") << "migrated_v2" << QByteArray(R"("yes")");
        QTest::newRow("legacy favourites") << "fav_live" << QByteArray("1");
        QTest::newRow("legacy history") << "history" << QByteArray(R"({"a":1})");
        QTest::newRow("live favourites") << "@_fav_live" << QByteArray(R"("x")");
        QTest::newRow("movie favourites") << "@_fav_vod" << QByteArray("2.5");
        QTest::newRow("series favourites") << "@_fav_series" << QByteArray("false");
        QTest::newRow("history") << "@_history" << QByteArray("3");
    }
    void wrongKindReadsAsNothing()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        // init() selected this same account, so the rows with "@" reach the keys that its lists
        // are read from.
        key.replace("@", Storage::namespaceFor(alice));
        // The store must be closed before the file is written by hand. An open one would go on
        // with the values it has loaded.
        PreferenceStore::closeShared();
        {
            QFile file(PreferenceStore::defaultPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // With key "history" and value 3 this gives one object with a "note" member and that
            // number. The note serves as the unrelated neighbour checked at the end.
            file.write(R"({"zarvio.note":"x","zarvio.)" + key.toUtf8() + R"(":)" + stored + "}");
        }
        QCoro::waitFor(Storage::init());
        // The file is valid JSON with one odd value, which is no reason to set the whole of it
        // aside.
        QVERIFY(store().movedAsidePath().isEmpty());
        QCoro::waitFor(Storage::setAccount(alice));
        // All readers are asked in each row, not just the one whose key is odd. The others have to
        // find nothing as well, and none may fail because of a foreign value.
        QVERIFY(Storage::accounts().isEmpty());
        QVERIFY(!Storage::savedCredentials());
        QCOMPARE(Storage::lastServer(), QString());
        QCOMPARE(Storage::lastUsername(), QString());
        for (ContentKind kind : contentKinds) {
            QVERIFY(Storage::favorites(kind).isEmpty());
            QVERIFY(!Storage::isFavorite(kind, "1"));
        }
        QVERIFY(Storage::history().isEmpty());

        // The migration flag of the wrong kind lets the move run (it finds nothing) and is
        // then set right; every other value stays through a write of another key.
        if (key == "credentials")
            QCoro::waitFor(Storage::saveLastLogin(alice));
        else
            QCoro::waitFor(Storage::saveCredentials(alice));
        // The write just made avoids the key of the row: saving credentials would replace the very
        // value the "credentials" rows look for, so those rows save the last login instead.
        // Closing lets the raw file be read in its final state.
        PreferenceStore::closeShared();
        QFile file(PreferenceStore::defaultPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto content = json::parseObject(file.readAll().toStdString());
        QVERIFY(content);
        QVERIFY(content->at("zarvio.note") == JsonValue("x"));
        const JsonValue &now = content->at(("zarvio." + key).toStdString());
        if (key == "migrated_v2")
            QVERIFY(now == JsonValue(true));
        else
            QVERIFY(now == *json::parse(stored.toStdString()));
        QCoro::waitFor(Storage::init());
    }

    void lastLoginKeepsTheLinkAsTyped()
    {
        QCOMPARE(Storage::lastServer(), QString());
        QCOMPARE(Storage::lastUsername(), QString());
        // Server and link differ here on purpose. What must come back is the link the user typed,
        // not the resolved server, although the reader is called lastServer().
        QCoro::waitFor(Storage::saveLastLogin(bob.withServer("http://resolved.example")));
        reopen();
        QCOMPARE(Storage::lastServer(), "short.example/s/x");
        QCOMPARE(Storage::lastUsername(), "bob");
    }

    void namespaceIsUrlSafeBase64OfLinkAndUser_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("ns");
        // Fourteen digits, which padded Base64 would fill up to sixteen with two equals signs.
        // They are left off.
        QTest::newRow("plain") << "http://h" << "u" << "aHR0cDovL2h8dQ";
        // The underscores stand where ordinary Base64 has a slash. With sixteen digits no padding
        // would be due, so this row tests the alphabet and the one above the padding.
        QTest::newRow("url-safe digits, no padding") << "h/s/ÿþ" << "ü?" << "aC9zL8O_w758w7w_";
    }
    void namespaceIsUrlSafeBase64OfLinkAndUser()
    {
        QFETCH(QString, link);
        QFETCH(QString, user);
        QFETCH(QString, ns);
        const Credentials c("http://h", link, user, "p");
        QCoro::waitFor(Storage::setAccount(c));
        // A key is the namespace, an underscore and the name of the list. A change to this
        // encoding would cut accounts off from the lists they already have.
        QCOMPARE(Storage::accountKey("history"), ns + "_history");
    }

    void legacyListsMoveOnceIntoTheFirstAccount()
    {
        // init() has already selected an account and so set the flag. Only a store started over
        // without setAccount() still lets the move happen.
        PreferenceStore::closeShared();
        QFile::remove(PreferenceStore::defaultPath());
        QCoro::waitFor(Storage::init());
        const QStringList legacyKeys = {"fav_live", "fav_vod", "fav_series", "history"};
        // Each list carries a record that names its own key, so lists swapped during the move
        // would be noticed.
        for (const QString &key : legacyKeys)
            finished(store().setStringList(key, {QStringLiteral("{\"legacy\":\"%1\"}").arg(key)}));

        // The first account selected in this store, and therefore the one that receives the old
        // lists.
        QCoro::waitFor(Storage::setAccount(bob));
        reopen();
        for (const QString &key : legacyKeys) {
            // The old key has to be gone and the content to stand under the new one: the lists are
            // moved, not copied.
            QVERIFY(!store().contains(key));
            QCOMPARE(*store().getStringList(Storage::namespaceFor(bob) + "_" + key),
                     QStringList({QStringLiteral("{\"legacy\":\"%1\"}").arg(key)}));
        }
        QCOMPARE(store().getBool("migrated_v2"), std::optional<bool>(true));
        // Reopening does not change which account is selected, so this still reads the list of the
        // account that received the move.
        QCOMPARE(Storage::favorites(ContentKind::Live).size(), 1);
        QCoro::waitFor(Storage::setAccount(alice));
        QVERIFY(Storage::favorites(ContentKind::Live).isEmpty());
        QVERIFY(Storage::history().isEmpty());
    }

    void migrationFlagIsSetWithoutLegacyLists()
    {
        QCOMPARE(store().getBool("migrated_v2"), std::optional<bool>(true)); // set by init()'s setAccount
        // Planted after the flag was set. The move during init() found no lists but counts as done
        // all the same.
        finished(store().setStringList("fav_vod", {"{}"}));
        QCoro::waitFor(Storage::setAccount(bob));
        QVERIFY(store().contains("fav_vod")); // later legacy lists are no longer moved
    }

    void toggleFavoriteAddsThenRemoves()
    {
        // The id passed in differs from the record's own stream_id. The argument is what counts,
        // as the set of ids below contains 7 and not 6.
        QCoro::waitFor(Storage::toggleFavorite(ContentKind::Live, "7", object("{\"stream_id\":6,\"name\":\"A\"}")));
        // Keeps the stored text itself, so the last comparison shows that adding and removing
        // another favourite left this entry, with its time, exactly as it was.
        const QStringList before = *store().getStringList(Storage::accountKey("fav_live"));
        // The result tells the new state: true for now marked, false for no longer marked.
        QCOMPARE(QCoro::waitFor(Storage::toggleFavorite(ContentKind::Live, "9", object("{\"stream_id\":9}"))), true);
        QVERIFY(Storage::isFavorite(ContentKind::Live, "9"));
        QCOMPARE(Storage::favoriteIds(ContentKind::Live), QSet<QString>({"7", "9"}));
        QCOMPARE(QCoro::waitFor(Storage::toggleFavorite(ContentKind::Live, "9", object("{\"stream_id\":9}"))), false);
        QVERIFY(!Storage::isFavorite(ContentKind::Live, "9"));
        QCOMPARE(*store().getStringList(Storage::accountKey("fav_live")), before);
    }

    // A mark the disk refused is undone at once, adding as well as removing: it would be
    // gone (or back) after a restart otherwise. Other favourites stay as they were.
    void favouriteTheDiskRefusedIsUndone()
    {
        // The store must be closed before the small disk is mounted over its folder. The mount
        // hides the file made by init(), so loading and selecting the account are repeated after
        // it.
        PreferenceStore::closeShared();
        ScratchMount disk(home_.dataFolder(), QStringLiteral("size=64k"));
        SKIP_UNLESS_MOUNTED(disk);
        QCoro::waitFor(Storage::init());
        QCoro::waitFor(Storage::setAccount(alice));
        QCoro::waitFor(Storage::toggleFavorite(ContentKind::Vod, "5", object("{\"stream_id\":5}")));
        // This one lies between two others in the list, so putting it back at either end after the
        // failed removal would be noticed.
        QCoro::waitFor(Storage::toggleFavorite(ContentKind::Vod, "7", object("{\"stream_id\":7}")));
        QCoro::waitFor(Storage::toggleFavorite(ContentKind::Vod, "8", object("{\"stream_id\":8}")));
        const QStringList before = *store().getStringList(Storage::accountKey("fav_vod"));
        disk.fill();

        const QString refused = QStringLiteral("Değişiklik kaydedilemedi: disk dolu.");
        // The error arrives through the awaited task, and its text is the one the store gives for
        // a full disk.
        QCOMPARE(awaitTask(Storage::toggleFavorite(ContentKind::Vod, "9", object("{}"))).other, refused);
        QVERIFY(!Storage::isFavorite(ContentKind::Vod, "9"));
        // This id is marked, so the call tries to remove it. The empty record passed along must
        // not replace the stored one when the removal is undone.
        QCOMPARE(awaitTask(Storage::toggleFavorite(ContentKind::Vod, "7", object("{}"))).other, refused);
        QVERIFY(Storage::isFavorite(ContentKind::Vod, "7"));
        QCOMPARE(*store().getStringList(Storage::accountKey("fav_vod")), before); // the middle one back in its place

        reopen();
        QCoro::waitFor(Storage::setAccount(alice));
        // Read anew from the disk: what memory showed after the undoing is also what a restart
        // would find.
        QCOMPARE(Storage::favoriteIds(ContentKind::Vod), QSet<QString>({"5", "7", "8"}));
        PreferenceStore::closeShared(); // before the disk goes
    }

    void favouriteKeepsTheServerObjectAndAppendsIdAndTime()
    {
        // The twenty names run from m19 down to m0, so an object that sorted its members would
        // come back in another order.
        JsonObject record;
        for (int i = 0; i < 20; ++i)
            record[QStringLiteral("m%1").arg(19 - i).toStdString()] = i;
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        QCoro::waitFor(Storage::toggleFavorite(ContentKind::Vod, "42", record));
        // This record already has both members, with an old id and time, in the midst of others.
        // The values are replaced while the places stay.
        QCoro::waitFor(Storage::toggleFavorite(ContentKind::Vod, "43", object("{\"b\":1,\"__fid\":\"old\",\"a\":2,\"__ts\":1}")));
        reopen();
        QCoro::waitFor(Storage::setAccount(alice));
        const QList<JsonObject> favourites = Storage::favorites(ContentKind::Vod);
        QCOMPARE(favourites.size(), 2);
        // Newest first; a record that already carries the two members keeps their places.
        QCOMPARE(memberNames(favourites[0]), QStringList({"b", "__fid", "a", "__ts"}));
        QCOMPARE(str(favourites[0], "__fid"), "43");
        const QStringList names = memberNames(favourites[1]);
        // Twenty members from the server and the two appended ones.
        QCOMPARE(names.size(), 22);
        QCOMPARE(names.mid(0, 20), memberNames(record));
        QCOMPARE(names.mid(20), QStringList({"__fid", "__ts"}));
        // The time has to come back as an integer. A double would make the reading in the next
        // line fail.
        QVERIFY(favourites[1].at("__ts").is_int64());
        QVERIFY(favourites[1].at("__ts").get_int64() >= start);
    }

    void favouritesBelongToTheirAccount()
    {
        QCoro::waitFor(Storage::toggleFavorite(ContentKind::Series, "5", object("{\"series_id\":5}")));
        // Selecting another account changes only which keys are read. The favourite stays under
        // the first account and reappears when that is selected again.
        QCoro::waitFor(Storage::setAccount(bob));
        QVERIFY(!Storage::isFavorite(ContentKind::Series, "5"));
        QCoro::waitFor(Storage::setAccount(alice));
        QVERIFY(Storage::isFavorite(ContentKind::Series, "5"));
    }

    void unreadableEntriesAreSkippedAndGoneAfterTheNextChange()
    {
        const QString key = Storage::accountKey("fav_live");
        // Only the second element is a favourite. The others are broken JSON, a list and a plain
        // text, which are valid to the store as strings but are no records.
        finished(store().setStringList(key, {"{oops", "{\"__fid\":\"1\"}", "[]", "\"text\""}));
        QCOMPARE(Storage::favorites(ContentKind::Live).size(), 1);
        QCOMPARE(store().getStringList(key)->size(), 4); // reading rewrites nothing
        QCoro::waitFor(Storage::toggleFavorite(ContentKind::Live, "2", {}));
        // The change writes back only what could be read, so the one good entry and the new one
        // remain.
        QCOMPARE(store().getStringList(key)->size(), 2);
    }

    void replayingMovesTheEntryToTheTop()
    {
        // The list goes 1, then 2 1, then 1 2, then 3 1 2, and ends as 1 3 2: an id played again
        // moves up and does not appear twice.
        for (const char *id : {"1", "2", "1", "3", "1"})
            QCoro::waitFor(Storage::addHistory("live", id, "Kanal", "http://logo", object("{\"stream_id\":1}")));
        QCoro::waitFor(Storage::addHistory("vod", "1", "Film", "", {})); // same id, other kind
        const QList<JsonObject> history = Storage::history();
        QStringList order;
        for (const JsonObject &entry : history)
            order << str(entry, "kind") + ":" + str(entry, "id");
        QCOMPARE(order, QStringList({"vod:1", "live:1", "live:3", "live:2"}));
        QCOMPARE(memberNames(history[1]), QStringList({"kind", "id", "title", "image", "raw", "ts"}));
        // Two entries can be added within the same millisecond, so equal times are allowed.
        QVERIFY(history[1].at("ts").get_int64() >= history[2].at("ts").get_int64());
    }

    void historyKeepsTheNewestSixty()
    {
        // A call changes the list in memory before it returns, which is why the next one can build
        // on it without waiting.
        for (int i = 0; i < 61; ++i)
            Storage::addHistory("vod", QString::number(i), "F", "", {}); // not waited: each sees the last
        // The id that is already on top, so the list does not grow. Waiting for this write makes
        // sure the unwaited ones before it have landed.
        QCoro::waitFor(Storage::addHistory("vod", "60", "F", "", {}));
        reopen();
        QCoro::waitFor(Storage::setAccount(alice));
        const QList<JsonObject> history = Storage::history();
        QCOMPARE(history.size(), 60);
        QCOMPARE(str(history.first(), "id"), "60");
        // Ids 0 to 60 are 61 entries, one too many, so only id 0 is dropped.
        QCOMPARE(str(history.last(), "id"), "1"); // the oldest fell off
    }

    void removeAndClearHistory()
    {
        QCoro::waitFor(Storage::clearHistory()); // nothing there: still fine
        QCoro::waitFor(Storage::addHistory("live", "1", "A", "", {}));
        QCoro::waitFor(Storage::addHistory("episode", "1", "B", "", {}));
        // An entry of an earlier build whose id is a number is a different entry.
        QStringList stored = *store().getStringList(Storage::accountKey("history"));
        // Here the id is the number 1 and not the text "1". It is appended at the end, the place
        // of the oldest entry.
        stored.append("{\"kind\":\"live\",\"id\":1,\"title\":\"C\",\"image\":\"\",\"raw\":{},\"ts\":1}");
        finished(store().setStringList(Storage::accountKey("history"), stored));
        QCoro::waitFor(Storage::removeHistory("live", "1"));
        QStringList left;
        for (const JsonObject &entry : Storage::history())
            left << str(entry, "title");
        // "A" matched in kind and id. "B" has the same id but another kind, and "C" has an id of
        // another JSON type, so both stay in their order.
        QCOMPARE(left, QStringList({"B", "C"}));
        QCoro::waitFor(Storage::clearHistory());
        // Clearing takes the key away instead of leaving an empty list behind.
        QVERIFY(!store().contains(Storage::accountKey("history")));
    }

    void episodeAddressesAreProtectedAtRest()
    {
        // The address of an episode carries user name and password in its path, which is why it
        // must not be stored readably.
        const QString url = "http://tv.example:8080/series/alice/pw%20a/77.mkv";
        JsonObject raw;
        raw["url"] = json::utf8(url);
        raw["series"] = object("{\"series_id\":3,\"name\":\"Dizi\"}");
        QCoro::waitFor(Storage::addHistory("episode", "77", "S1 B1", "", raw));
        // An address an earlier build stored in the clear still reads back.
        QStringList stored = *store().getStringList(Storage::accountKey("history"));
        QVERIFY(!stored.join("").contains("pw%20a"));
        stored.append("{\"kind\":\"episode\",\"id\":\"78\",\"title\":\"\",\"image\":\"\",\"raw\":{\"url\":\"http://x/series/u/old/78.mp4\"},\"ts\":1}");
        finished(store().setStringList(Storage::accountKey("history"), stored));
        QList<JsonObject> history = Storage::history();
        // The caller gets the plain address again. Protection applies only to the stored form.
        QCOMPARE(str(json::objectOr(json::member(history[0], "raw")), "url"), url);
        QCOMPARE(str(json::objectOr(json::member(history[1], "raw")), "url"), "http://x/series/u/old/78.mp4");

        // Adding any entry writes the whole history anew, and this is when the clear address
        // further down gets protected too.
        QCoro::waitFor(Storage::addHistory("live", "1", "A", "", {}));
        // Taken from the store, since Storage::history() would return the opened addresses and
        // hide how they are stored.
        const QString text = store().getStringList(Storage::accountKey("history"))->join("\n");
        QVERIFY(!text.contains("pw%20a"));
        QVERIFY(!text.contains("/old/")); // the clear one was protected at this write
        history = Storage::history();
        // The new entry is on top, so the two episodes have moved down to places 1 and 2.
        QCOMPARE(str(json::objectOr(json::member(history[2], "raw")), "url"), "http://x/series/u/old/78.mp4");
    }

    // An address protected on another system (DPAPI's marker, from Windows) or under a key
    // this one does not have: it never reads as clear, and later writes keep it byte for byte.
    void addressesProtectedElsewhereStayAsTheyAre_data()
    {
        QTest::addColumn<QString>("sealed");
        QTest::newRow("DPAPI marker") << "zdp1:AQAAANCMnd8BFdERjHoAwE/Cl+sBAAAAx0q2Fz1oNUu";
        QTest::newRow("libsodium marker, another key")
            << "zsb1:" + QString::fromLatin1(QByteArray(64, '\x5a').toBase64());
    }
    void addressesProtectedElsewhereStayAsTheyAre()
    {
        QFETCH(QString, sealed);
        // Recognised by its marker although it cannot be opened here. Without that, the sealed
        // text would be taken for a clear address and sealed again.
        QVERIFY(SecretBox::isProtected(sealed));
        QVERIFY(!SecretBox::open(sealed));
        const QString entry = "{\"kind\":\"episode\",\"id\":\"9\",\"title\":\"\",\"image\":\"\",\"raw\":{\"url\":\""
            + sealed + "\"},\"ts\":1}";
        finished(store().setStringList(Storage::accountKey("history"), {entry}));
        // Writes the list anew and thereby gives the sealed address a chance to be changed or
        // lost.
        QCoro::waitFor(Storage::addHistory("live", "1", "A", "", {}));
        const QStringList stored = *store().getStringList(Storage::accountKey("history"));
        QCOMPARE(stored.size(), 2);
        // The new entry went to the front, so the sealed one is now second.
        QVERIFY2(stored[1].contains(sealed), qPrintable(stored[1]));
        // Exactly one marker in the whole list: the address was not wrapped a second time, and the
        // live entry has none to protect.
        QCOMPARE(stored.join("").count("zdp1:") + stored.join("").count("zsb1:"), 1);
    }

    void noSecretIsReadableInTheStoreFile()
    {
        // Has letters outside ASCII and a space, so the search further down runs on the UTF-8
        // bytes as they would stand in the file.
        const QString password = "Çok-Gizli-Parola 9";
        const Credentials account("http://tv.example", "tv.example", "zeynep", password);
        QCoro::waitFor(Storage::addAccount(account));
        QCoro::waitFor(Storage::saveCredentials(account));
        JsonObject raw;
        // The password gets into the store in a third way here, as part of an address, besides the
        // account list and the remembered sign-in.
        raw["url"] = "http://tv.example/series/zeynep/Çok-Gizli-Parola 9/5.mp4";
        QCoro::waitFor(Storage::addHistory("episode", "5", "B", "", raw));
        QCoro::waitFor(AppSettings::instance().init());
        // The spy has to exist before the PIN is set, or the signal could go by unnoticed. The
        // wait below needs a signal that is emitted after it has started.
        QSignalSpy written(&AppSettings::instance(), &AppSettings::changed);
        AppSettings::instance().setPin("86420");
        QVERIFY(written.wait());
        PreferenceStore::closeShared(); // everything is on disk now

        QFile file(PreferenceStore::defaultPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // The user name may be readable. Finding it shows that the file does hold the account, so
        // the missing secrets are not due to an empty file.
        QVERIFY(content.contains("zeynep"));
        // A single word of the password is searched for as well, so that a partly readable form is
        // also caught.
        for (const QString &secret : {password, QString("Gizli"), QString("86420")})
            QVERIFY2(!content.contains(secret.toUtf8()), qPrintable(secret));
        QCOMPARE(unixMode(PreferenceStore::defaultPath()), 0600);

        QCoro::waitFor(Storage::init());
        // The secrets are absent from the file in clear form, yet a fresh load has to give the
        // same password back.
        QCOMPARE(Storage::savedCredentials()->password(), password);
        QVERIFY(AppSettings::instance().pinMatches("86420"));
    }
};

// Runs with a core application and no windows. The event loop it provides is needed for the
// awaited tasks and the signal spy.
QTEST_GUILESS_MAIN(TestStorage)
#include "test_storage.moc"

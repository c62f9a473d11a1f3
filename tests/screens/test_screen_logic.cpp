// The screens' rules without a window: the login and home screens' texts, validation,
// whitespace, prefilling, form checks and messages that go stale; the catalogue screens'
// newest movies, rating, date and running-time texts and player items.

#include "api/xtream_api.h"
#include "screens/home/home_controller.h"
#include "screens/live/archive_controller.h"
#include "screens/live/live_controller.h"
#include "screens/login/login_controller.h"
#include "screens/vod/movie_detail_controller.h"
#include "screens/vod/vod_controller.h"
#include "screens/series/series_detail_controller.h"
#include "screens/series/series_controller.h"
#include "storage/storage.h"
#include "ui/prompts.h"
#include "lists/norm.h"
#include "support/test_home.h"
#include "support/test_server.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

// Drives the screens' controllers directly and compares the texts, lists and states they expose
// with fixed expectations. Pure rules are tested as tables: a slot ending in _data fills the rows
// and the slot of the same name fetches one row per run. Rules that need a server run against a
// local TestServer with scripted answers: the controller is opened, the test waits until it stops
// loading or signing in, then reads the result and the requests seen. Storage is shared by the
// tests, so it is started once, and saved credentials are cleared before each run.
class TestScreenLogic : public QObject
{
    Q_OBJECT
    TestHome home_;

    // QDateTime takes a date and time without a zone as local time, so texts that show the
    // viewer's clock come out the same in whatever zone the tests run. The default hour is noon;
    // tests that count from "now" rely on it.
    static QDateTime local(int y, int mo, int d, int h = 12, int mi = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi));
    }

    // Whether the shown movies follow `mode`: names (A → Z, Z → A) or dates (newest first).
    static bool shownInOrder(VodController &screen, SortMode mode)
    {
        const QList<VodStream> &all = screen.movies();
        const std::vector<int> &rows = screen.model()->shownRows();
        // A list that is filtered, or whose rows are not arranged yet, shows a different number of
        // rows than there are movies, and that counts as not in order.
        if (qsizetype(rows.size()) != all.size())
            return false;
        // Comparing neighbours is enough, because the order relation carries over from pair to
        // pair. An empty or one-movie list passes without a comparison.
        for (size_t i = 1; i < rows.size(); ++i) {
            const VodStream &before = all[rows[i - 1]];
            const VodStream &after = all[rows[i]];
            // Names are compared in their folded form, as norm() gives it, and equal names or
            // dates are accepted in either order. A mode other than these three means the server's
            // order, where row indexes must rise.
            const bool inOrder = mode == SortMode::az ? norm(before.name()) <= norm(after.name())
                : mode == SortMode::za                ? norm(before.name()) >= norm(after.name())
                : mode == SortMode::newest            ? before.added >= after.added
                                                      : rows[i - 1] < rows[i];
            if (!inOrder)
                return false;
        }
        return true;
    }

private slots:
    // Qt Test calls this once before the first test. Storage has to be ready by then, since the
    // controllers and several tests read and write it.
    void initTestCase()
    {
        QCoro::waitFor(Storage::init());
    }

    // Qt Test calls this before each test and again before each data row. Without it the account
    // that one prefill row saves would still be remembered in the next row, which expects none.
    void init()
    {
        QCoro::waitFor(Storage::clearCredentials());
    }

    void expiryText_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("end");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << std::optional<QDateTime>() << "Sınırsız";
        // An optional that holds an invalid QDateTime does have a value, so checking for a value
        // alone is not enough; both kinds of "no date" must read as unlimited.
        QTest::newRow("invalid") << std::optional<QDateTime>(QDateTime()) << "Sınırsız";
        // The streamed type has to match the column's type exactly. std::optional deduces
        // optional<QDateTime> from local() here, which is why the empty rows above spell the type
        // out.
        QTest::newRow("leading zero") << std::optional(local(2026, 1, 5)) << "05 Oca, 2026";
        QTest::newRow("February") << std::optional(local(2027, 2, 28)) << "28 Şub, 2027";
        QTest::newRow("August") << std::optional(local(2026, 8, 9, 0, 0)) << "09 Ağu, 2026";
        // One minute before midnight must still give its own day, and the row above does the same
        // for the first minute of a day. A conversion to another zone would shift one of them in
        // most zones.
        QTest::newRow("last minute of the year") << std::optional(local(2025, 12, 31, 23, 59)) << "31 Ara, 2025";
        QTest::newRow("from Unix seconds") << AccountInfo::unix_(nullptr) << "Sınırsız";
    }
    void expiryText()
    {
        QFETCH(std::optional<QDateTime>, end);
        QFETCH(QString, expected);
        QCOMPARE(HomeController::expiryText(end), expected);
    }

    // The rows cover the seven weekdays and the twelve months, so a wrong entry in either list of
    // short names fails. The day is written without a leading zero here, "5 Oca", while expiryText
    // pads it to "05 Oca"; hours and minutes are padded in both digits, as in "09:05".
    void clockText_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Monday") << local(2026, 1, 5, 14, 7) << "14:07 | Pzt, 5 Oca 2026";
        QTest::newRow("Tuesday") << local(2026, 2, 3, 9, 5) << "09:05 | Sal, 3 Şub 2026";
        QTest::newRow("Wednesday") << local(2026, 8, 19, 0, 0) << "00:00 | Çar, 19 Ağu 2026";
        QTest::newRow("Thursday") << local(2026, 6, 4, 23, 59) << "23:59 | Per, 4 Haz 2026";
        QTest::newRow("Friday") << local(2026, 5, 1, 12, 30) << "12:30 | Cum, 1 May 2026";
        QTest::newRow("Saturday") << local(2026, 9, 12, 7, 0) << "07:00 | Cmt, 12 Eyl 2026";
        QTest::newRow("Sunday") << local(2026, 3, 1, 10, 10) << "10:10 | Paz, 1 Mar 2026";
        QTest::newRow("April") << local(2026, 4, 30, 1, 2) << "01:02 | Per, 30 Nis 2026";
        QTest::newRow("July") << local(2026, 7, 14, 18, 45) << "18:45 | Sal, 14 Tem 2026";
        QTest::newRow("October") << local(2026, 10, 29, 20, 0) << "20:00 | Per, 29 Eki 2026";
        QTest::newRow("November") << local(2026, 11, 10, 9, 0) << "09:00 | Sal, 10 Kas 2026";
        QTest::newRow("December") << local(2026, 12, 25, 21, 15) << "21:15 | Cum, 25 Ara 2026";
    }
    void clockText()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        // The time is passed in, so the static form can be checked against fixed moments. The
        // running clock's text is compared with this same function in
        // homeOpensOnTheAccountAndTicks.
        QCOMPARE(HomeController::clockText(now), expected);
    }

    // A trial's last days, counted in calendar days of the viewer's clock.
    void trialText_data()
    {
        QTest::addColumn<bool>("trial");
        // Days from today to the account's end, negative once it has passed. An empty optional
        // leaves the account without an end date.
        QTest::addColumn<std::optional<int>>("daysAhead");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ends today") << true << std::optional(0) << "Deneme hesabınız bugün bitiyor.";
        QTest::newRow("ends tomorrow") << true << std::optional(1) << "Deneme hesabınız yarın bitiyor.";
        QTest::newRow("in two days") << true << std::optional(2) << "Deneme hesabınız 2 gün sonra bitiyor.";
        QTest::newRow("in three days") << true << std::optional(3) << "Deneme hesabınız 3 gün sonra bitiyor.";
        // The notice covers 0 to 3 days ahead. Four days, minus one, a missing date and an
        // ordinary account give an empty text, which means nothing to show.
        QTest::newRow("in four days") << true << std::optional(4) << "";
        QTest::newRow("ended yesterday") << true << std::optional(-1) << "";
        QTest::newRow("no end date") << true << std::optional<int>() << "";
        QTest::newRow("not a trial") << false << std::optional(1) << "";
    }
    void trialText()
    {
        QFETCH(bool, trial);
        QFETCH(std::optional<int>, daysAhead);
        // 2028 is a leap year, so two days ahead is 29 February and three days ahead is 1 March.
        // Counting by day of the month would go wrong at that step.
        const QDate today(2028, 2, 27); // over a leap day
        AccountInfo account;
        account.isTrial = trial;
        // The last minute of its day: still that day, not the next.
        if (daysAhead)
            account.expDate = QDateTime(today.addDays(*daysAhead), QTime(23, 59));
        // QTEST compares with the named column of the current row directly, so the expected text
        // needs no QFETCH. Today's date is passed in to keep the result independent of the day the
        // test runs.
        QTEST(HomeController::trialText(account, today), "expected");
    }

    // "İçeriği Yenile" says so once the answers are gone: the next list comes from the server.
    void refreshEmptiesTheCacheBeforeItSaysSo()
    {
        // The sequence to prove: one request fills the cache, a second call is answered from it,
        // and a call made while the message is being shown reaches the server again. Had the
        // message come before the cache was emptied, that last call would leave the count at 1
        // instead of 2.
        TestServer server;
        server.reply("/player_api.php", ScriptedReply::json(R"([{"category_id":"1","category_name":"Aile"}])"));
        const Credentials credentials(server.base(), server.base(), QStringLiteral("u"), QStringLiteral("p"));
        // Declared before the home controller so that it outlives it; the controller is handed its
        // bare address.
        Prompts prompts(nullptr);
        HomeController home(std::make_unique<XtreamApi>(credentials), AccountInfo{});
        home.open(nullptr, nullptr, &prompts);
        // Counts by action, because other requests may go to the same path while the screen is
        // open and must not disturb the numbers.
        const auto categoryRequests = [&server] {
            const std::vector<SeenRequest> seen = server.requests();
            return std::count_if(seen.begin(), seen.end(),
                                 [](const SeenRequest &r) { return r.query("action") == "get_vod_categories"; });
        };
        QCOMPARE(QCoro::waitFor(home.api()->vodCategories()).size(), 1);
        QCoro::waitFor(home.api()->vodCategories());
        QCOMPARE(categoryRequests(), 1); // kept
        // Minus one stands for "not said yet". It also makes the final check fail if the message
        // never arrives.
        qsizetype requestsWhenSaid = -1;
        connect(&prompts, &Prompts::messageShown, this, [&](const QString &text) {
            // The guide's own outcome (this server has none) follows later.
            if (requestsWhenSaid >= 0)
                return;
            // A failed QCOMPARE returns from this lambda alone, not from the test. The count then
            // stays at -1 for this message, and the check after refresh() catches it.
            QCOMPARE(text, "Kanal ve içerik listeleri yenilenecek.");
            QCoro::waitFor(home.api()->vodCategories());
            requestsWhenSaid = categoryRequests();
        });
        home.refresh();
        // There is no waiting between refresh() and this check, so the message must be emitted
        // before refresh() returns.
        QCOMPARE(requestsWhenSaid, 2);
        home.close();
    }

    void layoutMode_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<qreal>("margin");
        // Both limits belong to the wider layout: 699.5 is compact, 700 is not, and the margin
        // steps from 32 to 60 at exactly 1100. Passing 1100 changes the margin but not the compact
        // flag.
        QTest::newRow("phone") << 360.0 << true << 14.0;
        QTest::newRow("just below 700") << 699.5 << true << 14.0;
        QTest::newRow("700") << 700.0 << false << 32.0;
        QTest::newRow("just below 1100") << 1099.0 << false << 32.0;
        QTest::newRow("1100") << 1100.0 << false << 60.0;
        QTest::newRow("1280") << 1280.0 << false << 60.0;
    }
    void layoutMode()
    {
        QFETCH(qreal, width);
        QFETCH(bool, compact);
        QFETCH(qreal, margin);
        QCOMPARE(HomeController::isCompact(width), compact);
        QCOMPARE(HomeController::sideMargin(width), margin);
    }

    void homeOpensOnTheAccountAndTicks()
    {
        // The server's address and the address the user entered are separate here, as when a short
        // link leads to the real server.
        const Credentials credentials("http://sunucu.tv", "http://kisa.link/abc", "ayse", "p");
        AccountInfo account;
        account.username = QStringLiteral("ayse");
        account.expDate = local(2026, 1, 5);
        HomeController home(std::make_unique<XtreamApi>(credentials), account);
        // The "client" property must give the very object that api() returns, not a second client
        // with a cache of its own.
        QCOMPARE(home.property("client").value<XtreamApi *>(), home.api());
        // The client was handed over in a unique_ptr; having the controller as its QObject parent
        // ties its lifetime to the screen.
        QCOMPARE(home.api()->parent(), &home);
        QCOMPARE(home.expiryText(), "05 Oca, 2026");
        QCOMPARE(home.username(), "ayse");
        QCOMPARE(home.account().expDate.value_or(QDateTime()), local(2026, 1, 5));

        // Shortens the tick so that several fall within the test. It is set before open(), and the
        // spy is attached before it too, so the first ticks are counted.
        home.setClockIntervalForTesting(std::chrono::milliseconds(30));
        QSignalSpy ticks(&home, &HomeController::nowChanged);
        home.open(nullptr, nullptr, nullptr);
        // After opening, storage keys carry this account's namespace, so one account's history is
        // kept apart from another's. The controller was opened with three null collaborators,
        // which it has to accept.
        QCOMPARE(Storage::accountKey("history"), Storage::namespaceFor(credentials) + "_history");
        QTRY_VERIFY(ticks.count() >= 3);
        QCOMPARE(home.clockText(), HomeController::clockText(home.now()));
        home.close();
        const int after = int(ticks.count());
        // A hundred milliseconds is more than three of the 30 ms intervals, so a clock still
        // running after close() would show up in the count.
        QTest::qWait(100);
        QCOMPARE(ticks.count(), after); // the clock stops with the screen
        home.refresh(); // an empty cache, nobody to tell: no harm
        home.refresh();
    }

    void validation_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // The three messages in the order server, user, password; an empty text means the field is
        // accepted.
        QTest::addColumn<QStringList>("messages");
        const QString s = QStringLiteral("Sunucu adresini girin");
        const QString u = QStringLiteral("Kullanıcı adını girin");
        const QString p = QStringLiteral("Şifreyi girin");
        QTest::newRow("all filled") << "http://a.b" << "ali" << "x" << QStringList{"", "", ""};
        QTest::newRow("all empty") << "" << "" << "" << QStringList{s, u, p};
        // The server and the user name count as empty when they hold nothing but whitespace. The
        // password is judged by its length alone, since blanks may be part of it, so two spaces
        // pass and an empty text does not.
        QTest::newRow("blank server") << "  \t" << "ali" << "x" << QStringList{s, "", ""};
        QTest::newRow("blank user") << "a.b" << "   " << "x" << QStringList{"", u, ""};
        QTest::newRow("password of blanks is a password") << "a.b" << "ali" << "  " << QStringList{"", "", ""};
        QTest::newRow("empty password") << "a.b" << "ali" << "" << QStringList{"", "", p};
    }
    void validation()
    {
        QFETCH(QString, server);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QStringList, messages);
        const auto result = LoginController::validate(server, user, password);
        QCOMPARE((QStringList{result.server, result.user, result.password}), messages);
        // ok() must agree with the messages in both directions: true when all three are empty,
        // false as soon as one is set.
        QCOMPARE(result.ok(), messages == QStringList({"", "", ""}));
    }

    void dropWhitespace_data()
    {
        // The caret has to move back by the number of dropped characters that stood before it, or
        // it would jump to another place while the user types. Positions count QChars, not bytes.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCursor");
        QTest::newRow("nothing to drop") << "demo" << 2 << "demo" << 2;
        QTest::newRow("typed space") << "de mo" << 3 << "demo" << 2;
        // The text has 13 characters with the caret at the end. Two spaces before the caret go,
        // which leaves 11 characters and the caret at 11.
        QTest::newRow("pasted two words") << "http://a.b  x" << 13 << "http://a.bx" << 11;
        // The dropped space lies behind the caret, so the text gets shorter but the caret stays at
        // 1.
        QTest::newRow("space after the caret") << "ab c" << 1 << "abc" << 1;
        QTest::newRow("tab and line breaks") << "a\tb\r\nc" << 6 << "abc" << 3;
        QTest::newRow("only spaces") << "   " << 3 << "" << 0;
        // Such spaces come along when text is copied from web pages or documents. Three of them
        // precede the caret, so 7 becomes 4.
        QTest::newRow("no-break and ideographic spaces") << QString::fromUtf8("a\u00A0b\u3000c\u2009d") << 7 << "abcd" << 4;
        // Unicode classes U+FEFF as a format character, not as a space, so a plain whitespace test
        // would leave it in the address, where nobody could see it.
        QTest::newRow("byte order mark") << QString::fromUtf8("x\uFEFFy") << 3 << "xy" << 2;
        QTest::newRow("line separator") << QString::fromUtf8("x\u2028y") << 3 << "xy" << 2;
        // Letters outside ASCII take one QChar each here, so the caret goes from 8 to 7 for the
        // single space. Counting UTF-8 bytes would give other numbers.
        QTest::newRow("Turkish letters stay") << "şifre İğ" << 8 << "şifreİğ" << 7;
    }
    void dropWhitespace()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, expected);
        QFETCH(int, expectedCursor);
        const auto result = LoginController::dropWhitespace(text, cursor);
        QCOMPARE(result.text, expected);
        QCOMPARE(result.cursor, expectedCursor);
    }

    // Each field takes an edit by its own rule: one character at a time as typed, then a
    // piece pasted at the end.
    void fieldsKeepWhatBelongsInThem_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        const int server = LoginController::Server;
        const int user = LoginController::User;
        const int password = LoginController::Password;
        QTest::newRow("server: typed space dropped") << server << "ho st:80" << "" << "host:80";
        QTest::newRow("server: pasted whitespace dropped") << server << "h" << " ttp://a.b\tx\n" << "http://a.bx";
        QTest::newRow("server: no-break space dropped") << server << "" << QString::fromUtf8("a\u00A0b\u3000c") << "abc";
        QTest::newRow("user: inner space typed") << user << "misafir kullanıcı" << "" << "misafir kullanıcı";
        QTest::newRow("user: inner space pasted") << user << "ali " << "veli can" << "ali veli can";
        // Blanks at the ends stay while the user name is being edited. Trimming at once would make
        // it impossible to type the space between two words; the ends are cut at sign-in instead.
        QTest::newRow("user: ends kept while editing") << user << " ali " << "" << " ali ";
        QTest::newRow("password: typed as is") << password << " gizli & şifre " << "" << " gizli & şifre ";
        // The password keeps even tabs and line ends, since the form cannot know which characters
        // belong to it.
        QTest::newRow("password: pasted as is") << password << "a" << " b\tc d\n" << "a b\tc d\n";
        QTest::newRow("password: only spaces") << password << "  " << " " << "   ";
    }
    void fieldsKeepWhatBelongsInThem()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        const auto f = LoginController::Field(field);
        LoginController login;
        // Reads the field back from the controller, so each further character extends what was
        // kept rather than what was typed. After "ho " the server field holds "ho", and the next
        // edit is "hos".
        const auto text = [&] { return f == LoginController::Server ? login.server()
                                       : f == LoginController::User ? login.user()
                                                                    : login.password(); };
        for (const QChar c : typed) {
            const QString edited = text() + c;
            // Compared before edit() runs, while text() is still the old content. One typed
            // character must count as 1, because that number is what tells typing from pasting.
            QCOMPARE(LoginController::inserted(text(), edited, int(edited.size())), 1);
            const int caret = login.edit(f, edited, int(edited.size()));
            // edit() returns where the caret belongs in the text it kept. The edits here end at
            // the end of the field, so the caret must equal the kept length even when characters
            // were dropped.
            QCOMPARE(caret, int(text().size()));
        }
        if (!pasted.isEmpty()) {
            const QString edited = text() + pasted;
            QCOMPARE(LoginController::inserted(text(), edited, int(edited.size())), pasted.size());
            const int caret = login.edit(f, edited, int(edited.size()));
            QCOMPARE(caret, int(text().size()));
        }
        QCOMPARE(text(), kept);
        QVERIFY(!login.busy());
    }

    void insertedCountsWhatAnEditPutIn_data()
    {
        // The two texts and the caret after the edit are all there is to go by; the count is of
        // the new characters that end at the caret.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("count");
        QTest::newRow("typed at the end") << "ab" << "abc" << 3 << 1;
        QTest::newRow("typed in the middle") << "ac" << "abc" << 2 << 1;
        // After deleting the "b" the caret stands at 1, right behind the unchanged "a", so nothing
        // was put in and the count is 0.
        QTest::newRow("deleted") << "abc" << "ac" << 1 << 0;
        QTest::newRow("pasted in the middle") << "ad" << "abcd" << 3 << 2;
        QTest::newRow("pasted over everything") << "old" << "http://new" << 10 << 10;
        QTest::newRow("one letter over a selection") << "abc" << "x" << 1 << 1;
        // The "a" before and the "d" after are unchanged. The caret is at 3 and the unchanged
        // start is 1 long, so 2 characters are new, although the whole text became shorter.
        QTest::newRow("pasted over a selection") << "a123d" << "axyd" << 3 << 2;
    }
    void insertedCountsWhatAnEditPutIn()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, cursor);
        // The cast matches the column's type, because QTEST compares values of the same type.
        QTEST(int(LoginController::inserted(before, after, cursor)), "count");
    }

    // A provider's playlist link in the server field gives the account: at once when pasted,
    // on Enter when typed letter by letter (never while its password is still being typed).
    // "{server}" stands for the test server.
    void playlistLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // The plus signs have to become spaces before the percent codes are decoded. In
        // "p%26ss%2Bw+rd" that gives "p&ss+w rd"; the other way round the plus from %2B would turn
        // into a space as well.
        QTest::newRow("pasted, + is a space, %2B a plus")
            << "{server}/get.php?username=ali&password=p%26ss%2Bw+rd&type=m3u_plus" << true << "ali" << "p&ss+w rd";
        // Links copied from the source of a web page or a mail have their separators written as
        // &amp;, which must split the parameters like a plain &. The percent codes are UTF-8, so
        // %C4%B1 is the one letter "ı".
        QTest::newRow("pasted with &amp; separators")
            << "{server}/get.php?username=misafir+kullan%C4%B1c%C4%B1&amp;password=gizli+%26+%C5%9Fifre&amp;type=m3u"
            << true << "misafir kullanıcı" << "gizli & şifre";
        // The other known path, player_api.php, is recognised like get.php. The line end that came
        // with the paste must not end up in the password.
        QTest::newRow("pasted with a line end") << "{server}/player_api.php?username=u&password=p\n" << true << "u" << "p";
        QTest::newRow("typed letter by letter, then Enter")
            << "{server}/get.php?username=ali&password=uzun+sifre&type=m3u_plus" << false << "ali" << "uzun sifre";
    }
    void playlistLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, pasted);
        QFETCH(QString, user);
        QFETCH(QString, password);
        TestServer server;
        // An answer with auth 0 refuses the account, so the sign-in ends with an error on this
        // same form and its fields can still be read afterwards.
        server.reply("/player_api.php", ScriptedReply::json(R"({"user_info":{"auth":0}})"));
        // The placeholder is filled in here because the server's address is known once it runs,
        // while the rows are built before that.
        link.replace("{server}", server.base());
        LoginController login;
        login.open(nullptr, nullptr, nullptr);
        if (pasted) {
            // The whole link arrives in one edit, which is how a paste looks to the controller, so
            // the sign-in starts from within this call.
            login.edit(LoginController::Server, link, int(link.size()));
        } else {
            for (const QChar c : link) {
                const QString edited = login.server() + c;
                login.edit(LoginController::Server, edited, int(edited.size()));
                // The link looks complete from the first letter of the password on. Starting then
                // would send "u" instead of "uzun sifre", so typing must never begin a sign-in by
                // itself.
                QVERIFY2(!login.busy(), qPrintable(edited));
            }
            // The whole link stays in the field until it is submitted.
            QCOMPARE(login.server(), link);
            QCOMPARE(login.user(), "");
            // True tells the caller that Enter was used up by the link and a sign-in has begun.
            QVERIFY(login.serverEntered());
        }
        QVERIFY(login.busy());
        // Taking the link splits it up: the server field is left with the bare address, and the
        // name and password move to their own fields in decoded form.
        QCOMPARE(login.server(), server.base());
        QCOMPARE(login.user(), user);
        QCOMPARE(login.password(), password);
        QTRY_VERIFY(!login.busy());
        QVERIFY(!login.error().isEmpty());
        const std::vector<SeenRequest> seen = server.requests();
        QVERIFY(!seen.empty());
        // The last request is looked at after the test server has decoded its query. Equality
        // shows that "&", "+" and spaces were encoded again properly on the way out.
        QCOMPARE(QString::fromStdString(seen.back().query("username")), user);
        QCOMPARE(QString::fromStdString(seen.back().query("password")), password);
    }

    void enterWithoutALinkMovesOn()
    {
        LoginController login;
        login.open(nullptr, nullptr, nullptr);
        // The text is 27 characters long and comes in one edit, like a paste. It has a user name
        // but no password, so it is not an account and no sign-in starts.
        login.edit(LoginController::Server, "http://h/get.php?username=u", 27);
        // False leaves Enter its usual meaning, and the text stays in the field as entered.
        QVERIFY(!login.serverEntered());
        QVERIFY(!login.busy());
        QCOMPARE(login.server(), "http://h/get.php?username=u");
    }

    // The sign-in button takes a typed link too; the form's own fields go as typed but
    // for the user name's ends.
    void signingInSendsThePasswordAsTyped_data()
    {
        QTest::addColumn<QString>("serverText");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("sentUser");
        QTest::addColumn<QString>("sentPassword");
        // The user name loses its outer blanks but keeps the inner one. The password is sent with
        // its blanks and its "&", since trimming it would refuse a correct password.
        QTest::newRow("form") << "{server}" << "  misafir kullanıcı " << " gizli & şifre " << "misafir kullanıcı"
                              << " gizli & şifre ";
        QTest::newRow("typed link") << "{server}/get.php?username=a+b&password=c%2Bd" << "" << "" << "a b" << "c+d";
    }
    void signingInSendsThePasswordAsTyped()
    {
        QFETCH(QString, serverText);
        QFETCH(QString, user);
        QFETCH(QString, password);
        TestServer server;
        server.reply("/player_api.php", ScriptedReply::json(R"({"user_info":{"auth":0}})"));
        serverText.replace("{server}", server.base());
        LoginController login;
        login.open(nullptr, nullptr, nullptr);
        // One character per edit, so that the link counts as typed and waits in the field. Entered
        // in one piece it would sign in at once, before login() is called.
        for (const QChar c : serverText)
            login.edit(LoginController::Server, login.server() + c, int(login.server().size() + 1));
        for (const QChar c : user)
            login.edit(LoginController::User, login.user() + c, int(login.user().size() + 1));
        login.edit(LoginController::Password, password, int(password.size()));
        // Still idle: neither the typed link nor the filled form has started anything, so the
        // request checked below comes from login().
        QVERIFY(!login.busy());
        login.login();
        QVERIFY(login.busy());
        QTRY_VERIFY(!login.busy());
        const std::vector<SeenRequest> seen = server.requests();
        QVERIFY(!seen.empty());
        QTEST(QString::fromStdString(seen.back().query("username")), "sentUser");
        QTEST(QString::fromStdString(seen.back().query("password")), "sentPassword");
    }

    void formChecksStopBeforeAnyRequest()
    {
        LoginController login;
        login.open(nullptr, nullptr, nullptr);
        // The spy shows that the busy state was not even switched on and off again for a moment,
        // which reading busy() at the end could not reveal.
        QSignalSpy state(&login, &LoginController::stateChanged);
        login.edit(LoginController::User, "ali", 3);
        login.login(); // the form's checks come before any await
        QCOMPARE(login.serverError(), "Sunucu adresini girin");
        // The user name was filled in, so it gets no message; the other two fields report theirs
        // in the same pass instead of one after the other.
        QCOMPARE(login.userError(), "");
        QCOMPARE(login.passwordError(), "Şifreyi girin");
        QVERIFY(!login.busy());
        QCOMPARE(state.count(), 0);
    }

    // Changing a field drops its own message and a failed sign-in's; an edit that changes
    // nothing keeps them.
    void staleMessagesClearOnEdit_data()
    {
        QTest::addColumn<int>("field");
        QTest::newRow("server") << int(LoginController::Server);
        QTest::newRow("user") << int(LoginController::User);
        QTest::newRow("password") << int(LoginController::Password);
    }
    void staleMessagesClearOnEdit()
    {
        QFETCH(int, field);
        const auto edited = LoginController::Field(field);
        // The order must follow the numbers of the Field enum, because the row's field number is
        // used below as an index into this list.
        const auto messages = [](const LoginController &login) {
            return QStringList{login.serverError(), login.userError(), login.passwordError()};
        };
        TestServer server;
        server.reply("/player_api.php", ScriptedReply::json(R"({"user_info":{"auth":0}})"));
        LoginController login;
        login.open(nullptr, nullptr, nullptr);
        // Signing in with an empty form is the quickest way to get all three messages at once.
        login.login();
        const QStringList all{"Sunucu adresini girin", "Kullanıcı adını girin", "Şifreyi girin"};
        QCOMPARE(messages(login), all);
        login.edit(LoginController::Server, QStringLiteral(" "), 1); // the server drops it: no change
        QCOMPARE(messages(login), all);

        QSignalSpy validation(&login, &LoginController::validationChanged);
        login.edit(edited, QStringLiteral("x"), 1);
        QStringList left = all;
        // The edited field's message alone disappears. The other two fields are still empty, so
        // their messages still hold true.
        left[field].clear();
        QCOMPARE(messages(login), left);
        // One edit gives one signal, so a bound view is updated once.
        QCOMPARE(validation.count(), 1);

        // Replaces the "x" and completes the form, so that this time the refusal comes from the
        // server and not from the form's own checks.
        login.edit(LoginController::Server, server.base(), int(server.base().size()));
        login.edit(LoginController::User, QStringLiteral("u"), 1);
        login.edit(LoginController::Password, QStringLiteral("p"), 1);
        login.login();
        QTRY_VERIFY(!login.busy());
        QCOMPARE(login.error(), "Kullanıcı adı veya şifre hatalı.");
        const QString text = field == LoginController::Server ? login.server()
            : field == LoginController::User                  ? login.user()
                                                              : login.password();
        // The view may report a text that did not change, for instance when it is set back. That
        // must not wipe a message the user has not read yet.
        login.edit(edited, text, int(text.size())); // the same text again
        QCOMPARE(login.error(), "Kullanıcı adı veya şifre hatalı.");
        // Attached after the failed sign-in, whose own state changes would otherwise be counted
        // along with the single one that the edit causes.
        QSignalSpy state(&login, &LoginController::stateChanged);
        login.edit(edited, text + u'y', int(text.size() + 1));
        QCOMPARE(login.error(), "");
        QCOMPARE(state.count(), 1);
        QVERIFY(!login.busy());
    }

    // An expired account, answered by a real server, is told when it ended.
    void expiredAccountIsToldItsEnd()
    {
        TestServer server;
        // Noon in local time, turned into Unix seconds. The message is written for the viewer's
        // clock, so it names the 14th in whatever zone the test runs.
        const qint64 end = QDateTime(QDate(2026, 1, 14), QTime(12, 0)).toSecsSinceEpoch();
        // The account is accepted (auth 1) but its status is "Expired", so the message must speak
        // of the subscription and not of a wrong password. The end date comes as a number in
        // quotes, which has to be read too.
        server.reply("/player_api.php",
                     ScriptedReply::json(R"({"user_info":{"auth":1,"status":"Expired","exp_date":")"
                                         + std::to_string(end) + R"("}})"));
        LoginController login;
        login.open(nullptr, nullptr, nullptr);
        login.edit(LoginController::Server, server.base(), int(server.base().size()));
        login.edit(LoginController::User, QStringLiteral("u"), 1);
        login.edit(LoginController::Password, QStringLiteral("p"), 1);
        login.login();
        QTRY_VERIFY(!login.busy());
        // Here the month is written in full, unlike the short names that the home screen's
        // expiryText uses.
        QCOMPARE(login.error(), "Aboneliğinizin süresi dolmuş. Bitiş tarihi: 14 Ocak 2026.");
    }

    void obscureAndRememberStartOn()
    {
        LoginController login;
        // The password starts hidden and the account starts as one to remember; toggling twice has
        // to lead back to the hidden state.
        QVERIFY(login.obscure());
        QVERIFY(login.remember());
        login.toggleObscure();
        QVERIFY(!login.obscure());
        login.toggleObscure();
        QVERIFY(login.obscure());
    }

    void prefill_data()
    {
        QTest::addColumn<bool>("autoLogin");
        QTest::addColumn<bool>("addAccountMode");
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("autoSigning");
        const QStringList last{"http://kisa.link/x", "son", ""};
        const QStringList saved{"http://kayitli.tv", "kayitli", "gizli"};
        QTest::newRow("start without remembered account") << true << false << false << last << false;
        // A remembered account goes before the last login, but just at the start of the program.
        // After a logout the same saved account is passed over, so that the user is not signed
        // straight back in.
        QTest::newRow("start with remembered account") << true << false << true << saved << true;
        QTest::newRow("after logout") << false << false << true << last << false;
        // For a further account all fields start empty, even though both a last login and a
        // remembered account are stored.
        QTest::newRow("adding an account") << false << true << true << QStringList{"", "", ""} << false;
    }
    void prefill()
    {
        QFETCH(bool, autoLogin);
        QFETCH(bool, addAccountMode);
        QFETCH(bool, remembered);
        QFETCH(QStringList, fields);
        QFETCH(bool, autoSigning);

        QCoro::waitFor(Storage::saveLastLogin(Credentials("http://kisa.link", "http://kisa.link/x", "son", "p")));
        // Rows without a remembered account rely on init() having cleared the one from the row
        // before.
        if (remembered)
            QCoro::waitFor(Storage::saveCredentials(Credentials("http://kayitli.tv", "http://kayitli.tv", "kayitli", "gizli")));

        LoginController login(autoLogin, addAccountMode);
        login.open(nullptr, nullptr, nullptr);
        QCOMPARE((QStringList{login.server(), login.user(), login.password()}), fields);
        // The flag is set as soon as open() returns, while the sign-in itself is merely scheduled.
        // That gap is what close() uses below.
        QCOMPARE(login.autoSigning(), autoSigning);
        QVERIFY(login.error().isEmpty());
        QVERIFY(login.serverError().isEmpty());
        login.close(); // the automatic sign-in, if one was scheduled, no longer starts
        // Lets the event loop run, so that a scheduled start that close() had not cancelled would
        // go off and show as busy.
        QTest::qWait(20);
        QVERIFY(!login.busy());
    }
    void latestMovies()
    {
        QList<VodStream> movies;
        for (int i = 0; i < 45; ++i) // five movies on each date: 0, 5, 10, ... 40
            movies.append(VodStream::fromJson(
                {{"stream_id", std::to_string(i)}, {"name", "M" + std::to_string(i)}, {"added", (i / 5) * 5}}));
        const QList<VodStream> latest = VodController::latest(movies);
        // The list is cut at 30. With five movies per date that takes the six newest dates, 40
        // down to 15.
        QCOMPARE(latest.size(), 30);
        for (int i = 1; i < latest.size(); ++i) {
            QVERIFY(latest[i - 1].added >= latest[i].added);
            // Ids were given out in list order, so among equal dates a lower id means it came
            // earlier from the server: 40 to 44 come first, then 35 to 39. An unstable sort could
            // mix them.
            if (latest[i - 1].added == latest[i].added) // equal dates keep the server's order
                QVERIFY(latest[i - 1].streamId().toInt() < latest[i].streamId().toInt());
        }
        QCOMPARE(latest.first().added, 40);
        // A list shorter than the limit comes back whole, and an empty one stays empty.
        QCOMPARE(VodController::latest(movies.mid(0, 3)).size(), 3);
        QVERIFY(VodController::latest({}).isEmpty());
    }

    void latestSeries()
    {
        QList<SeriesItem> series;
        // 37 and 40 have no common factor, so (i * 37) % 40 gives each date from 0 to 39 exactly
        // once, in mixed order: 0, 37, 34 and so on.
        for (int i = 0; i < 40; ++i)
            series.append(SeriesItem::fromJson({{"series_id", std::to_string(i)},
                                                {"name", "S" + std::to_string(i)},
                                                {"last_modified", (i * 37) % 40}}));
        const QList<SeriesItem> latest = SeriesController::latest(series);
        QCOMPARE(latest.size(), 30);
        QCOMPARE(latest.first().lastModified, 39);
        // The 30 newest of the dates 0 to 39 are 39 down to 10. No two are equal, so the
        // comparison below can be strict.
        QCOMPARE(latest.last().lastModified, 10);
        for (int i = 1; i < latest.size(); ++i)
            QVERIFY(latest[i - 1].lastModified > latest[i].lastModified);
        QCOMPARE(SeriesController::latest(series.mid(0, 4)).size(), 4);
    }

    void episodeTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("played");
        QTest::newRow("own title") << "Dönüş" << 3 << "Dönüş" << "Kuzey Yıldızı - Dönüş";
        // An episode without a title is named by its number, both on its card and in the player.
        QTest::newRow("no title") << "" << 4 << "4. Bölüm" << "Kuzey Yıldızı - 4. Bölüm";
        QTest::newRow("holds the series' name") << "Kuzey Yıldızı S01E02" << 2 << "Kuzey Yıldızı S01E02"
                                                << "Kuzey Yıldızı S01E02";
        // The series' name is put in front unless the title already holds it, and that check
        // respects case. A title with the name in other letters therefore gets the prefix as well.
        QTest::newRow("name in other case is not held") << "kuzey yıldızı 5" << 5 << "kuzey yıldızı 5"
                                                        << "Kuzey Yıldızı - kuzey yıldızı 5";
    }
    void episodeTitles()
    {
        QFETCH(QString, title);
        QFETCH(int, number);
        QFETCH(QString, card);
        QFETCH(QString, played);
        Episode episode;
        episode.title = title;
        episode.episodeNum = number;
        QCOMPARE(SeriesDetailController::cardTitle(episode), card);
        QCOMPARE(SeriesDetailController::epTitle(episode, QStringLiteral("Kuzey Yıldızı")), played);
    }

    void episodeFilter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("empty keeps all") << "" << QList<int>{1, 2, 3, 12, 13};
        // Episode 3 matches by its number and episode 12 by the "3" in its title. Episode 13 does
        // not match: the number has to be equal as a whole, and the "13. Bölüm" made up for its
        // card is not searched.
        QTest::newRow("number or title holding it") << "3" << QList<int>{3, 12};
        // The query is compared with the number as it is written, "3", so "03" finds nothing.
        QTest::newRow("leading zero is no number") << "03" << QList<int>{};
        // Upper and lower case are folded with the Turkish letters in mind, so "ŞEHİR" finds
        // "Şehirde Gece".
        QTest::newRow("folded title") << "ŞEHİR" << QList<int>{2};
        QTest::newRow("two digits") << "12" << QList<int>{12};
    }
    void episodeFilter()
    {
        QFETCH(QString, query);
        QFETCH(QList<int>, numbers);
        // Episodes 3 and 13 have no title on purpose: their number is the one thing by which a
        // query can find them.
        const QList<std::pair<int, QString>> season{
            {1, "Başlangıç"}, {2, "Şehirde Gece"}, {3, ""}, {12, "Bölüm 3'ün Sonu"}, {13, ""}};
        QList<Episode> episodes;
        for (const auto &[number, title] : season) {
            Episode episode;
            episode.episodeNum = number;
            episode.title = title;
            episodes.append(episode);
        }
        QList<int> kept;
        for (const Episode &episode : SeriesDetailController::filterEpisodes(episodes, query))
            kept.append(int(episode.episodeNum));
        QCOMPARE(kept, numbers);
    }

    // The series page from what the server answers: a failure, no seasons, or seasons.
    void seriesPageStates_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");
        // An empty error means that the page loaded. A season of -1 means that there is none to
        // choose.
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episodes");
        QTest::newRow("no object") << QByteArray("[]") << "Dizi bilgisi alınamadı." << -1 << 0;
        // PHP writes an empty map as [], so an array where the seasons' object belongs means "no
        // seasons" and must not be reported as a failure.
        QTest::newRow("no seasons") << QByteArray("{\"info\": {\"plot\": \"Özet\"}, \"episodes\": []}") << "" << -1 << 0;
        // Season 3 stands before season 2 and episode 2 before episode 1. The page has to open on
        // season 2 with its episodes in rising order.
        QTest::newRow("lowest season first")
            << QByteArray("{\"episodes\": {\"3\": [{\"id\": \"31\", \"episode_num\": 1}],"
                          " \"2\": [{\"id\": \"22\", \"episode_num\": 2}, {\"id\": \"21\", \"episode_num\": 1}]}}")
            << "" << 2 << 2;
    }
    void seriesPageStates()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        QFETCH(int, season);
        QFETCH(int, episodes);
        TestServer server;
        server.handle("/player_api.php", [answer](const SeenRequest &) { return ScriptedReply::json(answer.toStdString()); });
        XtreamApi client(Credentials(server.base(), server.base(), QStringLiteral("u"), QStringLiteral("p")));
        // The list's record gives the page a cover and a plot from the start; the server's info
        // replaces them where it has something to offer.
        SeriesDetailController page(
            &client,
            SeriesItem::fromJson(
                {{"series_id", "7"}, {"name", "Dizi"}, {"cover", "kapak.png"}, {"plot", "Listedeki özet"}}));
        page.open(nullptr, nullptr, nullptr);
        // Loading is already on when open() returns, so the wait that follows cannot pass before
        // the request has begun.
        QVERIFY(page.loading());
        QTRY_VERIFY(!page.loading());
        QCOMPARE(page.error(), error);
        QCOMPARE(page.loaded(), error.isEmpty());
        QCOMPARE(page.season(), season);
        QCOMPARE(page.episodeCount(), episodes);
        QCOMPARE(page.filtered().size(), episodes);
        QCOMPARE(page.cover(), "kapak.png"); // the list's cover when the info has none
        // One row alone, the one without seasons, brings a plot in its info. After a failure, or
        // when the answer has no info, the list's text stays.
        QCOMPARE(page.plot(), error.isEmpty() && season < 0 ? "Özet" : "Listedeki özet");
        if (episodes > 1)
            QVERIFY(page.filtered()[0].episodeNum < page.filtered()[1].episodeNum);
    }

    // The movie page writes the server's date and running time the one way, whatever form
    // they came in; a movie without rating shows none.
    void moviePageTexts_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("releaseDate");
        // 5400 seconds and "01:30:00" say the same, 1 hour 30 minutes.
        QTest::newRow("clock and seconds")
            << QByteArray(R"({"releasedate":"2008-01-14","duration":"01:30:00","duration_secs":5400})") << "1 sa 30 dk"
            << "14 Ocak 2008";
        // The seconds come as text and the date with the day first. 7200 seconds are exactly two
        // hours, so no minutes are written.
        QTest::newRow("seconds as text") << QByteArray(R"({"releasedate":"14/01/2008","duration_secs":"7200"})")
                                         << "2 sa"
                                         << "14 Ocak 2008";
        // A bare number in the duration is read as minutes, and the time behind the date is
        // ignored.
        QTest::newRow("minutes") << QByteArray(R"({"releasedate":"2008-01-14 00:00:00","duration":"45"})") << "45 dk"
                                 << "14 Ocak 2008";
        QTest::newRow("units") << QByteArray(R"({"releasedate":"2024-02-29","duration":"1h 30m"})") << "1 sa 30 dk"
                               << "29 Şubat 2024";
        // A text that cannot be read as a date or a running time is shown as it came, which tells
        // the viewer more than an empty line.
        QTest::newRow("free text") << QByteArray(R"({"releasedate":"Yakında","duration":"yaklaşık iki saat"})")
                                   << "yaklaşık iki saat"
                                   << "Yakında";
        // Servers fill unknown values with zeros. These must show nothing rather than "0 dk" or an
        // impossible date.
        QTest::newRow("nothing entered") << QByteArray(
            R"({"releasedate":"0000-00-00","duration":"00:00:00","duration_secs":0})")
                                         << ""
                                         << "";
    }
    void moviePageTexts()
    {
        QFETCH(QByteArray, info);
        TestServer server;
        server.reply("/player_api.php", ScriptedReply::json(R"({"info":)" + info.toStdString() + "}"));
        XtreamApi client(Credentials(server.base(), server.base(), QStringLiteral("u"), QStringLiteral("p")));
        // The dereference holds because the literal is a valid object; parseObject gives an empty
        // result for text it cannot read.
        const VodStream movie = VodStream::fromJson(*json::parseObject(R"({"stream_id":5,"name":"Film"})"));
        MovieDetailController page(&client, movie);
        page.open(nullptr, nullptr, nullptr);
        QTRY_VERIFY(!page.loading());
        QTEST(page.duration(), "duration");
        QTEST(page.releaseDate(), "releaseDate");
        QCOMPARE(page.ratingText(), "");
    }

    void episodeRowsWriteRunningTimes()
    {
        TestServer server;
        // Five forms in one season: clock with seconds, minutes with a unit, seconds alone, free
        // text, and no info at all. The ids and numbers rise, so the rows come out in the order
        // written here.
        server.reply("/player_api.php", ScriptedReply::json(R"({"episodes":{"1":[
            {"id":"11","episode_num":1,"info":{"duration":"00:45:00","duration_secs":2700}},
            {"id":"12","episode_num":2,"info":{"duration":"50 min"}},
            {"id":"13","episode_num":3,"info":{"duration_secs":59}},
            {"id":"14","episode_num":4,"info":{"duration":"bilinmiyor"}},
            {"id":"15","episode_num":5}]}})"));
        XtreamApi client(Credentials(server.base(), server.base(), QStringLiteral("u"), QStringLiteral("p")));
        SeriesDetailController page(&client, SeriesItem::fromJson({{"series_id", "7"}, {"name", "Dizi"}}));
        page.open(nullptr, nullptr, nullptr);
        QTRY_VERIFY(!page.loading());
        QStringList durations;
        for (const QVariant &row : page.episodeRows())
            durations << row.toMap().value("duration").toString();
        // 59 seconds become "1 dk", so a very short episode does not appear as zero minutes. Free
        // text passes through unchanged, and a missing info object gives an empty text.
        QCOMPARE(durations, (QStringList{"45 dk", "50 dk", "1 dk", "bilinmiyor", ""}));
    }

    void ratingText_data()
    {
        QTest::addColumn<std::optional<double>>("rating");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << std::optional<double>() << "";
        // Zero and negative ratings count as not rated, the same as a missing one.
        QTest::newRow("zero") << std::optional<double>(0.0) << "";
        QTest::newRow("negative") << std::optional<double>(-2.0) << "";
        // A whole number drops its decimal, and 7.5 keeps a point rather than the Turkish comma.
        QTest::newRow("whole") << std::optional<double>(8.0) << "8";
        QTest::newRow("half") << std::optional<double>(7.5) << "7.5";
        QTest::newRow("rounded to one decimal") << std::optional<double>(6.66) << "6.7";
        // NaN is false in every ordering comparison, so a check such as "not above zero" written
        // as rating <= 0 would let it through to the screen.
        QTest::newRow("not a number") << std::optional<double>(std::nan("")) << "";
        QTest::newRow("infinite") << std::optional<double>(HUGE_VAL) << "";
    }
    void ratingText()
    {
        QFETCH(std::optional<double>, rating);
        QFETCH(QString, text);
        QCOMPARE(MovieDetailController::ratingText(rating), text);
    }

    void playItems()
    {
        const XtreamApi client(Credentials("http://tv.example:8080", "http://tv.example:8080", "ali", "s3cret"));
        // The id is a number here and text in the movie below; both have to end up as text. The
        // "epg" key is there to show that keys the item does not use are kept in its data as well.
        const auto channel = LiveStream::fromJson(
            *json::parseObject("{\"stream_id\": 42, \"name\": \"TRT Haber\", \"stream_icon\": \"http://x/l.png\", \"epg\": \"a\"}"));
        // The 3 is the channel's place in the list, which serves as its number when the record
        // brings none.
        const PlayItem live = LiveController::liveItem(client, channel, 3);
        QCOMPARE(live.title, "TRT Haber");
        QCOMPARE(live.url, client.liveUrl("42"));
        QCOMPARE(live.kind, "live");
        QCOMPARE(live.id, "42");
        QCOMPARE(live.data.size(), 4); // the server's record, whole
        QCOMPARE(live.number, 3);      // no panel number: its place
        QCOMPARE(live.logo, "http://x/l.png");
        const auto movie = VodStream::fromJson(*json::parseObject(
            "{\"stream_id\": \"7\", \"name\": \"Film\", \"container_extension\": \"mkv\", \"rating\": \"8\"}"));
        const PlayItem vod = VodController::movieItem(client, movie);
        // The path is built from kind, user, password and id, and the extension comes from the
        // record's container_extension.
        QCOMPARE(vod.url, "http://tv.example:8080/movie/ali/s3cret/7.mkv");
        QCOMPARE(vod.kind, "vod");
        QCOMPARE(vod.id, "7");
        QCOMPARE(vod.data.size(), 4);
    }
    // The archive's days: what has ended within the window (and is marked, when the server
    // marks any), the viewer's days newest first, each newest first.
    void archiveDays_data()
    {
        QTest::addColumn<QList<Programme>>("guide");
        QTest::addColumn<QStringList>("days"); // "date: titles" newest first
        // Now: 16 December 2026, 12:00 on the viewer's clock; three days of archive.
        const auto at = [](int day, int hour, int minute = 0) { return local(2026, 12, day, hour, minute).toUTC(); };
        const auto show = [](const QString &title, const QDateTime &start, int minutes, bool archived = false) {
            return Programme{title, QString(), start, start.addSecs(minutes * 60), archived};
        };
        // The window opens on the 13th at 12:00. "Çok Eski" ended at 10:00 that day and falls out,
        // "Sabah" ended at 14:00 and stays. "Gece" runs past midnight but belongs to the 15th,
        // where it began. "Şimdi" ends at 12:30, so it is still running and is left out.
        QTest::newRow("unmarked: ended within three days")
            << QList<Programme>{show("Çok Eski", at(13, 9), 60),  show("Sabah", at(13, 13), 60),
                                show("Gece", at(15, 23, 30), 60), show("Öğle", at(16, 10), 60),
                                show("Şimdi", at(16, 11, 30), 60), show("Sonra", at(16, 13), 60)}
            << QStringList{"2026-12-16: Öğle", "2026-12-15: Gece", "2026-12-13: Sabah"};
        // A single mark in the guide is enough to make the marks count: "Dün 2" has ended within
        // the window but is dropped because the others are marked and it is not.
        QTest::newRow("marked: only the marked")
            << QList<Programme>{show("Dün 1", at(15, 8), 60, true), show("Dün 2", at(15, 9), 60),
                                show("Dün 3", at(15, 10), 60, true)}
            << QStringList{"2026-12-15: Dün 3, Dün 1"};
        QTest::newRow("nothing past") << QList<Programme>{show("Sonra", at(16, 13), 60)} << QStringList{};
        QTest::newRow("no guide") << QList<Programme>{} << QStringList{};
    }
    void archiveDays()
    {
        QFETCH(QList<Programme>, guide);
        QFETCH(QStringList, days);
        QStringList got;
        // local() without an hour is noon, the "now" that the rows are written for. The 3 is the
        // length of the archive in days.
        for (const ArchiveDay &day : ArchiveController::groupByDay(guide, local(2026, 12, 16).toUTC(), 3)) {
            QStringList titles;
            for (const Programme &programme : day.programmes)
                titles << programme.title;
            got << day.date.toString(Qt::ISODate) + ": " + titles.join(", ");
        }
        QCOMPARE(got, days);
    }

    void archiveDayLabels_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("label");
        // Today and yesterday are named; from two days back the full date with its weekday is
        // used. The year is written even when it is the current one.
        QTest::newRow("today") << QDate(2026, 12, 16) << "Bugün";
        QTest::newRow("yesterday") << QDate(2026, 12, 15) << "Dün";
        QTest::newRow("before") << QDate(2026, 12, 14) << "14 Aralık 2026 Pazartesi";
        QTest::newRow("another month") << QDate(2026, 11, 30) << "30 Kasım 2026 Pazartesi";
        QTest::newRow("another year") << QDate(2025, 12, 31) << "31 Aralık 2025 Çarşamba";
    }
    void archiveDayLabels()
    {
        QFETCH(QDate, date);
        QFETCH(QString, label);
        // Today is passed in as a fixed date, so the labels do not depend on when the test runs.
        QCOMPARE(ArchiveController::dayLabel(date, QDate(2026, 12, 16)), label);
    }

    // The archive screen: the server's refusal shown as its message, then a retry that loads.
    void archiveScreenLoadsAndRetries()
    {
        // One day back from the real clock, because the page compares with the current time
        // itself. That keeps the programme ended and well inside the three days of archive given
        // below.
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
        // The guide's titles are sent as Base64 of their UTF-8 bytes, and the times as Unix
        // seconds in quotes. The programme lasts 5400 seconds, an hour and a half.
        const std::string item = "{\"title\":\"" + QByteArray("Dünkü Maç").toBase64().toStdString()
                                 + "\",\"description\":\"\",\"start_timestamp\":\""
                                 + std::to_string(start.toSecsSinceEpoch()) + "\",\"stop_timestamp\":\""
                                 + std::to_string(start.addSecs(5400).toSecsSinceEpoch()) + "\",\"has_archive\":1}";
        // Atomic, so that the handler may read it from another thread while the test switches it.
        // Like the item text it is declared before the server, because the handler refers to both.
        std::atomic<bool> failing{true};
        TestServer server;
        server.handle("/player_api.php", [&](const SeenRequest &request) {
            // A wrong action or channel is refused as well, so the later success also proves that
            // the page asked for the right table of the right channel.
            if (failing || request.query("action") != "get_simple_data_table" || request.query("stream_id") != "42")
                return ScriptedReply::json("", 500);
            return ScriptedReply::json("{\"epg_listings\":[" + item + "]}");
        });
        XtreamApi client(Credentials(server.base(), server.base(), QStringLiteral("u"), QStringLiteral("p")));
        ArchiveController page(
            &client,
            LiveStream::fromJson(
                {{"stream_id", "42"}, {"name", "Ulusal 1"}, {"tv_archive", 1}, {"tv_archive_duration", 3}}));
        page.open(nullptr, nullptr, nullptr);
        QVERIFY(page.loading());
        QTRY_VERIFY(!page.loading());
        QVERIFY(!page.loaded());
        QVERIFY(!page.error().isEmpty());

        failing = false;
        // The same page tries again after its failure; a successful load must also take the old
        // message away.
        page.reload();
        QTRY_VERIFY(page.loaded());
        QCOMPARE(page.error(), QString());
        // Day 0 is the newest one and is chosen by itself once the list has arrived.
        QCOMPARE(page.day(), 0);
        QCOMPARE(page.archiveDays().size(), 1);
        const QVariantList rows = page.programmeRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].toMap().value("title").toString(), "Dünkü Maç");
        // The expected times are worked out from the same start, in local time, since the real
        // clock gives a different text on each run.
        const QString from = start.toLocalTime().toString("HH:mm");
        const QString to = start.addSecs(5400).toLocalTime().toString("HH:mm");
        QCOMPARE(rows[0].toMap().value("time").toString(), from + " – " + to);
    }

    // The history keeps a past programme without its address, and refuses a broken record.
    void catchUpRecords()
    {
        const CatchUp catchUp{"42", "Ulusal 1", "http://x/l.png",
                              Programme{"Ana Haber", "Günün özeti", local(2026, 12, 15, 20).toUTC(),
                                        local(2026, 12, 15, 21).toUTC(), true},
                              "7"};
        const JsonObject saved = catchUp.toJson();
        QVERIFY(!QString::fromStdString(json::serialize(saved)).contains("http://tv"));
        // Read back from its own JSON, the record must give the same channel, programme and id.
        const std::optional<CatchUp> back = CatchUp::fromJson(saved);
        QVERIFY(back.has_value());
        QCOMPARE(back->streamId, "42");
        QCOMPARE(back->channel, "Ulusal 1");
        QCOMPARE(back->icon, "http://x/l.png");
        QCOMPARE(back->categoryId, "7"); // the parental lock judges it by its channel's category
        QCOMPARE(back->programme, catchUp.programme);
        QCOMPARE(back->title(), "Ulusal 1 · Ana Haber");
        // The id has to survive saving. Otherwise the same programme watched again would not be
        // recognised as the entry already in the history.
        QCOMPARE(back->historyId(), catchUp.historyId());

        // In turn: no fields at all, an end before its start, an empty channel id, and a start
        // that is no number. Each must give an empty result instead of a half-filled record.
        for (const char *broken : {"{}", "{\"stream_id\":\"1\",\"start\":200,\"end\":100}",
                                   "{\"stream_id\":\"\",\"start\":100,\"end\":200}",
                                   "{\"stream_id\":\"1\",\"start\":\"x\",\"end\":200}"})
            QVERIFY2(!CatchUp::fromJson(*json::parseObject(broken)), broken);
    }

    // The Favoriler entry lists the saved records of the kind, without asking the server.
    void favouritesCategoryListsTheSaved()
    {
        // The null client shows that this category is read from storage; a request would have
        // nothing to go through.
        LiveController empty(nullptr, Category{"__fav__", "Favoriler"});
        empty.open(nullptr, nullptr, nullptr);
        QTRY_VERIFY(empty.loaded());
        QCOMPARE(empty.count(), 0);
        QCOMPARE(empty.emptyText(), "Henüz favori kanal yok.\nOynatıcıdaki ♡ butonuyla ekleyebilirsiniz.");

        const JsonObject saved = *json::parseObject("{\"stream_id\": 5, \"name\": \"Kayıtlı Kanal\"}");
        // The toggle answers true when the record has been added and, as the call further down
        // shows, false when it has been taken out again.
        QVERIFY(QCoro::waitFor(Storage::toggleFavorite(ContentKind::Live, "5", saved)));
        LiveController live(nullptr, Category{"__fav__", "Favoriler"});
        live.open(nullptr, nullptr, nullptr);
        QTRY_VERIFY(live.loaded());
        QCOMPARE(live.count(), 1);
        QCOMPARE(live.channels().value(0).name(), "Kayıtlı Kanal");
        // The model marks the row as a favourite, so the list can draw the heart without looking
        // into storage itself.
        QVERIFY(live.model()->data(live.model()->index(0), CatalogueModel::FavoriteRole).toBool());
        QCOMPARE(live.title(), "Favoriler");
        // Takes the record out again, so that storage is left as it was found for the tests that
        // follow.
        QVERIFY(!QCoro::waitFor(Storage::toggleFavorite(ContentKind::Live, "5", saved)));

        VodController movies(nullptr, Category{"__fav__", "Favoriler"}); // none saved
        movies.open(nullptr, nullptr, nullptr);
        QTRY_VERIFY(movies.loaded());
        QCOMPARE(movies.count(), 0);
        QCOMPARE(movies.emptyText(), "Film bulunamadı");
    }

    // A list screen asks the server for its category and leaves the category's id as it
    // found it: the id's text is shared with QML, so a reference dropped too often (as a
    // compiler fault once did inside the awaited request) frees it under QML's feet. The
    // kept copy is then the last owner and must see exactly one reference.
    void categoryIdSurvivesTheRequest_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("channels") << "live";
        QTest::newRow("movies") << "vod";
    }
    void categoryIdSurvivesTheRequest()
    {
        QFETCH(QString, kind);
        TestServer server;
        // Two channels or movies come back for category 57 alone. A count of 2 therefore shows
        // that the id reached the request unharmed.
        server.handle("/player_api.php", [](const SeenRequest &request) {
            return request.query("category_id") == "57"
                       ? ScriptedReply::json("[{\"stream_id\": 1, \"name\": \"Bir\"}, {\"stream_id\": 2, \"name\": \"İki\"}]")
                       : ScriptedReply::json("[]");
        });
        XtreamApi client(Credentials(server.base(), server.base(), QStringLiteral("u"), QStringLiteral("p")));
        const QString kept = QString::number(57); // on the heap, shared from here on
        {
            std::unique_ptr<CatalogueController> screen;
            if (kind == "live")
                screen = std::make_unique<LiveController>(&client, Category{kept, "Çocuk"});
            else
                screen = std::make_unique<VodController>(&client, Category{kept, "Çocuk"});
            screen->open(nullptr, nullptr, nullptr);
            QTRY_VERIFY(screen->loaded());
            QCOMPARE(screen->count(), 2);
        }
        // The screen is gone by now, and emptying the cache drops whatever the client still kept
        // of the request, so that no other owner should be left.
        client.clearCache();
        QCOMPARE(kept, "57");
        // isDetached() is true when the text's data has a single owner. A copy still held
        // somewhere would make it false.
        QVERIFY(kept.isDetached());
    }

    // Folding and sorting run on a worker thread: an order chosen while the list loads, or
    // several chosen in a row, or a reload during a sort all end in the last choice.
    void ordersChosenWhileArranging()
    {
        TestServer server;
        int answers = 0;
        server.handle("/player_api.php", [&answers](const SeenRequest &) {
            ++answers;
            QByteArray movies = "[";
            // The first answer has 401 movies and the second 402, so the count tells which answer
            // the screen is showing.
            for (int i = 0; i < 400 + answers; ++i)
                movies += (i ? "," : "") + QByteArray("{\"stream_id\": ") + QByteArray::number(i)
                          + ", \"name\": \"Film " + QByteArray::number((i * 7919) % 1000) + "\", \"added\": \""
                          + QByteArray::number(1000 + i) + "\"}";
            return ScriptedReply::json((movies + "]").toStdString());
        });
        XtreamApi client(Credentials(server.base(), server.base(), QStringLiteral("u"), QStringLiteral("p")));
        VodController movies(&client, Category{"__all__", "Tüm İçerik"});
        movies.open(nullptr, nullptr, nullptr);
        QVERIFY(movies.loading());
        // There is no list to sort yet; the choice has to be remembered and applied when the
        // answer arrives.
        movies.setSortMode(int(SortMode::az)); // before the answer
        QTRY_VERIFY(movies.loaded());
        QCOMPARE(movies.model()->sortMode(), SortMode::az);
        QVERIFY(shownInOrder(movies, SortMode::az));

        movies.setSortMode(int(SortMode::za));
        // Chosen while the sort for Z → A may still be running. Its result is out of date by then
        // and must be thrown away, whichever of the two finishes first.
        movies.setSortMode(int(SortMode::newest));
        QTRY_COMPARE(movies.model()->sortMode(), SortMode::newest);
        QTest::qWait(50); // the dropped Z → A must not land late
        QCOMPARE(movies.model()->sortMode(), SortMode::newest);
        QVERIFY(shownInOrder(movies, SortMode::newest));

        // Without this the reload would be answered from the cache, and the server would not be
        // asked a second time.
        client.clearCache();
        // Starts a sort of the old 401 movies, which the reload then overtakes. The choice must
        // carry over to the new list while the old sort's rows are dropped.
        movies.setSortMode(int(SortMode::za));
        movies.reload();
        QTRY_VERIFY(movies.loaded());
        QCOMPARE(answers, 2);
        QCOMPARE(movies.count(), 402);
        // Gives a late result of the old sort time to arrive; it would show as 401 movies or as an
        // order that does not fit the new list.
        QTest::qWait(50);
        QCOMPARE(movies.model()->sortMode(), SortMode::za);
        QCOMPARE(movies.count(), 402);
        QVERIFY(shownInOrder(movies, SortMode::za));
    }

    // Without a client a server category fails with a message instead of hanging.
    void serverCategoryWithoutClientFails()
    {
        // Unlike the favourites, this category has to be fetched, so a missing client is a failure
        // and not an empty list.
        VodController movies(nullptr, Category{"__all__", "Tüm İçerik"});
        movies.open(nullptr, nullptr, nullptr);
        QTRY_VERIFY(!movies.error().isEmpty());
        // Loading must be off as well, or the screen would go on showing its wait sign beside the
        // message.
        QVERIFY(!movies.loading());
        QCOMPARE(movies.count(), 0);
    }
};

// Runs the tests under a QCoreApplication: timers, signals and network requests get their event
// loop, but no display is needed. The .moc include below is required because a class with Q_OBJECT
// is declared in this source file.
QTEST_GUILESS_MAIN(TestScreenLogic)
#include "test_screen_logic.moc"

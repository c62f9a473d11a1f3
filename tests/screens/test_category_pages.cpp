// The category pages: their rules against a scripted loopback server (entries, folded
// search, the parental lock decision, failures, late answers, what a chosen category
// opens), then the real program in a window against the demo server.

#include "app_window.h"
#include "screens/catalogue/catalogue_controller.h"
#include "screens/categories/category_page_controller.h"
#include "support/await_task.h"
#include "support/json_fixture.h"
#include "support/test_server.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

namespace {

// The same name stands in the scripted fixture and in the demo server's live section, so the rule
// tests and the window tests both look up their adult row by it.
const QString lockedName = QStringLiteral("TR | Yetişkin 18+");

// Categories whose names exercise the folding.
std::string fixtureCategories()
{
    // Seven categories come out of these eight elements. The bare 7 is skipped, the blanks around
    // ÇOCUK are trimmed, and the id 5 given as a number reads back as the string "5". Positions
    // count: the data rows below pick entries by index, so a category added in the middle shifts
    // them.
    return j("[{'category_id':'1','category_name':'Ulusal'},"
             "{'category_id':'2','category_name':' ÇOCUK '},"
             "{'category_id':'3','category_name':'Haber İstanbul'},"
             "{'category_id':'4','category_name':'Işık TV'},"
             "{'category_id':5,'category_name':'irmak'},"
             "7,"
             "{'category_id':'6','category_name':'TR | Yetişkin 18+'},"
             "{'category_id':'8','category_name':'Belgesel'}]");
}

// Builds an array of count categories with ids from 0 up. Every seventh name, starting at 0, ends
// in Çocuk and the others in Sinema, so the number of hits for a search can be worked out from
// count.
std::string manyCategories(int count)
{
    std::string body = "[";
    for (int i = 0; i < count; ++i) {
        // The comma goes before each element but the first, so a count of 0 still gives a valid
        // empty array.
        if (i)
            body += ',';
        body += j("{'category_id':'") + std::to_string(i) + j("','category_name':'Kategori ") + std::to_string(i) +
                (i % 7 == 0 ? " Çocuk" : " Sinema") + j("'}");
    }
    return body + "]";
}

} // namespace

// Checks the category page at two levels. The rule tests build a CategoryPageController on the
// stack, feed it from server_ and watch signals and model contents. The window tests drive w_ with
// clicks and keys, and share one signed-in session. Qt Test runs the slots in the order they are
// declared, and that order matters: eachSectionListsTheServersCategories signs in, and the window
// tests after it start from that session through openSection. Parental lock and screen check are
// process-wide, so cleanup resets them after each test.
class TestCategoryPages : public QObject
{
    Q_OBJECT
    AppWindow w_;
    // One handler, set in initTestCase, serves all rule tests; a test picks the behaviour it wants
    // by the user name in its credentials.
    TestServer server_;
    // How many more requests of the user "flaky" fail. The test sets it and the request handler
    // counts it down; being atomic, it needs no lock if the two run on different threads.
    std::atomic<int> failuresLeft_{0};

    // The user "u" matches none of the handler's special names, so this client gets the plain
    // fixture. Pages take it as a bare pointer, so tests declare it before the page, which makes
    // it outlive the page.
    std::unique_ptr<XtreamApi> client() const
    {
        return std::make_unique<XtreamApi>(Credentials(server_.base(), server_.base(), QStringLiteral("u"),
                                                       QStringLiteral("p")));
    }
    // A name that does not parse counts as Live, so the section column of a data row has to hold a
    // spelling that parseContentKind knows.
    static ContentKind sectionKind(const QString &name) { return parseContentKind(name).value_or(ContentKind::Live); }
    // A page's controller without a window, loaded to the end.
    static void openAndLoad(CategoryPageController &page, Navigator *navigator = nullptr, Prompts *prompts = nullptr)
    {
        // Navigator and prompts may stay null in tests that never choose a row; those that do
        // choose pass both.
        page.open(nullptr, navigator, prompts);
        // A page reports loading from its construction on, so this wait cannot end before the
        // request has begun. On a timeout the macro returns from this helper alone: the failure is
        // recorded and the caller runs on.
        QTRY_VERIFY(!page.loading());
    }

    // --- the window
    CategoryPageController *page() const
    {
        // Looked up afresh on each call, as the controller goes away with its screen. Null means
        // no category page is there, and the tests use that to wait for one to appear or to leave.
        QQuickItem *screen = w_.item(QStringLiteral("categoryPage"));
        return screen ? screen->findChild<CategoryPageController *>() : nullptr;
    }
    // The row delegate showing this name, when it is built.
    QQuickItem *row(const QString &name) const
    {
        QQuickItem *list = w_.item(QStringLiteral("categoryList"));
        if (!list)
            return nullptr;
        // Delegates hang in the visual tree under the list's content item.
        for (QQuickItem *r : list->property("contentItem").value<QQuickItem *>()->childItems())
            if (r->objectName() == QLatin1String("categoryRow") && r->isVisible() &&
                r->property("name").toString() == name)
                return r;
        // Null also for a name the search has filtered out, or one scrolled so far away that the
        // list has not built its delegate.
        return nullptr;
    }
    // False as well when the row itself is not built, so a check that the lock is hidden needs the
    // row's presence checked beside it, as the PIN test does for lockedName.
    bool lockShown(const QString &name) const
    {
        QQuickItem *r = row(name);
        QQuickItem *lock = r ? findItem(r, QStringLiteral("lockIcon")) : nullptr;
        return lock && lock->isVisible();
    }
    // Types into the focused field, Turkish letters included.
    void typeText(const QString &text) const
    {
        // Letters such as ı and ş have no key code that fits, so the event carries Key_unknown and
        // the field takes the character from the event's text.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, w_.window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Replaces the search field's text by typing.
    void search(const QString &text) const
    {
        // Typing an empty string first leaves the field empty and focused. typeText needs that
        // focus, because it sends its keys to the window and not to a given item.
        w_.type(QStringLiteral("searchField"), QString());
        typeText(text);
    }
    QQuickItem *focused() const { return w_.window()->activeFocusItem(); }
    QString focusedRowName() const
    {
        // Empty when the focus is on something other than a category row, or nowhere; the
        // scrolling test uses this to see that Up has left the list.
        QQuickItem *f = focused();
        return f && f->objectName() == QLatin1String("categoryRow") ? f->property("name").toString() : QString();
    }
    void openSection(const char *tile, const QString &title)
    {
        // Going back to the first screen lets a test start from wherever the previous one stopped,
        // even after a failure halfway. It needs a signed-in session, since the tile is on the
        // home screen.
        w_.navigator().popToFirst();
        w_.waitForStack();
        w_.click(w_.item(QString::fromLatin1(tile)));
        // The controller exists before the page's transition has ended, hence the second wait for
        // the stack before anything on the page is read.
        QTRY_VERIFY(page());
        w_.waitForStack();
        QCOMPARE(w_.text("pageTitle"), title);
        QTRY_VERIFY(page()->loaded());
        QTRY_VERIFY(w_.shown("categoryList"));
    }
    // What choosing a category ends in while the list screens may not be there yet: the
    // section's screen on top, or the message that it cannot open and the page unchanged.
    void expectOpened(const QString &screen, int depthBefore)
    {
        // depthBefore has to be read before the row is chosen; read afterwards, it would already
        // count the new screen.
        if (Navigator::hasScreen(screen)) {
            QTRY_COMPARE(w_.navigator().screens().last(), screen);
        } else {
            QTRY_COMPARE(w_.toastText(), Navigator::unavailableMessage);
            QCOMPARE(w_.navigator().depth(), depthBefore);
            QVERIFY(page());
        }
    }
    // One second more than the default limit of the QTRY macros. Waiting matters between two
    // choices: expectOpened compares the message text, and a message left from the first choice
    // would satisfy the check of the second.
    void waitForToastToGo() { QTRY_VERIFY_WITH_TIMEOUT(w_.toastText().isEmpty(), 6000); }

private slots:
    void initTestCase()
    {
        // Set once, before any client exists. The answer depends on the user name in the query, so
        // tests need not change the handler between them.
        server_.handle("/player_api.php", [this](const SeenRequest &request) {
            if (request.query("username") == "many")
                return ScriptedReply::json(manyCategories(20000));
            // The name is tested first, so other users do not use up failures. fetch_sub returns
            // the value before the subtraction: starting from 2, the requests see 2 and 1 and
            // fail, the third sees 0 and falls through to the normal answer.
            if (request.query("username") == "flaky" && failuresLeft_.fetch_sub(1) > 0)
                return ScriptedReply::json("{}", 500);
            // Valid JSON, but an object where a list is expected.
            if (request.query("username") == "object")
                return ScriptedReply::json(j("{'category_id':'1'}"));
            // The delay leaves time to close or destroy a page while its request is still on the
            // way.
            if (request.query("username") == "slow") {
                ScriptedReply reply = ScriptedReply::json(fixtureCategories());
                reply.delay = std::chrono::milliseconds(400);
                return reply;
            }
            return ScriptedReply::json(fixtureCategories());
        });
        w_.start(QStringLiteral(DEMO_MEDIA_DIR));
        // The settings object is shared by the whole process, so the first test starts from a
        // known value, not from whatever was stored.
        AppSettings::instance().setParentalLock(false);
    }

    // Runs after each test function and each data row, also after a failed check, so a lock or a
    // faked screen check cannot leak into the next one.
    void cleanup()
    {
        // An empty function puts the real check back, the one that knows the built-in screens.
        Navigator::setScreenCheckForTesting({});
        AppSettings::instance().setParentalLock(false);
    }

    // --- rules

    void entries_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        // In the server's order, with ÇOCUK already trimmed. The page does not sort: the fixed
        // entries come first and these follow.
        const QStringList all{"Ulusal", "ÇOCUK", "Haber İstanbul", "Işık TV", "irmak", lockedName, "Belgesel"};
        QTest::newRow("live, no query") << "live" << "" << QStringList{"Tüm İçerik", "Favoriler"} + all;
        QTest::newRow("movies, no query") << "vod" << "" << QStringList{"Tüm İçerik", "Favoriler", "Son Eklenen 30 Film"} + all;
        QTest::newRow("series, no query") << "series" << "" << QStringList{"Tüm İçerik", "Favoriler", "Son Eklenen 30 Dizi"} + all;
        QTest::newRow("cocuk finds ÇOCUK") << "live" << "cocuk" << QStringList{"ÇOCUK"};
        // Every name with any form of the letter matches, including the plain i in Yetişkin.
        // Ulusal, ÇOCUK and Belgesel have none and drop out.
        QTest::newRow("İ finds i, I and ı")
            << "live" << "İ" << QStringList{"Haber İstanbul", "Işık TV", "irmak", lockedName};
        QTest::newRow("ISIK finds Işık") << "vod" << "ISIK" << QStringList{"Işık TV"};
        // An i followed by a combining dot above, as some keyboards and systems send it, has to
        // fold to the same text as the single letter İ.
        QTest::newRow("decomposed İ") << "live" << "i\u0307stanbul" << QStringList{"Haber İstanbul"};
        // The text does occur in "Tüm İçerik", yet nothing is listed: a query searches the
        // server's categories and leaves the fixed entries out.
        QTest::newRow("whole section hidden by a query") << "live" << "Tüm" << QStringList{};
        QTest::newRow("recent entry hidden by a query") << "vod" << "Son Eklenen" << QStringList{};
        // The dot folds away to nothing, so what counts is the folded query being empty, not the
        // typed one.
        QTest::newRow("a lone combining dot is no query")
            << "series" << "\u0307" << QStringList{"Tüm İçerik", "Favoriler", "Son Eklenen 30 Dizi"} + all;
        // Blanks in a query are not trimmed. The three names with a blank inside match; ÇOCUK does
        // not, because its outer blanks went when the answer was read.
        QTest::newRow("a space is a query") << "live" << " " << QStringList{"Haber İstanbul", "Işık TV", lockedName};
        QTest::newRow("nothing matches") << "live" << "zzz" << QStringList{};
    }
    void entries()
    {
        QFETCH(QString, section);
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        const auto api = client();
        CategoryPageController page(api.get(), sectionKind(section));
        openAndLoad(page);
        QVERIFY(page.error().isEmpty());
        // The filter runs within this call, so the model can be compared on the next line without
        // waiting.
        page.setQuery(query);
        QCOMPARE(page.model()->names(), names);
        QCOMPARE(page.count(), names.size());
        // Clearing the query brings the fixed entries back at the top.
        page.setQuery(QString());
        QCOMPARE(page.model()->names().first(), "Tüm İçerik");
    }

    void titlesAndIds_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("fixedIds");
        QTest::newRow("live") << "live" << "Canlı TV Kategorileri" << QStringList{"__all__", "__fav__"};
        QTest::newRow("vod") << "vod" << "Film Kategorileri" << QStringList{"__all__", "__fav__", "__recent__"};
        QTest::newRow("series") << "series" << "Dizi Kategorileri" << QStringList{"__all__", "__fav__", "__recent__"};
    }
    void titlesAndIds()
    {
        QFETCH(QString, section);
        QFETCH(QString, title);
        QFETCH(QStringList, fixedIds);
        const auto api = client();
        CategoryPageController page(api.get(), sectionKind(section));
        // Compared before the page is opened: the title comes from the section kind and needs no
        // answer from the server.
        QCOMPARE(page.title(), title);
        openAndLoad(page);
        const QModelIndex first = page.model()->index(0);
        QStringList ids;
        // Reads one row past the fixed entries. For live that is three rows, __all__, __fav__ and
        // then "1", which shows that the server's first category follows directly with its own id.
        for (int i = 0; i < fixedIds.size() + 1; ++i)
            ids.append(page.model()->index(i).data(CategoryListModel::IdRole).toString());
        QCOMPARE(ids, fixedIds + QStringList{"1"});
        QCOMPARE(first.data(CategoryListModel::NameRole).toString(), "Tüm İçerik");
    }

    void lockDecision_data()
    {
        QTest::addColumn<bool>("lock");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asks");
        // Both lock states against eight names give sixteen rows; a PIN is expected only where the
        // lock is on and the name is an adult one.
        for (const bool lock : {false, true}) {
            const char *state = lock ? "lock on: " : "lock off: ";
            const auto row = [&](const char *name, bool adult) {
                QTest::addRow("%s%s", state, name) << lock << QString::fromUtf8(name) << (lock && adult);
            };
            row("TR | Yetişkin 18+", true);
            row("YETİŞKİN", true);
            // The word counts inside a longer one too.
            row("Adultswim", true);
            row("XXX Gece", true);
            row("Erotik Sinema", true);
            row("Belgesel", false);
            row("Tüm İçerik", false);
            row("Son Eklenen 30 Film", false);
        }
    }
    void lockDecision()
    {
        QFETCH(bool, lock);
        QFETCH(QString, name);
        QFETCH(bool, asks);
        // needsPin is static and takes just a name, so it reads the lock from the settings; the
        // setting has to be in place before the call.
        AppSettings::instance().setParentalLock(lock);
        QCOMPARE(CategoryPageController::needsPin(name), asks);
        // The row's lock icon follows the same decision.
        CategoryListModel model;
        // A model on its own does not follow the settings and is told the lock state here; in a
        // page the next test checks that the setting reaches it.
        model.setLockOn(lock);
        model.setEntries({CategoryPageController::wholeSection()}, {Category{QStringLiteral("9"), name}});
        QCOMPARE(model.index(1).data(CategoryListModel::LockedRole).toBool(), asks);
        QCOMPARE(model.index(0).data(CategoryListModel::LockedRole).toBool(), false);
    }

    void lockIconsFollowTheSetting()
    {
        const auto api = client();
        CategoryPageController page(api.get(), ContentKind::Live);
        openAndLoad(page);
        // Row 7 with this fixture: two fixed entries, then five categories before it. A missing
        // name would give -1, which the next check catches.
        const int adultRow = int(page.model()->names().indexOf(lockedName));
        QVERIFY(adultRow > 0);
        // Made after loading, so the signals counted come from the lock switches and not from
        // filling the list.
        QSignalSpy changes(page.model(), &QAbstractItemModel::dataChanged);
        AppSettings::instance().setParentalLock(true);
        QTRY_VERIFY(page.model()->index(adultRow).data(CategoryListModel::LockedRole).toBool());
        AppSettings::instance().setParentalLock(false);
        QTRY_VERIFY(!page.model()->index(adultRow).data(CategoryListModel::LockedRole).toBool());
        // At least one signal for each switch. Reading the role gives the right value even without
        // a signal, but a view would keep drawing the old icon.
        QVERIFY(changes.count() >= 2);
    }

    void failedLoadShowsTheErrorUntilARetrySucceeds()
    {
        // One failure for opening the page and one for the first retry; the second retry gets the
        // list.
        failuresLeft_ = 2;
        XtreamApi api(Credentials(server_.base(), server_.base(), QStringLiteral("flaky"), QStringLiteral("p")));
        CategoryPageController page(&api, ContentKind::Vod);
        QVERIFY(page.loading());
        openAndLoad(page);
        QCOMPARE(page.error(), "Sunucu hatası (500).");
        QVERIFY(!page.loaded());
        // After a failure not even the fixed entries are listed, unlike an answer that arrives but
        // holds no list.
        QCOMPARE(page.count(), 0);
        page.setQuery(QStringLiteral("cocuk")); // the field stays usable
        page.reload();
        // reload switches to loading and drops the old error before it returns, so both are
        // checked without waiting.
        QVERIFY(page.loading());
        QVERIFY(page.error().isEmpty());
        QTRY_VERIFY(!page.loading());
        QCOMPARE(page.error(), "Sunucu hatası (500).");
        page.reload();
        // Waits for loaded and not just for the end of loading, since a failed load ends loading
        // as well.
        QTRY_VERIFY(page.loaded());
        QVERIFY(page.error().isEmpty());
        QCOMPARE(page.model()->names(), QStringList{"ÇOCUK"}); // the query was kept
    }

    // An answer of the wrong shape counts as an empty category list and not as an error, so the
    // whole section and the favourites can still be reached.
    void answerThatIsNoListGivesTheFixedEntries()
    {
        XtreamApi api(Credentials(server_.base(), server_.base(), QStringLiteral("object"), QStringLiteral("p")));
        CategoryPageController page(&api, ContentKind::Series);
        openAndLoad(page);
        QVERIFY(page.error().isEmpty());
        QCOMPARE(page.model()->names(), (QStringList{"Tüm İçerik", "Favoriler", "Son Eklenen 30 Dizi"}));
    }

    void answerAfterClosingIsDropped()
    {
        XtreamApi api(Credentials(server_.base(), server_.base(), QStringLiteral("slow"), QStringLiteral("p")));
        CategoryPageController page(&api, ContentKind::Live);
        // Connected before open, so the zero at the end also says that opening emits nothing of
        // its own.
        QSignalSpy states(&page, &CategoryPageController::stateChanged);
        page.open(nullptr, nullptr, nullptr);
        page.close();
        // A second request sent after the page's own comes back after it.
        api.clearCache();
        // Emptying the cache just before makes this a real second request. Once its answer is in,
        // the first one, sent earlier with the same delay, has had its chance to reach the closed
        // page.
        QVERIFY(awaitTask(api.liveCategories()).ok());
        QCoreApplication::processEvents();
        // A closed page stays as it was: still loading, no rows, no signal.
        QVERIFY(page.loading());
        QCOMPARE(page.count(), 0);
        QCOMPARE(states.count(), 0);
    }

    void pageDestroyedWhileLoading()
    {
        XtreamApi api(Credentials(server_.base(), server_.base(), QStringLiteral("slow"), QStringLiteral("p")));
        // On the heap, so that the test decides when it dies: after the request is sent and before
        // the answer comes.
        auto *page = new CategoryPageController(&api, ContentKind::Live);
        page->open(nullptr, nullptr, nullptr);
        delete page;
        // The page's answer arrives before this later one, for a page that is gone.
        api.clearCache();
        QVERIFY(awaitTask(api.liveCategories()).ok());
        QCoreApplication::processEvents();
    }

    void chosenCategoryOpensTheSectionScreen_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("live, whole section") << "live" << 0 << "LiveScreen" << "__all__" << "Tüm İçerik";
        QTest::newRow("live, favourites") << "live" << 1 << "LiveScreen" << "__fav__" << "Favoriler";
        // Row 3 is two fixed entries plus the second category.
        QTest::newRow("live, a category") << "live" << 3 << "LiveScreen" << "2" << "ÇOCUK";
        QTest::newRow("movies, recent") << "vod" << 2 << "VodScreen" << "__recent__" << "Son Eklenen 30 Film";
        QTest::newRow("movies, a category") << "vod" << 3 << "VodScreen" << "1" << "Ulusal";
        QTest::newRow("series, favourites") << "series" << 1 << "SeriesScreen" << "__fav__" << "Favoriler";
        QTest::newRow("series, recent") << "series" << 2 << "SeriesScreen" << "__recent__" << "Son Eklenen 30 Dizi";
        // Three fixed entries and then the fifth category, the one whose id the server sends as a
        // number.
        QTest::newRow("series, id given as a number") << "series" << 7 << "SeriesScreen" << "5" << "irmak";
    }
    void chosenCategoryOpensTheSectionScreen()
    {
        QFETCH(QString, section);
        QFETCH(int, row);
        QFETCH(QString, screen);
        QFETCH(QString, id);
        QFETCH(QString, name);
        // Pretends that all screens exist, so the result depends on the controller alone.
        Navigator::setScreenCheckForTesting([](const QString &) { return true; });
        AppSettings::instance().setParentalLock(true); // no PIN for these
        const auto api = client();
        // With no window behind it the navigator still keeps its list of screens and emits
        // pushRequested, and that is what the test reads.
        Navigator navigator(nullptr);
        Prompts prompts(nullptr);
        QSignalSpy pushes(&navigator, &Navigator::pushRequested);
        QSignalSpy pins(&prompts, &Prompts::pinRequested);
        CategoryPageController page(api.get(), sectionKind(section));
        openAndLoad(page, &navigator, &prompts);
        page.choose(row);
        QCOMPARE(pins.count(), 0);
        QCOMPARE(pushes.count(), 1);
        QCOMPARE(navigator.screens(), QStringList{screen});
        // The second argument holds the properties for the new screen: a single entry, the
        // controller made for the chosen category. Its key differs by section, so the value is
        // taken by position.
        const QVariantMap properties = pushes.first().at(1).toMap();
        QCOMPARE(properties.size(), 1);
        const auto *opened = properties.first().value<CatalogueController *>();
        QVERIFY(opened);
        // The opened screen goes on with the page's own client and does not sign in again.
        QCOMPARE(opened->client(), api.get());
        QCOMPARE(opened->category().id, id);
        QCOMPARE(opened->category().name, name);
    }

    void adultCategoryOpensOnlyWithTheRightPin()
    {
        Navigator::setScreenCheckForTesting([](const QString &) { return true; });
        const auto api = client();
        Navigator navigator(nullptr);
        Prompts prompts(nullptr);
        QSignalSpy pushes(&navigator, &Navigator::pushRequested);
        QSignalSpy pins(&prompts, &Prompts::pinRequested);
        CategoryPageController page(api.get(), ContentKind::Live);
        openAndLoad(page, &navigator, &prompts);
        const int adultRow = int(page.model()->names().indexOf(lockedName));

        // The setting is read at the moment of choosing, so one loaded page can go through both
        // lock states.
        AppSettings::instance().setParentalLock(false);
        page.choose(adultRow);
        QCOMPARE(pins.count(), 0);
        QCOMPARE(pushes.count(), 1);

        AppSettings::instance().setParentalLock(true);
        page.choose(adultRow);
        QCOMPARE(pins.count(), 1);
        QCOMPARE(pins.last().at(1).toString(), "PIN Kodu");
        // The first argument of pinRequested is the id of the request; an answer is matched to its
        // question by it.
        prompts.answer(pins.last().at(0).toInt(), false); // wrong PIN, then cancelled
        // A push that must not happen gives nothing to wait for, so the event loop runs for a
        // moment to let a wrong one show up.
        QTest::qWait(50);
        QCOMPARE(pushes.count(), 1);

        page.choose(adultRow);
        QCOMPARE(pins.count(), 2);
        prompts.answer(pins.last().at(0).toInt(), true);
        // The page carries on after the answer through the event loop, hence the wait.
        QTRY_COMPARE(pushes.count(), 2);
        const auto *opened = pushes.last().at(1).toMap().value("live").value<CatalogueController *>();
        QVERIFY(opened);
        QCOMPARE(opened->category().name, lockedName);

        // Closed while the prompt is open: the right PIN opens nothing.
        page.choose(adultRow);
        QCOMPARE(pins.count(), 3);
        // Closing withdraws the pending choice, so a screen cannot open over a page the user has
        // already left.
        page.close();
        prompts.answer(pins.last().at(0).toInt(), true);
        QTest::qWait(50);
        QCOMPARE(pushes.count(), 2);
    }

    void missingScreenShowsAMessage()
    {
        const auto api = client();
        Navigator navigator(nullptr);
        Prompts prompts(nullptr);
        QSignalSpy pushes(&navigator, &Navigator::pushRequested);
        QSignalSpy unavailable(&navigator, &Navigator::screenUnavailable);
        // Reports just the live screen as missing, the one that row 1, the favourites, would open.
        Navigator::setScreenCheckForTesting([](const QString &screen) { return screen != "LiveScreen"; });
        CategoryPageController page(api.get(), ContentKind::Live);
        openAndLoad(page, &navigator, &prompts);
        page.choose(1);
        // The check comes before the push: no signal, no entry in the list of screens, one
        // message.
        QCOMPARE(pushes.count(), 0);
        QVERIFY(navigator.screens().isEmpty());
        QCOMPARE(unavailable.count(), 1);
        QCOMPARE(unavailable.first().at(0).toString(), "Bu ekran açılamadı.");
        // The real check knows the screens that are built in.
        Navigator::setScreenCheckForTesting({});
        QVERIFY(Navigator::hasScreen(QStringLiteral("CategoryPage")));
        // Every screen a button or a list can open is built in.
        for (const char *screen : {"LoginScreen", "HomeScreen", "UsersScreen", "SettingsScreen", "LiveScreen",
                                   "VodScreen", "MovieDetailScreen", "SeriesScreen", "SeriesDetailScreen",
                                   "FavoritesScreen", "HistoryScreen", "PlayerScreen"})
            QVERIFY2(Navigator::hasScreen(QString::fromLatin1(screen)), screen);
        // Shows that the real check can also say no; without this the loop above would pass with a
        // check that accepts any name.
        QVERIFY(!Navigator::hasScreen(QStringLiteral("NoSuchScreen")));
    }

    // Filtering thousands of categories: figures only, no timing is asserted.
    void manyCategoriesFilter()
    {
        XtreamApi api(Credentials(server_.base(), server_.base(), QStringLiteral("many"), QStringLiteral("p")));
        CategoryPageController page(&api, ContentKind::Live);
        QElapsedTimer load;
        load.start();
        openAndLoad(page);
        const qint64 loadMs = load.elapsed();
        QCOMPARE(page.count(), 20002); // with the whole-section and favourites rows
        QElapsedTimer keys;
        keys.start();
        // Searched as if typed, with the prefixes ç, ço, çoc, çocu and çocuk, so the figure covers
        // the short prefixes as well as the full word.
        const QString typed = QStringLiteral("çocuk");
        for (int i = 1; i <= typed.size(); ++i)
            page.setQuery(typed.left(i));
        // Nanoseconds to milliseconds, then divided by the five key strokes.
        const double perKeyMs = double(keys.nsecsElapsed()) / 1e6 / double(typed.size());
        // The hits are the multiples of 7 below 20000, from 0 to 19999. That is 20000 / 7 = 2857
        // in whole numbers, plus one for the 0, so 2858.
        QCOMPARE(page.count(), 20000 / 7 + 1);
        QVERIFY(page.model()->names().first().endsWith("Çocuk"));
        qInfo("20,000 categories: load and fold %lld ms, %.2f ms per key stroke", loadMs, perKeyMs);
    }

    // --- the window

    void eachSectionListsTheServersCategories_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("names");
        // These lists are the demo server's own categories, in its order; a change to its data has
        // to be made here too.
        QTest::newRow("live") << "liveTile" << "Canlı TV Kategorileri"
                              << QStringList{"Tüm İçerik", "Favoriler", "Ulusal", "Haber", "Spor", "Belgesel", "Çocuk", "Müzik",
                                             lockedName};
        QTest::newRow("movies") << "vodTile" << "Film Kategorileri"
                                << QStringList{"Tüm İçerik", "Favoriler", "Son Eklenen 30 Film", "Aksiyon",
                                               "Komedi", "Dram", "Aile ve Çocuk", "Korku ve Gerilim", "Bilim Kurgu",
                                               "Belgesel Filmler", "Arşiv Filmleri", "TR | Yetişkin 18+ Filmler"};
        QTest::newRow("series") << "seriesTile" << "Dizi Kategorileri"
                                << QStringList{"Tüm İçerik", "Favoriler", "Son Eklenen 30 Dizi", "Yerli Diziler", "Komedi Dizileri",
                                               "Tarih Dizileri", "Çocuk Dizileri"};
    }
    void eachSectionListsTheServersCategories()
    {
        QFETCH(QString, tile);
        QFETCH(QString, title);
        QFETCH(QStringList, names);
        // The first data row signs in. Each row ends back on the home screen, so the later rows
        // and tests find the session ready.
        if (!w_.item(QStringLiteral("homeScreen")))
            w_.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
        openSection(qPrintable(tile), title);
        QCOMPARE(w_.navigator().screens(), (QStringList{"HomeScreen", "CategoryPage"}));
        QCOMPARE(page()->model()->names(), names);
        // Every row is built at the fixed height and shows its name.
        for (const QString &name : names) {
            QQuickItem *r = row(name);
            QVERIFY2(r, qPrintable(name));
            // keysScrollALowWindowsList works out with the same 48 whether the rows fit, so a new
            // row height has to be changed in both.
            QCOMPARE(r->height(), 48.0);
            QCOMPARE(findItem(r, QStringLiteral("categoryName"))->property("text").toString(), name);
        }
        QVERIFY(!w_.shown("categoryBusy"));
        QVERIFY(!w_.shown("categoryError"));
        w_.click(w_.item("backButton"));
        // Waits for the page to be gone and not just covered, so the next row cannot pick up the
        // old controller.
        QTRY_VERIFY(w_.item(QStringLiteral("homeScreen")) && !page());
    }

    void foldedSearchNarrowsTheList()
    {
        openSection("liveTile", QStringLiteral("Canlı TV Kategorileri"));
        search(QStringLiteral("cocuk"));
        QCOMPARE(page()->query(), "cocuk");
        QTRY_COMPARE(page()->model()->names(), QStringList{"Çocuk"});
        QTRY_VERIFY(row(QStringLiteral("Çocuk")));
        QVERIFY(!row(QStringLiteral("Tüm İçerik")));
        search(QStringLiteral("İ"));
        // "Tüm İçerik" and "Favoriler" contain the letter too, but a query leaves them out.
        QTRY_COMPARE(page()->model()->names(), (QStringList{"Müzik", lockedName}));
        search(QStringLiteral("xyz"));
        // The message takes the place of the list; the two are not shown together.
        QTRY_VERIFY(w_.shown("categoryEmpty"));
        QVERIFY(!w_.shown("categoryList"));
        QCOMPARE(w_.item("categoryEmpty")->property("message").toString(), "Kategori bulunamadı");
        search(QString());
        QTRY_VERIFY(w_.shown("categoryList"));
        QCOMPARE(page()->model()->names().first(), "Tüm İçerik");
    }

    void keysMoveThroughTheRowsAndOpenOne()
    {
        openSection("vodTile", QStringLiteral("Film Kategorileri"));
        // Waiting for this focus first matters, as a key pressed earlier would go to another item
        // and throw the count of steps off.
        QTRY_COMPARE(focusedRowName(), "Tüm İçerik"); // a fresh page starts on its first row
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedRowName(), "Favoriler");
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedRowName(), "Son Eklenen 30 Film");
        w_.key(Qt::Key_Down);
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedRowName(), "Komedi");
        w_.key(Qt::Key_Up);
        QTRY_COMPARE(focusedRowName(), "Aksiyon");
        // From the search field, Down goes back to the list.
        w_.item(QStringLiteral("searchField"))->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Down);
        // The list kept its current row while the focus was in the search field, so Down returns
        // to Aksiyon and does not move on or start at the top.
        QTRY_COMPARE(focusedRowName(), "Aksiyon");
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedRowName(), "Komedi");
        const int depth = w_.navigator().depth();
        w_.key(Qt::Key_Return); // arrives as Space
        expectOpened(QStringLiteral("VodScreen"), depth);
        waitForToastToGo();
    }

    void keysScrollALowWindowsList()
    {
        QQuickWindow *window = w_.window();
        const QSize size = window->size();
        window->resize(1280, 360);
        // A failed check returns from the function at once, and without the guard the later tests
        // would run in the low window.
        const auto restore = qScopeGuard([&] { window->resize(size); }); // also when a check fails
        openSection("vodTile", QStringLiteral("Film Kategorileri"));
        QQuickItem *list = w_.item(QStringLiteral("categoryList"));
        const int rows = page()->count();
        // Makes sure there is something to scroll: with the twelve film rows the list has to be
        // lower than 528 pixels. The layout follows the resize a little later, hence the wait.
        QTRY_VERIFY(list->height() < 48 * (rows - 1));
        const QString last = page()->model()->names().last();
        w_.item(QStringLiteral("categoryPage"))->forceActiveFocus();
        for (int i = 0; i < rows + 2; ++i) // two presses more than there are rows: the last one stays
            w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedRowName(), last);
        // In the list's own coordinates, so 0 is its top edge and its height the bottom edge,
        // however far the content is scrolled.
        const QRectF shown = row(last)->mapRectToItem(list, QRectF(0, 0, row(last)->width(), 48));
        QVERIFY2(shown.top() >= 0 && shown.bottom() <= list->height(), "the focused row is scrolled into view");
        for (int i = 0; i < rows - 1; ++i)
            w_.key(Qt::Key_Up);
        QTRY_COMPARE(focusedRowName(), "Tüm İçerik");
        // Compared with originY and not with 0, because a ListView may move the origin of its
        // content while it builds rows.
        QCOMPARE(list->property("contentY").toDouble(), list->property("originY").toDouble()); // back at the top
        // Up from the first row leaves the list for the top bar.
        w_.key(Qt::Key_Up);
        QTRY_VERIFY(focused() && focusedRowName().isEmpty());
        // The top bar is 56 pixels high, so an item starting above that line is in the bar.
        QVERIFY(focused()->mapToScene(QPointF(0, 0)).y() < 56);
    }

    void adultCategoryAsksForThePinWhenLocked()
    {
        AppSettings::instance().setParentalLock(false);
        openSection("liveTile", QStringLiteral("Canlı TV Kategorileri"));
        // Without the row, the next check would pass for the wrong reason.
        QVERIFY(row(lockedName));
        QVERIFY(!lockShown(lockedName));
        AppSettings::instance().setParentalLock(true);
        QTRY_VERIFY(lockShown(lockedName));
        QVERIFY(!lockShown(QStringLiteral("Tüm İçerik")));
        QVERIFY(!lockShown(QStringLiteral("Belgesel")));
        const int depth = w_.navigator().depth();

        // Cancelled: nothing opens, nothing is shown.
        w_.click(row(lockedName));
        QTRY_VERIFY(w_.overlayItem("pinField"));
        // The dialog exists before its field has the focus; a key sent too early would go to the
        // page behind it.
        QTRY_VERIFY(w_.overlayItem("pinField")->hasActiveFocus());
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.overlayObject("pinDialog"));
        // Time for a wrongly opened screen or message to appear before the two checks that there
        // is none.
        QTest::qWait(100);
        QCOMPARE(w_.navigator().depth(), depth);
        QVERIFY(w_.toastText().isEmpty());

        // A wrong PIN is refused and the dialog stays; the right one opens.
        w_.click(row(lockedName));
        QTRY_VERIFY(w_.overlayItem("pinField") && w_.overlayItem("pinField")->hasActiveFocus());
        typeText(QStringLiteral("0000"));
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.overlayItem("pinError") && w_.overlayItem("pinError")->isVisible());
        QCOMPARE(w_.overlayItem("pinError")->property("text").toString(), "PIN hatalı");
        QVERIFY(w_.overlayObject("pinDialog"));
        QCOMPARE(w_.navigator().depth(), depth);
        // Selects the refused digits, so the next ones replace them and are not added after them.
        w_.key(Qt::Key_A, Qt::ControlModifier);
        typeText(AppSettings::defaultPin());
        QCOMPARE(AppSettings::defaultPin(), QStringLiteral(ZARVIO_DEFAULT_PIN_FOR_TEST));
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(!w_.overlayObject("pinDialog"));
        expectOpened(QStringLiteral("LiveScreen"), depth);
        // Back to the category page for the second half. Where expectOpened met the message
        // instead, nothing was pushed, and a pop would leave the page itself.
        if (w_.navigator().depth() > depth)
            w_.navigator().pop();
        w_.waitForStack();
        waitForToastToGo();

        // Without the lock the same row opens directly.
        AppSettings::instance().setParentalLock(false);
        QTRY_VERIFY(!lockShown(lockedName));
        w_.click(row(lockedName));
        expectOpened(QStringLiteral("LiveScreen"), depth);
        // The screen or message is already there by now, so a dialog for this choice would have
        // shown.
        QVERIFY(!w_.overlayObject("pinDialog"));
        if (w_.navigator().depth() > depth)
            w_.navigator().pop();
        w_.waitForStack();
        waitForToastToGo();
    }

    void screenshot()
    {
        AppSettings::instance().setParentalLock(true);
        openSection("vodTile", QStringLiteral("Film Kategorileri"));
        QTRY_VERIFY(lockShown(QStringLiteral("TR | Yetişkin 18+ Filmler")));
        QTRY_COMPARE(focusedRowName(), "Tüm İçerik");
        for (int i = 0; i < 3; ++i)
            w_.key(Qt::Key_Down);
        QTRY_COMPARE(focusedRowName(), "Aksiyon");
        // The middle of the 56 pixel top bar. The pointer still lies where the last click left it,
        // and a row under it could be drawn as hovered in the picture.
        QTest::mouseMove(w_.window(), QPoint(w_.window()->width() / 2, 28)); // no row under the pointer
        w_.snapshot(QStringLiteral("category-page"));
    }

    void cleanupTestCase() { w_.stop(); }
};

QTEST_MAIN(TestCategoryPages)
#include "test_category_pages.moc"

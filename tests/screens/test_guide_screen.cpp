// The guide screen's rules without a window: a small stored guide with gaps, a channel
// without programmes, one with an archive, and a clock the test sets. Focus moves by
// programme and by channel, days switch, and OK plays, plays from the archive, says there
// is no archive, or sets and removes a reminder, which fires when its programme starts.

#include "api/xtream_api.h"
#include "guide/guide_store.h"
#include "guide/guide_writer.h"
#include "screens/guide/guide_controller.h"
#include "screens/guide/guide_rows.h"
#include "screens/guide/guide_session.h"
#include "screens/player/player_controller.h"
#include "storage/storage.h"
#include "ui/navigator.h"
#include "ui/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

// Times here are qint64 milliseconds since the epoch, so an offset such as 2 * hour (7,200,000)
// can be added straight to noon.
constexpr qint64 minute = 60 * 1000;
constexpr qint64 hour = 60 * minute;

// 12:00 on the viewer's clock: the guide's programmes are placed around it.
const qint64 noon = QDateTime(QDate(2027, 1, 5), QTime(12, 0)).toMSecsSinceEpoch();

// One programme of the stored guide, placed relative to noon. -90 * minute to 30 * minute, for
// example, becomes 10:30 to 12:30.
struct Planned
{
    // Index used for GuideWriter::channel() in initTestCase; it follows the order of channels_, so
    // 0 is "Anadolu TV". Reordering one without the other breaks the expected titles.
    int channel;
    qint64 from, to; // from noon
    const char *title;
};

// a: a past programme, the running one, a gap, a later one. b: a past one, a long running
// one and a short next, and one tomorrow. c: none at all.
const Planned planned[] = {
    {0, -3 * hour, -hour, "Eski Haber"},          {0, -hour, hour, "Öğle Haberi"},
    {0, 2 * hour, 3 * hour, "Akşam Filmi"},       {1, -2 * hour, -90 * minute, "Sabah"},
    {1, -90 * minute, 30 * minute, "Uzun Yayın"}, {1, 30 * minute, 90 * minute, "Kısa"},
    {1, 24 * hour, 25 * hour, "Yarınki Maç"},
};

// Goes through fromJson, so the test channels are read by the same parser as JSON objects
// elsewhere. The epg value has to match an id given to the writer, since that is what ties a
// channel to its programmes. The archive flag follows from the days: 3 gives 1 and 3, 0 gives 0
// and 0.
LiveStream channel(const char *id, const char *name, const char *epg, int archiveDays)
{
    JsonObject object;
    object["stream_id"] = id;
    object["name"] = name;
    object["epg_channel_id"] = epg;
    object["tv_archive"] = archiveDays > 0 ? 1 : 0;
    object["tv_archive_duration"] = archiveDays;
    return LiveStream::fromJson(object);
}

} // namespace

// The slots share one session, navigator, clock and set of reminders, and Qt Test runs them in the
// order declared. A slot that sets a reminder, pushes a player or moves the clock therefore has to
// undo it before it ends.
class TestGuideScreen : public QObject
{
    Q_OBJECT
    // Nothing answers there: the session's own channel list fails quietly.
    const Credentials credentials_{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9"),
                                   QStringLiteral("rehber"), QStringLiteral("p")};
    // Only the first channel has archive days, so a past programme can be played in row 0 and is
    // refused in row 1.
    const QList<LiveStream> channels_{channel("1", "Anadolu TV", "a.tr", 3), channel("2", "Kıyı TV", "b.tr", 0),
                                      channel("3", "Sessiz TV", "c.tr", 0)};
    // 12:10, inside "Öğle Haberi" (11:00 to 13:00) and "Uzun Yayın" (10:30 to 12:30). The clock
    // lambdas capture this and read the member on each call, so an assignment here is seen by the
    // guides and the session alike.
    qint64 now_ = noon + 10 * minute;

    std::unique_ptr<XtreamApi> client_;
    std::unique_ptr<ScreenController> home_;
    std::unique_ptr<Navigator> navigator_;
    std::unique_ptr<Prompts> prompts_;
    // Not owned through this pointer: the session ends with client_, and the pointer dangles after
    // cleanupTestCase.
    GuideSession *session_ = nullptr;

    // Opens a fresh guide on the three channels and returns it once every row has loaded, or null
    // on a timeout. The result is returned rather than checked here because QVERIFY needs a void
    // function, so callers must check it. The clock is set before open(), which picks the
    // programme to focus by it.
    std::unique_ptr<GuideController> openGuide()
    {
        auto guide = std::make_unique<GuideController>(client_.get(), QStringLiteral("Ulusal"), channels_);
        guide->setClockForTesting([this] { return now_; });
        // A null list means "not arrived yet", not "no programmes": "Sessiz TV" has none and its
        // row must still become non-null for this loop to finish.
        guide->open(nullptr, navigator_.get(), prompts_.get());
        // Every row's programmes arrive from the worker.
        for (int row = 0; row < channels_.size(); ++row)
            if (!QTest::qWaitFor([&] { return guide->rows()->programmes(row) != nullptr; }))
                return nullptr;
        return guide;
    }
    // Turns an empty slot into "-" so the data tables can name it. A row still loading could look
    // the same, which is why openGuide() waits for all of them first.
    static QString focusedTitle(GuideController &guide)
    {
        const std::optional<GuideProgramme> p = guide.focused();
        return p ? p->title : QStringLiteral("-");
    }

private slots:
    void initTestCase()
    {
        QCoro::waitFor(Storage::init());
        // The account has to be set before any reminder is made or loaded, since reminders are
        // kept per account.
        QCoro::waitFor(Storage::setAccount(credentials_));
        // Accepts every screen name, so a push can be observed through the navigator's signal with
        // no window behind it.
        Navigator::setScreenCheckForTesting([](const QString &) { return true; });
        // The path comes from the same credentials as client_, which is how the session and the
        // guides find this store. The directory is made first because the account is new.
        const QString path = GuideStore::pathFor(credentials_);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        GuideWriter writer(path, qint64(64) << 20);
        QVERIFY(writer.begin());
        writer.channel(0, {QStringLiteral("a.tr"), QStringLiteral("Anadolu TV"), {}});
        writer.channel(1, {QStringLiteral("b.tr"), QStringLiteral("Kıyı TV"), {}});
        writer.channel(2, {QStringLiteral("c.tr"), QStringLiteral("Sessiz TV"), {}});
        for (const Planned &p : planned)
            writer.programme(
                {p.channel, noon + p.from, noon + p.to, QString::fromUtf8(p.title), QStringLiteral("Açıklama"), {}});
        // The guide must be committed before the session is created: hasGuide() is checked below
        // without any waiting.
        QVERIFY(writer.commit(now_));

        client_ = std::make_unique<XtreamApi>(credentials_);
        home_ = std::make_unique<ScreenController>();
        navigator_ = std::make_unique<Navigator>(nullptr);
        prompts_ = std::make_unique<Prompts>(nullptr);
        home_->open(nullptr, navigator_.get(), prompts_.get());
        session_ = new GuideSession(client_.get(), home_.get());
        session_->setClockForTesting([this] { return now_; });
        // Hands over the channels directly, because the session's own request for them gets no
        // answer at the test address.
        session_->learn(channels_);
        QVERIFY(session_->hasGuide());
    }

    void cleanupTestCase()
    {
        // These go while navigator_ and prompts_ still exist, as both hold plain pointers to them.
        // Left to member destruction, which runs in reverse order of declaration, the navigator
        // and prompts would go first.
        home_.reset();
        client_.reset(); // and the session with it
    }

    void keysMoveByProgrammeAndChannel_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title"); // "-": an empty slot
        using K = QList<int>;
        QTest::newRow("opens on what runs now") << K{} << 0 << "Öğle Haberi";
        QTest::newRow("right passes the gap") << K{Qt::Key_Right} << 0 << "Akşam Filmi";
        // The first Right lands on "Akşam Filmi" (14:00 to 15:00), the last programme of the row;
        // the second moves on into empty time.
        QTest::newRow("right past the last: half hours") << K{Qt::Key_Right, Qt::Key_Right} << 0 << "-";
        QTest::newRow("left to the earlier one") << K{Qt::Key_Left} << 0 << "Eski Haber";
        QTest::newRow("down keeps the time") << K{Qt::Key_Down} << 1 << "Uzun Yayın";
        QTest::newRow("down then right") << K{Qt::Key_Down, Qt::Key_Right} << 1 << "Kısa";
        // Right moves the kept time to the start of "Kısa", 12:30, which in row 0 still falls in
        // "Öğle Haberi". A time from 13:00 on would have hit the gap instead.
        QTest::newRow("and up keeps its time") << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_Up} << 0 << "Öğle Haberi";
        QTest::newRow("a channel without a guide") << K{Qt::Key_Down, Qt::Key_Down} << 2 << "-";
        // Crossing a row without programmes must not lose the time: 12:10 finds "Uzun Yayın" again
        // on the way back.
        QTest::newRow("and back from it") << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 1 << "Uzun Yayın";
        QTest::newRow("the last row holds") << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 2 << "-";
        QTest::newRow("page down") << K{Qt::Key_PageDown} << 2 << "-";
        QTest::newRow("page up") << K{Qt::Key_End, Qt::Key_PageUp} << 0 << "Öğle Haberi";
        QTest::newRow("the timeline's left end holds") << K{Qt::Key_Down, Qt::Key_Left, Qt::Key_Left} << 1 << "Sabah";
    }
    void keysMoveByProgrammeAndChannel()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, row);
        QFETCH(QString, title);
        const auto guide = openGuide();
        QVERIFY(guide);
        // With three rows, a page of two takes the focus from row 0 to 2 in one key, and back.
        guide->setPageSize(2);
        // key() has to return true even where the focus cannot move, as with the third Down in the
        // "last row holds" case.
        for (const int key : keys)
            QVERIFY(guide->key(key));
        QCOMPARE(guide->row(), row);
        QCOMPARE(focusedTitle(*guide), title);
        QVERIFY(!guide->onDays());
        // The focus is always in view.
        QVERIFY(guide->focusAt() >= guide->viewStart());
        // The view is half-open: a focus exactly at its end would already be out of sight.
        QVERIFY(guide->focusAt() < guide->viewStart() + qint64(guide->windowMinutes()) * minute);
    }

    void daysSwitchAndComeBack()
    {
        const auto guide = openGuide();
        QVERIFY(guide);
        QCOMPARE(guide->days(), (QStringList{"Bugün", "Yarın"}));
        guide->key(Qt::Key_Down); // Kıyı TV
        QVERIFY(guide->key(Qt::Key_Up));
        // The first Up returns to row 0; this one leaves the grid for the row of days.
        QVERIFY(guide->key(Qt::Key_Up));
        QVERIFY(guide->onDays());
        QVERIFY(guide->key(Qt::Key_Right));
        QCOMPARE(guide->day(), 1);
        QVERIFY(guide->key(Qt::Key_Down));
        QVERIFY(!guide->onDays());
        QCOMPARE(guide->row(), 0);
        QCOMPARE(focusedTitle(*guide), QStringLiteral("-")); // Anadolu TV has nothing tomorrow
        // The chosen day keeps a time near noon, so one row down meets the programme of 12:00 to
        // 13:00 tomorrow.
        guide->key(Qt::Key_Down);
        QCOMPARE(focusedTitle(*guide), QStringLiteral("Yarınki Maç"));
        QVERIFY(guide->focusTime().startsWith(QStringLiteral("Yarın 12:00 – 13:00")));
        // Choosing a day directly keeps the row, here 1, and returns to a time within "Uzun
        // Yayın".
        guide->chooseDay(0);
        QCOMPARE(guide->day(), 0);
        QCOMPARE(focusedTitle(*guide), QStringLiteral("Uzun Yayın"));
    }

    void okActs_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("opened"); // what the player was given: "live", "archive", "" none
        QTest::addColumn<QString>("message");
        using K = QList<int>;
        QTest::newRow("running: the channel") << K{} << "live"
                                              << "";
        QTest::newRow("past with an archive") << K{Qt::Key_Left} << "archive"
                                              << "";
        QTest::newRow("past without one") << K{Qt::Key_Down, Qt::Key_Left} << ""
                                          << "Bu program arşivde yok.";
        QTest::newRow("to come: a reminder") << K{Qt::Key_Right} << ""
                                             << "Hatırlatıcı kuruldu";
    }
    void okActs()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        const auto guide = openGuide();
        QVERIFY(guide);
        for (const int key : keys)
            guide->key(key);
        // Both spies are made after the keys and anew for each data row, so their counts cover
        // activate() alone.
        QSignalSpy pushes(navigator_.get(), &Navigator::pushRequested);
        QSignalSpy messages(prompts_.get(), &Prompts::messageShown);
        guide->activate();
        if (opened.isEmpty()) {
            QTRY_COMPARE(messages.count(), 1);
            QCOMPARE(messages.first().first().toString(), message);
            // Checked after the message has arrived, so a player pushed along with it would be
            // counted.
            QCOMPARE(pushes.count(), 0);
        } else {
            QTRY_COMPARE(pushes.count(), 1);
            // The second argument of pushRequested is the map of properties for the new screen;
            // its first value is the player's controller.
            const auto *player = pushes.first().at(1).toMap().first().value<PlayerController *>();
            QVERIFY(player);
            QVERIFY(player->item());
            const QString url = player->item()->url;
            QCOMPARE(url.contains(QStringLiteral("/timeshift/")), opened == QStringLiteral("archive"));
            if (opened == QStringLiteral("live"))
                QCOMPARE(player->count(), int(channels_.size())); // the list zaps through
            navigator_->pop();
        }
        // A reminder set is removed by a second OK.
        if (message == QStringLiteral("Hatırlatıcı kuruldu")) {
            QVERIFY(session_->reminders()->has(QStringLiteral("1"), noon + 2 * hour));
            QVERIFY(guide->focusTime().endsWith(QStringLiteral("Hatırlatıcı kurulu")));
            // Besides testing removal, this leaves the shared session without reminders;
            // reminderFiresAtTheStart later expects exactly one.
            guide->activate();
            QTRY_COMPARE(messages.count(), 2);
            QCOMPARE(messages.last().first().toString(), QStringLiteral("Hatırlatıcı kaldırıldı"));
            QVERIFY(!session_->reminders()->has(QStringLiteral("1"), noon + 2 * hour));
        }
    }

    // A long list fetches the rows around the one in view and keeps no more than a window
    // around it, however far the keys go.
    void aLongListKeepsAWindow()
    {
        QList<LiveStream> many;
        // Ids start at 10, clear of the fixture's 1 to 3. Even rows read b.tr and odd ones a.tr,
        // so the last row, 4999, ends on "Öğle Haberi".
        for (int i = 0; i < 5000; ++i)
            many.append(channel(QByteArray::number(i + 10).constData(), "Kanal", i % 2 ? "a.tr" : "b.tr", 0));
        GuideController guide(client_.get(), QStringLiteral("Çok"), many);
        guide.setClockForTesting([this] { return now_; });
        guide.open(nullptr, navigator_.get(), prompts_.get());
        QTRY_VERIFY(guide.focused());
        // At row 0 there is nothing above to fetch, so only the lower half of the window is
        // cached.
        QCOMPARE(guide.rows()->cachedRows(), qsizetype(GuideRows::window / 2));
        // 625 pages reach row 4999 as long as a page is at least 8 rows; further keys hold at the
        // last row.
        for (int page = 0; page < 5000 / 8; ++page) {
            guide.key(Qt::Key_PageDown);
            // Called for its effect, not its result: asking for a row is what requests its window,
            // as a view drawing the row would.
            guide.rows()->programmes(guide.row());
        }
        QCOMPARE(guide.row(), 4999);
        QTRY_VERIFY(guide.focused());
        QCOMPARE(guide.focused()->title, QStringLiteral("Öğle Haberi"));
        QVERIFY(guide.rows()->cachedRows() <= GuideRows::kept + GuideRows::window);
        QVERIFY(!guide.rows()->programmes(0)); // long dropped, asked again
    }

    void reminderFiresAtTheStart()
    {
        const auto guide = openGuide();
        QVERIFY(guide);
        guide->key(Qt::Key_Right); // Akşam Filmi at 14:00
        guide->activate();
        QVERIFY(session_->reminders()->has(QStringLiteral("1"), noon + 2 * hour));
        // Kept in the account's store: a new session of the account finds it.
        Reminders again;
        again.load();
        QCOMPARE(again.all().size(), 1);
        QCOMPARE(again.all().first().title, QStringLiteral("Akşam Filmi"));

        QSignalSpy asks(prompts_.get(), &Prompts::confirmRequested);
        QSignalSpy pushes(navigator_.get(), &Navigator::pushRequested);
        now_ = noon + 2 * hour - minute;
        // The lambda already reads now_; installing it again is the cue for the session to check
        // its reminders against the new time.
        session_->setClockForTesting([this] { return now_; });
        // Lets queued events run, so that a prompt raised too early would be counted by the next
        // line.
        QTest::qWait(0);
        QCOMPARE(asks.count(), 0); // a minute early
        now_ = noon + 2 * hour;
        session_->setClockForTesting([this] { return now_; });
        QTRY_COMPARE(asks.count(), 1);
        QCOMPARE(asks.first().at(2).toString(), QStringLiteral("Akşam Filmi başlıyor. İzlemek ister misiniz?"));
        QCOMPARE(asks.first().at(3).toString(), QStringLiteral("İzle"));
        // The request id ties the later answer to this prompt; the cancel text is looked up by it
        // as well.
        const int request = asks.first().at(0).toInt();
        QCOMPARE(prompts_->cancelTextOf(request), QStringLiteral("Kapat"));
        // The reminder is gone once the question is asked, before any answer, so it cannot ask
        // twice.
        QVERIFY(!session_->reminders()->has(QStringLiteral("1"), noon + 2 * hour));
        prompts_->answer(request, true);
        QTRY_COMPARE(pushes.count(), 1);
        const auto *player = pushes.first().at(1).toMap().first().value<PlayerController *>();
        QVERIFY(player && player->item());
        QCOMPARE(player->item()->title, QStringLiteral("Anadolu TV"));
        navigator_->pop();
        // Back to 12:10, the time the expected titles in this class assume.
        now_ = noon + 10 * minute;
    }
};

// Supplies main() with the application object whose event loop the waits rely on. The .moc include
// has to follow because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestGuideScreen)
#include "test_guide_screen.moc"

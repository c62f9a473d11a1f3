// The player screen in the program's own window with the real libmpv: which controls
// the bars show, the buttons, keys and pointer actions, the key map of the remote (bars
// hidden and shown, live and seekable, the options panel), the player driven by arrows,
// OK and Back alone, the two dialogs, fullscreen, leaving, the favourite toggle, pausing
// when the application is suspended and keeping the display awake. With
// ZARVIO_SCREENSHOTS set it saves player.png.

#include "player_fixture.h"

#include "app/zarvio_app.h"
#include "player/display_awake.h"
#include "player/engine_options.h"
#include "player/handle_reaper.h"
#include "screens/player/player_controls.h"
#include "screens/player/player_controller.h"
#include "screens/player/player_options.h"
#include "screens/player/up_next.h"
#include "ui/navigator.h"
#include "settings/app_settings.h"
#include "storage/preference_store.h"
#include "storage/storage.h"
#include "support/test_home.h"
#include "support/window_driver.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Counts what the display guard asks of the platform.
struct AwakeCalls
{
    // Running totals for the whole process, added to by every recorder. A test that compares
    // absolute numbers has to reset them first, as suspendPausesAndDisplayStaysAwakeWhilePlaying()
    // does by assigning {}.
    int inhibits = 0;
    int releases = 0;
};
// Kept outside the class because the recorders are made by the factory handed to DisplayAwake and
// handed over with it: the tests hold no pointer to one and read the counts here instead.
AwakeCalls awakeCalls;

// Counts the calls and does nothing else, so no request reaches the display. Whether a request is
// in force is read from DisplayAwake::held(); these counts show that each change asked the
// platform exactly once.
class RecordingBackend : public DisplayAwake::Backend
{
public:
    void inhibit() override { ++awakeCalls.inhibits; }
    void release() override { ++awakeCalls.releases; }
};

// Stand for moving the pointer over the picture and for its report where it rests, in a
// list of keys.
constexpr int pointerMove = -1;
// Negative, so that neither this nor its neighbours can equal a Qt::Key, whose values are
// positive. KeyEffects::press() has to sort them out before it hands anything to the controls.
constexpr int pointerRest = -2;
// Stands for the player announcing the next episode: its card shows.
constexpr int upNextShows = -3;

// What one key did to a player's controls, in words: the bars, the control the keys are
// on, the mark on the picture, the panel, the overlays asked for, fullscreen and leaving.
class KeyEffects
{
public:
    // The session and the navigator must outlive this object. keyMap() declares it after both, so
    // it is destroyed first, and its connections go with guard_ before the senders do.
    KeyEffects(PlayerController &session, Navigator &navigator)
        : session_(session)
    {
        PlayerControls *controls = session.controls();
        // Makes a slot that adds one fixed word to signals_. The slot keeps only the pointer, so
        // the word has to be a literal or something else that lives as long as the connection.
        const auto note = [this](const char *what) { return [this, what] { signals_ << what; }; };
        QObject::connect(controls, &PlayerControls::bannerRequested, &guard_, note("banner"));
        QObject::connect(controls, &PlayerControls::channelListRequested, &guard_, note("channel list"));
        QObject::connect(controls, &PlayerControls::tracksRequested, &guard_, note("tracks"));
        QObject::connect(controls, &PlayerControls::playlistRequested, &guard_, note("playlist"));
        QObject::connect(&navigator, &Navigator::popRequested, &guard_, note("leave"));
        QObject::connect(session.upNext(), &UpNext::due, &guard_, note("play now"));
        // The mark clears itself after a while, which also changes the feedback. Empty values are
        // skipped, so mark_ keeps the last mark a press raised even if it is gone again when the
        // press is judged.
        QObject::connect(controls, &PlayerControls::feedbackChanged, &guard_, [this, controls] {
            if (!controls->feedback().isEmpty())
                mark_ = controls->feedback();
        });
    }

    // Handed over as the view hands it: the bar first, then the screen.
    QStringList press(int key)
    {
        // The effects are found by comparison: the state is noted here, the key is handed over,
        // and what differs afterwards is put into words. Only changes made by the time the call
        // returns are seen, as nothing here waits.
        PlayerControls *controls = session_.controls();
        PlayerOptions *options = controls->options();
        const bool bars = controls->barsVisible(), fullscreen = controls->fullscreen(), panel = options->shown();
        const QString focused = controls->focused(), heading = options->heading();
        UpNext *card = session_.upNext();
        const bool cardShown = card->shown(), cancelled = card->cancelled();
        const QString cardFocused = controls->upNextFocused();
        // Whatever earlier presses or the time between them left behind is dropped, so the list
        // returned belongs to this key alone.
        signals_.clear();
        mark_.clear();
        if (key == pointerMove) {
            // A movement: from where the pointer is to a new place.
            controls->pointerMoved(QPointF(100 + moves_, 100));
            // The controls take the first report as the place where the pointer rests, so one
            // report would not be a movement. The first time this sends x 100 and then 101, the
            // next time 101 and then 102.
            controls->pointerMoved(QPointF(100 + ++moves_, 100));
        } else if (key == pointerRest) {
            // Repeats the last place: x 100 before any movement, or 101 after one. No distance is
            // covered, whatever came before.
            controls->pointerMoved(QPointF(100 + moves_, 100));
        } else if (key == upNextShows) {
            // Brings up the card straight away, without playing an episode to its end. The title
            // is only something to show.
            card->start(QStringLiteral("Yayın 2"));
        } else if (!controls->barKey(key)) {
            // Reached only when the bar refused the key. Calling both for a key the bar has taken
            // could make one press act twice.
            controls->screenKey(key);
        }
        // The words come in a fixed order: bars, focus, mark, panel, fullscreen, card, and last
        // the signals in the order they were sent. The expected lists in keyMap_data() are
        // compared in order, so a new word added here must keep its place there too.
        QStringList effects;
        if (controls->barsVisible() != bars)
            effects << (bars ? "bars hidden" : "bars shown");
        // A focus that becomes empty is not reported. Hiding the bars is therefore just "bars
        // hidden", with no second word for the control that lost the keys.
        if (controls->focused() != focused && !controls->focused().isEmpty())
            effects << "focus " + controls->focused();
        if (!mark_.isEmpty())
            effects << "mark " + mark_;
        // The word is chosen by the state before the press: panel is true when it was open, so a
        // change means it closed. The heading is compared only while the panel stays open, so
        // closing it from a sub-list gives "options closed" and no "panel ..." as well.
        if (options->shown() != panel)
            effects << (panel ? "options closed" : "options");
        else if (panel && options->heading() != heading)
            effects << "panel " + options->heading();
        if (controls->fullscreen() != fullscreen)
            effects << (fullscreen ? "fullscreen off" : "fullscreen on");
        // Looked at only while the card shows after the press, so a card that goes away is
        // reported as hidden and not as a move between its buttons.
        if (card->shown() && controls->upNextFocused() != cardFocused)
            effects << "card " + controls->upNextFocused();
        if (card->shown() != cardShown)
            effects << (cardShown ? "card hidden" : "card shown");
        // Tells the two ways of losing the card apart: refusing it gives "cancelled", accepting it
        // sends due(), which is noted as "play now". Both give "card hidden" before that.
        if (card->cancelled() != cancelled)
            effects << "cancelled";
        return effects + signals_;
    }

private:
    PlayerController &session_;
    // The receiver of each connection made in the constructor. The slots hold a plain pointer to
    // this object, and Qt drops the connections when guard_ is destroyed.
    QObject guard_;
    QStringList signals_;
    QString mark_;
    // How far the pointer has gone to the right of x 100. It grows by one with each pointerMove
    // and stays as it is for pointerRest.
    int moves_ = 0;
};

} // namespace

// The tests run one after another in one process and share the window, the media server and the
// storage. Each opens a player of its own, and cleanup() closes it. What a test stores stays for
// the next: remoteAlone() leaves item 77 a favourite, so favouriteToggles() works on 42. Settings
// changed on the way are put back at the end of the test that changes them.
class TestPlayerControls : public QObject, private WindowDriver
{
    Q_OBJECT
    TestHome home_;
    // Made in initTestCase() and declared before app_, so the server is destroyed after the
    // application whose players read from it.
    std::unique_ptr<MediaFixture> media_;
    // Destroyed by hand in cleanupTestCase(), while the test can still wait for the engines to be
    // let go.
    std::unique_ptr<ZarvioApp> app_;
    // The indexes told to the callback by the player that open() made last. The list starts empty
    // for each player, so a test can compare it whole.
    QList<int> moves_;

    // Usable only once initTestCase() has made the fixture; media_ is null until then.
    MediaServer &server() { return media_->server(); }

    // Unlike WindowDriver::key, also takes the remote's keys, which have no character of
    // their own.
    void remoteKey(int key) const
    {
        // Qt's codes below 0x80 are the ASCII characters, capitals for letters. Key_M is 0x4d and
        // gets the text "m", Key_Space gets a space. Return, the arrows and the media keys lie far
        // above and get no text.
        const QString text = key < 0x80 ? QString(QChar(key)).toLower() : QString();
        QTest::sendKeyEvent(QTest::Press, window(), Qt::Key(key), text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, window(), Qt::Key(key), text, Qt::NoModifier);
    }
    // Moves the pointer over the picture: the bars show.
    void showBars() const
    {
        // Kept between calls, so the x positions go on alternating: 610, 600, then 610 again in
        // the next call. Two reports in a row from here never name the same place, which the
        // controls would take for a resting pointer.
        static int step = 0;
        // Two positions: the first report may only tell where the pointer rests.
        for (int i = 0; i < 2; ++i)
            QTest::mouseMove(window(), QPoint(600 + (++step % 2) * 10, 300));
        // A timeout marks the test as failed but returns only from this helper; the caller's next
        // lines still run. The same holds for the checks in pointerAway() and closePlayer().
        QTRY_VERIFY(shown("bottomBar"));
    }
    // The pointer leaves the window: the bars hide and only keys bring them back.
    void pointerAway(PlayerController *session) const
    {
        // The controls are told directly that the pointer has left, so the bars go at once instead
        // of after their time without movement. It also makes them forget the pointer's place: the
        // next report counts as resting again, which is why showBars() sends two.
        QTest::mouseMove(window(), QPoint(-5, -5));
        session->controls()->pointerLeft();
        QTRY_VERIFY(!shown("bottomBar"));
    }
    // For failure messages only, to show how far a seek missed: 5 s reads "at 5000000 µs".
    static QString microsText(std::chrono::microseconds value) { return QStringLiteral("at %1 µs").arg(value.count()); }
    // A stream's frames sit where its timestamps put them: a seek lands within a frame.
    static bool near(MpvEngine *engine, std::chrono::seconds target)
    {
        // Allows less than 150 ms on either side: for a target of 20 s, positions between 19.85 s
        // and 20.15 s pass. Compared in microseconds, so nothing is rounded away.
        return std::chrono::abs(engine->positionNow() - std::chrono::microseconds(target)) < 150ms;
    }

    // Pushes a player over the first screen and waits until it plays.
    PlayerController *open(const QList<PlayItem> &items, int start, bool live, bool waitPlaying = true)
    {
        // Cleared before the player exists, so a move told by the one before it cannot be counted
        // for this one. The callback holds this test object, which outlives the application and
        // its players.
        moves_.clear();
        const PlayerController::IndexCallback moved = [this](int index) { moves_ << index; };
        // The arguments after the screen's type go to the player as they are. The stack has to
        // come to rest before the screen is looked up by name; if it is not there, null is
        // returned and the caller's QVERIFY ends the test.
        app_->navigator().open<PlayerController>(items, start, live, moved);
        waitForStack();
        QQuickItem *screen = item("playerScreen");
        if (!screen)
            return nullptr;
        // The session belongs to the screen and goes with it, so the pointer returned is good only
        // until the player is closed or left.
        auto *session = screen->findChild<PlayerController *>("playerController");
        // Tests that need no running picture pass false. For a stream that is refused it is a
        // must, as its position would never leave zero and the wait would end in a failure.
        if (session && waitPlaying) {
            // Empty on success; the QTRY macros return from this function on failure. A
            // movie's resume seek goes out when its length is known: a test's own seek
            // before that could be overtaken by it.
            [&] {
                // The macros return without a value, which open() cannot do, so they sit in a void
                // lambda. If one times out, the lambda ends, the test is marked as failed and the
                // session is still returned. A live stream is not asked for its length.
                QTRY_VERIFY_WITH_TIMEOUT(session->player()->positionNow() > 0ms, engineWaitMs);
                if (!live)
                    QTRY_VERIFY_WITH_TIMEOUT(session->player()->durationNow() > 0ms, engineWaitMs);
            }();
        }
        return session;
    }
    void closePlayer()
    {
        // Does nothing to the stack when the player has already been left, so cleanup() can call
        // it after any test, whether the player is still open, was left by keys or was closed with
        // this same method.
        if (app_->navigator().depth() > 1)
            app_->navigator().pop();
        waitForStack();
        QVERIFY(!item("playerScreen"));
    }
    // Keeps the order of the names asked for, not the order on screen. A list compared with the
    // result has to be written in that same order.
    QStringList shownOf(const QStringList &names) const
    {
        QStringList list;
        for (const QString &name : names)
            if (shown(name))
                list << name;
        return list;
    }

private slots:
    void initTestCase()
    {
        // The order matters: the player's preparation, the tuning and the display recorder come
        // before the application and its first player, so that none is made with other values.
        preparePlayerTests();
        EngineTuning::current().releaseDelay = 500ms;
        // Asked for a new recorder each time one is needed. They all count into awakeCalls, so it
        // makes no difference which of them a player gets.
        DisplayAwake::setBackendFactory([] { return std::make_unique<RecordingBackend>(); });
        media_ = std::make_unique<MediaFixture>();
        // A failure here ends initTestCase(), and Qt Test then runs none of the tests. The message
        // carries the fixture's own reason.
        QVERIFY2(media_->ok(), qPrintable(media_->error()));

        // Before the application makes its window: a graphics choice has to be settled before the
        // first window exists.
        ZarvioApp::prepareGraphics();
        QCoro::waitFor(Storage::init());
        QCoro::waitFor(settings().init());
        // Each call is a coroutine and is waited for to its end. Storage comes first, then the
        // settings, then the account, so start() below already finds an account stored.
        QCoro::waitFor(Storage::setAccount(Credentials("http://tv.example", "http://tv.example", "ali", "sifre")));
        app_ = std::make_unique<ZarvioApp>();
        QVERIFY(app_->start(false));
        attach(app_->window());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        waitForStack();
        // The common starting point for the subtitles. Only screenshot() asks for another
        // language, and it returns to this value as soon as its player is open.
        settings().setSubtitleLang("");
    }

    // Runs after each test and each data row, also when a check has failed in the middle. The
    // window is put back last, because a test may have stopped while it was fullscreen.
    void cleanup()
    {
        closePlayer();
        window()->showNormal();
    }

    void cleanupTestCase()
    {
        // Closing the application lets go of what the players still hold, and only then can the
        // reaper be asked to finish. The other way round, it could report itself idle before the
        // last handle had reached it.
        app_.reset();
        QVERIFY(HandleReaper::instance().waitIdle(20s));
    }

    // The key map, on a player of its own beside the program's window: the keys a remote sends and what each does in
    // each state, reached by the keys before it.
    void keyMap_data()
    {
        // The keys in "before" are pressed one by one on a fresh player with its bars hidden, and
        // their effects are ignored; "effects" is what "key" alone then does. An empty list
        // demands that nothing happens at all.
        QTest::addColumn<bool>("live");
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("effects");
        using L = QList<int>;
        using S = QStringList;
        // Plain ints, because a row checks the type of each value against its column. A Qt::Key
        // written straight into a row has to be cast, as in int(Qt::Key_Enter).
        const int ok = Qt::Key_Return, back = Qt::Key_Escape, left = Qt::Key_Left, right = Qt::Key_Right,
                  up = Qt::Key_Up, down = Qt::Key_Down;
        // Bars hidden.
        QTest::newRow("movie: OK shows the bar, no pause") << false << L{} << ok << S{"bars shown", "focus playPause"};
        QTest::newRow("movie: Enter as OK") << false << L{} << int(Qt::Key_Enter) << S{"bars shown", "focus playPause"};
        // The banner stands last since it is a signal, and signals follow the changes of state. A
        // movie answers OK with the first two words only.
        QTest::newRow("channel: OK, the banner too")
            << true << L{} << int(Qt::Key_Select) << S{"bars shown", "focus playPause", "banner"};
        QTest::newRow("movie: Left seeks") << false << L{} << left << S{"mark seek"};
        QTest::newRow("movie: Right seeks") << false << L{} << right << S{"mark seek"};
        // The same arrows that seek in a movie have other work on a channel. On a channel the keys
        // that seek are J and I, as keyboardSeeksAndVolume() shows.
        QTest::newRow("channel: Left, the channel list") << true << L{} << left << S{"channel list"};
        QTest::newRow("channel: Right, the banner") << true << L{} << right << S{"banner"};
        QTest::newRow("movie: Up, louder") << false << L{} << up << S{"mark volume"};
        QTest::newRow("channel: Down, softer") << true << L{} << down << S{"mark volume"};
        QTest::newRow("Space pauses") << false << L{} << int(Qt::Key_Space) << S{"mark pause"};
        QTest::newRow("M mutes") << true << L{} << int(Qt::Key_M) << S{"mark mute"};
        QTest::newRow("J seeks back") << false << L{} << int(Qt::Key_J) << S{"mark seek"};
        QTest::newRow("F, fullscreen") << false << L{} << int(Qt::Key_F) << S{"fullscreen on"};
        QTest::newRow("Menu, the options") << false << L{} << int(Qt::Key_Menu) << S{"options"};
        QTest::newRow("O, the options") << true << L{} << int(Qt::Key_O) << S{"options"};
        QTest::newRow("Back leaves") << false << L{} << back << S{"leave"};
        QTest::newRow("Backspace leaves") << true << L{} << int(Qt::Key_Backspace) << S{"leave"};
        QTest::newRow("the remote's Back leaves") << false << L{} << int(Qt::Key_Back) << S{"leave"};
        // One press undoes one step: the player is still there after it, so "leave" must not
        // appear beside "fullscreen off".
        QTest::newRow("Back leaves fullscreen first") << false << L{int(Qt::Key_F)} << back << S{"fullscreen off"};
        QTest::newRow("digits are not the bar's") << true << L{} << int(Qt::Key_5) << S{};
        // Bars shown by OK: the keys walk the controls.
        QTest::newRow("movie: OK presses play/pause") << false << L{ok} << ok << S{"mark pause"};
        // A movie's row from left to right is mute, back10, playPause, forward10, favourite,
        // tracks, options, fit, fullscreen. OK puts the keys on playPause, so two Lefts reach
        // mute, three Rights the tracks and six Rights the last button. A control added to the row
        // shifts the counts in these rows.
        QTest::newRow("movie: Left to -10") << false << L{ok} << left << S{"focus back10"};
        QTest::newRow("movie: Left to the volume") << false << L{ok, left} << left << S{"focus mute"};
        QTest::newRow("movie: the row's left end") << false << L{ok, left, left} << left << S{};
        QTest::newRow("movie: Right to +10") << false << L{ok} << right << S{"focus forward10"};
        QTest::newRow("movie: Right to the favourite") << false << L{ok, right} << right << S{"focus favourite"};
        QTest::newRow("movie: Right to the tracks") << false << L{ok, right, right} << right << S{"focus tracks"};
        QTest::newRow("movie: OK on the tracks") << false << L{ok, right, right, right} << ok << S{"tracks"};
        // The panel takes the place of the bars, so one press gives both words.
        QTest::newRow("movie: OK on the options")
            << false << L{ok, right, right, right, right} << ok << S{"bars hidden", "options"};
        QTest::newRow("movie: the row's right end")
            << false << L{ok, right, right, right, right, right, right} << right << S{};
        QTest::newRow("movie: Up to the seek bar") << false << L{ok} << up << S{"focus seek"};
        QTest::newRow("movie: Left on the seek bar seeks") << false << L{ok, up} << left << S{"mark seek"};
        QTest::newRow("movie: Right on the seek bar seeks") << false << L{ok, up} << right << S{"mark seek"};
        // The controls lie in three levels: the buttons, the seek bar above them and the back
        // button at the top. On the seek bar Left and Right seek, so the only ways off it are Up
        // and Down.
        QTest::newRow("movie: Up to the back button") << false << L{ok, up} << up << S{"focus back"};
        QTest::newRow("movie: the top") << false << L{ok, up, up} << up << S{};
        QTest::newRow("movie: OK on the back button") << false << L{ok, up, up} << ok << S{"leave"};
        QTest::newRow("movie: Down to the buttons") << false << L{ok, up} << down << S{"focus playPause"};
        QTest::newRow("movie: the bottom") << false << L{ok} << down << S{};
        // Fullscreen shows no back button, so the seek bar is the highest place the keys can
        // reach.
        QTest::newRow("fullscreen: no back button") << false << L{int(Qt::Key_F), ok, up} << up << S{};
        QTest::newRow("Back hides the bar") << false << L{ok} << back << S{"bars hidden"};
        QTest::newRow("then Back leaves") << false << L{ok, back} << back << S{"leave"};
        QTest::newRow("the hidden map again") << false << L{ok, back} << left << S{"mark seek"};
        QTest::newRow("shown: Space still pauses") << false << L{ok, up} << int(Qt::Key_Space) << S{"mark pause"};
        QTest::newRow("channel: Left to -10") << true << L{ok} << left << S{"focus back10"};
        // A channel's row is longer. Counted from playPause, the second Right reaches goLive, the
        // fourth record and the eighth the playlist. To the left, previous comes right after
        // back10, and it is there because the list has three channels.
        QTest::newRow("channel: Left to the previous") << true << L{ok, left} << left << S{"focus previous"};
        QTest::newRow("channel: Right to Canlıya dön") << true << L{ok, right} << right << S{"focus goLive"};
        QTest::newRow("channel: Right to the recording")
            << true << L{ok, right, right, right} << right << S{"focus record"};
        // With no seek bar on a channel, one Up goes from the buttons straight to the back button,
        // where a movie needs two.
        QTest::newRow("channel: Up to the back button") << true << L{ok} << up << S{"focus back"};
        QTest::newRow("channel: Down to the buttons") << true << L{ok, up} << down << S{"focus playPause"};
        QTest::newRow("channel: OK on the list")
            << true << L{ok, right, right, right, right, right, right, right} << right << S{"focus playlist"};
        QTest::newRow("channel: the list opens")
            << true << L{ok, right, right, right, right, right, right, right, right} << ok << S{"playlist"};
        QTest::newRow("a resting pointer shows nothing") << false << L{} << pointerRest << S{};
        // Bars brought up by the pointer give the keys no control. The first key only takes its
        // place on playPause: an arrow does not go on to the neighbour, and OK does not pause.
        QTest::newRow("shown by the pointer: a key takes the focus")
            << false << L{pointerMove} << right << S{"focus playPause"};
        QTest::newRow("shown by the pointer: OK does not press")
            << true << L{pointerMove} << ok << S{"focus playPause"};
        // The options panel over the picture.
        QTest::newRow("panel: Back closes") << false << L{int(Qt::Key_Menu)} << back << S{"options closed"};
        QTest::newRow("panel: Menu closes")
            << false << L{int(Qt::Key_Menu)} << int(Qt::Key_Menu) << S{"options closed"};
        QTest::newRow("panel: no seek under it") << false << L{int(Qt::Key_Menu)} << left << S{};
        QTest::newRow("panel: OK opens the sound") << false << L{int(Qt::Key_Menu)} << ok << S{"panel Ses"};
        // The first list of the panel begins with sound, subtitles and picture, so no Down, one
        // and two reach them. Each opens a list of its own under a new heading.
        QTest::newRow("panel: the subtitles") << false << L{int(Qt::Key_Menu), down} << ok << S{"panel Altyazı"};
        QTest::newRow("panel: the fit") << false << L{int(Qt::Key_Menu), down, down} << ok << S{"panel Görüntü"};
        QTest::newRow("panel: Back to the first list")
            << false << L{int(Qt::Key_Menu), ok} << back << S{"panel Seçenekler"};
        // Five Downs reach the sixth row. The panel closes before the channel list is asked for,
        // so the two never stand over the picture together.
        QTest::newRow("panel: the channel list")
            << true << L{int(Qt::Key_Menu), down, down, down, down, down} << ok << S{"options closed", "channel list"};
        QTest::newRow("panel: Space still pauses")
            << false << L{int(Qt::Key_Menu)} << int(Qt::Key_Space) << S{"mark pause"};
        // The next episode's card takes the arrows, OK and Back while it shows.
        QTest::newRow("card: Right to İptal") << false << L{upNextShows} << right << S{"card cancel"};
        QTest::newRow("card: Left to Şimdi oynat") << false << L{upNextShows, right} << left << S{"card playNow"};
        // The card opens on "Şimdi oynat", its left button. Left has nowhere to go there, and the
        // key must not fall through to the seek beneath.
        QTest::newRow("card: no seek under it") << false << L{upNextShows} << left << S{};
        QTest::newRow("card: no volume under it") << false << L{upNextShows} << up << S{};
        // OK can accept without an arrow first, because the keys start on "Şimdi oynat". One Right
        // moves them to "İptal", where the same OK refuses.
        QTest::newRow("card: OK plays now") << false << L{upNextShows} << ok << S{"card hidden", "play now"};
        QTest::newRow("card: OK on İptal") << false << L{upNextShows, right} << ok << S{"card hidden", "cancelled"};
        QTest::newRow("card: Back cancels, the player stays")
            << false << L{upNextShows} << back << S{"card hidden", "cancelled"};
        // While both show, the arrows belong to the card: no "focus ..." appears, so the bar's own
        // control stays where it was.
        QTest::newRow("card: over the bar too") << false << L{ok, upNextShows} << right << S{"card cancel"};
        QTest::newRow("card: Space still pauses") << false << L{upNextShows} << int(Qt::Key_Space) << S{"mark pause"};
        // Once it is refused the card holds no keys any more, and Left seeks as it does with the
        // bars hidden.
        QTest::newRow("card: gone, the keys are the bar's") << false << L{upNextShows, back} << left << S{"mark seek"};
    }

    void keyMap()
    {
        QFETCH(bool, live);
        QFETCH(QList<int>, before);
        QFETCH(int, key);
        QFETCH(QStringList, effects);
        // A movie, or three channels (so that the list's controls show).
        QList<PlayItem> items;
        // Three channels, because previous and the playlist button are there only when the list
        // has more than one item. The movie stands alone, which keeps its row at the nine controls
        // the data counts on.
        for (int i = 0; i < (live ? 3 : 1); ++i)
            items << playItem(QStringLiteral("Yayın %1").arg(i + 1),
                              server().url(live ? TestMedia::channel : TestMedia::movie), live ? "live" : "vod",
                              QString::number(i + 1));
        PlayerController session(items, 0, live);
        VideoWindow view(session.player());
        Navigator navigator(nullptr);
        // A second screen lies under the player, so that leaving has somewhere to go. popRequested
        // is what tells of it here; no real screen is behind either name.
        navigator.push(QStringLiteral("HomeScreen"));
        navigator.push(QStringLiteral("PlayerScreen"));
        QCOMPARE(navigator.depth(), 2);
        session.open(nullptr, &navigator, nullptr);
        KeyEffects keys(session, navigator);
        // The keys start only when the stream plays, since the rows tell pausing from not pausing.
        // A player still opening would make both look alike.
        QTRY_VERIFY_WITH_TIMEOUT(session.player()->playing(), engineWaitMs);
        // The results are thrown away: these presses only bring the player into the state the row
        // speaks of. If one of them stops working, the row fails at its last key.
        for (const int earlier : before)
            keys.press(earlier);
        // The whole list is compared, so an effect too many fails the row just as a missing one
        // does.
        QCOMPARE(keys.press(key), effects);
        // Nothing of the map pauses except play/pause.
        if (!effects.contains("mark pause"))
            QVERIFY(!session.player()->paused());
    }

    // Where the pointer rests as the player opens, and the hover events the scene repeats
    // there, bring no bar up; moving it does.
    void aRestingPointerIsNoMovement()
    {
        // No window is needed: positions are handed to the controls as plain numbers, and each
        // answer can be read as soon as the call returns, without waiting.
        PlayerController session({playItem(QStringLiteral("Film"), server().url(TestMedia::movie), "vod", "1")}, 0,
                                 false);
        Navigator navigator(nullptr);
        navigator.push(QStringLiteral("PlayerScreen"));
        session.open(nullptr, &navigator, nullptr);
        PlayerControls *controls = session.controls();
        // The first report sets the place and the others cover no distance from it. One pixel
        // more, in the line after, is already a movement.
        for (int repeat = 0; repeat < 3; ++repeat)
            controls->pointerMoved(QPointF(640, 400));
        QVERIFY(!controls->barsVisible());
        controls->pointerMoved(QPointF(641, 400));
        QVERIFY(controls->barsVisible());
        // It left and came back in: again only a movement counts.
        controls->pointerLeft();
        // The jump from (641, 400) to (10, 10) is large, but the controls forgot the old place
        // when the pointer left. Only the step to (12, 10) has a place to be measured from.
        controls->pointerMoved(QPointF(10, 10));
        QVERIFY(!controls->barsVisible());
        controls->pointerMoved(QPointF(12, 10));
        QVERIFY(controls->barsVisible());
    }

    void barsFollowTheList_data()
    {
        // The number of items, whether the stream is live and the kind each decide a part of the
        // bar. The expected names follow the order of the list "all" in the test, not the order on
        // screen.
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("live");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one movie") << 1 << false << "vod"
                                   << QStringList{"positionText", "seekBar", "back10Button", "forward10Button",
                                                  "favButton"};
        QTest::newRow("episodes") << 3 << false << "series"
                                  << QStringList{"positionText", "seekBar", "previousButton", "back10Button",
                                                 "forward10Button", "nextButton", "favButton", "playlistButton"};
        QTest::newRow("one channel") << 1 << true << "live"
                                     << QStringList{"liveBadge", "back10Button", "forward10Button",
                                                    "favButton", "goLiveButton", "recordButton"};
        // More than one item adds previous, next and the playlist. Live puts the badge in place of
        // the position and the seek bar, and adds goLive and the recording.
        QTest::newRow("channels") << 3 << true << "live"
                                  << QStringList{"liveBadge",       "previousButton", "back10Button",
                                                 "forward10Button", "nextButton",     "favButton",
                                                 "playlistButton",  "goLiveButton",   "recordButton"};
        QTest::newRow("saved episode without its series") << 1 << false << ""
                                                          << QStringList{"positionText", "seekBar", "back10Button",
                                                                         "forward10Button"};
    }

    void barsFollowTheList()
    {
        QFETCH(int, count);
        QFETCH(bool, live);
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        QList<PlayItem> items;
        // The number after "?" gives each item an address of its own, though all of them play the
        // same stream.
        for (int i = 0; i < count; ++i)
            items << playItem(QStringLiteral("Yayın %1").arg(i + 1),
                          server().url(live ? TestMedia::channel : TestMedia::movie) + "?" + QString::number(i), kind,
                          QString::number(i));
        PlayerController *session = open(items, 0, live);
        QVERIFY(session);
        showBars();
        const QStringList all = {"positionText",   "liveBadge",       "seekBar",     "previousButton",
                                 "back10Button",   "forward10Button", "nextButton",  "favButton",
                                 "playlistButton", "goLiveButton",    "recordButton"};
        // Compared whole, so a control that shows where it should not fails the row too. The names
        // that do not depend on the row are checked apart, below.
        QCOMPARE(shownOf(all), expected);
        // The controls every variant has.
        QCOMPARE(shownOf({"muteButton", "playPauseButton", "tracksButton", "fitButton", "fullscreenButton",
                          "playerBackButton", "titleChip"}),
                 QStringList({"muteButton", "playPauseButton", "tracksButton", "fitButton", "fullscreenButton",
                              "playerBackButton", "titleChip"}));
        QCOMPARE(text("titleText"), QStringLiteral("Yayın 1"));
        // The word is on the badge's first child item, not on the badge itself. Should the badge
        // be built with another item before its text, this lookup has to follow.
        if (live)
            QCOMPARE(item("liveBadge")->findChildren<QQuickItem *>().constFirst()->property("text").toString(),
                     QStringLiteral("CANLI"));
        if (count == 1) {
            // Nothing to move to: the list keys do nothing.
            for (int key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_ChannelDown, Qt::Key_ChannelUp})
                remoteKey(key);
            // Something that must not happen cannot be waited for, so the keys get 200 ms to do
            // harm. The open count must still be 1: starting the same item again would leave the
            // index at 0 and go unseen.
            QTest::qWait(200);
            QCOMPARE(session->index(), 0);
            QCOMPARE(session->player()->openCount(), 1);
            QVERIFY(moves_.isEmpty());
        }
    }

    // The fullest bar, a series' episodes, at every width down to a narrow window: no two of
    // its controls overlap and none leaves the window. The volume slider makes way first; its
    // button stays.
    void barFitsEveryWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("slider");
        QTest::newRow("1280") << 1280 << true;
        QTest::newRow("800") << 800 << false;
        QTest::newRow("700") << 700 << false;
        QTest::newRow("640") << 640 << false;
        QTest::newRow("480") << 480 << false;
        QTest::newRow("360") << 360 << false;
    }

    void barFitsEveryWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, slider);
        const QSize size = window()->size();
        window()->resize(width, 800);
        // Restored however the test ends, as a failed check returns early. Later tests rely on the
        // usual size: they point at fixed places such as (640, 300), and the screenshot must
        // measure 1280 by 800.
        const auto restore = qScopeGuard([&] { window()->resize(size); });
        QTRY_COMPARE(window()->width(), width);
        QList<PlayItem> items;
        for (int i = 0; i < 3; ++i)
            items << playItem(QStringLiteral("Bölüm %1").arg(i + 1),
                              server().url(TestMedia::movie) + "?" + QString::number(i), "series", QString::number(i));
        PlayerController *session = open(items, 0, false);
        QVERIFY(session);
        // A key brings the bars up here, not showBars(): that one points at x 600 or 610, which
        // lies outside a window 480 or 360 wide.
        remoteKey(Qt::Key_Return);
        QTRY_VERIFY(shown("bottomBar"));
        nextFrame();
        QCOMPARE(shown("volumeSlider"), slider);
        const QStringList names = {"positionText", "muteButton",      "volumeSlider",    "previousButton",
                                   "back10Button", "playPauseButton", "forward10Button", "nextButton",
                                   "favButton",    "tracksButton",    "optionsButton",   "playlistButton",
                                   "fitButton",    "fullscreenButton"};
        QList<std::pair<QString, QRectF>> placed;
        for (const QString &name : names) {
            QQuickItem *control = item(name);
            QVERIFY2(control, qPrintable(name));
            // Skipped when hidden, but it must exist. The count after the loop makes sure that
            // nothing except the slider was skipped.
            if (!control->isVisible())
                continue;
            // The controls have different parents, so each rectangle is carried over into the
            // window's coordinates before it is compared.
            const QRectF rect = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
            QVERIFY2(rect.left() >= 0 && rect.right() <= width && rect.bottom() <= 800, qPrintable(name));
            // Each control is compared with those placed before it, so each pair is looked at
            // once: 91 pairs for 14 controls, 78 for 13. Rectangles that only touch do not count
            // as overlapping.
            for (const auto &[other, otherRect] : std::as_const(placed))
                QVERIFY2(!rect.intersects(otherRect), qPrintable(name + " over " + other));
            placed.append({name, rect});
        }
        // All 14 names with the slider, 13 without it. A button that vanished at a narrow width
        // would overlap nothing, and only this count would notice it.
        QCOMPARE(placed.size(), names.size() - (slider ? 0 : 1));
        // The seek bar stays above them all.
        QQuickItem *seek = item("seekBar");
        // The lower edge of the seek bar, in the window's coordinates. Since y grows downwards,
        // each control has to begin at this value or beyond it.
        const qreal seekBottom = seek->mapRectToScene(QRectF(0, 0, seek->width(), seek->height())).bottom();
        for (const auto &[name, rect] : std::as_const(placed))
            QVERIFY2(rect.top() >= seekBottom, qPrintable(name));
        snapshot(QStringLiteral("player-bar-%1").arg(width));
    }

    // Each button of the bar names itself and its shortcut key, on the key focus and under
    // the pointer.
    void buttonsNameThemselves()
    {
        // Three episodes, so that previous, next and the playlist are in the row and the fullest
        // bar is walked.
        QList<PlayItem> items;
        for (int i = 0; i < 3; ++i)
            items << playItem(QStringLiteral("Bölüm %1").arg(i + 1),
                              server().url(TestMedia::movie) + "?" + QString::number(i), "series", QString::number(i));
        PlayerController *session = open(items, 0, false);
        QVERIFY(session);
        pointerAway(session);
        const auto tipOf = [this](const char *button) { return item(button)->findChild<QObject *>("barTip"); };
        // In the order the keys walk the row. The loop below takes one Right per entry, so an
        // entry out of place fails on the focus before its text is compared.
        const QList<std::tuple<QString, const char *, QString>> buttons = {
            {"mute", "muteButton", "Sessiz (M)"},
            {"previous", "previousButton", "Önceki (Page Up)"},
            {"back10", "back10Button", "10 sn geri (J)"},
            {"playPause", "playPauseButton", "Oynat/Duraklat (Boşluk)"},
            {"forward10", "forward10Button", "10 sn ileri (I)"},
            {"next", "nextButton", "Sonraki (Page Down)"},
            {"favourite", "favButton", "Favorilere ekle"},
            {"tracks", "tracksButton", "Ses ve Altyazı"},
            {"options", "optionsButton", "Seçenekler (Menü / O)"},
            {"playlist", "playlistButton", "Bölümler"},
            {"fit", "fitButton", "Görüntü"},
            {"fullscreen", "fullscreenButton", "Tam ekran (F)"},
        };
        remoteKey(Qt::Key_Return);
        QTRY_VERIFY(shown("bottomBar"));
        // From playPause the three Lefts pass back10 and previous and end on mute, the first
        // entry.
        for (int i = 0; i < 3; ++i)
            remoteKey(Qt::Key_Left);
        for (const auto &[control, name, expected] : buttons) {
            QCOMPARE(session->controls()->focused(), control);
            QObject *tip = tipOf(name);
            QVERIFY2(tip, name);
            QCOMPARE(tip->property("text").toString(), expected);
            QTRY_VERIFY2(tip->property("visible").toBool(), name);
            remoteKey(Qt::Key_Right);
            // The name goes when the keys move on. Fullscreen is the exception because it is the
            // last in the row: Right does not leave it, so its name stays.
            QTRY_VERIFY2(control == "fullscreen" || !tip->property("visible").toBool(), name);
        }
        // Under the pointer too, with the keys elsewhere.
        remoteKey(Qt::Key_Escape);
        // Back takes the keys off the bar. When the pointer brings it up again no control has
        // them, so the only name that shows is the one under the pointer.
        QTRY_VERIFY(!shown("bottomBar"));
        showBars();
        QQuickItem *fit = item("fitButton");
        QTest::mouseMove(window(), fit->mapToScene(QPointF(fit->width() / 2, fit->height() / 2)).toPoint());
        QTRY_VERIFY(tipOf("fitButton")->property("visible").toBool());
        QVERIFY(!tipOf("playPauseButton")->property("visible").toBool());
        snapshot(QStringLiteral("player-tooltip"));
    }

    void barsHideAfterThePointerLeaves()
    {
        PlayerController *session = open({playItem("Film", server().url(TestMedia::movie))}, 0, false, false);
        QVERIFY(session);
        showBars();
        QVERIFY(session->controls()->barsVisible());
        // Three seconds without movement fade them out.
        QTRY_VERIFY_WITH_TIMEOUT(!shown("bottomBar"), 5000);
        // The same end by the other way: told that the pointer left, the bars go without the three
        // seconds.
        showBars();
        session->controls()->pointerLeft();
        QTRY_VERIFY(!shown("bottomBar"));
    }

    void tenSecondButtonsClamp()
    {
        PlayerController *session = open({playItem("Film", server().url(TestMedia::movie))}, 0, false);
        QVERIFY(session);
        MpvEngine *engine = session->player();
        // Paused, so the position changes by seeks alone and can be compared exactly.
        engine->setPaused(true);
        QTRY_VERIFY_WITH_TIMEOUT(engine->paused(), engineWaitMs);
        engine->seek(5s);
        // Where the seek lands is the engine's matter (within a frame, as everywhere here);
        // the clamp below is this test's: back to exactly 0, not before it.
        QTRY_VERIFY2_WITH_TIMEOUT(near(engine, 5s), qPrintable(microsText(engine->positionNow())), engineWaitMs);
        showBars();
        click("back10Button");
        // From 5 s the button asks for 10 s less, which would be -5 s. Only the exact zero passes
        // here, with no allowance for a frame.
        QTRY_VERIFY2_WITH_TIMEOUT(engine->positionNow() == 0s, qPrintable(microsText(engine->positionNow())),
                                  engineWaitMs);

        const auto duration = engine->durationNow();
        engine->seek(duration - 5s);
        // A second of allowance, as the seek may land a little before its target. The check after
        // it matters: had the film already ended, the wait for its end below would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(engine->positionNow() >= duration - 6s, engineWaitMs);
        QVERIFY(!engine->completedNow());
        // It has to play to come to its end. The button asks for 10 s more with about 5 s left, so
        // the target lies past the last frame.
        engine->setPaused(false);
        showBars();
        click("forward10Button");
        // To the end and not beyond: the engine reaches its last frame.
        QTRY_VERIFY_WITH_TIMEOUT(engine->completedNow(), engineWaitMs);
        QVERIFY(engine->positionNow() >= duration - 1s);
    }

    void keyboardSeeksAndVolume()
    {
        PlayerController *session = open({playItem("Kanal", server().url(TestMedia::channel), "live")}, 0, true);
        QVERIFY(session);
        MpvEngine *engine = session->player();
        engine->setPaused(true);
        QTRY_VERIFY_WITH_TIMEOUT(engine->paused(), engineWaitMs);
        engine->seek(20s);
        QTRY_VERIFY_WITH_TIMEOUT(near(engine, 20s), engineWaitMs);
        // The bar keeps the keys while its bars are faded out.
        session->controls()->pointerLeft();
        QTRY_VERIFY(!shown("bottomBar"));
        // Live too, J/I seek in what the engine holds.
        remoteKey(Qt::Key_J);
        QTRY_VERIFY_WITH_TIMEOUT(near(engine, 10s), engineWaitMs);
        remoteKey(Qt::Key_I);
        QTRY_VERIFY_WITH_TIMEOUT(near(engine, 20s), engineWaitMs);

        QTRY_COMPARE(engine->volume(), 100.0);
        // Already at the top: a further step up must change nothing. The short wait gives a wrong
        // change time to show.
        remoteKey(Qt::Key_Up);
        QTest::qWait(100);
        QCOMPARE(engine->volume(), 100.0);
        remoteKey(Qt::Key_Down);
        remoteKey(Qt::Key_Down);
        // Each press is worth 5, so two bring 100 down to 90.
        QTRY_COMPARE(engine->volume(), 90.0);
        QTest::mouseMove(window(), QPoint(640, 300));
        // One notch of the wheel, 120 in Qt's units, is also worth 5: down to 85 here and back to
        // 90 with the next.
        QWheelEvent down(QPointF(640, 300), QPointF(640, 300), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window(), &down);
        QTRY_COMPARE(engine->volume(), 85.0);
        QWheelEvent up(QPointF(640, 300), QPointF(640, 300), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window(), &up);
        QTRY_COMPARE(engine->volume(), 90.0);
        // A drag down by three movements, then up by one.
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, QPoint(640, 300));
        // Each movement of 10 pixels is one step of 5. Three go down and one up, so 90 - 15 + 5 =
        // 80.
        for (int y : {310, 320, 330, 320})
            QTest::mouseMove(window(), QPoint(640, y));
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, QPoint(640, 320));
        QTRY_COMPARE(engine->volume(), 80.0);

        // Space turns the state round, and the player has been paused since the start of this
        // test, so it plays now. The two media keys after it are each pressed in the state they
        // have to change.
        remoteKey(Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!engine->paused(), engineWaitMs);
        remoteKey(Qt::Key_MediaPause);
        QTRY_VERIFY_WITH_TIMEOUT(engine->paused(), engineWaitMs);
        remoteKey(Qt::Key_MediaPlay);
        QTRY_VERIFY_WITH_TIMEOUT(!engine->paused(), engineWaitMs);
    }

    void fitCyclesThroughThreeModes()
    {
        PlayerController *session = open({playItem("Film", server().url(TestMedia::movie))}, 0, false);
        QVERIFY(session);
        QSignalSpy toasts(session, &PlayerController::toastShown);
        QQuickItem *video = item("playerVideo");
        // What each press leads to, starting from the original picture; the third press returns
        // there. In the two lists below, panscan 1 fills the window by cutting the edges and
        // keepaspect "no" stretches the picture.
        const QStringList labels = {"Ekranı Doldur", "Uzat", "Orijinal"};
        const QStringList panscan = {"1.000000", "0.000000", "0.000000"};
        const QStringList keepaspect = {"yes", "no", "yes"};
        for (int press = 0; press < 3; ++press) {
            // Needed before each press: the bars may have faded while the checks of the round
            // before were waiting.
            showBars();
            click("fitButton");
            QTRY_COMPARE(toasts.size(), press + 1);
            QCOMPARE(toasts.last().first().toString(), "Görüntü: " + labels[press]);
            QTRY_COMPARE(text("playerToastText"), "Görüntü: " + labels[press]);
            // The modes are numbered 0 to 2 and 0 is the original, so the presses give 1, 2 and 0.
            QCOMPARE(video->property("fit").toInt(), (press + 1) % 3);
            QTRY_COMPARE(mpvProperty(session->player(), "panscan"), panscan[press]);
            QTRY_COMPARE(mpvProperty(session->player(), "keepaspect"), keepaspect[press]);
        }
    }

    void listKeysMoveThroughTheList()
    {
        // Only the keys may move through the list here; a move the player made by itself would be
        // counted in moves_ too.
        settings().setAutoNext(false);
        QList<PlayItem> items;
        for (int i = 0; i < 3; ++i)
            items << playItem(QStringLiteral("Kanal %1").arg(i + 1), server().url(TestMedia::channel) + "?" + QString::number(i),
                          "live", QString::number(i));
        PlayerController *session = open(items, 0, true);
        QVERIFY(session);
        // Each key with the index it has to lead to. The third step presses on at index 2 and the
        // last at index 0, where the list ends.
        const QList<QPair<int, int>> steps = {{Qt::Key_PageDown, 1},  {Qt::Key_ChannelDown, 2}, {Qt::Key_PageDown, 2},
                                              {Qt::Key_ChannelUp, 1}, {Qt::Key_PageUp, 0},      {Qt::Key_ChannelUp, 0}};
        for (const auto &[pressed, index] : steps) {
            remoteKey(pressed);
            QTRY_COMPARE(session->index(), index);
        }
        // The ends of the list do nothing: no move is told there.
        QTRY_COMPARE(moves_, QList<int>({1, 2, 1, 0}));
        QCOMPARE(text("titleText"), QStringLiteral("Kanal 1"));
        settings().setAutoNext(true);
    }

    // The player opened through the navigator takes its items, start, kind and callback as given.
    void openedWithItemsAndACallback()
    {
        QList<int> told;
        QList<PlayItem> items;
        for (int i = 0; i < 2; ++i) {
            const std::string data = "{\"name\":\"Kanal\",\"stream_id\":" + std::to_string(i + 10) + "}";
            // Each item carries its own data object, with stream 10 or 11. The second one is read
            // back below to show that the data came through with the item and was not swapped or
            // rebuilt.
            items << PlayItem{QStringLiteral("Kanal %1").arg(i + 1),
                              server().url(TestMedia::channel) + "?" + QString::number(i), "live",
                              QString::number(i + 10), *json::parseObject(data)};
        }
        const PlayerController::IndexCallback moved = [&told](int index) { told << index; };
        // Opened straight through the navigator, since the callback is part of what is tested
        // here; the helper open() would put its own in its place.
        app_->navigator().open<PlayerController>(items, 1, true, moved);
        waitForStack();
        auto *session = item("playerScreen")->findChild<PlayerController *>("playerController");
        QVERIFY(session);
        QCOMPARE(session->count(), 2);
        QCOMPARE(session->index(), 1);
        QVERIFY(session->live());
        QCOMPARE(session->item()->id, QStringLiteral("11"));
        QCOMPARE(json::serializeToQString(session->item()->data), QStringLiteral("{\"name\":\"Kanal\",\"stream_id\":11}"));
        QTRY_VERIFY_WITH_TIMEOUT(session->player()->positionNow() > 0ms, 15000);
        remoteKey(Qt::Key_PageUp);
        QTRY_COMPARE(session->index(), 0);
        // Told as the zap starts, not once the stream has opened: a viewer who leaves
        // while it opens comes back to the channel zapped to.
        QCOMPARE(told, QList<int>{0});
    }

    void playlistDialog_data()
    {
        QTest::addColumn<bool>("live");
        QTest::addColumn<QString>("title");
        QTest::newRow("channels") << true << "Kanallar";
        QTest::newRow("episodes") << false << "Bölümler";
    }

    void playlistDialog()
    {
        QFETCH(bool, live);
        QFETCH(QString, title);
        settings().setAutoNext(false);
        QList<PlayItem> items;
        for (int i = 0; i < 3; ++i)
            items << playItem(QStringLiteral("Öğe %1").arg(i + 1),
                          server().url(live ? TestMedia::channel : TestMedia::movie) + "?" + QString::number(i),
                          live ? "live" : "series", "7");
        PlayerController *session = open(items, 1, live);
        QVERIFY(session);
        showBars();
        click("playlistButton");
        QTRY_VERIFY(item("playlistDialog") || overlayObject("playlistDialog"));
        QObject *dialog = overlayObject("playlistDialog");
        QVERIFY(dialog);
        // The dialog exists before it has finished opening, and a click in between could land on
        // another row, so its "opened" has to be true first.
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("title").toString(), title);
        QQuickItem *row2 = nullptr;
        QTRY_VERIFY((row2 = item("playlistRow2")));
        // The three items share one id, yet only the row at the current index is marked: the mark
        // goes by the place in the list and not by the id.
        QVERIFY(item("playlistRow1")->property("highlighted").toBool());
        QVERIFY(!row2->property("highlighted").toBool());
        click(row2);
        QTRY_COMPARE(session->index(), 2);
        QTRY_COMPARE(moves_, QList<int>{2});
        // Gone from the overlay, not just faded. While it is there it takes the keys, and the Page
        // Up that follows would not reach the player.
        QTRY_VERIFY(!overlayObject("playlistDialog"));
        // Keys reach the player again.
        remoteKey(Qt::Key_PageUp);
        QTRY_COMPARE(session->index(), 1);

        // Escape closes the dialog and changes nothing.
        showBars();
        click("playlistButton");
        QTRY_VERIFY(overlayObject("playlistDialog")
                    && overlayObject("playlistDialog")->property("opened").toBool());
        remoteKey(Qt::Key_Escape);
        QTRY_VERIFY(!overlayObject("playlistDialog"));
        QCOMPARE(session->index(), 1);

        // By keys alone: it opens on the current item, Down moves, OK chooses.
        showBars();
        click("playlistButton");
        QTRY_VERIFY(overlayObject("playlistDialog") && overlayObject("playlistDialog")->property("opened").toBool());
        // The focus starts on row 1, the item in use. Down and Up go to row 2 and back, one more
        // Up to row 0, and OK chooses that one.
        QTRY_VERIFY(item("playlistRow1") && item("playlistRow1")->hasActiveFocus());
        remoteKey(Qt::Key_Down);
        QTRY_VERIFY(item("playlistRow2")->hasActiveFocus());
        remoteKey(Qt::Key_Up);
        QTRY_VERIFY(item("playlistRow1")->hasActiveFocus());
        remoteKey(Qt::Key_Up);
        QTRY_VERIFY(item("playlistRow0")->hasActiveFocus());
        remoteKey(Qt::Key_Return);
        QTRY_COMPARE(session->index(), 0);
        QTRY_VERIFY(!overlayObject("playlistDialog"));
        settings().setAutoNext(true);
    }

    void tracksDialog()
    {
        PlayerController *session = open({playItem("Film", server().url(TestMedia::movie))}, 0, false);
        QVERIFY(session);
        // Two subtitle tracks and the two entries that stand before them, automatic and off. The
        // list fills in as the engine learns of the tracks, so the dialog is opened only after
        // that.
        QTRY_VERIFY(session->player()->trackLists().sub.size() == 4);
        // Reads the rows by number until one is missing and adds * to the label of the chosen one.
        // The whole list can then be compared as text, the choice included.
        auto rows = [&](const QString &prefix) {
            QStringList labels;
            for (int i = 0; QQuickItem *row = item(prefix + QString::number(i)); ++i)
                labels << row->property("track").toMap().value("label").toString()
                              + (row->property("track").toMap().value("selected").toBool() ? "*" : "");
            return labels;
        };
        // Rows take their places only once the dialog has opened; a click before then
        // lands on whichever row is laid out under it.
        auto openTracks = [&] {
            showBars();
            click("tracksButton");
            QTRY_VERIFY(overlayObject("tracksDialog")
                        && overlayObject("tracksDialog")->property("opened").toBool());
        };
        openTracks();
        snapshot(QStringLiteral("player-tracks"));
        QCOMPARE(overlayObject("tracksDialog")->property("title").toString(), "Ses ve Altyazı");
        QCOMPARE(rows("audioRow"), QStringList({"Otomatik*", "Türkçe • TUR", "English • ENG"}));
        QCOMPARE(rows("subRow"), QStringList({"Otomatik*", "Kapalı", "TUR", "ENG"}));
        click(item("subRow3"));
        QTRY_VERIFY(!overlayObject("tracksDialog"));
        // Rows 0 and 1 are automatic and off, so row 3 is the second subtitle track, sid 2.
        QTRY_COMPARE(mpvProperty(session->player(), "sid"), "2");

        openTracks();
        QCOMPARE(rows("subRow"), QStringList({"Otomatik", "Kapalı", "TUR", "ENG*"}));
        click(item("audioRow2"));
        QTRY_VERIFY(!overlayObject("tracksDialog"));
        // The sound has no entry for off: row 0 is automatic, and row 2 is the second track, aid
        // 2.
        QTRY_COMPARE(mpvProperty(session->player(), "aid"), "2");
    }

    // The whole player by arrows, OK and Back (and Menu for the options): nothing else.
    void remoteAlone()
    {
        const QString title = QStringLiteral("Dünya Belgeseli");
        PlayerController *session = open({playItem(title, server().url(TestMedia::movie), "vod", "77")}, 0, false);
        QVERIFY(session);
        // The start the favourite button needs further down: one press has to add the item, not
        // take it away.
        QVERIFY(!Storage::isFavorite(ContentKind::Vod, "77"));
        MpvEngine *engine = session->player();
        PlayerControls *controls = session->controls();
        QTRY_VERIFY(engine->trackLists().sub.size() == 4);
        pointerAway(session);
        QTRY_COMPARE(engine->volume(), 100.0);

        // OK shows the bar with the title and position, the keys on play/pause; it plays on.
        remoteKey(Qt::Key_Return);
        QTRY_VERIFY(shown("bottomBar"));
        QCOMPARE(controls->focused(), QStringLiteral("playPause"));
        QVERIFY(item("playPauseButton")->property("keyFocus").toBool());
        QVERIFY(shown("titleText") && shown("positionText"));
        QCOMPARE(text("titleText"), title);
        QVERIFY(text("positionText").contains(" / "));
        for (const char *name : {"titleText", "positionText"})
            QVERIFY2(item(name)->property("font").value<QFont>().pixelSize() >= 14, name);
        QVERIFY(!engine->paused());
        QVERIFY(!shown("pauseMark"));
        // OK again presses play/pause; Back hides the bar and the pause mark stays.
        remoteKey(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(engine->paused(), engineWaitMs);
        remoteKey(Qt::Key_Escape);
        QTRY_VERIFY(!shown("bottomBar"));
        // The mark raised by the key fades by itself. Only after that does pauseMark show that it
        // stays on its own for as long as the player is paused.
        QTRY_COMPARE(controls->feedback(), QString());
        QVERIFY(shown("pauseMark"));
        QVERIFY(item("playerScreen"));

        // Right seeks 10 s and shows where to.
        const auto from = engine->positionNow();
        // The text shows whole seconds, so the fraction is dropped for it: from 3.4 s the text
        // names 13 s, while the engine is expected at 13.4 s. The player is paused, so the start
        // does not run away in between.
        const auto to = std::chrono::duration_cast<std::chrono::seconds>(from) + 10s;
        remoteKey(Qt::Key_Right);
        QTRY_VERIFY(shown("playerFeedback"));
        const QString expected = PlayerControls::timeText(double(to.count())) + " / "
            + PlayerControls::timeText(engine->durationSeconds());
        QCOMPARE(text("playerFeedbackText"), expected);
        QTRY_VERIFY2_WITH_TIMEOUT(std::chrono::abs(engine->positionNow() - (from + 10s)) < 150ms,
                                  qPrintable(microsText(engine->positionNow())), engineWaitMs);
        QVERIFY(!shown("bottomBar"));
        // A held key: each press builds on the one before, not on where the engine has got to.
        remoteKey(Qt::Key_Right);
        remoteKey(Qt::Key_Right);
        remoteKey(Qt::Key_Left);
        QCOMPARE(text("playerFeedbackText"),
                 PlayerControls::timeText(double(to.count()) + 10) + " / "
                     + PlayerControls::timeText(engine->durationSeconds()));
        // Two Rights and a Left add 10 s to the 10 s already asked for, so the end is 20 s past
        // the start. Had a press counted from where the engine was at that moment, some of the
        // steps would be lost.
        QTRY_VERIFY2_WITH_TIMEOUT(std::chrono::abs(engine->positionNow() - (from + 20s)) < 150ms,
                                  qPrintable(microsText(engine->positionNow())), engineWaitMs);

        // Down and Up change the volume and show it.
        remoteKey(Qt::Key_Down);
        QTRY_COMPARE(text("playerFeedbackText"), QStringLiteral("Ses %95"));
        QVERIFY(shown("volumeLevel"));
        QTRY_COMPARE(engine->volume(), 95.0);
        remoteKey(Qt::Key_Up);
        QTRY_COMPARE(text("playerFeedbackText"), QStringLiteral("Ses %100"));
        QTRY_COMPARE(engine->volume(), 100.0);

        // The arrows reach the favourite, OK presses it.
        remoteKey(Qt::Key_Return);
        QTRY_VERIFY(shown("bottomBar"));
        remoteKey(Qt::Key_Right);
        remoteKey(Qt::Key_Right);
        // OK only brought the bar up and put the keys on playPause; the first Right passes
        // forward10 and the second stops here.
        QCOMPARE(controls->focused(), QStringLiteral("favourite"));
        QVERIFY(item("favButton")->property("keyFocus").toBool());
        QVERIFY(!item("playPauseButton")->property("keyFocus").toBool());
        QVERIFY(item("favButton")->findChild<QQuickItem *>("keyRing")->isVisible());
        QVERIFY(!item("playPauseButton")->findChild<QQuickItem *>("keyRing")->isVisible());
        snapshot(QStringLiteral("player-keys"));
        remoteKey(Qt::Key_Return);
        QTRY_VERIFY(Storage::isFavorite(ContentKind::Vod, "77"));
        QTRY_COMPARE(item("favButton")->property("glyph").toString(), QStringLiteral("favorite"));

        // ... and the tracks: the dialog opens on the track in use, Down and OK choose.
        remoteKey(Qt::Key_Right);
        QCOMPARE(controls->focused(), QStringLiteral("tracks"));
        remoteKey(Qt::Key_Return);
        QTRY_VERIFY(overlayObject("tracksDialog") && overlayObject("tracksDialog")->property("opened").toBool());
        // Row 0 is automatic, the choice in use until now, so the dialog opens on it.
        QTRY_VERIFY(item("audioRow0") && item("audioRow0")->hasActiveFocus());
        remoteKey(Qt::Key_Down);
        QTRY_VERIFY(item("audioRow1")->hasActiveFocus());
        remoteKey(Qt::Key_Return);
        QTRY_VERIFY(!overlayObject("tracksDialog"));
        QTRY_COMPARE(mpvProperty(engine, "aid"), "1");

        // Menu opens the options; sound and subtitles change through it.
        remoteKey(Qt::Key_Menu);
        QTRY_VERIFY(shown("playerOptions"));
        QTRY_VERIFY(!shown("bottomBar"));
        // Puts each row into one word: the label, "=" and the value if it has one, and * if it is
        // chosen. "Ses=Türkçe • TUR" is the sound's row with the track in use.
        auto rowTexts = [&] {
            QStringList list;
            for (const QVariant &row : controls->options()->rows()) {
                const QVariantMap map = row.toMap();
                list << map.value("label").toString() + (map.value("value").toString().isEmpty() ? "" : "=")
                        + map.value("value").toString() + (map.value("selected").toBool() ? "*" : "");
            }
            return list;
        };
        // The last row offers to take the favourite away because the item was added a few steps
        // above. The sound shows the track chosen in the dialog, so both ways of choosing follow
        // the same state.
        QCOMPARE(rowTexts(),
                 QStringList({"Ses=Türkçe • TUR", "Altyazı=Otomatik", "Görüntü=Orijinal", "Favorilerden çıkar"}));
        QVERIFY(item("optionRow0")->property("current").toBool());
        QTRY_COMPARE(controls->feedback(), QString()); // a clear picture for the screenshot
        snapshot(QStringLiteral("player-options"));
        remoteKey(Qt::Key_Return);
        QTRY_COMPARE(text("playerOptionsHeading"), QStringLiteral("Ses"));
        QCOMPARE(rowTexts(), QStringList({"Otomatik", "Türkçe • TUR*", "English • ENG"}));
        // The list opens on the chosen row, number 1, so a single Down reaches the English track.
        QCOMPARE(controls->options()->current(), 1);
        remoteKey(Qt::Key_Down);
        remoteKey(Qt::Key_Return);
        QTRY_COMPARE(mpvProperty(engine, "aid"), "2");
        QTRY_COMPARE(text("playerOptionsHeading"), QStringLiteral("Seçenekler"));
        QCOMPARE(rowTexts().first(), QStringLiteral("Ses=English • ENG"));
        // After a choice the panel is back at its first list with the sound still current, so one
        // Down reaches the subtitles.
        remoteKey(Qt::Key_Down);
        remoteKey(Qt::Key_Return);
        QTRY_COMPARE(text("playerOptionsHeading"), QStringLiteral("Altyazı"));
        QCOMPARE(rowTexts(), QStringList({"Otomatik*", "Kapalı", "TUR", "ENG"}));
        // From automatic at the top, three Downs pass off and the first track and end on row 3,
        // the second one.
        for (int i = 0; i < 3; ++i)
            remoteKey(Qt::Key_Down);
        QVERIFY(item("optionRow3")->property("current").toBool());
        remoteKey(Qt::Key_Return);
        QTRY_COMPARE(mpvProperty(engine, "sid"), "2");
        QTRY_COMPARE(rowTexts().at(1), QStringLiteral("Altyazı=ENG"));

        // Back closes step by step: the panel, then the bar; fullscreen (reached by the arrows);
        // then the player.
        remoteKey(Qt::Key_Escape);
        QTRY_VERIFY(!shown("playerOptions"));
        QVERIFY(item("playerScreen"));
        remoteKey(Qt::Key_Return);
        QTRY_VERIFY(shown("bottomBar"));
        // Six Rights from playPause, the same count as in keyMap_data(): fullscreen is the last
        // button.
        for (int i = 0; i < 6; ++i)
            remoteKey(Qt::Key_Right);
        QCOMPARE(controls->focused(), QStringLiteral("fullscreen"));
        remoteKey(Qt::Key_Return);
        QTRY_VERIFY(controls->fullscreen());
        // Three presses for three things, checked one at a time: the bars, fullscreen, the player.
        // The middle check, that fullscreen is still on, shows that a press does not take two
        // steps at once.
        remoteKey(Qt::Key_Escape);
        QTRY_VERIFY(!shown("bottomBar"));
        QVERIFY(controls->fullscreen());
        remoteKey(Qt::Key_Escape);
        QTRY_VERIFY(!controls->fullscreen());
        QVERIFY(item("playerScreen"));
        remoteKey(Qt::Key_Escape);
        waitForStack();
        QTRY_VERIFY(!item("playerScreen"));
        QCOMPARE(app_->navigator().depth(), 1);
    }

    void fullscreenAndLeaving()
    {
        PlayerController *session = open({playItem("Film", server().url(TestMedia::movie))}, 0, false, false);
        QVERIFY(session);
        PlayerControls *controls = session->controls();
        showBars();
        QVERIFY(shown("playerBackButton"));
        remoteKey(Qt::Key_F);
        QTRY_VERIFY(controls->fullscreen());
        // The controls' own flag is not enough: the window itself has to have changed. The way
        // back is checked on both too.
        QTRY_COMPARE(window()->visibility(), QWindow::FullScreen);
        showBars();
        QVERIFY(!shown("playerBackButton"));
        // Escape hides the bars, then leaves fullscreen, not the player.
        remoteKey(Qt::Key_Escape);
        QTRY_VERIFY(!shown("bottomBar"));
        QVERIFY(controls->fullscreen());
        remoteKey(Qt::Key_Escape);
        QTRY_VERIFY(!controls->fullscreen());
        QTRY_VERIFY(window()->visibility() != QWindow::FullScreen);
        QVERIFY(item("playerScreen"));
        showBars();
        QVERIFY(shown("playerBackButton"));

        // Two clicks on the picture within 400 ms.
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(640, 300));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(640, 300));
        QTRY_VERIFY(controls->fullscreen());
        // Clicks far apart do nothing.
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(640, 300), 0);
        // Longer than the 400 ms in which two clicks count as one double click. The second click
        // is then a first click again, and fullscreen stays as it was.
        QTest::qWait(500);
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(640, 300), 0);
        QTest::qWait(100);
        QVERIFY(controls->fullscreen());

        // Backspace goes back step by step: fullscreen first, then the player; the window
        // is restored.
        pointerAway(session);
        remoteKey(Qt::Key_Backspace);
        QTRY_VERIFY(!controls->fullscreen());
        QVERIFY(item("playerScreen"));
        remoteKey(Qt::Key_F);
        QTRY_VERIFY(controls->fullscreen());
        remoteKey(Qt::Key_Backspace);
        QTRY_VERIFY(!controls->fullscreen());
        remoteKey(Qt::Key_Backspace);
        waitForStack();
        QTRY_VERIFY(!item("playerScreen"));
        QCOMPARE(app_->navigator().depth(), 1);
        QTRY_VERIFY(window()->visibility() != QWindow::FullScreen);
    }

    void backButtonLeaves()
    {
        QVERIFY(open({playItem("Film", server().url(TestMedia::movie))}, 0, false, false));
        showBars();
        click("playerBackButton");
        waitForStack();
        QTRY_VERIFY(!item("playerScreen"));
        QCOMPARE(app_->navigator().depth(), 1);
    }

    // A stream its server refuses: the reason stays on screen with "Geri", which keys reach
    // as the mouse does; the item never goes into the history.
    void refusedStreamLeadsBack_data()
    {
        QTest::addColumn<bool>("live");
        QTest::addColumn<QList<int>>("keys"); // none: a click on "Geri"
        QTest::newRow("channel, Enter") << true << QList<int>{Qt::Key_Return};
        // The failure has one button only, so the arrow has nowhere to take the focus, and Enter
        // after it must still press that button.
        QTest::newRow("movie, an arrow and Enter") << false << QList<int>{Qt::Key_Right, Qt::Key_Enter};
        QTest::newRow("movie, Escape") << false << QList<int>{Qt::Key_Escape};
        QTest::newRow("channel, Back") << true << QList<int>{Qt::Key_Back};
        QTest::newRow("movie, the mouse") << false << QList<int>{};
    }
    void refusedStreamLeadsBack()
    {
        QFETCH(bool, live);
        QFETCH(QList<int>, keys);
        // Emptied first, so that an empty history at the end speaks of this item and not of what
        // other tests played.
        QCoro::waitFor(Storage::clearHistory());
        PlayItem refused = playItem("Dolu Kanal", server().refusingUrl("kanal.ts"), live ? "live" : "vod", "9");
        // Given a history entry on purpose: without one there would be nothing to store, and the
        // last check would hold for any player.
        refused.history = {refused.kind, "9", refused.title, "", {}};
        PlayerController *session = open({refused}, 0, live, false);
        QVERIFY(session);
        QTRY_VERIFY_WITH_TIMEOUT(shown("playerFailure"), engineWaitMs);
        QCOMPARE(text("playerFailureText"), "Yayın açılamadı. Sunucu erişimi reddetti: Max connections reached");
        QVERIFY(item("playerFailureBack")->hasActiveFocus());
        QVERIFY(!shown("playerFailureRetry")); // refused for good: nothing to try again
        snapshot(QStringLiteral("player-refused"));
        // The reason is told once, in the failure on the screen, and not a second time in a
        // passing message.
        QVERIFY(session->toast().isEmpty());
        if (keys.isEmpty()) {
            click("playerFailureBack");
        } else {
            for (const int key : keys)
                remoteKey(key);
        }
        waitForStack();
        QTRY_VERIFY(!item("playerScreen"));
        QCOMPARE(app_->navigator().depth(), 1);
        QVERIFY(Storage::history().isEmpty());
    }

    void favouriteToggles()
    {
        PlayerController *session = open({playItem("Film", server().url(TestMedia::movie), "vod", "42")}, 0, false, false);
        QVERIFY(session);
        QSignalSpy toasts(session, &PlayerController::toastShown);
        QVERIFY(!Storage::isFavorite(ContentKind::Vod, "42"));
        showBars();
        click("favButton");
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Favorilere eklendi"));
        // The message comes after the change, so once it has been counted the storage can be read
        // without waiting. The button's sign follows in its own time and is waited for.
        QVERIFY(Storage::isFavorite(ContentKind::Vod, "42"));
        QTRY_COMPARE(item("favButton")->property("glyph").toString(), QStringLiteral("favorite"));
        showBars();
        click("favButton");
        QTRY_COMPARE(toasts.size(), 2);
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Favorilerden çıkarıldı"));
        QVERIFY(!Storage::isFavorite(ContentKind::Vod, "42"));
        QTRY_COMPARE(item("favButton")->property("glyph").toString(), QStringLiteral("favorite_border"));
    }

    void suspendPausesAndDisplayStaysAwakeWhilePlaying()
    {
        // Players of earlier tests have added to the counts. From zero, the numbers below are this
        // player's alone.
        awakeCalls = {};
        PlayerController *session = open({playItem("Film", server().url(TestMedia::movie))}, 0, false);
        QVERIFY(session);
        MpvEngine *engine = session->player();
        DisplayAwake *awake = session->controls()->displayAwake();
        QTRY_VERIFY(awake->held());
        QCOMPARE(awakeCalls.inhibits, 1);
        // Only the signal is sent; the application's state itself does not change. Whatever
        // listens to the signal reacts as it would to a real suspension.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationSuspended);
        QTRY_VERIFY_WITH_TIMEOUT(engine->paused(), engineWaitMs);
        QTRY_VERIFY(!awake->held());
        QCOMPARE(awakeCalls.releases, 1);
        // It does not resume by itself.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        // Nothing is to happen, so time is given for it to go wrong. Becoming active again must
        // leave the player paused until the viewer asks.
        QTest::qWait(300);
        QVERIFY(engine->paused());
        remoteKey(Qt::Key_Space);
        QTRY_VERIFY(awake->held());
        QCOMPARE(awakeCalls.inhibits, 2);
        closePlayer();
        // Closed while it plays and holds the display, the player has to let go of it. Two
        // requests and two releases: none is left behind.
        QCOMPARE(awakeCalls.releases, 2);
    }

    void screenshot()
    {
        // Set before the player opens, because the choice of the track is made from it. That is
        // why the first subtitle track is selected further down without a click.
        settings().setSubtitleLang("tur");
        PlayerController *session = open({playItem("Dünya Belgeseli: Anadolu'nun Renkleri", server().url(TestMedia::movie)),
                                      playItem("İkinci Bölüm", server().url(TestMedia::movie) + "?2")},
                                     0, false);
        settings().setSubtitleLang("");
        QVERIFY(session);
        session->player()->seek(10s);
        QTRY_VERIFY_WITH_TIMEOUT(text("subtitleText").startsWith(QStringLiteral("Merhaba dünya, altyazı")), 10000);
        QCOMPARE(session->player()->selectedSubtitle(), QStringLiteral("1"));
        session->player()->setPaused(true);
        QTRY_VERIFY_WITH_TIMEOUT(session->player()->paused(), engineWaitMs);
        QTRY_VERIFY(!text("subtitleText").isEmpty());
        showBars();
        // Without a folder the test ends here, but what comes before still runs: the subtitle
        // chosen by language and its text on the screen are checked each time.
        const QString folder = qEnvironmentVariable("ZARVIO_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(300);
        // The bars may be on their way out after the wait, so they are called up again shortly
        // before the picture is taken.
        showBars();
        QTest::qWait(200);
        const QImage image = window()->grabWindow();
        // The picture is measured in device pixels, so this also expects a display without
        // scaling.
        QCOMPARE(image.size(), QSize(1280, 800));
        QVERIFY(image.save(folder + QStringLiteral("/player.png")));
    }
};

QTEST_MAIN(TestPlayerControls)
#include "test_player_controls.moc"

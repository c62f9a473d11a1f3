// The engine wrapper and the video item with the real libmpv, in a real window.

#include "player_fixture.h"
#include "player_log.h"

#include "player/engine_options.h"
#include "player/handle_reaper.h"
#include "support/test_home.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <mpv/client.h>

using namespace std::chrono_literals;
using Micros = MpvEngine::Micros;

namespace {

// Flattens each track to id/lang/title, so that a mismatch prints as readable text; an entry with
// neither language nor title reads like "auto//".
QStringList ids(const QList<Track> &tracks)
{
    QStringList list;
    for (const Track &track : tracks)
        list << track.id + "/" + track.lang + "/" + track.title;
    return list;
}

// A failed check returns from this helper only: the test counts as failed, but the calling
// function carries on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// Gives an empty array for a file that cannot be opened, so a failure message can be built from it
// whether or not the file exists.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test makes its own engine and then a VideoWindow for it, in that order, so the window is
// destroyed before the engine it shows. The media and their server are shared by all tests; a test
// that needs a server to refuse makes a separate one.
class TestMpvEngine : public QObject
{
    Q_OBJECT
    TestHome home_;
    // Filled in initTestCase() rather than on construction, because preparePlayerTests() has to
    // run first.
    std::unique_ptr<MediaFixture> media_;
    QTemporaryDir programs_;

    // Where the stand-ins below write down how they were called.
    QString programCalls() const { return programs_.filePath("calls"); }

private slots:
    void initTestCase()
    {
        preparePlayerTests();
        media_ = std::make_unique<MediaFixture>();
        QVERIFY2(media_->ok(), qPrintable(media_->error()));
        // Stand-ins for the programs libmpv's youtube-dl hook runs, found first on PATH.
        QVERIFY(programs_.isValid());
        // Each script appends its own path and arguments to the calls file and exits with 1. The
        // file exists only once one of them has been run, which is what errors() checks.
        for (const char *name : {"yt-dlp", "youtube-dl"}) {
            const QString path = programs_.filePath(name);
            writeFile(path, "#!/bin/sh\necho \"$0 $*\" >> '" + programCalls().toLocal8Bit() + "'\nexit 1\n");
            // Without the execute permission the scripts could not be run, and a missing calls
            // file would prove nothing.
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        // Put in front, so the scripts hide installed programs of the same names while the rest of
        // PATH stays reachable.
        qputenv("PATH", QFile::encodeName(programs_.path()) + ':' + qgetenv("PATH"));
    }

    void cleanupTestCase()
    {
        // A reaper still busy 20 seconds after the last test fails the run.
        QVERIFY(HandleReaper::instance().waitIdle(20s));
    }

    // Plays the 90 second movie and checks the duration, track, position and picture reports. The
    // spies are connected before open(), so the first reports are recorded as well.
    void reportsOfAMovie()
    {
        // The buffer size in bytes: 32 << 20 is 33554432, or 32 MiB.
        MpvEngine engine(32 << 20);
        QVERIFY(engine.isValid());
        VideoWindow view(&engine);
        QSignalSpy durations(&engine, &MpvEngine::durationChanged);
        QSignalSpy positions(&engine, &MpvEngine::positionChanged);
        QSignalSpy trackReports(&engine, &MpvEngine::tracksChanged);
        QSignalSpy errors(&engine, &MpvEngine::error);
        bool settledBeforeOpen = false;
        // Sampled at the moment opened is emitted. Asked only after the waits below, the output
        // could have settled in the meantime and the order would go unproven.
        connect(&engine, &MpvEngine::opened, this, [&] { settledBeforeOpen = view.item()->outputSettled(); });

        engine.open(media_->server().url(TestMedia::movie));
        QTRY_VERIFY_WITH_TIMEOUT(engine.durationNow() > Micros(0), 10000);
        QVERIFY(settledBeforeOpen);
        // The cast drops the fraction, so a container length slightly above 90 seconds still
        // compares equal.
        QCOMPARE(std::chrono::duration_cast<std::chrono::seconds>(engine.durationNow()).count(), 90);
        // Four entries are "auto" and "no" plus the two audio tracks of the file. The lists may
        // arrive later than the duration, so they get a wait of their own.
        QTRY_VERIFY_WITH_TIMEOUT(engine.trackLists().audio.size() == 4, 10000);
        const TrackLists &lists = engine.trackLists();
        QCOMPARE(ids(lists.video), QStringList({"auto//", "no//", "1//"}));
        QCOMPARE(ids(lists.audio), QStringList({"auto//", "no//", "1/tur/Türkçe", "2/eng/English"}));
        QCOMPARE(ids(lists.sub), QStringList({"auto//", "no//", "1/tur/", "2/eng/"}));
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionNow() > 500ms, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(view.item()->renderedFrames() > 3, 10000);

        // Only changes are reported.
        for (qsizetype i = 1; i < positions.size(); ++i)
            QVERIFY(positions[i][0].value<Micros>() != positions[i - 1][0].value<Micros>());
        for (qsizetype i = 1; i < trackReports.size(); ++i)
            QVERIFY(!(trackReports[i][0].value<TrackLists>() == trackReports[i - 1][0].value<TrackLists>()));
        // The message checks for an empty list itself, as the argument may be evaluated even when
        // the check passes.
        QVERIFY2(errors.isEmpty(), qPrintable(errors.isEmpty() ? QString() : errors[0][0].toString()));
        engine.release();
    }

    // Asks for two seeks and two track choices without waiting in between, and notes the order in
    // which their futures finish. The end state has to match too: the later seek to 60 seconds
    // wins over the one to 30.
    void operationsRunInTheOrderAsked()
    {
        MpvEngine engine(32 << 20);
        VideoWindow view(&engine);
        QList<int> done;
        auto track = [&](QFuture<void> future, int n) {
            auto *watcher = new QFutureWatcher<void>(&engine);
            connect(watcher, &QFutureWatcher<void>::finished, this, [&done, n] { done << n; });
            // Set after the connection is made, so a future that has already finished is still
            // noted.
            watcher->setFuture(future);
        };
        track(engine.open(media_->server().url(TestMedia::movie)), 1);
        // Seeking needs a loaded file, as it does for resume.
        QTRY_VERIFY_WITH_TIMEOUT(engine.durationNow() > 0s, 10000);
        track(engine.seek(30s), 2);
        track(engine.selectAudio("2"), 3);
        track(engine.selectSubtitle("2"), 4);
        track(engine.seek(60s), 5);
        // Waits for the number only; the order is compared afterwards, so a wrong order fails at
        // once and prints the list.
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 5, 15000);
        QCOMPARE(done, QList<int>({1, 2, 3, 4, 5}));
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionNow() >= 60s, 10000);
        QCOMPARE(mpvProperty(&engine, "aid"), "2");
        QCOMPARE(mpvProperty(&engine, "sid"), "2");
        // The engine's own record has to agree with the aid that libmpv reports above.
        QCOMPARE(engine.selectedAudio(), "2");
        engine.release();
    }

    // Plays a two second episode to its end and then seeks back to the start, which must withdraw
    // the completed state.
    void completionAndSeekBack()
    {
        MpvEngine engine(32 << 20);
        VideoWindow view(&engine);
        QSignalSpy completed(&engine, &MpvEngine::completedChanged);
        engine.open(media_->server().url(TestMedia::episode1));
        QTRY_VERIFY_WITH_TIMEOUT(engine.completedNow(), 15000);
        QCOMPARE(completed.last()[0].toBool(), true);
        // On the last frame the file's tracks are no longer offered.
        QCOMPARE(engine.trackLists(), TrackLists::empty());
        // The chosen track goes back to "auto" together with the lists, since track ids belong to
        // the file that offered them.
        QCOMPARE(engine.selectedAudio(), "auto");
        const QFuture<void> seeking = engine.seek(0s);
        QTRY_VERIFY(seeking.isFinished());
        // Compared without a wait: by the time the seek's future is finished, completion must
        // already be withdrawn.
        QCOMPARE(engine.completedNow(), false);
        QCOMPARE(completed.last()[0].toBool(), false);
        engine.release();
    }

    void errors_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("not found") << "404";
        QTest::newRow("refused") << "refused";
    }

    // Opens an address that answers 404 or one on whose port nothing listens, and checks the error
    // texts and that no outside program was started.
    void errors()
    {
        QFETCH(QString, what);
        // Clears what an earlier row may have left, which would otherwise fail this one.
        QFile::remove(programCalls());
        MpvEngine engine(32 << 20);
        VideoWindow view(&engine);
        QSignalSpy errors(&engine, &MpvEngine::error);
        // A server of this test's own, because refuse() on the shared one would take the media
        // away from the other tests.
        MediaServer spare(media_->folder());
        const QString url = what == "404" ? media_->server().url("missing.ts") : spare.url(TestMedia::channel);
        if (what == "refused")
            spare.refuse();
        engine.open(url);
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 15000);
        QStringList texts;
        for (const auto &args : errors)
            texts << args[0].toString();
        if (what == "404") {
            // filter() accepts the words anywhere in a text, whereas contains() in the other
            // branch needs one entry equal to the whole sentence, address and full stop included.
            QVERIFY2(texts.filter("Failed to open").size() > 0, qPrintable(texts.join('|')));
        } else {
            QVERIFY2(texts.contains("Failed to open " + url + "."), qPrintable(texts.join('|')));
        }
        // libmpv ends its log messages with a newline, which must not reach the reported text.
        for (const QString &text : texts)
            QCOMPARE(text, text.trimmed());
        // Once mpv is idle again the failed open has run its hooks: none may have started a
        // program, which would show the address, credentials and all, to every user.
        QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(&engine, "idle-active"), "yes", 15000);
        QVERIFY2(!QFile::exists(programCalls()), fileContent(programCalls()).constData());
        engine.release();
    }

    // Only http and https addresses are opened; anything else fails like an unreachable
    // stream, without reaching mpv.
    void onlyNetworkAddressesOpen_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("refused");
        const QString clip = QDir(media_->folder()).filePath(TestMedia::shortChannel);
        QTest::newRow("path") << clip << true;
        QTest::newRow("file address") << QUrl::fromLocalFile(clip).toString() << true;
        // A test picture generated inside libavfilter, which needs neither a file nor the network.
        QTest::newRow("generated by lavfi") << "av://lavfi:testsrc" << true;
        // The counterpart to the first two rows: the same clip plays over http, so those are
        // refused for their address and not for their content.
        QTest::newRow("server") << media_->server().url(TestMedia::shortChannel) << false;
        // libmpv plays no such address either.
        QTest::newRow("upper case scheme") << media_->server().url(TestMedia::shortChannel).replace("http", "HTTP")
                                           << true;
    }

    // The future of open() finishes in either case. A refused address gives exactly one error and
    // leaves the playlist at 0 entries, which shows that it was never loaded; an accepted one
    // gives 1 entry and a moving position.
    void onlyNetworkAddressesOpen()
    {
        QFETCH(QString, address);
        QFETCH(bool, refused);
        MpvEngine engine(32 << 20);
        VideoWindow view(&engine);
        QSignalSpy errors(&engine, &MpvEngine::error);
        const QFuture<void> opening = engine.open(address);
        QTRY_VERIFY_WITH_TIMEOUT(opening.isFinished(), 10000);
        if (refused) {
            QTRY_COMPARE(errors.size(), 1);
            QCOMPARE(mpvProperty(&engine, "playlist-count"), "0");
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(engine.positionNow() > 0ms, 10000);
            QCOMPARE(mpvProperty(&engine, "playlist-count"), "1");
            QVERIFY2(errors.isEmpty(), qPrintable(errors.isEmpty() ? QString() : errors[0][0].toString()));
        }
        engine.release();
    }

    // An HLS list from the server may only name segments on the network: one that names a
    // file of this machine fails to open, while the same list naming the server plays.
    void hlsSegmentsStayOnTheNetwork_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<bool>("plays");
        const QString clip = QDir(media_->folder()).filePath(TestMedia::shortChannel);
        QTest::newRow("on the server") << media_->server().url(TestMedia::shortChannel) << true;
        QTest::newRow("file of this machine") << QUrl::fromLocalFile(clip).toString() << false;
    }

    // The list itself comes from the server in both rows and both name the same clip, so only the
    // address of the segment can make the difference.
    void hlsSegmentsStayOnTheNetwork()
    {
        QFETCH(QString, segment);
        QFETCH(bool, plays);
        // A name for each row keeps one from being served the list of the other.
        const QString list = QStringLiteral("list-%1.m3u8").arg(plays ? "server" : "local");
        // The single segment is given as 3.0 seconds, the length of the clip, and ENDLIST marks
        // the list as complete, so it is not polled for more as a live one would be.
        writeFile(QDir(media_->folder()).filePath(list),
                  "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:3\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:3.0,\n"
                      + segment.toUtf8() + "\n#EXT-X-ENDLIST\n");
        MpvEngine engine(32 << 20);
        VideoWindow view(&engine);
        QSignalSpy errors(&engine, &MpvEngine::error);
        engine.open(media_->server().url(list));
        if (plays) {
            QTRY_VERIFY_WITH_TIMEOUT(engine.positionNow() > 500ms, 10000);
            QVERIFY2(errors.isEmpty(), qPrintable(errors.isEmpty() ? QString() : errors[0][0].toString()));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 15000);
            // A played list would stay on its last frame (keep-open); a failed one goes idle.
            QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(&engine, "idle-active"), "yes", 15000);
            // Position and duration still at zero show that nothing of the local file was played.
            QCOMPARE(engine.positionNow(), 0ms);
            QCOMPARE(engine.durationNow(), 0ms);
        }
        engine.release();
    }

    // mpv's error lines reach the log (zarvio.player), with the user name and password of
    // a stream address masked wherever they appear.
    void errorLinesAreLoggedWithoutCredentials()
    {
        // Installed before the engine is made, so lines logged during its creation are caught too.
        PlayerLog log;
        // A reference to the shared list, so it also shows the lines added after this point.
        const QStringList &lines = log.lines();
        MpvEngine engine(32 << 20);
        VideoWindow view(&engine);
        QSignalSpy errors(&engine, &MpvEngine::error);
        // Both parts hold an escape, a space and a slash, and the words on either side are looked
        // for separately below. Masking that stopped at an escape would leave one of them in the
        // log. No such file exists, so the server answers 404.
        const QString url = media_->server().url("live/zeynep%20kaya/Gizli%2FParola/404.ts");
        engine.open(url);
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 15000);
        // The masked form has to appear first; otherwise the loop below could pass simply because
        // the address was never logged.
        QTRY_VERIFY(!lines.filter("/live/***/***/404.ts").isEmpty());
        for (const QString &line : lines)
            for (const char *secret : {"zeynep", "kaya", "Gizli", "Parola"})
                QVERIFY2(!line.contains(secret), qPrintable(line));
        engine.release();
    }

    // Every observed property with a handler is dispatched to it by its place in the table.
    void propertyTableDispatches()
    {
        QSet<QByteArray> names;
        int handled = 0;
        for (const ObservedProperty &property : observedProperties()) {
            QVERIFY2(!names.contains(property.name), property.name); // a place per property
            names.insert(property.name);
            // A property may be observed without a handler; such entries count as 0.
            handled += property.handler ? 1 : 0;
        }
        // Has to be changed along with the table whenever a property gains or loses its handler.
        QCOMPARE(handled, 12);

        // Reports that only handlers can give: pause, volume and playing follow the engine.
        MpvEngine engine(32 << 20);
        VideoWindow view(&engine);
        QSignalSpy paused(&engine, &MpvEngine::pausedChanged);
        QSignalSpy volume(&engine, &MpvEngine::volumeChanged);
        QSignalSpy playing(&engine, &MpvEngine::playingChanged);
        engine.open(media_->server().url(TestMedia::movie));
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionNow() > 0ms, 10000);
        QVERIFY(engine.playing());
        QVERIFY(!engine.paused());
        engine.setVolume(40);
        QTRY_COMPARE(engine.volume(), 40.0);
        engine.setPaused(true);
        QTRY_VERIFY(engine.paused());
        QVERIFY(paused.size() > 0);
        QVERIFY(volume.size() > 0);
        QVERIFY(playing.size() > 0);
        engine.release();
    }

    // Without a usable audio device the core logs an error while the picture plays; that
    // is no stream error.
    void missingAudioDeviceIsNoError()
    {
        // The message really comes: a bare handle with an output that cannot open shows it.
        mpv_handle *bare = mpv_create();
        // Options and the log request come before loadfile, so the audio failure cannot pass
        // unheard. The null video output keeps this handle from opening a window.
        mpv_set_option_string(bare, "ao", "alsa");
        mpv_set_option_string(bare, "vo", "null");
        mpv_initialize(bare);
        mpv_request_log_messages(bare, "error");
        const QByteArray url = media_->server().url(TestMedia::episode1).toUtf8();
        const char *load[] = {"loadfile", url.constData(), nullptr};
        mpv_command(bare, load);
        bool seen = false;
        QDeadlineTimer deadline(15000);
        while (!seen && !deadline.hasExpired()) {
            // Returns after at most half a second, with an empty event if nothing came, so the
            // deadline is checked regularly even when mpv is silent.
            mpv_event *event = mpv_wait_event(bare, 0.5);
            if (event->event_id == MPV_EVENT_LOG_MESSAGE) {
                // The message belongs to libmpv and is valid only until the next mpv_wait_event(),
                // so it is compared right here.
                auto *message = static_cast<mpv_event_log_message *>(event->data);
                seen = QByteArray(message->prefix) == "cplayer"
                    && QByteArray(message->text).startsWith("Could not open/initialize audio device -> no sound.");
            }
        }
        // Comes before the skip below, which leaves the function, so that the handle is destroyed
        // on both paths.
        mpv_terminate_destroy(bare);
        if (!seen)
            QSKIP("this machine has a working ALSA device");

        // The tuning is shared by the whole process. It names ALSA just while this engine is
        // constructed and goes back to the null output at once, so later engines stay without
        // sound.
        EngineTuning::current().extraOptions = {{"ao", "alsa"}};
        MpvEngine engine(32 << 20);
        EngineTuning::current().extraOptions = {{"ao", "null"}};
        VideoWindow view(&engine);
        QSignalSpy errors(&engine, &MpvEngine::error);
        engine.open(media_->server().url(TestMedia::episode1));
        QTRY_VERIFY_WITH_TIMEOUT(engine.completedNow(), 15000);
        QVERIFY(view.item()->renderedFrames() > 0);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.isEmpty() ? QString() : errors[0][0].toString()));
        engine.release();
    }

    // Releases an engine in the middle of playing: no position report may follow, and the future
    // of a seek asked for afterwards must still finish rather than leave its caller waiting.
    void releaseStopsReports()
    {
        // Shortened for this test and put back to 5000 ms at its end, because the setting outlives
        // the engine.
        EngineTuning::current().releaseDelay = 300ms;
        MpvEngine engine(32 << 20);
        VideoWindow view(&engine);
        engine.open(media_->server().url(TestMedia::movie));
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionNow() > 300ms, 10000);
        // Made right before release(), so the reports of normal playing are not counted.
        QSignalSpy positions(&engine, &MpvEngine::positionChanged);
        engine.release();
        QVERIFY(engine.isReleased());
        const QFuture<void> late = engine.seek(10s);
        // Longer than the 300 ms set above, so the silence is checked beyond the delay as well.
        QTest::qWait(500);
        QCOMPARE(positions.size(), 0);
        QVERIFY(late.isFinished());
        view.dropItem(); // the render context goes; then the handle can go too
        QVERIFY(HandleReaper::instance().waitIdle(10s));
        EngineTuning::current().releaseDelay = 5000ms;
    }

    // The known hazard: the player screen closes while the window stays.
    void itemGoesWhileTheWindowLives()
    {
        MpvEngine engine(32 << 20);
        VideoWindow view(&engine);
        engine.open(media_->server().url(TestMedia::movie));
        QTRY_VERIFY_WITH_TIMEOUT(view.item()->renderedFrames() > 3, 10000);
        view.dropItem();
        // Playing has to go on without an item: the position must advance by another half second
        // from here.
        const Micros before = engine.positionNow();
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionNow() > before + 500ms, 10000);
        // Asks the window for one more frame, so that drawing without the item is exercised before
        // the engine is released.
        view.window().requestUpdate();
        QTest::qWait(100);
        engine.release();
    }

    void fitModesAreEngineOptions()
    {
        MpvEngine engine(32 << 20);
        VideoWindow view(&engine);
        engine.open(media_->server().url(TestMedia::movie));
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionNow() > 0ms, 10000);
        // Indexed by the fit value, as keepaspect and panscan: 0 gives yes and 0, 1 gives yes and
        // 1, 2 gives no and 0.
        const QList<QPair<QString, QString>> expected = {{"yes", "0.000000"}, {"yes", "1.000000"}, {"no", "0.000000"}};
        // Mode 0 equals libmpv's defaults and would prove nothing if tried first. In this order
        // each step changes an option: panscan for 1, both for 2, keepaspect for 0.
        for (int fit : {1, 2, 0}) {
            view.item()->setFit(MpvVideoItem::Fit(fit));
            QTRY_COMPARE(mpvProperty(&engine, "keepaspect"), expected[fit].first);
            QTRY_COMPARE(mpvProperty(&engine, "panscan"), expected[fit].second);
        }
        engine.release();
    }
};

// Creates the application object before initTestCase() runs, as preparePlayerTests() requires.
QTEST_MAIN(TestMpvEngine)
#include "test_mpv_engine.moc"

// A live channel paused, gone back in and recorded, with the real program, the demo server
// and libmpv, by keys only: the picture goes on from where it was paused, behind the live
// edge, and returns to it; a recording of about 20 s lists in "Kayıtlar", plays there with
// that length and seeks, and is deleted after the confirmation; the programme's end stops a
// recording; a disk that fills stops one with its message and leaves a playable file.

#include "app_window.h"
#include "player/mpv_engine.h"
#include "screens/live/live_controller.h"
#include "screens/player/channel_banner_state.h"
#include "screens/player/live_timeshift.h"
#include "screens/player/player_options.h"
#include "screens/recordings/recording_rules.h"
#include "screens/recordings/recorder.h"
#include "screens/recordings/recordings_controller.h"
#include "support/quick_items.h"
#include "support/scratch_mount.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The length ffprobe reads from a file; -1 when it reads none.
double probedSeconds(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const double seconds = probe.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

} // namespace

class TestLiveRecording : public QObject
{
    Q_OBJECT
    AppWindow w_;
    QTemporaryDir folder_;

    QString focusedName() const
    {
        QQuickItem *at = w_.window()->activeFocusItem();
        return at ? at->objectName() : QString();
    }
    bool focusInside(const char *name) const
    {
        for (QQuickItem *at = w_.window()->activeFocusItem(); at; at = at->parentItem())
            if (at->objectName() == QLatin1String(name))
                return true;
        return false;
    }
    void useFolder(const QString &path)
    {
        AppSettings::instance().setRecordingsFolder(path);
        QTRY_COMPARE(AppSettings::instance().recordingsFolder(), path);
    }
    // From home, by keys: the first channel of "Ulusal" in the player.
    void openFirstChannel()
    {
        w_.openCategory("liveTile", QStringLiteral("Ulusal"));
        auto *live = w_.item("liveScreen")->findChild<LiveController *>();
        QVERIFY(live);
        QTRY_VERIFY_WITH_TIMEOUT(live->loaded(), 20000);
        w_.item("searchField")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(w_.focusedCard(), live->channels().value(0).name());
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        w_.waitForStack();
        w_.waitForFrames();
    }
    void leavePlayer()
    {
        PlayerController *player = w_.player();
        if (player && player->controls()->barsVisible())
            w_.key(Qt::Key_Escape);
        if (player && player->banner()->shown())
            player->banner()->hide();
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        w_.start(QStringLiteral(DEMO_MEDIA_DIR));
        w_.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
        useFolder(folder_.filePath(QStringLiteral("Kayıtlar")));
    }

    void pauseGoBackAndReturnToLive()
    {
        openFirstChannel();
        PlayerController *player = w_.player();
        QVERIFY(player);
        MpvEngine *engine = player->player();
        LiveTimeshift *shift = player->timeshift();
        QTRY_VERIFY(shift->atEdge());
        QCOMPARE(shift->markText(), QStringLiteral("CANLI"));
        player->banner()->hide();
        // Some of the channel played, to go back into later.
        QTRY_VERIFY_WITH_TIMEOUT(engine->positionSeconds() >= 12, 30000);

        // Paused, the engine keeps receiving: the live edge moves away from the picture.
        w_.key(Qt::Key_Space);
        QTRY_VERIFY(engine->paused());
        const double pausedAt = engine->positionSeconds();
        QTRY_VERIFY_WITH_TIMEOUT(engine->cachedSeconds() - pausedAt >= 8, 30000);
        QVERIFY(!shift->atEdge());
        QTRY_VERIFY(shift->behindSeconds() >= 5);
        QVERIFY(shift->markText().startsWith(QLatin1Char('-')));
        QTRY_VERIFY(w_.shown("timeshiftMark"));
        QCOMPARE(w_.text("timeshiftMarkText"), shift->markText());
        w_.snapshot(QStringLiteral("player-live-paused"));

        // Played on: from where it stopped, not from the edge.
        w_.key(Qt::Key_Space);
        QTRY_VERIFY(!engine->paused());
        QTRY_VERIFY_WITH_TIMEOUT(engine->positionSeconds() > pausedAt + 0.5, 15000);
        QVERIFY2(engine->positionSeconds() < pausedAt + 4,
                 qPrintable(QString::number(engine->positionSeconds() - pausedAt)));
        QVERIFY(!shift->atEdge());
        QVERIFY(shift->behindSeconds() >= 4);

        // Behind the edge the arrows move in what is held; Left goes back 10 s.
        const double before = engine->positionSeconds();
        w_.key(Qt::Key_Left);
        QTRY_VERIFY_WITH_TIMEOUT(engine->positionSeconds() < before - 5, 15000);
        QVERIFY(!w_.shown("miniGuide"));

        // "Canlıya dön" from the bar, by keys: OK shows it, the keys walk to the button.
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(player->controls()->barsVisible());
        for (int i = 0; i < 8 && player->controls()->focused() != QLatin1String("goLive"); ++i)
            w_.key(Qt::Key_Right);
        QCOMPARE(player->controls()->focused(), QStringLiteral("goLive"));
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(shift->atEdge());
        QTRY_VERIFY_WITH_TIMEOUT(engine->cachedSeconds() - engine->positionSeconds() < 5, 15000);
        QTRY_COMPARE(w_.text("liveBadgeText"), QStringLiteral("CANLI"));
        // The bar hides by itself 3 s after the last key; Back now could come after that on a
        // loaded machine and leave the player instead.
        QTRY_VERIFY_WITH_TIMEOUT(!player->controls()->barsVisible(), 15000);
        QVERIFY(shift->atEdge());

        // At the edge the arrows are the channels' again: Right shows the banner.
        player->banner()->hide();
        w_.key(Qt::Key_Right);
        QTRY_VERIFY(player->banner()->shown());
    }

    void recordPlayAndDelete()
    {
        PlayerController *player = w_.player();
        QVERIFY(player);
        Recorder *recorder = player->recorder();
        QVERIFY(!recorder->active());
        w_.key(Qt::Key_R);
        QTRY_VERIFY(recorder->active());
        QTRY_VERIFY(w_.shown("recordingMark"));
        const QString path = recorder->path();
        QVERIFY(path.startsWith(AppSettings::instance().recordingsFolder() + QLatin1Char('/')));
        QVERIFY(path.endsWith(QLatin1String(".ts")));
        QVERIFY(path.contains(player->title()));
        QTRY_VERIFY_WITH_TIMEOUT(recorder->seconds() >= 5, 20000);
        w_.snapshot(QStringLiteral("player-recording"));
        QTRY_VERIFY_WITH_TIMEOUT(recorder->seconds() >= 20, 60000);
        // Stopped from the options panel.
        w_.key(Qt::Key_Menu);
        QTRY_VERIFY(player->controls()->options()->shown());
        const QVariantList rows = player->controls()->options()->rows();
        int recordRow = -1;
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].toMap().value("id") == QLatin1String("record"))
                recordRow = i;
        QVERIFY(recordRow >= 0);
        QCOMPARE(rows[recordRow].toMap().value("label").toString(), QStringLiteral("Kaydı durdur"));
        for (int i = player->controls()->options()->current(); i < recordRow; ++i)
            w_.key(Qt::Key_Down);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(!recorder->active());
        const int seconds = recorder->seconds();
        QVERIFY(seconds >= 20 && seconds <= 24);
        const double probed = probedSeconds(path);
        QVERIFY2(probed >= 17 && probed <= 27, qPrintable(QString::number(probed)));
        leavePlayer();

        // Home → "Kayıtlar", by keys; the first recording has the keys.
        w_.navigator().popToFirst();
        w_.waitForStack();
        w_.item("recordingsButton")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.item("recordingsScreen"));
        w_.waitForStack();
        auto *recordings = w_.item("recordingsScreen")->findChild<RecordingsController *>();
        QVERIFY(recordings);
        QTRY_COMPARE(recordings->count(), 1);
        QTRY_VERIFY(focusInside("recordingCard"));
        const QString subtitle = recordings->entries().value(0).toMap().value("subtitle").toString();
        QVERIFY2(subtitle.contains(PlayerControls::timeText(seconds)) && subtitle.contains(QStringLiteral("MB")),
                 qPrintable(subtitle));
        w_.snapshot(QStringLiteral("recordings"));

        // OK plays it in the player, seekable, with its length.
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        w_.waitForStack();
        w_.waitForFrames();
        PlayerController *playback = w_.player();
        QVERIFY(!playback->live());
        QTRY_VERIFY(playback->player()->durationSeconds() >= 17);
        QVERIFY(playback->player()->durationSeconds() <= 27);
        const double at = playback->player()->positionSeconds();
        w_.key(Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(playback->player()->positionSeconds() >= at + 8, 15000);
        leavePlayer();
        QTRY_VERIFY(focusInside("recordingCard"));

        // Delete: the safe answer first, then the confirm.
        for (int i = 0; i < 4 && focusedName() != QLatin1String("deleteRecordingButton"); ++i)
            w_.key(Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("deleteRecordingButton"));
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.overlayObject("confirmDialog")
                    && w_.overlayObject("confirmDialog")->property("opened").toBool());
        QTRY_COMPARE(focusedName(), QStringLiteral("cancelButton"));
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(!w_.overlayObject("confirmDialog"));
        QVERIFY(QFileInfo::exists(path));
        QTRY_VERIFY(focusInside("recordingCard"));
        for (int i = 0; i < 4 && focusedName() != QLatin1String("deleteRecordingButton"); ++i)
            w_.key(Qt::Key_Right);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.overlayObject("confirmDialog")
                    && w_.overlayObject("confirmDialog")->property("opened").toBool());
        QTRY_COMPARE(focusedName(), QStringLiteral("cancelButton"));
        w_.key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("confirmButton"));
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(recordings->count(), 0);
        QVERIFY(!QFileInfo::exists(path));
        QTRY_VERIFY(w_.shown("recordingsEmpty"));
        QCOMPARE(w_.item("recordingsEmpty")->property("message").toString(), QStringLiteral("Henüz kayıt yok"));
        w_.key(Qt::Key_Escape);
        w_.waitForStack();
    }

    // With the guide's end of the programme on now, the recording stops by itself there.
    void theProgrammesEndStopsTheRecording()
    {
        openFirstChannel();
        PlayerController *player = w_.player();
        QVERIFY(player);
        QSignalSpy toasts(player, &PlayerController::toastShown);
        Recorder *recorder = player->recorder();
        const QDateTime end = QDateTime::currentDateTimeUtc().addSecs(6);
        QVERIFY(
            recorder->start(AppSettings::instance().recordingsFolder(), player->title(), QStringLiteral("Kısa"), end));
        const QString path = recorder->path();
        QTRY_VERIFY_WITH_TIMEOUT(!recorder->active(), 30000);
        QVERIFY(QDateTime::currentDateTimeUtc() >= end);
        QVERIFY(!toasts.isEmpty());
        QCOMPARE(toasts.last().value(0).toString(), QStringLiteral("Program bitti; kayıt tamamlandı."));
        const QList<RecordingInfo> listed = listRecordings(AppSettings::instance().recordingsFolder());
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].path, path);
        QCOMPARE(listed[0].title, QStringLiteral("Kısa"));
        QVERIFY(!listed[0].writing);
        QVERIFY(listed[0].seconds >= 4);
        QVERIFY(probedSeconds(path) > 2);
        QVERIFY(removeRecording(path));
        leavePlayer();
    }

    void fullDiskStopsTheRecording()
    {
        const QString mountPoint = folder_.filePath(QStringLiteral("küçük disk"));
        ScratchMount disk(mountPoint, QStringLiteral("size=4m"));
        SKIP_UNLESS_MOUNTED(disk);
        // Filled up to a little above the margin: recording starts, then runs out.
        QStorageInfo info(mountPoint);
        const qint64 keep = recording::safetyMargin(info.bytesTotal()) + 96 * 1024;
        {
            QFile filler(mountPoint + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            QVERIFY(filler.resize(info.bytesAvailable() - keep));
            QVERIFY(filler.write(QByteArray(4096, 'x')) == 4096); // the space taken for real
        }
        {
            QFile filler(mountPoint + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::ReadWrite));
            const qint64 size = filler.size();
            for (qint64 at = 0; at < size; at += 1 << 20) {
                filler.seek(at);
                filler.write(QByteArray(std::min<qint64>(1 << 20, size - at), 'x'));
            }
        }
        info.refresh();
        QVERIFY(recording::roomLeft(info.bytesAvailable(), info.bytesTotal()));
        const QString folder = mountPoint + QStringLiteral("/Kayıtlar");
        useFolder(folder);

        openFirstChannel();
        PlayerController *player = w_.player();
        QVERIFY(player);
        QSignalSpy toasts(player, &PlayerController::toastShown);
        Recorder *recorder = player->recorder();
        w_.key(Qt::Key_R);
        QTRY_VERIFY(recorder->active());
        const QString path = recorder->path();
        QTRY_VERIFY_WITH_TIMEOUT(!recorder->active(), 90000);
        bool told = false;
        for (const QList<QVariant> &toast : std::as_const(toasts))
            told = told || toast.value(0).toString().startsWith(QStringLiteral("Diskte yer kalmadı"));
        QVERIFY(told);
        info.refresh();
        QVERIFY(info.bytesAvailable() > 0);
        QVERIFY(QFileInfo(path).size() > 0);
        QVERIFY2(probedSeconds(path) > 0, qPrintable(path));
        leavePlayer();
        useFolder(folder_.filePath(QStringLiteral("Kayıtlar")));
    }

    void cleanupTestCase() { w_.stop(); }
};

QTEST_MAIN(TestLiveRecording)
#include "test_live_recording.moc"

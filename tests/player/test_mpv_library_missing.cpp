// Without libmpv the program goes on: the engine is invalid and ends every operation at
// once, and the player screen tells the user that the player component could not be
// loaded instead of showing a black picture without a word.

#include "player/mpv_engine.h"
#include "player/mpv_library.h"
#include "screens/player/player_controller.h"
#include "settings/app_settings.h"
#include "storage/preference_store.h"
#include "storage/storage.h"
#include "support/test_home.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

class TestMpvLibraryMissing : public QObject
{
    Q_OBJECT
    TestHome home_;

private slots:
    void initTestCase()
    {
        // Before anything asks for libmpv: the process's table comes from this name.
        MpvLibrary::useNamesForTests({{QStringLiteral("zarvio-no-such-libmpv"), 2}});
        QCoro::waitFor(AppSettings::instance().init());
        QCoro::waitFor(Storage::init());
    }

    void engineIsInvalidAndEndsOperationsAtOnce()
    {
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("^libmpv could not be loaded \\(zarvio-no-such-libmpv/2\\)")));
        QTest::ignoreMessage(QtCriticalMsg, "libmpv is not loaded: this player cannot play");
        MpvEngine engine(16 << 20);
        QVERIFY(!engine.isValid());
        QVERIFY(!MpvEngine::libraryLoaded());
        QFuture<bool> option = engine.setOption("pause", "yes");
        QVERIFY(option.isFinished());
        QCOMPARE(option.result(), false);
        QVERIFY(engine.open(QStringLiteral("http://127.0.0.1:9/film.mkv")).isFinished());
        QVERIFY(engine.seek(MpvEngine::Micros(1000000)).isFinished());
        engine.setPaused(false);
        engine.setVolume(50);
        engine.release();
        QVERIFY(engine.isReleased());
    }

    void playerScreenSaysWhy()
    {
        QTest::ignoreMessage(QtCriticalMsg, "libmpv is not loaded: this player cannot play");
        PlayerController screen({PlayItem{QStringLiteral("Film"), QStringLiteral("http://127.0.0.1:9/film.mkv"),
                                          QStringLiteral("vod"), QStringLiteral("1"), {}}},
                                0, false);
        QSignalSpy toasts(&screen, &PlayerController::toastShown);
        screen.open();
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("Oynatıcı bileşeni (libmpv) yüklenemedi."));
        screen.close();
    }
};

QTEST_MAIN(TestMpvLibraryMissing)
#include "test_mpv_library_missing.moc"

// The real program (ZarvioPlayer) at its sign-in screen has not loaded libmpv: the player's
// engine loads it when the first stream is played, so a start that only signs in or
// browses does not pay for it and the many libraries it brings.

#include "support/program_run.h"
#include "support/test_home.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestStartWithoutLibmpv : public QObject
{
    Q_OBJECT
    TestHome home_;

private slots:
    void signInScreenWithoutLibmpv()
    {
        QVERIFY(QDir().mkpath(home_.dataFolder()));
        ProgramRun program(QStringLiteral(ZARVIO_PLAYER_BINARY), home_.path());
        QVERIFY2(program.waitFor("window shown"), program.log().constData());
        // The sign-in screen's first frame is drawn; let what follows it settle.
        QTest::qWait(1000);
        QVERIFY(program.running());
        QFile maps(QStringLiteral("/proc/%1/maps").arg(program.pid()));
        if (!maps.open(QIODevice::ReadOnly))
            QSKIP("no /proc/<pid>/maps here");
        const QByteArray mapped = maps.readAll();
        QVERIFY2(mapped.contains("libQt6Quick.so"), "not the program's own map"); // read the right process
        QVERIFY2(!mapped.contains("/libmpv.so"), "libmpv was loaded before anything was played");
    }
};

QTEST_GUILESS_MAIN(TestStartWithoutLibmpv)
#include "test_start_without_libmpv.moc"

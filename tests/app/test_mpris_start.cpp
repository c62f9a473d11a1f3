// The real program started beside session buses that cannot carry its media controls (none,
// one that refuses the name) and one that can: the window shows either way, one line says
// what became of the media controls, and the program ends as asked.

#include "support/program_run.h"
#include "support/session_bus.h"
#include "support/test_home.h"

#include <QTest>

#include <memory>
#include <optional>

namespace {

const QString playerBinary = QStringLiteral(ZARVIO_PLAYER_BINARY);
const QString mprisName = QStringLiteral("org.mpris.MediaPlayer2.zarvio");

enum class Bus { none, refusing, working };

} // namespace

class TestMprisStart : public QObject
{
    Q_OBJECT
    TestHome home_;

private slots:
    void startsWithAnyBus_data()
    {
        QTest::addColumn<int>("bus");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("published");
        QTest::newRow("no session bus") << int(Bus::none) << QByteArray("no session bus: no media keys") << false;
        QTest::newRow("a bus that refuses the name")
            << int(Bus::refusing) << QByteArray("the session bus refused org.mpris.MediaPlayer2.zarvio") << false;
        QTest::newRow("a working bus") << int(Bus::working) << QByteArray("media controls published on the session bus")
                                       << true;
    }
    void startsWithAnyBus()
    {
        QFETCH(int, bus);
        QFETCH(QByteArray, line);
        QFETCH(bool, published);
        const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        std::optional<SessionBus> session;
        if (Bus(bus) == Bus::none) {
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        } else {
            session.emplace(Bus(bus) == Bus::refusing ? QStringList{mprisName} : QStringList{});
            QVERIFY2(session->running(), "dbus-daemon did not start");
            qputenv("DBUS_SESSION_BUS_ADDRESS", session->address().toLocal8Bit());
        }
        auto run = std::make_unique<ProgramRun>(playerBinary, home_.path());
        if (saved.isEmpty())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", saved);

        QVERIFY2(run->waitFor("window shown"), run->log().constData());
        QVERIFY2(run->waitFor(line.constData()), run->log().constData());
        QVERIFY2(run->running(), run->log().constData());
        if (session)
            QCOMPARE(session->hasOwner(mprisName), published);
        // One line, not one per attempt.
        QCOMPARE(run->log().count("media keys"), published ? 0 : 1);
        run->stop();
        QVERIFY2(run->endedNormally(), run->log().constData());
        QCOMPARE(run->exitCode(), 0);
    }
};

QTEST_MAIN(TestMprisStart)

#include "test_mpris_start.moc"

// The desktop's media controls (MPRIS 2) against the real program in its window, the demo
// server and libmpv, on a private session bus, asked by a client of its own connection as a
// desktop would: the properties with no player, a channel (not seekable, Next zaps and
// PropertiesChanged tells it, PlayPause pauses and plays, Stop leaves the player) and a
// movie (its title and length, Pause, Seek, SetPosition and Play), an episode (its series,
// season and number; Next goes on to the following one). Also the rules of the metadata: the
// episode's title and which picture addresses the desktop may be handed.

#include "app/mpris_bridge.h"
#include "app_window.h"
#include "player/mpv_engine.h"
#include "screens/player/player_controller.h"
#include "screens/series/series_detail_controller.h"
#include "support/session_bus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTest>

#include <memory>

namespace {

const QString service = QStringLiteral("org.mpris.MediaPlayer2.zarvio");
const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

QVariantMap asMap(const QVariant &value)
{
    return value.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(value.value<QDBusArgument>()) : value.toMap();
}

} // namespace

class TestMpris : public QObject
{
    Q_OBJECT
    std::unique_ptr<SessionBus> bus_;
    AppWindow w_;
    QDBusConnection client_{QString()};
    QList<QDBusMessage> changes_;
    QList<qlonglong> seeked_;

    // One call through the bus, answered while this thread's event loop runs (the program
    // answers on it too).
    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = client_.asyncCall(message, 20000);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 30000))
            return {};
        return pending.reply();
    }
    QVariant get(const QString &name, const QString &interface = playerInterface)
    {
        const QDBusMessage reply = call(propertiesInterface, QStringLiteral("Get"), {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    QVariantMap metadata() { return asMap(get(QStringLiteral("Metadata"))); }
    QString title() { return metadata().value(QStringLiteral("xesam:title")).toString(); }
    bool ok(const QString &method, const QVariantList &arguments = {})
    {
        return call(playerInterface, method, arguments).type() == QDBusMessage::ReplyMessage;
    }
    // The titles PropertiesChanged has told since the last clear.
    QStringList toldTitles() const
    {
        QStringList titles;
        for (const QDBusMessage &message : changes_) {
            if (message.arguments().value(0).toString() != playerInterface)
                continue;
            const QVariantMap changed = asMap(message.arguments().value(1));
            if (changed.contains(QStringLiteral("Metadata")))
                titles
                    << asMap(changed.value(QStringLiteral("Metadata"))).value(QStringLiteral("xesam:title")).toString();
        }
        return titles;
    }
    // Until the item opened last plays: a key pressed while an open is under way may be
    // undone by it.
    static bool playsOpened(PlayerController *player, int opensBefore)
    {
        MpvEngine *engine = player->player();
        return QTest::qWaitFor(
            [&] { return engine->openCount() > opensBefore && engine->startedNow() && !engine->paused(); }, 30000);
    }
    PlayerController *play()
    {
        w_.key(Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return w_.player() != nullptr; }, 20000))
            return nullptr;
        w_.waitForStack();
        w_.waitForFrames();
        return playsOpened(w_.player(), 0) ? w_.player() : nullptr;
    }
    void leaveByStop()
    {
        QVERIFY(ok(QStringLiteral("Stop")));
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
        QCOMPARE(get(QStringLiteral("PlaybackStatus")).toString(), "Stopped");
        QCOMPARE(metadata(), QVariantMap());
    }

public slots:
    void propertiesChanged(const QDBusMessage &message) { changes_ << message; }
    void seeked(qlonglong position) { seeked_ << position; }

private slots:
    void initTestCase()
    {
        bus_ = std::make_unique<SessionBus>();
        QVERIFY2(bus_->running(), "dbus-daemon did not start");
        // The program's own connection is the session bus; the client has one of its own.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toLocal8Bit());
        client_ = QDBusConnection::connectToBus(bus_->address(), QStringLiteral("mpris-client"));
        QVERIFY(client_.isConnected());
        QVERIFY(client_.connect(QString(), path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                                SLOT(propertiesChanged(QDBusMessage))));
        QVERIFY(
            client_.connect(QString(), path, playerInterface, QStringLiteral("Seeked"), this, SLOT(seeked(qlonglong))));
        // Films of their full length: seeks of a minute and more fit in them.
        w_.start(QStringLiteral(DEMO_MEDIA_DIR), {QStringLiteral("--long-clips")});
        QTRY_VERIFY_WITH_TIMEOUT(bus_->hasOwner(service), 20000);
        w_.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    }

    void cleanupTestCase()
    {
        w_.stop();
        QDBusConnection::disconnectFromBus(QStringLiteral("mpris-client"));
    }

    void withoutPlayer_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("Identity") << rootInterface << "Identity" << QVariant(QStringLiteral("Zarvio Player"));
        QTest::newRow("DesktopEntry") << rootInterface << "DesktopEntry"
                                      << QVariant(QStringLiteral("app.zarvio.Player"));
        QTest::newRow("CanRaise") << rootInterface << "CanRaise" << QVariant(true);
        QTest::newRow("CanQuit") << rootInterface << "CanQuit" << QVariant(true);
        QTest::newRow("PlaybackStatus") << playerInterface << "PlaybackStatus" << QVariant(QStringLiteral("Stopped"));
        for (const char *capability : {"CanControl", "CanPlay", "CanPause", "CanSeek", "CanGoNext", "CanGoPrevious"})
            QTest::newRow(capability) << playerInterface << capability << QVariant(false);
    }
    void withoutPlayer()
    {
        QFETCH(QString, interface);
        QFETCH(QString, name);
        QFETCH(QVariant, expected);
        QCOMPARE(get(name, interface), expected);
        QCOMPARE(metadata(), QVariantMap());
    }

    void channel()
    {
        w_.openCategory("liveTile", QStringLiteral("Tüm İçerik"));
        PlayerController *player = play();
        QVERIFY(player);
        QVERIFY(player->live() && player->count() > 2);
        QCOMPARE(player->index(), 0);
        const QString first = player->title();
        const QString second = player->titles().value(1);
        QTRY_COMPARE(get(QStringLiteral("PlaybackStatus")).toString(), "Playing");
        QCOMPARE(title(), first);
        QCOMPARE(get(QStringLiteral("CanControl")), QVariant(true));
        QCOMPARE(get(QStringLiteral("CanSeek")), QVariant(false));
        QCOMPARE(get(QStringLiteral("CanGoNext")), QVariant(true));
        QCOMPARE(get(QStringLiteral("CanGoPrevious")), QVariant(false));
        QVERIFY(!metadata().contains(QStringLiteral("mpris:length")));
        const QString art = metadata().value(QStringLiteral("mpris:artUrl")).toString();
        QVERIFY2(art.isEmpty()
                     || (art.startsWith(QStringLiteral("http")) && !art.contains(QStringLiteral("/demo/demo/"))),
                 qPrintable(art));

        // Next zaps, and the desktop is told the new title without asking.
        changes_.clear();
        const int opens = player->player()->openCount();
        QVERIFY(ok(QStringLiteral("Next")));
        QTRY_COMPARE(player->index(), 1);
        QTRY_VERIFY2(toldTitles().contains(second), qPrintable(toldTitles().join(", ")));
        QCOMPARE(title(), second);
        QCOMPARE(get(QStringLiteral("CanGoPrevious")), QVariant(true));
        QVERIFY(playsOpened(player, opens));

        // PlayPause pauses, and plays again.
        QVERIFY(ok(QStringLiteral("PlayPause")));
        QTRY_VERIFY(player->player()->paused());
        QTRY_COMPARE(get(QStringLiteral("PlaybackStatus")).toString(), "Paused");
        QVERIFY(ok(QStringLiteral("PlayPause")));
        QTRY_VERIFY(!player->player()->paused());
        QTRY_COMPARE(get(QStringLiteral("PlaybackStatus")).toString(), "Playing");

        // The volume the desktop sets is the player's, 0..1 for 0..100.
        QVERIFY(call(propertiesInterface, QStringLiteral("Set"),
                     {playerInterface, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(0.4))})
                    .type()
                == QDBusMessage::ReplyMessage);
        QTRY_COMPARE(player->player()->volume(), 40.0);
        QTRY_COMPARE(get(QStringLiteral("Volume")).toDouble(), 0.4);

        // Previous zaps back; Stop leaves the player as Back does.
        QVERIFY(ok(QStringLiteral("Previous")));
        QTRY_COMPARE(player->index(), 0);
        leaveByStop();
        QTRY_COMPARE(w_.focusedCard(), first);
    }

    void movie()
    {
        const QString film = QStringLiteral("Çelik Yumruk");
        w_.openCategory("vodTile", QStringLiteral("Aksiyon"));
        w_.walkToCard(film);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.shown(QStringLiteral("playButton")));
        w_.waitForStack();
        PlayerController *player = play();
        QVERIFY(player);
        QVERIFY(!player->live());
        QTRY_VERIFY(player->player()->durationNow().count() > 0);
        QTRY_COMPARE(get(QStringLiteral("CanSeek")), QVariant(true));
        const QVariantMap data = metadata();
        QCOMPARE(data.value(QStringLiteral("xesam:title")).toString(), film);
        QCOMPARE(data.value(QStringLiteral("mpris:length")).toLongLong(), player->player()->durationNow().count());
        // The poster, fetched from the server as the cards fetch it.
        const QString art = data.value(QStringLiteral("mpris:artUrl")).toString();
        QVERIFY2(art.startsWith(w_.server() + QStringLiteral("/images/movie/")), qPrintable(art));
        const auto track = data.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>();
        QVERIFY(track.path().startsWith(QStringLiteral("/app/zarvio/Player/Track/")));

        // Paused, the position stays where each seek put it.
        QVERIFY(ok(QStringLiteral("Pause")));
        QTRY_COMPARE(get(QStringLiteral("PlaybackStatus")).toString(), "Paused");
        // Seek is relative, in microseconds; Position reads where the engine is.
        const qint64 before = get(QStringLiteral("Position")).toLongLong();
        QVERIFY(ok(QStringLiteral("Seek"), {qlonglong(60'000'000)}));
        QTRY_VERIFY_WITH_TIMEOUT(get(QStringLiteral("Position")).toLongLong() >= before + 59'000'000, 20000);
        // SetPosition goes to a place of this item only; each seek is told.
        QTRY_COMPARE(seeked_.size(), 1);
        seeked_.clear();
        const QVariant elsewhere = QVariant::fromValue(QDBusObjectPath(QStringLiteral("/app/zarvio/Player/Track/0")));
        QVERIFY(ok(QStringLiteral("SetPosition"), {elsewhere, qlonglong(10'000'000)}));
        QVERIFY(ok(QStringLiteral("SetPosition"), {QVariant::fromValue(track), qlonglong(150'000'000)}));
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(get(QStringLiteral("Position")).toLongLong() - 150'000'000) < 1'000'000, 20000);
        QTRY_COMPARE(seeked_, QList<qlonglong>{150'000'000});
        QVERIFY(ok(QStringLiteral("Play")));
        QTRY_COMPARE(get(QStringLiteral("PlaybackStatus")).toString(), "Playing");
        leaveByStop();
        QTRY_VERIFY(w_.shown(QStringLiteral("playButton")));
    }

    void episode()
    {
        w_.navigator().popToFirst();
        w_.waitForStack();
        w_.item("seriesTile")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.shown("categoryList"));
        w_.waitForStack();
        QTRY_COMPARE(w_.focusedCategoryRow(), "Tüm İçerik");
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.shownGrid() && w_.shownGrid()->loaded());
        w_.waitForStack();
        w_.type("searchField", "kuzey");
        QTRY_COMPARE(w_.shownGrid()->count(), 1);
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(w_.focusedCard(), "Kuzey Rüzgârı");
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.item("seriesDetailScreen"));
        auto *page = w_.item("seriesDetailScreen")->findChild<SeriesDetailController *>();
        QVERIFY(page);
        QTRY_VERIFY(page->loaded());
        w_.waitForStack();
        w_.type("episodeSearch", "2");
        QTRY_COMPARE(page->filtered().size(), 1);
        w_.key(Qt::Key_Down);
        PlayerController *player = play();
        QVERIFY(player);
        QCOMPARE(player->index(), 1);
        QTRY_COMPARE(title(), "Kuzey Rüzgârı — 1. Sezon 2. Bölüm");
        QCOMPARE(get(QStringLiteral("CanGoPrevious")), QVariant(true));
        QCOMPARE(get(QStringLiteral("CanGoNext")), QVariant(true));

        QVERIFY(ok(QStringLiteral("Next")));
        QTRY_COMPARE(player->index(), 2);
        QTRY_COMPARE(title(), "Kuzey Rüzgârı — 1. Sezon 3. Bölüm");
        leaveByStop();
    }

    void episodeTitle_data()
    {
        QTest::addColumn<QString>("seriesName");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("season and episode") << "Kuzey Rüzgârı" << 2 << 5 << "Kuzey Rüzgârı — 2. Sezon 5. Bölüm";
        QTest::newRow("episode only") << "Kuzey Rüzgârı" << 0 << 3 << "Kuzey Rüzgârı — 3. Bölüm";
        QTest::newRow("no place") << "Kuzey Rüzgârı" << 0 << 0 << "Bölüm başlığı";
        QTest::newRow("no series name") << " " << 1 << 1 << "Bölüm başlığı";
    }
    void episodeTitle()
    {
        QFETCH(QString, seriesName);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(QString, expected);
        QCOMPARE(MprisBridge::episodeTitle(QStringLiteral("Bölüm başlığı"), seriesName, season, episode), expected);
    }

    void artUrl_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("handed");
        const QString stream = QStringLiteral("http://tv.example:8080/live/ayse/gizli123/42.ts");
        QTest::newRow("logo") << "https://img.example/logo/42.png" << true;
        QTest::newRow("plain http") << "http://tv.example:8080/images/42.jpg" << true;
        QTest::newRow("the stream itself") << stream << false;
        QTest::newRow("user info") << "http://ayse:gizli123@img.example/42.png" << false;
        QTest::newRow("password in the query")
            << "http://img.example/logo.php?username=ayse&password=gizli123" << false;
        QTest::newRow("the account's path") << "http://tv.example:8080/movie/ayse/gizli123/7.jpg" << false;
        QTest::newRow("the password elsewhere") << "http://img.example/gizli123/42.png" << false;
        QTest::newRow("a local file") << "file:///home/ayse/logo.png" << false;
        QTest::newRow("data") << "data:image/png;base64,AAAA" << false;
        QTest::newRow("empty") << "" << false;
    }
    void artUrl()
    {
        QFETCH(QString, address);
        QFETCH(bool, handed);
        const QString stream = QStringLiteral("http://tv.example:8080/live/ayse/gizli123/42.ts");
        QCOMPARE(MprisBridge::publicArtUrl(address, stream), handed ? address : QString());
    }
};

QTEST_MAIN(TestMpris)

#include "test_mpris.moc"

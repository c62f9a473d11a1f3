/*
 * Drives the application settings against the preference file beneath them and checks what callers
 * read, what reaches the disk and when listeners are told. Each test starts from an empty store,
 * because init() closes the shared store, deletes its file and opens the settings again. Tests
 * change values through settings(), or plant raw ones through store() or the file itself, and then
 * read back, often after reopen() so that the answer comes from disk. Setters give nothing to wait
 * on, so changeAndWait() waits for their signal; positions and the reset are awaited as tasks,
 * direct store writes through their futures.
 */
#include "settings/app_settings.h"
#include "storage/preference_store.h"
#include "support/test_home.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Micros = AppSettings::Micros;

namespace {

AppSettings &settings()
{
    return AppSettings::instance();
}

// Looks the store up anew on each use. reopen() closes the shared one, so a reference kept from
// before must not be used after it.
PreferenceStore &store()
{
    return PreferenceStore::shared();
}

// Settings writes are not waited for by callers; listeners hear of them once on disk.
template<typename Change>
void changeAndWait(Change change)
{
    // The spy has to exist before the change is made, or a signal sent during the call would be
    // missed.
    QSignalSpy spy(&settings(), &AppSettings::changed);
    change();
    // A PIN is hashed slowly on purpose; on a loaded machine slower still.
    QTRY_VERIFY_WITH_TIMEOUT(spy.size() > 0, 30000);
    // The wait above ends at the first signal; this catches a setter that has announced one change
    // twice.
    QCOMPARE(spy.size(), 1);
}

// The p%20w segment is a recognizable piece of the address that the digest test searches the
// stored keys for.
const QString movie = "http://tv.example/movie/ali/p%20w/12.mkv";

} // namespace

class TestAppSettings : public QObject
{
    Q_OBJECT
    TestHome home_;

    // Drops the values held in memory and loads the file again. A check after this call proves
    // that a value was written; the same check without it would also pass for a value that lives
    // in memory alone.
    void reopen()
    {
        PreferenceStore::closeShared();
        QCoro::waitFor(settings().init());
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so rows cannot
    // see one another's values. The store is closed before its file is removed, since an open one
    // still holds the old values in memory.
    void init()
    {
        PreferenceStore::closeShared();
        QFile::remove(PreferenceStore::defaultPath());
        QCoro::waitFor(settings().init());
    }

    void emptyStoreGivesEveryDefault()
    {
        QCOMPARE(settings().oled(), false);
        QCOMPARE(settings().autoNext(), true);
        QCOMPARE(settings().rememberPosition(), true);
        QCOMPARE(settings().audioLang(), "");
        QCOMPARE(settings().subtitleLang(), "off");
        QCOMPARE(settings().bufferLevel(), 1);
        QCOMPARE(settings().compactEpisodes(), false);
        QCOMPARE(settings().episodeImages(), true);
        QCOMPARE(settings().parentalLock(), false);
        // 64 * 1048576 bytes, the size that belongs to the default level 1.
        QCOMPARE(settings().bufferBytes(), 67108864);
    }

    void settersPersistUnderTheirStorageNames()
    {
        // Each value set here differs from its default, so a write that got lost would show after
        // reopen(). The empty subtitle language is such a case: it is a stored value of its own,
        // while a missing entry reads as "off".
        changeAndWait([] { settings().setOled(true); });
        changeAndWait([] { settings().setAutoNext(false); });
        changeAndWait([] { settings().setRememberPosition(false); });
        changeAndWait([] { settings().setAudioLang("eng"); });
        changeAndWait([] { settings().setSubtitleLang(""); });
        changeAndWait([] { settings().setBufferLevel(2); });
        changeAndWait([] { settings().setCompactEpisodes(true); });
        changeAndWait([] { settings().setEpisodeImages(false); });
        changeAndWait([] { settings().setParentalLock(true); });
        reopen();
        QCOMPARE(settings().oled(), true);
        QCOMPARE(settings().autoNext(), false);
        QCOMPARE(settings().rememberPosition(), false);
        QCOMPARE(settings().audioLang(), "eng");
        QCOMPARE(settings().subtitleLang(), "");
        QCOMPARE(settings().bufferLevel(), 2);
        QCOMPARE(settings().compactEpisodes(), true);
        QCOMPARE(settings().episodeImages(), false);
        QCOMPARE(settings().parentalLock(), true);
        QStringList keys = store().keys();
        keys.sort();
        // These names are what existing files contain, so renaming one would make users lose that
        // setting. The list is compared whole, so a setter that writes an additional key fails
        // here too. The order of keys() is not relied on, hence the sort.
        QCOMPARE(keys, QStringList({"set_audioLang", "set_autoNext", "set_buffer", "set_compactEp", "set_epImages",
                                    "set_oled", "set_parental", "set_rememberPos", "set_subLang"}));
        QVERIFY(store().getInt("set_buffer")); // a 64-bit integer, not a double
    }

    void valueIsReadableBeforeTheWriteCompletes()
    {
        QSignalSpy spy(&settings(), &AppSettings::changed);
        settings().setAudioLang("tur");
        QCOMPARE(settings().audioLang(), "tur");
        // The setter has returned and the new value is readable, yet no signal has come: it must
        // not be sent from inside the call. wait() then runs the event loop until the write is
        // reported.
        QCOMPARE(spy.size(), 0);
        QVERIFY(spy.wait());
    }

    void bufferBytesClampsTheLevel_data()
    {
        QTest::addColumn<qint64>("level");
        QTest::addColumn<qint64>("bytes");
        // Levels 0 to 2 have a size each, and a level outside goes to the nearer end: -3 gives the
        // 32 MiB of level 0, and 7 gives the 160 MiB of level 2.
        QTest::newRow("below range") << -3ll << 32ll * 1048576;
        QTest::newRow("economic") << 0ll << 32ll * 1048576;
        QTest::newRow("balanced") << 1ll << 64ll * 1048576;
        QTest::newRow("stable") << 2ll << 160ll * 1048576;
        QTest::newRow("above range") << 7ll << 160ll * 1048576;
    }
    void bufferBytesClampsTheLevel()
    {
        QFETCH(qint64, level);
        // Writes past the setter, so that an out-of-range level really reaches bufferBytes(). The
        // settings are not reopened, so they also have to notice a value changed directly in the
        // store.
        finished(store().setInt("set_buffer", level));
        QTEST(settings().bufferBytes(), "bytes");
    }

    void pinDefaultChangedAndLegacy()
    {
        QCOMPARE(AppSettings::defaultPin(), "2749");
        // With no set_pin entry the default PIN is the one that matches.
        QVERIFY(settings().pinMatches("2749"));
        QVERIFY(!settings().pinMatches("0000"));

        changeAndWait([] { settings().setPin("13579"); });
        reopen();
        QVERIFY(settings().pinMatches("13579"));
        QVERIFY(!settings().pinMatches("2749"));
        // 1357 is the beginning of the stored 13579; a comparison that stops at the shorter length
        // would accept it.
        QVERIFY(!settings().pinMatches("1357"));
        const QString stored = *store().getString("set_pin");
        QVERIFY(!stored.contains("13579"));
        // The same PIN is set again on purpose: with equal input, a differing stored text can come
        // only from the salt.
        changeAndWait([] { settings().setPin("13579"); });
        QVERIFY(*store().getString("set_pin") != stored); // salted: a new hash each time

        finished(store().setString("set_pin", "4321")); // an earlier build kept it in the clear
        QVERIFY(settings().pinMatches("4321"));
        // Any stored PIN, a clear one included, puts the default out of use.
        QVERIFY(!settings().pinMatches("2749"));
        // Setting the PIN again replaces the clear text by a hash, and the same digits must go on
        // matching.
        changeAndWait([] { settings().setPin("4321"); });
        QVERIFY(!store().getString("set_pin")->contains("4321"));
        QVERIFY(settings().pinMatches("4321"));
    }

    void positionThresholds_data()
    {
        QTest::addColumn<qint64>("positionUs");
        QTest::addColumn<qint64>("durationUs");
        QTest::addColumn<qint64>("storedMs"); // -1: no entry
        const qint64 minute = 60'000'000;
        // A position is kept from 30 s up to and including 95 % of the duration. With 100 minutes
        // the upper limit is 95 minutes, stored as 5,700,000 ms; one millisecond more counts as
        // watched to the end and leaves no entry.
        QTest::newRow("29.9 s") << 29'900'000ll << 100 * minute << -1ll;
        QTest::newRow("30 s") << 30'000'000ll << 100 * minute << 30'000ll;
        QTest::newRow("95 % exactly") << 95 * minute << 100 * minute << 95 * 60'000ll;
        QTest::newRow("1 ms past 95 %") << 95 * minute + 1000 << 100 * minute << -1ll;
        // A duration of 0 switches the upper limit off. The stored value is cut to whole
        // milliseconds, so 40,500,700 µs become 40,500 ms.
        QTest::newRow("unknown duration") << 40'500'700ll << 0ll << 40'500ll;
    }
    void positionThresholds()
    {
        QFETCH(qint64, positionUs);
        QFETCH(qint64, durationUs);
        QFETCH(qint64, storedMs);
        // With an entry already there, the rows that expect -1 prove that saving outside the
        // limits removes the old position rather than just skipping the write.
        QCoro::waitFor(settings().savePosition(movie, 10min, 100min)); // an earlier entry
        QCoro::waitFor(settings().savePosition(movie, Micros(positionUs), Micros(durationUs)));
        reopen();
        const auto saved = settings().savedPosition(movie);
        QCOMPARE(saved.has_value(), storedMs >= 0);
        if (saved)
            QCOMPARE(saved->count(), storedMs);
    }

    void positionsAreKeptUnderADigestOfTheAddress()
    {
        QSignalSpy spy(&settings(), &AppSettings::changed);
        // 31 s lies above the lower limit and the duration is unknown, so an entry is certain to
        // be written.
        QCoro::waitFor(settings().savePosition(movie, 31s, 0s));
        QCOMPARE(spy.size(), 0); // positions are no settings
        const QString text = store().keys().join(" ");
        QVERIFY(!text.contains("p%20w"));
        // The key is worked out here independently of positionKey(): "pos:" and the SHA-256 of the
        // UTF-8 address in lowercase hex. A change to that scheme would cut users off from their
        // saved positions.
        QVERIFY(store().contains("pos:" + QCryptographicHash::hash(movie.toUtf8(), QCryptographicHash::Sha256).toHex()));
    }

    void legacyPositionIsMovedOnRead()
    {
        // The older form has the plain address in the key and milliseconds as the value, so
        // 120'000 reads as 120 s.
        finished(store().setInt("pos:" + movie, 120'000));
        QCOMPARE(settings().savedPosition(movie), std::optional<AppSettings::Millis>(120s));
        // Nothing here waits for the move that the read started, so closing the store must not
        // lose it: the old key has to be gone from the file and the position found under the
        // digest.
        reopen();
        QVERIFY(!store().contains("pos:" + movie));
        QCOMPARE(settings().savedPosition(movie), std::optional<AppSettings::Millis>(120s));

        // Saving (or forgetting) also drops a legacy entry.
        finished(store().setInt("pos:" + movie, 5'000));
        // 1 s is below the 30 s limit, so this call forgets the position. Had the plain-address
        // entry stayed, the next read would bring it back as 5 s.
        QCoro::waitFor(settings().savePosition(movie, 1s, 0s));
        QVERIFY(!store().contains("pos:" + movie));
        QVERIFY(!settings().savedPosition(movie));
    }

    // A value of the wrong kind under any key the settings read: that reader gives its
    // default, and the value and the other keys stay in the file through later writes.
    void wrongKindReadsAsTheDefault_data()
    {
        QTest::addColumn<QString>("key");
        // Raw JSON text, placed in the file as it is. Several rows would turn into something other
        // than the default if a reader converted them: 0 for autoNext, the text "2" for the buffer
        // level, 1 for the parental lock.
        QTest::addColumn<QByteArray>("stored");
        const QString digest = AppSettings::positionKey(movie);
        QTest::newRow("oled") << "set_oled" << QByteArray(R"("yes")");
        QTest::newRow("autoNext") << "set_autoNext" << QByteArray("0");
        QTest::newRow("rememberPos") << "set_rememberPos" << QByteArray(R"("no")");
        QTest::newRow("audioLang") << "set_audioLang" << QByteArray("5");
        QTest::newRow("subLang") << "set_subLang" << QByteArray("false");
        QTest::newRow("buffer as text") << "set_buffer" << QByteArray(R"("2")");
        QTest::newRow("buffer as fraction") << "set_buffer" << QByteArray("1.5");
        QTest::newRow("compactEp") << "set_compactEp" << QByteArray(R"("true")");
        QTest::newRow("epImages") << "set_epImages" << QByteArray("null");
        QTest::newRow("parental") << "set_parental" << QByteArray("1");
        QTest::newRow("pin as number") << "set_pin" << QByteArray("4321");
        QTest::newRow("pin as list") << "set_pin" << QByteArray(R"(["4321"])");
        QTest::newRow("position") << digest << QByteArray(R"("120000")");
        QTest::newRow("legacy position") << "pos:" + movie << QByteArray("120.5");
    }
    void wrongKindReadsAsTheDefault()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        // Closed before the file is replaced, because an open store would go on answering from
        // memory.
        PreferenceStore::closeShared();
        {
            QFile file(PreferenceStore::defaultPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // In the file each key carries the prefix "zarvio.", which the store's own calls leave
            // out. The set_oled row gives {"zarvio.accounts_note":"x","zarvio.set_oled":"yes"}.
            file.write(R"({"zarvio.accounts_note":"x","zarvio.)" + key.toUtf8() + R"(":)" + stored + "}");
        }
        QCoro::waitFor(settings().init());
        QCOMPARE(settings().oled(), false);
        QCOMPARE(settings().autoNext(), true);
        QCOMPARE(settings().rememberPosition(), true);
        QCOMPARE(settings().audioLang(), "");
        QCOMPARE(settings().subtitleLang(), "off");
        QCOMPARE(settings().bufferLevel(), 1);
        QCOMPARE(settings().bufferBytes(), 67108864);
        QCOMPARE(settings().compactEpisodes(), false);
        QCOMPARE(settings().episodeImages(), true);
        QCOMPARE(settings().parentalLock(), false);
        QVERIFY(settings().pinMatches(AppSettings::defaultPin()));
        // As a string, 4321 would be accepted as an old clear PIN; as a number or inside a list it
        // must not be.
        QVERIFY(!settings().pinMatches("4321"));
        QVERIFY(!settings().savedPosition(movie));
        QVERIFY(store().contains(key));

        // A settings write of another key keeps it.
        if (key == "set_audioLang")
            changeAndWait([] { settings().setSubtitleLang("tur"); });
        else
            changeAndWait([] { settings().setAudioLang("tur"); });
        PreferenceStore::closeShared();
        QFile file(PreferenceStore::defaultPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto content = json::parseObject(file.readAll().toStdString());
        QVERIFY(content);
        // The note, the value of the wrong kind and the setting just written. That setting is
        // never the key under test, since writing it would replace the very value that has to
        // survive.
        QCOMPARE(content->size(), std::size_t(3));
        // Both sides are compared as parsed values, so the store is free to change spacing and key
        // order when it rewrites the file.
        QVERIFY(content->at(("zarvio." + key).toStdString()) == *json::parse(stored.toStdString()));
        QVERIFY(content->at("zarvio.accounts_note") == JsonValue("x"));
        QCoro::waitFor(settings().init());
    }

    // Before the store is open nothing throws: readers give defaults, changes are dropped.
    void withoutAStoreNothingThrows()
    {
        PreferenceStore::closeShared();
        QCOMPARE(settings().oled(), false);
        QCOMPARE(settings().bufferLevel(), 1);
        QVERIFY(settings().pinMatches(AppSettings::defaultPin()));
        QVERIFY(!settings().savedPosition(movie));
        // Each expected warning is announced before the call that logs it, and Qt Test fails the
        // test if it does not come.
        QTest::ignoreMessage(QtWarningMsg, "oled was changed before the settings were opened; the change is not kept");
        settings().setOled(true);
        QTest::ignoreMessage(QtWarningMsg,
                             "the PIN was changed before the settings were opened; the change is not kept");
        settings().setPin("1111");
        QTest::ignoreMessage(QtWarningMsg,
                             "a resume position was changed before the settings were opened; the change is not kept");
        QCoro::waitFor(settings().savePosition(movie, 40s, 100min));
        QCoro::waitFor(settings().init());
        // The dropped changes must not be held back and written once the store opens.
        QVERIFY(store().keys().isEmpty());
    }

    void resetKeepsPinAndPositions()
    {
        changeAndWait([] { settings().setPin("8080"); });
        changeAndWait([] { settings().setParentalLock(true); });
        changeAndWait([] { settings().setOled(true); });
        changeAndWait([] { settings().setBufferLevel(0); });
        QCoro::waitFor(settings().savePosition(movie, 45s, 100min));
        finished(store().setString("accounts_note", "x")); // not a setting: untouched
        // Created after the preparing changes, so that only the signal of the reset is counted.
        QSignalSpy spy(&settings(), &AppSettings::changed);
        QCoro::waitFor(settings().resetToDefaults());
        QCOMPARE(spy.size(), 1); // once, after every removal is on disk
        reopen();
        // The lock itself is a setting and goes back to off, while the PIN that belongs to it
        // stays.
        QCOMPARE(settings().parentalLock(), false);
        QCOMPARE(settings().oled(), false);
        QCOMPARE(settings().bufferLevel(), 1);
        QVERIFY(settings().pinMatches("8080"));
        QCOMPARE(settings().savedPosition(movie), std::optional<AppSettings::Millis>(45s));
        QVERIFY(store().contains("accounts_note"));
    }
};

// Signals, timers and awaited tasks need a running application object, but no display.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "test_app_settings.moc"

// The player's rules that need no playing engine: track names, language matching, seek
// clamping, fit labels, which log lines are stream errors, which addresses are played,
// and the engine's options.

#include "player/engine_options.h"
#include "screens/player/player_controller.h"
#include "player/track_prefs.h"
#include "player/tracks.h"

#include <QTest>

#include <mpv/client.h>

#include <clocale>

using namespace std::chrono_literals;
using Micros = std::chrono::microseconds;

// Checks the player's pure decision functions against fixed tables, without a window, a server or
// playback. Qt Test runs each _data slot first, then the slot it is named after once per row,
// where QFETCH reads the columns by name and type. The slots share no fields, so a failing row
// does not disturb the others. One slot creates an mpv handle, but it never initialises it and
// only sets options on it.
class TestPlayerLogic : public QObject
{
    Q_OBJECT

private slots:
    // The ids "auto" and "no" have fixed labels. Other tracks join the title and the upper-cased
    // language with a bullet, leave out whichever is empty, and fall back to the id: "3" with
    // neither gives "Parça 3".
    void trackLabel_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("label");
        QTest::newRow("automatic") << "auto" << "" << "" << "Otomatik";
        QTest::newRow("off") << "no" << "" << "" << "Kapalı";
        QTest::newRow("title and language") << "2" << "Director's cut" << "eng" << "Director's cut • ENG";
        QTest::newRow("language only") << "1" << "" << "tur" << "TUR";
        QTest::newRow("title only") << "4" << "Yorum" << "" << "Yorum";
        QTest::newRow("neither") << "3" << "" << "" << "Parça 3";
    }

    void trackLabel()
    {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, lang);
        QFETCH(QString, label);
        QCOMPARE(PlayerController::trackLabel(id, title, lang), label);
    }

    void langMatches_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("pref");
        QTest::addColumn<bool>("matches");
        QTest::newRow("eng code") << "eng" << "" << "eng" << true;
        QTest::newRow("en alias") << "en" << "" << "eng" << true;
        QTest::newRow("upper-case language") << "ENG" << "" << "eng" << true;
        QTest::newRow("title English 5.1") << "" << "English 5.1" << "eng" << true;
        QTest::newRow("ingilizce in title") << "" << "İngilizce dublaj" << "eng" << false; // İ lower-cases with a dot
        // Aliases match anywhere inside a title, not as whole words: "track 2" contains "tr", an
        // alias of "tur".
        QTest::newRow("Track 2 holds tr") << "" << "Track 2" << "tur" << true;
        QTest::newRow("türkçe title") << "" << "Türkçe" << "tur" << true;
        QTest::newRow("turkce title") << "" << "TURKCE" << "tur" << true;
        QTest::newRow("other language") << "ger" << "German" << "tur" << false;
        QTest::newRow("deu for ger") << "deu" << "" << "ger" << true;
        QTest::newRow("arapça") << "" << "Arapça" << "ara" << true;
        QTest::newRow("fra for fre") << "fra" << "" << "fre" << true;
        QTest::newRow("rusça") << "" << "rusça" << "rus" << true;
        // A preference without aliases is compared as its own code, so "spa" still finds "spa",
        // while "ita" in the next row does not match it.
        QTest::newRow("not in the table") << "spa" << "" << "spa" << true;
        QTest::newRow("not in the table, other") << "ita" << "" << "spa" << false;
        // An empty language and title must not match. An empty string counts as contained in every
        // alias, so a containment test turned the wrong way round would fail here.
        QTest::newRow("built-in entry") << "" << "" << "eng" << false;
    }

    void langMatches()
    {
        QFETCH(QString, lang);
        QFETCH(QString, title);
        QFETCH(QString, pref);
        QFETCH(bool, matches);
        // The leading :: is needed because this slot has the same name and hides the free function
        // inside the class.
        QCOMPARE(::langMatches(lang, title, pref), matches);
    }

    // QStringList compares element by element, so a reordered list fails as well as a changed one.
    // The code asked for comes first, and a code without an entry, such as "jpn", gives a list of
    // itself alone.
    void aliasesKeepTheirOrder()
    {
        QCOMPARE(languageAliases("tur"), QStringList({"tur", "tr", "turkish", "türkçe", "turkce"}));
        QCOMPARE(languageAliases("eng"), QStringList({"eng", "en", "english", "ingilizce"}));
        QCOMPARE(languageAliases("ger"), QStringList({"ger", "deu", "de", "german", "almanca"}));
        QCOMPARE(languageAliases("ara"), QStringList({"ara", "ar", "arabic", "arapça"}));
        QCOMPARE(languageAliases("fre"), QStringList({"fre", "fra", "fr", "french", "fransızca"}));
        QCOMPARE(languageAliases("rus"), QStringList({"rus", "ru", "russian", "rusça"}));
        QCOMPARE(languageAliases("jpn"), QStringList({"jpn"}));
    }

    // Positions are in microseconds and the step in whole seconds: 5'000'000 - 10 * 1'000'000 is
    // below zero and becomes 0, and 55 s + 10 s is cut to the 60 s duration. The LL suffixes
    // matter, as the type of a value must match its qint64 column.
    void seekBy_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<qint64>("target");
        QTest::newRow("back 10 at 5 s goes to 0") << 5'000'000LL << 60'000'000LL << -10 << 0LL;
        QTest::newRow("forward 10 at 5 s before the end") << 55'000'000LL << 60'000'000LL << 10 << 60'000'000LL;
        QTest::newRow("forward inside") << 20'000'000LL << 60'000'000LL << 10 << 30'000'000LL;
        QTest::newRow("back inside") << 20'500'000LL << 60'000'000LL << -10 << 10'500'000LL;
        // A duration of 0 means not known yet. Clamping to it would send every seek to the start,
        // so 5 s + 10 s stays 15 s.
        QTest::newRow("no duration yet: no upper limit") << 5'000'000LL << 0LL << 10 << 15'000'000LL;
        QTest::newRow("exactly at the end") << 50'000'000LL << 60'000'000LL << 10 << 60'000'000LL;
    }

    void seekBy()
    {
        QFETCH(qint64, position);
        QFETCH(qint64, duration);
        QFETCH(int, seconds);
        QFETCH(qint64, target);
        QCOMPARE(PlayerController::seekTarget(Micros(position), Micros(duration), seconds), Micros(target));
    }

    void fitLabels()
    {
        QCOMPARE(PlayerController::fitLabel(PlayerController::Fit::Original), "Orijinal");
        QCOMPARE(PlayerController::fitLabel(PlayerController::Fit::Fill), "Ekranı Doldur");
        QCOMPARE(PlayerController::fitLabel(PlayerController::Fit::Stretch), "Uzat");
    }

    void streamErrors_data()
    {
        // Plain literals are stored as QString in a test row, so these columns need each value
        // wrapped in QByteArray.
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("error");
        QTest::newRow("stream open") << QByteArray("stream") << QByteArray("Failed to open http://x/1.ts.\n") << true;
        QTest::newRow("file") << QByteArray("file") << QByteArray("Cannot open file\n") << true;
        QTest::newRow("vd") << QByteArray("vd") << QByteArray("Failed to initialize a decoder for codec 'h264'.\n")
                            << true;
        QTest::newRow("ad") << QByteArray("ad") << QByteArray("Error decoding audio.\n") << true;
        // The prefix alone does not decide: this "vd" line is no stream error, while the "vd" line
        // above is one.
        QTest::newRow("hardware decoder probe") << QByteArray("vd") << QByteArray("Could not open codec.\n") << false;
        QTest::newRow("cplayer") << QByteArray("cplayer") << QByteArray("Failed to recognize file format.\n") << true;
        QTest::newRow("tcp refused") << QByteArray("ffmpeg")
                                     << QByteArray("tcp: Connection to tcp://127.0.0.1:9 failed: Connection refused\n")
                                     << true;
        // Same "ffmpeg" prefix as the refused connection, so the text makes the difference.
        QTest::newRow("http ends") << QByteArray("ffmpeg") << QByteArray("http: Stream ends prematurely at 10\n")
                                   << false;
        QTest::newRow("decoder") << QByteArray("ffmpeg/video") << QByteArray("h264: no frame!\n") << false;
        QTest::newRow("ytdl") << QByteArray("ytdl_hook") << QByteArray("youtube-dl failed\n") << false;
        QTest::newRow("no audio device")
            << QByteArray("cplayer") << QByteArray("Could not open/initialize audio device -> no sound.\n") << false;
    }

    void streamErrors()
    {
        QFETCH(QByteArray, prefix);
        QFETCH(QByteArray, text);
        QFETCH(bool, error);
        QCOMPARE(isStreamError(prefix, text), error);
    }

    void networkAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("network");
        QTest::newRow("http") << "http://host:8080/live/u/p/1.ts" << true;
        QTest::newRow("https") << "https://host/movie/u/p/2.mkv" << true;
        QTest::newRow("path") << "/home/u/film.mkv" << false;
        QTest::newRow("relative path") << "http" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("lavfi") << "av://lavfi:testsrc" << false;
        QTest::newRow("youtube-dl") << "ytdl://host/x" << false;
        QTest::newRow("space first") << " http://host/1.ts" << false;
        QTest::newRow("upper case") << "HTTP://host/1.ts" << false;
        QTest::newRow("empty") << "" << false;
    }

    void networkAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, network);
        QCOMPARE(isNetworkAddress(address), network);
    }

    void optionTable()
    {
        const auto options = engineOptions(64LL * 1024 * 1024, "/tmp/zarvio cache/player");
        // An absent option gives "<missing>", which shows up in the failure message. Both returns
        // must be QByteArray, as the lambda's return type is deduced.
        auto value = [&](const char *name) {
            for (const auto &[key, text] : options)
                if (key == name)
                    return text;
            return QByteArray("<missing>");
        };
        // Adding or removing an option means changing this count too.
        QCOMPARE(options.size(), 37);
        // Nothing of the user's mpv setup and no built-in script: none may start a program.
        for (const char *off : {"config", "load-scripts", "ytdl", "load-stats-overlay", "load-osd-console",
                                "load-auto-profiles", "resume-playback", "osc"})
            QVERIFY2(value(off) == "no", off);
        QCOMPARE(value("idle"), "yes");
        QCOMPARE(value("pause"), "yes");
        QCOMPARE(value("keep-open"), "yes");
        QCOMPARE(value("network-timeout"), "5");
        QCOMPARE(value("scale"), "bilinear");
        QCOMPARE(value("dscale"), "bilinear");
        QCOMPARE(value("cache"), "yes");
        QCOMPARE(value("cache-on-disk"), "no");
        // The space in the path must come through without quoting or escaping.
        QCOMPARE(value("cache-dir"), "/tmp/zarvio cache/player");
        QCOMPARE(value("cache-unlink-files"), "immediate");
        QCOMPARE(value("osd-level"), "0");
        QCOMPARE(value("title"), "Zarvio Player");
        // 64 * 1024 * 1024 = 67108864: the size passed in is the limit both ahead of and behind
        // the playing position.
        QCOMPARE(value("demuxer-max-bytes"), "67108864");
        QCOMPARE(value("demuxer-max-back-bytes"), "67108864");
        QCOMPARE(value("vo"), "null");
        // The brackets keep the whitelist's commas from being read as separators between options.
        QCOMPARE(value("demuxer-lavf-o"),
                 "seg_max_retry=5,strict=experimental,protocol_whitelist=[http,https,tcp,tls,crypto]");
        QCOMPARE(value("sub-ass"), "no");
        QCOMPARE(value("sub-visibility"), "no");
        QCOMPARE(value("secondary-sub-visibility"), "no");
        QCOMPARE(observedProperties().size(), 20);
    }

    // Every option is one this libmpv takes, except "subs-fallback", which libmpv 0.35
    // does not know yet (newer ones do); the engine then goes on without it.
    void optionsAreAcceptedByLibmpv()
    {
        // mpv_create returns null when LC_NUMERIC is not "C". The application object may have
        // taken the locale from the environment, so it is set here, just before.
        std::setlocale(LC_NUMERIC, "C");
        mpv_handle *handle = mpv_create();
        QVERIFY(handle);
        // The macro packs major and minor into one number, so every client API after 2.0 counts as
        // knowing the option.
        const bool knowsFallback = mpv_client_api_version() > MPV_MAKE_VERSION(2, 0);
        for (const auto &[name, value] : engineOptions(160LL * 1024 * 1024, "/tmp/zarvio cache/player")) {
            // Set before any mpv_initialize, since options such as "config" only take effect when
            // they are given before it.
            const int result = mpv_set_option_string(handle, name.constData(), value.constData());
            // Only the exact "not found" code is accepted here; another error for this option
            // still fails.
            if (name == "subs-fallback" && !knowsFallback)
                QCOMPARE(result, int(MPV_ERROR_OPTION_NOT_FOUND));
            else
                QVERIFY2(result >= 0, name.constData());
        }
        mpv_terminate_destroy(handle);
    }

    // TrackLists::empty() is not literally empty: each list holds "auto" and then "no". A file's
    // own tracks add to these, so code that waits for real tracks must look for more than two
    // entries.
    void trackListOfBuiltInsOnly()
    {
        const TrackLists lists = TrackLists::empty();
        for (const auto *list : {&lists.video, &lists.audio, &lists.sub}) {
            // A failed QCOMPARE leaves the slot, so the at() calls below never run on a list that
            // is too short.
            QCOMPARE(list->size(), 2);
            QCOMPARE(list->at(0).id, "auto");
            QCOMPARE(list->at(1).id, "no");
        }
    }
};

// Builds a QCoreApplication, so these tests run without a display. The .moc include must follow
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPlayerLogic)
#include "test_player_logic.moc"

// The program's main paths end to end, with the real program, the demo server and libmpv,
// each driven only by the keys a remote sends: arrows, OK (Return), Back (Escape), digits
// and Menu. State is only read, to check what the keys did. Each path starts from the
// sign-in form or from home, reached by Back from wherever the one before stopped.
//   live:    a channel from its category, the banner, a number, the channel list, the
//            options panel's favourite, and back to the grid on the channel last watched;
//   movie:   a film's page, play, pause, sound and subtitles through the options panel,
//            a seek past the end, and back on "OYNAT" once the player leaves by itself;
//   series:  a series' page, the second season by arrows, its first episode played;
//   outage:  a channel off the air and back, playing again with no key pressed.
// Each path prints how long it took.

#include "app_window.h"
#include "player/mpv_engine.h"
#include "player/mpv_video_item.h"
#include "screens/catalogue/catalogue_controller.h"
#include "screens/player/channel_banner_state.h"
#include "screens/player/mini_guide_list.h"
#include "screens/player/player_controller.h"
#include "screens/player/player_options.h"
#include "screens/series/series_detail_controller.h"
#include "screens/vod/movie_detail_controller.h"
#include "support/quick_items.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace std::chrono_literals;

namespace {


} // namespace

class TestRemotePaths : public QObject
{
    Q_OBJECT
    AppWindow w_;
    QTemporaryDir dir_;
    QElapsedTimer clock_;

    QQuickItem *focused() const { return w_.window()->activeFocusItem(); }
    QString focusedName() const { return nameOf(focused()); }
    QString top() const { return w_.navigator().screens().value(w_.navigator().depth() - 1); }
    bool optionsShown() const { return w_.player() && w_.player()->controls()->options()->shown(); }
    int frames() const { return w_.window()->findChild<MpvVideoItem *>()->renderedFrames(); }

    // While this file exists the demo server keeps "Son Dakika TV" off the air.
    QString offAirFile() const { return dir_.filePath(QStringLiteral("off-air")); }

    // Types on the keyboard where the focus is: only the sign-in form needs letters.
    void typeKeys(const QString &text) const
    {
        for (const QChar c : text)
            QTest::keyClick(w_.window(), c.toLatin1());
    }
    void typeNumber(int number) const
    {
        for (const QChar digit : QString::number(number))
            w_.key(Qt::Key_0 + digit.digitValue());
    }
    void press(int key, int times) const
    {
        for (int i = 0; i < times; ++i)
            w_.key(key);
    }

    // Home, from wherever the last path stopped: the sign-in form by keys, else Back until
    // the home screen is the only one.
    void home()
    {
        w_.waitForStack();
        if (top() == QLatin1String("LoginScreen")) {
            QTRY_VERIFY(w_.shown(QStringLiteral("loginForm")));
            QTRY_COMPARE(focusedName(), "serverField");
            typeKeys(w_.server());
            w_.key(Qt::Key_Return);
            QTRY_COMPARE(focusedName(), "userField");
            typeKeys(QStringLiteral("demo"));
            w_.key(Qt::Key_Return);
            QTRY_COMPARE(focusedName(), "passwordField");
            typeKeys(QStringLiteral("demo"));
            w_.key(Qt::Key_Return);
        }
        for (int i = 0; i < 10 && w_.navigator().screens() != QStringList{"HomeScreen"}; ++i) {
            const int depth = w_.navigator().depth();
            w_.key(Qt::Key_Escape);
            // A panel or a bar closes first, the screen with the next Back.
            static_cast<void>(QTest::qWaitFor([&] { return w_.navigator().depth() < depth; }, 2000));
            w_.waitForStack();
        }
        QTRY_COMPARE(w_.navigator().screens(), QStringList{"HomeScreen"});
        w_.waitForStack();
        QTRY_VERIFY(focusedName().endsWith(QLatin1String("Tile")));
    }

    // From a tile of home to another by arrows: Canlı TV on the left, Film right above Dizi.
    void toTile(const QString &tile) const
    {
        for (int i = 0; i < 3 && focusedName() != tile; ++i) {
            const QString at = focusedName();
            if (tile == QLatin1String("liveTile"))
                w_.key(Qt::Key_Left);
            else if (at == QLatin1String("liveTile"))
                w_.key(Qt::Key_Right);
            else
                w_.key(tile == QLatin1String("vodTile") ? Qt::Key_Up : Qt::Key_Down);
            QTRY_VERIFY(focusedName() != at);
        }
        QTRY_COMPARE(focusedName(), tile);
        QVERIFY(focused()->property("visualFocus").toBool());
    }

    // Home → a section's tile → the category row of that name → its grid.
    void openCategory(const QString &tile, const QString &category)
    {
        home();
        toTile(tile);
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(top(), "CategoryPage");
        w_.waitForStack();
        QTRY_VERIFY(!w_.focusedCategoryRow().isEmpty()); // the page starts on its first row
        for (int i = 0; i < 30 && w_.focusedCategoryRow() != category; ++i) {
            const QString at = w_.focusedCategoryRow();
            w_.key(Qt::Key_Down);
            QTRY_VERIFY(w_.focusedCategoryRow() != at);
        }
        QCOMPARE(w_.focusedCategoryRow(), category);
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(w_.navigator().depth(), 3);
        w_.waitForStack();
    }

    CatalogueController *grid() const { return w_.shownGrid(); }
    QString rowName(int row) const { return w_.gridRowName(row); }
    void walkTo(const QString &title) { w_.walkToCard(title); }

    // OK on the focused card or button: the player opens.
    void playFocused() const
    {
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        w_.waitForStack();
    }

    // The banner shows this channel, by its number and name.
    void verifyBanner(const QString &name, int number) const
    {
        QTRY_VERIFY(w_.player()->banner()->shown());
        QTRY_VERIFY(w_.shown("channelBanner"));
        QTRY_COMPARE(w_.text("bannerName"), name);
        QCOMPARE(w_.text("bannerNumber"), QString::number(number));
    }

    // In the options panel, from its current row down to the row of that id; OK on it.
    void chooseOption(const QString &id) const
    {
        PlayerOptions *options = w_.player()->controls()->options();
        const auto idAt = [options](int row) { return options->rows().value(row).toMap().value("id").toString(); };
        for (int i = 0; i < 10 && idAt(options->current()) != id; ++i)
            w_.key(options->current() < int(options->rows().size()) - 1 ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(idAt(options->current()), id);
        w_.key(Qt::Key_Return);
    }
    // A row of the options panel: {id, label, value, selected}.
    QVariantMap optionRow(int row) const { return w_.player()->controls()->options()->rows().value(row).toMap(); }

    // In an open list of tracks (the engine's choice and the file's tracks): Down to the
    // last one, which the film does not play by itself, and OK on it. Its id.
    QString chooseLastTrack(const QString &heading) const
    {
        PlayerOptions *options = w_.player()->controls()->options();
        if (!QTest::qWaitFor([&] { return options->heading() == heading; }))
            return {};
        const int last = int(options->rows().size()) - 1;
        for (int i = 0; i < 10 && options->current() < last; ++i)
            w_.key(Qt::Key_Down);
        if (options->current() != last)
            return {};
        const QString id = options->rows().value(last).toMap().value("id").toString();
        w_.key(Qt::Key_Return);
        return id;
    }

    void report(const char *path) const { qInfo("%s: %lld ms", path, clock_.elapsed()); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Its own cuts every 30 s would be taken for the outage.
        w_.start(QStringLiteral(DEMO_MEDIA_DIR),
                 {QStringLiteral("--off-air-file"), offAirFile(), QStringLiteral("--drop-after"),
                  QStringLiteral("3600")});
    }
    void init() { clock_.start(); }

    void live()
    {
        openCategory(QStringLiteral("liveTile"), QStringLiteral("Ulusal"));
        CatalogueController *channels = grid();
        QTRY_VERIFY(channels && channels->loaded());
        QVERIFY(channels->count() >= 4);
        // The first four channels as the grid lists them: name, number, id.
        struct Channel
        {
            QString name;
            int number;
            QString id;
        };
        QList<Channel> row;
        for (int i = 0; i < 4; ++i) {
            const QModelIndex at = channels->model()->index(i);
            row.append({at.data(CatalogueModel::NameRole).toString(), at.data(CatalogueModel::NumberRole).toInt(),
                        at.data(CatalogueModel::IdRole).toString()});
        }
        QTRY_COMPARE(w_.focusedCard(), row[0].name);

        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        PlayerController *player = w_.player();
        QCOMPARE(player->title(), row[0].name);
        // The banner shows as the channel opens; from now on it stays long enough to be
        // seen on a loaded machine.
        PlayerController::Timings timings = player->timings();
        timings.bannerTime = 60s;
        player->setTimings(timings);
        QTRY_VERIFY(player->banner()->shown());
        QCOMPARE(player->banner()->name(), row[0].name);
        QCOMPARE(player->banner()->number(), row[0].number);
        w_.waitForStack();
        // Right with the bar hidden shows it again.
        w_.key(Qt::Key_Right);
        verifyBanner(row[0].name, row[0].number);
        w_.waitForFrames();

        // The third channel by its number.
        typeNumber(row[2].number);
        QTRY_COMPARE(player->title(), row[2].name);
        verifyBanner(row[2].name, row[2].number);

        // Left with the bar hidden: the channel list, on the channel playing; Down, OK zaps.
        QVERIFY(!player->controls()->barsVisible());
        w_.key(Qt::Key_Left);
        QTRY_VERIFY(w_.shown("miniGuide"));
        QTRY_VERIFY(focusedNamed(focused(), "miniGuide"));
        QCOMPARE(player->channelList()->current(), 2);
        w_.key(Qt::Key_Down);
        QCOMPARE(player->channelList()->current(), 3);
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(player->title(), row[3].name);
        QTRY_VERIFY(!w_.shown("miniGuide"));
        verifyBanner(row[3].name, row[3].number);
        const QString watched = row[3].name;
        const QString watchedId = row[3].id;

        // Menu: the options panel; its favourite row marks the channel.
        w_.key(Qt::Key_Menu);
        QTRY_VERIFY(w_.shown("playerOptions"));
        QVERIFY(!Storage::isFavorite(ContentKind::Live, watchedId));
        chooseOption(QStringLiteral("favourite"));
        QTRY_VERIFY(player->favorite());
        QTRY_VERIFY(Storage::isFavorite(ContentKind::Live, watchedId));
        QTRY_COMPARE(optionRow(player->controls()->options()->current()).value("label").toString(),
                     "Favorilerden çıkar");
        QVERIFY(w_.shown("playerOptions"));
        w_.snapshot(QStringLiteral("remote-live-options"));

        // Back closes the panel, the next Back leaves the player.
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.shown("playerOptions"));
        QCOMPARE(w_.player(), player);
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
        QCOMPARE(top(), "LiveScreen");
        QTRY_COMPARE(w_.focusedCard(), watched);
        QQuickItem *card = focusedNamed(focused(), "catalogueCard");
        QVERIFY(card->property("focusHighlight").toBool());
        QTRY_VERIFY(card->property("favorite").toBool());
        report("live");
    }

    void movie()
    {
        openCategory(QStringLiteral("vodTile"), QStringLiteral("Son Eklenen 30 Film"));
        QTRY_VERIFY(grid() && grid()->loaded() && grid()->count() > 0);
        QTRY_COMPARE(w_.focusedCard(), rowName(0));
        const QString title = rowName(0);
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(top(), "MovieDetailScreen");
        w_.waitForStack();
        QTRY_COMPARE(focusedName(), "playButton");
        QTRY_VERIFY(focused()->property("visualFocus").toBool());
        QCOMPARE(w_.text("detailTitle"), title);

        playFocused();
        PlayerController *player = w_.player();
        QVERIFY(player);
        QCOMPARE(player->title(), title);
        QVERIFY(!player->live());
        w_.waitForFrames();
        MpvEngine *engine = player->player();

        // OK brings the bar up on play/pause; OK again pauses, so the short film waits.
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(player->controls()->barsVisible());
        QCOMPARE(player->controls()->focused(), "playPause");
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(engine->paused());

        // Menu: sound and subtitles through the options panel (live channels have one
        // sound track and no subtitles; films have two of each).
        QTRY_VERIFY(engine->trackLists().audio.size() >= 2 && engine->trackLists().sub.size() >= 2);
        w_.key(Qt::Key_Menu);
        QTRY_VERIFY(w_.shown("playerOptions"));
        QVERIFY(!player->controls()->barsVisible());
        // The second sound and the second subtitles, both English.
        chooseOption(QStringLiteral("audio"));
        const QString audio = chooseLastTrack(QStringLiteral("Ses"));
        QCOMPARE(audio, "2");
        QTRY_COMPARE(engine->selectedAudio(), audio);
        QCOMPARE(player->controls()->options()->heading(), "Seçenekler");
        QTRY_COMPARE(optionRow(0).value("value").toString(), "English • ENG");
        chooseOption(QStringLiteral("sub"));
        const QString sub = chooseLastTrack(QStringLiteral("Altyazı"));
        QCOMPARE(sub, "2");
        QTRY_COMPARE(engine->selectedSubtitle(), sub);
        QCOMPARE(player->controls()->options()->heading(), "Seçenekler");
        QTRY_COMPARE(optionRow(1).value("value").toString(), "English • ENG");
        w_.snapshot(QStringLiteral("remote-movie-options"));
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!optionsShown());
        QCOMPARE(w_.player(), player);

        // OK, OK plays on; the bar hides by itself; Right seeks past the end of the film.
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(player->controls()->barsVisible());
        QCOMPARE(player->controls()->focused(), "playPause");
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(!engine->paused());
        // The English lines show (the demo's lines, one every 3 s): the track switched.
        const QStringList english{"Hello! Welcome to the Zarvio demo stream.", "These subtitles are in English.",
                                  "You can switch audio and subtitle languages in the player.", "Enjoy the show!"};
        QTRY_VERIFY_WITH_TIMEOUT(english.contains(engine->subText()), 8000);
        QCOMPARE(w_.text("subtitleText"), engine->subText());
        QTRY_VERIFY_WITH_TIMEOUT(!player->controls()->barsVisible(), 10000);
        QCOMPARE(w_.player(), player);
        const double duration = engine->durationSeconds();
        QVERIFY(duration > 0 && duration < 20);
        const double target = std::min(engine->positionSeconds() + PlayerControls::seekStep, duration);
        w_.key(Qt::Key_Right);
        QCOMPARE(w_.text("playerFeedbackText"),
                 PlayerControls::timeText(target) + " / " + PlayerControls::timeText(duration));
        QTRY_VERIFY(w_.shown("playerFeedback"));

        // At its end the player leaves by itself, back to the film's page on "OYNAT".
        QTRY_VERIFY_WITH_TIMEOUT(!w_.player(), 30000);
        w_.waitForStack();
        QCOMPARE(top(), "MovieDetailScreen");
        QTRY_COMPARE(focusedName(), "playButton");
        QTRY_VERIFY(focused()->property("visualFocus").toBool());
        report("movie");
    }

    void series()
    {
        openCategory(QStringLiteral("seriesTile"), QStringLiteral("Yerli Diziler"));
        const QString name = QStringLiteral("Kuzey Rüzgârı");
        walkTo(name);
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(top(), "SeriesDetailScreen");
        w_.waitForStack();
        auto *page = w_.item("seriesDetailScreen")->findChild<SeriesDetailController *>();
        QVERIFY(page);
        QCOMPARE(page->name(), name);
        QTRY_VERIFY(focusedNamed(focused(), "episodeCard"));
        QCOMPARE(rowOf(focusedNamed(focused(), "episodeCard")), 0);
        QCOMPARE(page->season(), 1);

        // Left to the chosen season, Down to the second, OK: its first episode has the keys.
        w_.key(Qt::Key_Left);
        QTRY_COMPARE(focusedName(), "seasonRow");
        QVERIFY(focused()->property("chosen").toBool());
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(focused()->property("modelData").toMap().value("label").toString(), "2. Sezon");
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(page->season(), 2);
        QTRY_VERIFY(focusedNamed(focused(), "episodeCard"));
        QCOMPARE(rowOf(focusedNamed(focused(), "episodeCard")), 0);
        const Episode first = page->filtered().first();
        QCOMPARE(focusedNamed(focused(), "episodeCard")->property("title").toString(),
                 SeriesDetailController::cardTitle(first));

        // OK plays it; the short episodes follow one another, so the page comes back on
        // the one playing last.
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        PlayerController *player = w_.player();
        auto lastIndex = std::make_shared<int>(player->index());
        connect(player, &PlayerController::indexChanged, player, [lastIndex, player] { *lastIndex = player->index(); });
        QCOMPARE(player->titles().value(0), SeriesDetailController::epTitle(first, name));
        QCOMPARE(*lastIndex, 0);
        const QPointer<PlayerController> playing = player;
        w_.waitForStack();
        w_.waitForFrames();
        // On a slow machine the season may have played out and the player left by itself.
        if (playing)
            w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
        QCOMPARE(top(), "SeriesDetailScreen");
        QCOMPARE(page->season(), 2);
        QTRY_VERIFY(focusedNamed(focused(), "episodeCard"));
        QCOMPARE(rowOf(focusedNamed(focused(), "episodeCard")), *lastIndex);
        report("series");
    }

    void outage()
    {
        const QString channel = QStringLiteral("Son Dakika TV");
        openCategory(QStringLiteral("liveTile"), QStringLiteral("Haber"));
        walkTo(channel);
        playFocused();
        PlayerController *player = w_.player();
        QVERIFY(player);
        QCOMPARE(player->title(), channel);
        // Reconnects and the quiet tries after them, sooner than a viewer's.
        PlayerController::Timings timings = player->timings();
        timings.reconnectDelay = 500ms;
        timings.retryInterval = 1000ms;
        player->setTimings(timings);
        w_.waitForFrames();
        QVERIFY(!w_.shown("playerFailure"));

        QElapsedTimer phase;
        phase.start();
        {
            QFile off(offAirFile());
            QVERIFY(off.open(QIODevice::WriteOnly));
        }
        QTRY_VERIFY_WITH_TIMEOUT(w_.shown("playerFailure"), 60000);
        const qint64 toPanel = phase.restart();
        QCOMPARE(w_.text("playerFailureText"), "Yayın şu an açılamıyor");
        QTRY_COMPARE(focusedName(), "playerFailureRetry");
        QVERIFY(focused()->property("visualFocus").toBool());

        // Back on the air: it plays again by itself.
        const int before = frames();
        QVERIFY(QFile::remove(offAirFile()));
        QTRY_VERIFY_WITH_TIMEOUT(!w_.shown("playerFailure"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(frames() > before + 5, 30000);
        qInfo("outage: the panel %lld ms after going off the air, frames again %lld ms after coming back", toPanel,
              phase.elapsed());
        QVERIFY(!w_.shown("playerFailure"));
        QCOMPARE(w_.player(), player);
        QCOMPARE(player->title(), channel);
        QVERIFY(player->failure().isEmpty());
        // The keys are the player's again: Back leaves, to the channel.
        QTRY_VERIFY(focusedNamed(focused(), "controlBar"));
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
        QTRY_COMPARE(w_.focusedCard(), channel);
        report("outage");
    }

    void cleanup() { QFile::remove(offAirFile()); }

    void cleanupTestCase() { w_.stop(); }
};

QTEST_MAIN(TestRemotePaths)
#include "test_remote_paths.moc"

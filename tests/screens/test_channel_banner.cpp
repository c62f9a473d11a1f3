// Which channel plays, with the real program, the demo server and libmpv, by keys only:
// the numbers on the live cards, the banner on opening and on every zap (now and next from
// the guide), a channel chosen by its number, a number no channel has, the recall key, and
// the channel list over the picture.

#include "app_window.h"
#include "player/mpv_engine.h"
#include "screens/live/live_controller.h"
#include "screens/player/channel_banner_state.h"
#include "screens/player/channel_number_entry.h"
#include "screens/player/mini_guide_list.h"
#include "screens/player/player_controller.h"
#include "support/quick_items.h"

#include <QTest>

using namespace std::chrono_literals;

class TestChannelBanner : public QObject
{
    Q_OBJECT
    AppWindow w_;
    QList<LiveStream> channels_; // of "Ulusal", as the grid lists them

    // The shown card of that channel.
    QQuickItem *card(const QString &title) const
    {
        return findItem(w_.window()->contentItem(), QStringLiteral("catalogueCard"), [&](QQuickItem *found) {
            // Drawn: its texts and marks are made over the frames after the grid shows.
            return found->property("title").toString() == title && isShownInScene(found)
                && found->property("made").toBool();
        });
    }
    bool guideFocused() const
    {
        for (QQuickItem *at = w_.window()->activeFocusItem(); at; at = at->parentItem())
            if (at->objectName() == QLatin1String("miniGuide"))
                return true;
        return false;
    }
    // The banner shows this channel, by its number and name.
    void verifyBanner(const LiveStream &channel) const
    {
        QTRY_VERIFY(w_.player()->banner()->shown());
        QTRY_VERIFY(w_.shown("channelBanner"));
        QTRY_COMPARE(w_.text("bannerName"), channel.name());
        QCOMPARE(w_.text("bannerNumber"), QString::number(*channel.number));
    }
    // Types a number on the remote's digits.
    void typeNumber(int number) const
    {
        for (const QChar digit : QString::number(number))
            w_.key(Qt::Key_0 + digit.digitValue());
    }

private slots:
    void initTestCase()
    {
        w_.start(QStringLiteral(DEMO_MEDIA_DIR));
        w_.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    }

    void cardsShowNumbers()
    {
        w_.openCategory("liveTile", QStringLiteral("Ulusal"));
        auto *live = w_.item("liveScreen")->findChild<LiveController *>();
        QVERIFY(live);
        QTRY_VERIFY(live->loaded());
        channels_ = live->channels();
        QVERIFY(channels_.size() >= 4);
        QCOMPARE(channels_[0].name(), QStringLiteral("Anadolu TV"));
        // The demo panel numbers its channels across categories, so a number is no place.
        for (const LiveStream &channel : std::as_const(channels_))
            QVERIFY2(channel.number.has_value(), qPrintable(channel.name()));
        for (int i = 0; i < 3; ++i) {
            QTRY_VERIFY(card(channels_[i].name()));
            QQuickItem *number = findItem(card(channels_[i].name()), QStringLiteral("channelNumber"));
            QVERIFY(number && number->isVisible());
            QCOMPARE(card(channels_[i].name())->property("number").toInt(), *channels_[i].number);
        }
    }

    void bannerNumbersRecallAndList()
    {
        QVERIFY(!channels_.isEmpty());
        w_.item("searchField")->forceActiveFocus(Qt::TabFocusReason);
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(w_.focusedCard(), channels_[0].name());
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        PlayerController *player = w_.player();
        // Shown at once on opening; then kept up while the guide answers, however slowly.
        QTRY_VERIFY(player->banner()->shown());
        PlayerController::Timings timings = player->timings();
        timings.bannerTime = 60s;
        player->setTimings(timings);
        emit player->controls()->bannerRequested();
        w_.waitForStack();
        verifyBanner(channels_[0]);
        QTRY_VERIFY_WITH_TIMEOUT(w_.shown("bannerNow") && w_.shown("bannerNext"), 15000);
        QVERIFY(w_.shown("bannerProgress"));
        QVERIFY(w_.item("bannerNow")->property("font").value<QFont>().pixelSize() >= 14);
        QVERIFY(w_.item("bannerNext")->property("font").value<QFont>().pixelSize() >= 14);
        w_.waitForFrames();
        w_.snapshot(QStringLiteral("player-banner"));

        // A number typed shows large until its pause, then its channel plays.
        const LiveStream &third = channels_[2];
        typeNumber(*third.number);
        QVERIFY(w_.shown("typedNumber"));
        QCOMPARE(w_.text("typedNumberText"), QString::number(*third.number));
        QTRY_COMPARE(player->title(), third.name());
        QVERIFY(!w_.shown("typedNumber"));
        verifyBanner(third);

        // Four digits end the number at once; no channel has this one.
        QCOMPARE(player->numberEntry()->indexOf(9999), -1);
        typeNumber(9999);
        QTRY_COMPARE(w_.text("playerToastText"), QStringLiteral("Kanal 9999 yok"));
        // The message stands clear of the banner, which shows again meanwhile.
        emit player->controls()->bannerRequested();
        QTRY_VERIFY(w_.shown("channelBanner"));
        const auto sceneRect = [this](const char *name) {
            QQuickItem *item = w_.item(QString::fromLatin1(name));
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        QTRY_VERIFY(!sceneRect("playerToast").intersects(sceneRect("channelBanner")));
        QCOMPARE(player->title(), third.name());

        // The recall key: back to the first channel, and again to the third.
        w_.key(Qt::Key_L);
        QTRY_COMPARE(player->title(), channels_[0].name());
        verifyBanner(channels_[0]);
        w_.key(Qt::Key_L);
        QTRY_COMPARE(player->title(), third.name());

        // The channel list opens on the channel playing and takes the arrows from the bar.
        emit player->controls()->channelListRequested();
        QTRY_VERIFY(w_.shown("miniGuide"));
        QTRY_VERIFY(guideFocused());
        QVERIFY(!player->banner()->shown()); // the list names every channel itself
        MiniGuideList *list = player->channelList();
        QCOMPARE(list->current(), 2);
        QTRY_VERIFY(w_.shown("miniGuideRows"));
        QTRY_VERIFY_WITH_TIMEOUT(w_.shown("miniGuideNow"), 15000); // what is on now, in view
        const double volume = player->player()->volume();
        auto *video = w_.window()->findChild<MpvVideoItem *>();
        const auto frames = video->renderedFrames();
        QTRY_VERIFY_WITH_TIMEOUT(video->renderedFrames() > frames + 2, 20000); // plays on under the list
        w_.key(Qt::Key_Down);
        QCOMPARE(list->current(), 3);
        QCOMPARE(player->player()->volume(), volume);
        QCOMPARE(player->title(), third.name()); // only OK zaps
        // The message of the unknown number has gone.
        QTRY_VERIFY(player->toast().isEmpty());
        w_.nextFrame();
        w_.snapshot(QStringLiteral("player-mini-guide"));
        w_.key(Qt::Key_Return);
        QTRY_COMPARE(player->title(), channels_[3].name());
        QTRY_VERIFY(!w_.shown("miniGuide"));
        verifyBanner(channels_[3]);

        // Back closes the list, not the player; the picture plays on.
        emit player->controls()->channelListRequested();
        QTRY_VERIFY(guideFocused());
        QCOMPARE(list->current(), 3);
        w_.key(Qt::Key_Up);
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.shown("miniGuide"));
        QVERIFY(!guideFocused());
        QCOMPARE(w_.player(), player);
        QCOMPARE(player->title(), channels_[3].name());
        // Not paused by the list's keys. (A loaded machine can cut the live stream, whose end
        // holds the picture until the reconnect, so the check waits.)
        QTRY_VERIFY_WITH_TIMEOUT(!player->player()->paused(), 15000);
        // The keys are the player's again: a digit zaps.
        typeNumber(*channels_[0].number);
        QTRY_COMPARE(player->title(), channels_[0].name());

        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
    }

    void cleanupTestCase() { w_.stop(); }
};

QTEST_MAIN(TestChannelBanner)
#include "test_channel_banner.moc"

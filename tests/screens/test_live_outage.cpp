// A channel that goes off the air, with the real program, the demo server and libmpv, by
// keys only: after the reconnects the picture gives way to "Yayın şu an açılamıyor" with
// "Tekrar dene" and "Geri"; the arrows move between them, OK on "Tekrar dene" brings the
// channel back once it is on the air again, and Back leaves the player. With
// ZARVIO_SCREENSHOTS set it saves player-failure.png.

#include "app_window.h"
#include "player/mpv_video_item.h"
#include "screens/player/player_controller.h"

#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QTest>

class TestLiveOutage : public QObject
{
    Q_OBJECT
    AppWindow w_;
    QTemporaryDir dir_;

    // While this file exists the demo server keeps "Son Dakika TV" off the air.
    QString offAirFile() const { return dir_.filePath(QStringLiteral("off-air")); }
    void setOffAir(bool off) const
    {
        QFile file(offAirFile());
        QVERIFY(off ? file.open(QIODevice::WriteOnly) : file.remove());
    }
    bool focused(const QString &name) const
    {
        QQuickItem *control = w_.item(name);
        return control && control->hasActiveFocus();
    }
    int frames() const { return w_.window()->findChild<MpvVideoItem *>()->renderedFrames(); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Its own cuts every 30 s would be taken for the outage of this test.
        w_.start(QStringLiteral(DEMO_MEDIA_DIR),
                 {QStringLiteral("--off-air-file"), offAirFile(), QStringLiteral("--drop-after"),
                  QStringLiteral("3600")});
        w_.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
    }

    void cleanupTestCase() { w_.stop(); }

    void offTheAirAndBackByKeys()
    {
        const QString channel = QStringLiteral("Son Dakika TV");
        w_.openCategory("liveTile", QStringLiteral("Haber"));
        w_.type("searchField", channel);
        w_.key(Qt::Key_Down);
        QTRY_COMPARE(w_.focusedCard(), channel);
        w_.key(Qt::Key_Return);
        QTRY_VERIFY(w_.player());
        w_.waitForStack();
        QCOMPARE(w_.player()->title(), channel);
        w_.waitForFrames();
        QVERIFY(!w_.shown("playerFailure"));

        // Three reconnects two seconds apart, then the panel, with "Tekrar dene" first.
        setOffAir(true);
        QTRY_VERIFY_WITH_TIMEOUT(w_.shown("playerFailure"), 60000);
        QCOMPARE(w_.text("playerFailureText"), "Yayın şu an açılamıyor");
        QVERIFY(w_.shown("playerFailureHint"));
        QVERIFY(w_.shown("playerFailureRetry"));
        QTRY_VERIFY(focused("playerFailureRetry"));
        for (const char *label : {"playerFailureText", "playerFailureHint"})
            QVERIFY(w_.item(label)->property("font").value<QFont>().pixelSize() >= 14);
        w_.snapshot(QStringLiteral("player-failure"));
        w_.key(Qt::Key_Right);
        QTRY_VERIFY(focused("playerFailureBack"));
        w_.key(Qt::Key_Left);
        QTRY_VERIFY(focused("playerFailureRetry"));

        // On the air again: OK on "Tekrar dene", and the picture moves again.
        setOffAir(false);
        const int before = frames();
        w_.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!w_.shown("playerFailure"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(frames() > before + 5, 30000);
        QVERIFY(w_.player());

        // Off again: Back leaves from the panel, to the channel list.
        setOffAir(true);
        QTRY_VERIFY_WITH_TIMEOUT(w_.shown("playerFailure"), 60000);
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.player());
        w_.waitForStack();
        QTRY_COMPARE(w_.focusedCard(), channel);
        setOffAir(false);
    }
};

QTEST_MAIN(TestLiveOutage)
#include "test_live_outage.moc"

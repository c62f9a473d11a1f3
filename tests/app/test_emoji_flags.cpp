// Flags in channel names, as panels write them ("🇹🇷 TRT 1"), draw as flags in the program's
// window: the colour emoji font stands behind the program's own text font.

#include "app/zarvio_app.h"
#include "storage/preference_store.h"
#include "support/test_home.h"
#include "support/window_driver.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

class TestEmojiFlags : public QObject, private WindowDriver
{
    Q_OBJECT
    TestHome home_;
    std::unique_ptr<ZarvioApp> app_;

private slots:
    void initTestCase()
    {
        ZarvioApp::prepareGraphics();
        PreferenceStore::openShared();
        app_ = std::make_unique<ZarvioApp>();
        QVERIFY(app_->startWith([](Navigator &navigator) {
            navigator.replaceAll(QStringLiteral("file://" TEST_PAGES "/FlagPage.qml"), {});
        }));
        attach(app_->window());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY(item(QStringLiteral("flagName")));
    }

    void flagDrawsInItsColours()
    {
        QQuickItem *name = item(QStringLiteral("flagName"));
        QTRY_VERIFY(name->width() > 0);
        nextFrame();
        const QImage shot = window()->grabWindow();
        const qreal dpr = shot.devicePixelRatio();
        const QRect area = name->mapRectToScene(QRectF(0, 0, name->width(), name->height())).toRect();
        // The Turkish flag is nearly all red; the boxes of a missing glyph and the white
        // letters have none. Its right edge is where the name may begin.
        int red = 0, redRight = -1;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb pixel = shot.pixel(QPoint(int(x * dpr), int(y * dpr)));
                if (qRed(pixel) > 170 && qGreen(pixel) < 90 && qBlue(pixel) < 90) {
                    ++red;
                    redRight = std::max(redRight, x);
                }
            }
        const int em = name->property("font").value<QFont>().pixelSize();
        QVERIFY2(red > em * em / 4, qPrintable(QStringLiteral("%1 red pixels").arg(red)));
        // The flag leads; the name follows it in white.
        QVERIFY(redRight < area.left() + 2 * em);
        int white = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = redRight + 1; x <= area.right(); ++x) {
                const QRgb pixel = shot.pixel(QPoint(int(x * dpr), int(y * dpr)));
                white += qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200;
            }
        QVERIFY(white > em);
        snapshot(QStringLiteral("emoji-flag"));
    }

    void cleanupTestCase() { app_.reset(); }
};

QTEST_MAIN(TestEmojiFlags)
#include "test_emoji_flags.moc"

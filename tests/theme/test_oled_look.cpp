// The two looks in the real window, read back from what it draws: with OLED on, the
// surfaces of the sign-in form, a grid with its search field and sort menu, a dialog, a
// list card and a settings card are black or their OLED grey, with it off their normal
// colour; the player's dialogs darken the picture below them; a filled sign-in field
// keeps its label above its text, and the focus ring of "Beni hatırla" leaves its text clear.

#include "screens/app_window.h"
#include "screens/home/home_controller.h"
#include "screens/player/player_controller.h"
#include "screens/player/player_controls.h"
#include "storage/storage.h"
#include "support/focus_ring.h"
#include "support/test_server.h"
#include "theme/color_tokens.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An item's own box in the scene (a text item's boundingRect is its text's).
QRectF sceneBox(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Allows a difference of two steps in each channel and ignores alpha. An expected 0x0A accepts
// 0x08 to 0x0C, so OLED grey is still told apart from pure black, which is ten steps away.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

// The plain mean of the three channels, from 0 to 255, rounded down: 0xF0F0F0 gives 240.
int brightness(QRgb pixel)
{
    return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3;
}

} // namespace

// One window serves every test here, and Qt Test runs the slots in the order they are declared.
// The two tests of the sign-in form therefore stand before the table of surfaces, whose later rows
// sign in and leave that form.
class TestOledLook : public QObject
{
    Q_OBJECT
    AppWindow w_;
    // Holds the encoded video; initTestCase reads it into memory, and the folder goes away with
    // the test object.
    QTemporaryDir media_;
    // Serves that video over HTTP, so the player opens it by URL as it would a channel.
    TestServer stream_;

    // The colour drawn at `at` (item coordinates; negative counts from the far edge).
    QColor drawnAt(QQuickItem *item, QPointF at) const
    {
        // A point of (-24, 24) on an item 300 wide becomes (276, 24). Zero still means the near
        // edge.
        if (at.x() < 0)
            at.rx() += item->width();
        if (at.y() < 0)
            at.ry() += item->height();
        // Takes the picture of the whole window, so the colour read includes whatever lies over
        // the item. That is what lets the player test measure a scrim through the screen item
        // below it.
        const QImage shot = w_.window()->grabWindow();
        // The grabbed image is in device pixels while the scene is in logical ones. At a ratio of
        // 2, scene point (100, 50) is pixel (200, 100).
        const QPointF scene = item->mapToScene(at) * shot.devicePixelRatio();
        return QColor(shot.pixel(scene.toPoint()));
    }
    // Looks in the window's pages first and in the overlay second, since menus and dialogs live
    // there; one table of names can then cover both. Null when neither has the name.
    QQuickItem *found(const QString &name) const
    {
        QQuickItem *item = w_.item(name);
        return item ? item : w_.overlayItem(name.toLatin1().constData());
    }

    XtreamApi *client() const { return w_.item("homeScreen")->property("controller").value<HomeController *>()->api(); }
    // Leaves no menu or dialog open from an earlier row. The two are judged differently: the sort
    // menu's object can remain after closing, so its visible property counts, while the notice
    // dialog counts as closed once its object is gone.
    void closePopups() const
    {
        if (QObject *menu = w_.overlayObject("sortMenu"); menu && menu->property("visible").toBool())
            QMetaObject::invokeMethod(menu, "close");
        if (w_.overlayObject("noticeDialog"))
            w_.key(Qt::Key_Escape);
        // Both waits let the closing finish, because a popup still fading out would tint the
        // pixels read next.
        QTRY_VERIFY(!w_.overlayObject("noticeDialog"));
        QObject *menu = w_.overlayObject("sortMenu");
        QTRY_VERIFY(!menu || !menu->property("visible").toBool());
    }
    // Goes back to the first screen before clicking, so the button is reached from whatever page
    // the previous row left open. Each wait for the stack lets a page change settle before the
    // next step relies on it.
    void fromHome(const char *button, const char *screen) const
    {
        w_.navigator().popToFirst();
        w_.waitForStack();
        w_.click(QString::fromLatin1(button));
        QTRY_VERIFY(w_.item(QString::fromLatin1(screen)));
        w_.waitForStack();
    }
    // The setting reaches the tokens once the settings announce the change.
    void setLook(bool oled) const
    {
        AppSettings::instance().setOled(oled);
        // Without this wait the next grab could still show the old look.
        QTRY_COMPARE(ColorTokens::provided()->oled(), oled);
        w_.nextFrame();
    }
    // Brings up the place a row of the table is read on.
    void show(const QString &place)
    {
        // Closing comes first, as an open menu or dialog could take the clicks below or cover the
        // surface to be read.
        closePopups();
        if (place == QLatin1String("login")) {
            QVERIFY2(w_.item("loginScreen"), "the sign-in rows come first");
            return;
        }
        // Runs for the first row that needs a place behind the form; later rows find no sign-in
        // screen and go straight on.
        if (w_.item("loginScreen"))
            w_.signIn(QStringLiteral("demo"), QStringLiteral("demo"));
        if (place == QLatin1String("categories")) {
            fromHome("vodTile", "categoryPage");
            QTRY_VERIFY(w_.shown("categoryList"));
        } else if (place == QLatin1String("grid") || place == QLatin1String("sortMenu")) {
            // Rows that share the grid, the sort menu's included, reuse the open screen instead of
            // travelling to it again.
            if (!w_.item("vodScreen"))
                w_.openCategory("vodTile", QStringLiteral("Son Eklenen 30 Film"));
            QTRY_VERIFY(w_.item("vodScreen"));
            if (place == QLatin1String("sortMenu")) {
                w_.click(QStringLiteral("sortButton"));
                // A popup is visible from the start of its enter transition but opened only at its
                // end. Waiting for opened means the surface is read at its final colour and place.
                QTRY_VERIFY(w_.overlayObject("sortMenu") && w_.overlayObject("sortMenu")->property("opened").toBool());
            }
        } else if (place == QLatin1String("dialog")) {
            w_.app().prompts().inform(QStringLiteral("Bilgi"), QStringLiteral("Bu bir deneme iletisidir."));
            QTRY_VERIFY(w_.overlayObject("noticeDialog")
                        && w_.overlayObject("noticeDialog")->property("opened").toBool());
        } else if (place == QLatin1String("history")) {
            // The entry has to be stored before the screen opens, so that there is a card to look
            // at. waitFor runs the event loop until the write is done.
            if (!w_.item("historyScreen")) {
                QCoro::waitFor(Storage::addHistory(QStringLiteral("vod"), QStringLiteral("7"),
                                                   QStringLiteral("Deneme Filmi"), QString(), JsonObject()));
                fromHome("historyButton", "historyScreen");
            }
            QTRY_VERIFY(w_.shown("savedCard"));
        } else if (place == QLatin1String("favorites")) {
            fromHome("favoritesButton", "favoritesScreen");
        } else if (place == QLatin1String("settings")) {
            if (!w_.item("settingsScreen"))
                fromHome("settingsButton", "settingsScreen");
        } else {
            // A misspelt place in the table fails here instead of being read on whatever screen is
            // open.
            QFAIL(qPrintable(place));
        }
        w_.nextFrame();
    }

private slots:
    // Works in the order the parts need each other: encode the video, put it on the test server,
    // then start the program and wait for its sign-in form.
    void initTestCase()
    {
        QVERIFY(media_.isValid());
        // A bright picture, so that a dialog over it shows whether it darkens or lightens.
        QProcess ffmpeg;
        // Needs ffmpeg on the path. It writes two minutes of one flat colour, 320 by 180 at 25
        // frames a second, so the brightness at a point does not depend on when it is measured.
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=0xF0F0F0:s=320x180:r=25:d=120", "-c:v",
                      "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-f", "mpegts",
                      media_.filePath("bright.ts")});
        // Also false when ffmpeg could not be started, so a machine without it stops here before
        // any test runs.
        QVERIFY(ffmpeg.waitForFinished(120000));
        QCOMPARE(ffmpeg.exitCode(), 0);
        QFile video(media_.filePath("bright.ts"));
        QVERIFY(video.open(QIODevice::ReadOnly));
        const QByteArray bytes = video.readAll();
        ScriptedReply served;
        // The length is passed along because the stream is binary and may hold zero bytes.
        served.body.assign(bytes.constData(), size_t(bytes.size()));
        served.contentType = "video/mp2t";
        stream_.reply("/live/bright.ts", served);
        w_.start(QStringLiteral(DEMO_MEDIA_DIR));
        QTRY_VERIFY(w_.shown("loginForm"));
    }
    void cleanupTestCase()
    {
        // The settings object is shared by the whole process. A row that fails returns before its
        // own reset, so the normal look is restored here once more.
        AppSettings::instance().setOled(false);
        w_.stop();
    }

    // After a sign-out the fields hold the remembered values: each still says what it is.
    void filledSignInFieldKeepsItsLabel()
    {
        QQuickItem *field = w_.item("serverField");
        QQuickItem *label = w_.item("serverFieldLabel");
        QVERIFY(field && label);
        QCOMPARE(label->property("text").toString(), "Sunucu URL");
        w_.type(QStringLiteral("serverField"), QStringLiteral("http://127.0.0.1:1"));
        // Moves the focus to another field, so the label has to stay up because of the text alone.
        w_.item("userField")->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!field->hasActiveFocus());
        QVERIFY(label->isVisible() && label->opacity() > 0);
        // The text starts below the field's top padding; the label must end at or above this
        // height.
        const qreal textTop = field->mapToScene(QPointF(0, field->property("topPadding").toReal())).y();
        const QRectF fieldBox = sceneBox(field);
        // Measured anew on each call, because the check below repeats until the label has reached
        // its place.
        auto labelBox = [&] { return sceneBox(label); };
        // Above the text, over the top of the outline, at the start of the field.
        QTRY_VERIFY2(labelBox().bottom() <= textTop,
                     qPrintable(QStringLiteral("label %1..%2, text from %3")
                                    .arg(labelBox().top())
                                    .arg(labelBox().bottom())
                                    .arg(textTop)));
        QVERIFY(labelBox().top() < fieldBox.top());
        QVERIFY(labelBox().left() < fieldBox.left() + 20);

        // An empty field without focus shows the label as its hint, inside the field.
        QQuickItem *empty = w_.item("passwordFieldLabel");
        // The hint position holds only for an empty field, so this is checked before measuring.
        QVERIFY(w_.text("passwordField").isEmpty());
        const QRectF hint = sceneBox(empty);
        const QRectF passwordBox = sceneBox(w_.item("passwordField"));
        // The whole label has to lie inside the field; touching its edge is still inside.
        QVERIFY2(passwordBox.contains(hint),
                 qPrintable(QStringLiteral("hint %1,%2 %3x%4 in %5,%6 %7x%8")
                                .arg(hint.x())
                                .arg(hint.y())
                                .arg(hint.width())
                                .arg(hint.height())
                                .arg(passwordBox.x())
                                .arg(passwordBox.y())
                                .arg(passwordBox.width())
                                .arg(passwordBox.height())));
        // Empties the field again, so the later tests find the form as it was before.
        w_.type(QStringLiteral("serverField"), QString());
    }

    void rememberRingLeavesItsTextClear()
    {
        QQuickItem *box = w_.item("rememberBox");
        // Focus arrives as it would by the Tab key, since the ring marks keyboard focus.
        box->forceActiveFocus(Qt::TabFocusReason);
        QQuickItem *ring = w_.overlayItem("focusFrame");
        QTRY_VERIFY(ring && ring->isVisible());
        w_.nextFrame();
        QQuickItem *label = w_.item("rememberLabel");
        // The label's own box includes its padding, so the box of the drawn text is worked out
        // from the content size: it starts after the left padding and is centred in height. A
        // label 40 high with text 20 high gives a top of 10.
        const qreal start = label->property("leftPadding").toReal();
        const QRectF text = label->mapRectToScene(
            QRectF(start, (label->height() - label->property("contentHeight").toReal()) / 2,
                   label->property("contentWidth").toReal(), label->property("contentHeight").toReal()));
        QVERIFY2(focus_ring::inner(ring).contains(text),
                 qPrintable(QStringLiteral("ring inside %1,%2 %3x%4, text %5,%6 %7x%8")
                                .arg(focus_ring::inner(ring).x())
                                .arg(focus_ring::inner(ring).y())
                                .arg(focus_ring::inner(ring).width())
                                .arg(focus_ring::inner(ring).height())
                                .arg(text.x())
                                .arg(text.y())
                                .arg(text.width())
                                .arg(text.height())));
        w_.snapshot(QStringLiteral("login-remember-focus"));
    }

    // Where the point is negative it counts from the item's right or bottom edge.
    void surfacesFollowTheLook_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QColor>("normal");
        QTest::addColumn<QColor>("oled");
        QTest::addColumn<QString>("shot"); // the OLED screenshot's name, if any

        // The sign-in rows must stay first, because show() cannot come back to the form once a
        // later row has signed in. Rows that share a place stand together so that it is opened
        // once.
        const QColor black(0, 0, 0);
        QTest::newRow("sign-in background")
            << "login"
            << "loginBackground" << QPointF(4, 4) << QColor(0x0B, 0x10, 0x20) << black << "login-oled";
        QTest::newRow("sign-in field") << "login"
                                       << "serverField" << QPointF(-24, 24) << QColor(0x15, 0x1A, 0x28)
                                       << QColor(0x0A, 0x0A, 0x0A) << "";
        QTest::newRow("category page") << "categories"
                                       << "pageBackground" << QPointF(4, -4) << QColor(0x12, 0x12, 0x12) << black << "";
        QTest::newRow("grid background") << "grid"
                                         << "pageBackground" << QPointF(4, -4) << QColor(0x0B, 0x10, 0x20) << black
                                         << "";
        QTest::newRow("grid bar") << "grid"
                                  << "topBar" << QPointF(2, 2) << QColor(0x14, 0x1A, 0x2E) << QColor(0x0A, 0x0A, 0x0A)
                                  << "movie-grid-oled";
        QTest::newRow("grid search field")
            << "grid"
            << "searchFieldFill" << QPointF(-20, 17) << QColor(0x3A, 0x41, 0x52) << QColor(0x1A, 0x1A, 0x1A) << "";
        QTest::newRow("sort menu") << "sortMenu"
                                   << "menuSurface" << QPointF(-8, -24) << QColor(0x29, 0x2A, 0x2F)
                                   << QColor(0x0A, 0x0A, 0x0A) << "sort-menu-oled";
        QTest::newRow("dialog") << "dialog"
                                << "dialogSurface" << QPointF(-40, 12) << QColor(0x29, 0x2A, 0x2F)
                                << QColor(0x0A, 0x0A, 0x0A) << "dialog-oled";
        QTest::newRow("history card") << "history"
                                      << "savedCard" << QPointF(5, 36) << QColor(0x14, 0x1B, 0x2E)
                                      << QColor(0x16, 0x16, 0x16) << "history-oled";
        QTest::newRow("settings card") << "settings"
                                       << "appearanceSection" << QPointF(-10, 27) << QColor(0x14, 0x1B, 0x2E)
                                       << QColor(0x16, 0x16, 0x16) << "settings-oled";
        QTest::newRow("settings background")
            << "settings"
            << "settingsBackground" << QPointF(4, -4) << QColor(0x0B, 0x10, 0x20) << black << "";
    }
    // Opens the place in the normal look, reads the point, then switches the look while the screen
    // stays open and reads the same point of the same item. A surface that took its colour only
    // when it was created would therefore fail.
    void surfacesFollowTheLook()
    {
        QFETCH(QString, place);
        QFETCH(QString, item);
        QFETCH(QPointF, at);
        QFETCH(QColor, normal);
        QFETCH(QColor, oled);
        QFETCH(QString, shot);
        // Set before the place opens, whatever look the previous row ended with.
        setLook(false);
        show(place);
        QQuickItem *target = found(item);
        QVERIFY2(target && target->isVisible(), qPrintable(item));

        w_.nextFrame();
        QColor drawn = drawnAt(target, at);
        QVERIFY2(near(drawn, normal), qPrintable(QStringLiteral("normal: %1").arg(drawn.name())));

        setLook(true);
        drawn = drawnAt(target, at);
        QVERIFY2(near(drawn, oled), qPrintable(QStringLiteral("OLED: %1").arg(drawn.name())));
        // Taken while OLED is still on; rows with an empty name take none.
        if (!shot.isEmpty())
            w_.snapshot(shot);
        setLook(false);
    }

    // The player's dialogs lay the program's dark scrim over the picture, never a light veil.
    void playerDialogsDarkenThePicture_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Ses ve Altyazı") << "tracksDialog";
        QTest::newRow("Kanallar") << "playlistDialog";
    }
    // Compares the same point of the playing picture before and after a dialog opens over it, so
    // only the layer between them can make the difference.
    void playerDialogsDarkenThePicture()
    {
        QFETCH(QString, dialog);
        closePopups();
        PlayItem channel;
        channel.title = QStringLiteral("Parlak TV");
        channel.url = stream_.base() + QStringLiteral("/live/bright.ts");
        channel.number = 1;
        w_.navigator().open<PlayerController>(QList<PlayItem>{channel}, 0, true);
        w_.waitForStack();
        w_.waitForFrames();
        QQuickItem *screen = w_.item("playerScreen");
        QVERIFY(screen);
        // Beside the dialog, clear of the bars and the banner.
        const QPointF beside(24, screen->height() / 2);
        // Until the first frame is drawn the point is dark. The picture is near 240, so passing
        // 200 means that it is on screen.
        QTRY_VERIFY(brightness(drawnAt(screen, beside).rgb()) > 200);
        // Measured rather than taken as 240, since encoding and drawing may shift the grey a
        // little.
        const int before = brightness(drawnAt(screen, beside).rgb());

        // The dialogs are asked for through the signals of the controls, so the test does not
        // depend on the bars being shown.
        PlayerController *session = w_.player();
        if (dialog == QLatin1String("tracksDialog"))
            emit session->controls()->tracksRequested();
        else
            emit session->controls()->playlistRequested();
        QTRY_VERIFY(w_.overlayObject(qPrintable(dialog))
                    && w_.overlayObject(qPrintable(dialog))->property("opened").toBool());
        w_.nextFrame();
        // From 240, a black scrim of 0.6 leaves 96, and the limit is 240 * 45 / 100 = 108. The
        // spare five points take up rounding and small shifts in the drawn colour.
        const int after = brightness(drawnAt(screen, beside).rgb());
        // The scrim leaves 40 % of the light; the style's own veil left more than half.
        QVERIFY2(after <= before * 45 / 100, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        // The channel was given no logo, so its row has to show the placeholder icon.
        if (dialog == QLatin1String("playlistDialog")) {
            QQuickItem *logo = w_.item("playlistLogo");
            QVERIFY(logo && logo->isVisible());
            QCOMPARE(logo->property("placeholderIcon").toString(), "tv");
            w_.snapshot(QStringLiteral("player-channel-list"));
        }
        // The dialog has to be gone before the player is left, so that the next row opens its own
        // from a clean first screen.
        w_.key(Qt::Key_Escape);
        QTRY_VERIFY(!w_.overlayObject(qPrintable(dialog)));
        w_.navigator().popToFirst();
        w_.waitForStack();
    }
};

QTEST_MAIN(TestOledLook)
#include "test_oled_look.moc"

// Pictures as the window draws them: each kind inside its rounded corners, the missing logo's
// box where a logo stands, the glow of a focused card in the grid's top padding, the title.

#include "api/models.h"
#include "api/xtream_api.h"
#include "app/zarvio_app.h"
#include "screens/series/series_detail_controller.h"
#include "screens/vod/movie_detail_controller.h"
#include "screens/vod/vod_controller.h"
#include "settings/app_settings.h"
#include "storage/storage.h"
#include "support/test_home.h"
#include "support/test_server.h"
#include "support/window_driver.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtMath>

#include <algorithm>

namespace {

// Serves pictures of one flat colour from a local test server, lets the program draw them in its
// real window, and judges the result by reading pixels from window grabs. The setup registers the
// server's answers first, then makes the client and the app, and attaches the window driver to the
// app's window; the tests share all of these. A test opens a screen or the test page, waits until
// the item it needs is ready, lets a frame pass and then grabs. The tests run in the order they
// are declared, and the title check reads the grid that the glow test leaves open.
const QColor pictureColour(0xF2, 0x7A, 0x1E);

// The image is encoded in memory, with no file on disk. PNG is lossless and the fill is flat, so a
// pixel well inside the drawn picture has the same colour however the picture is scaled or
// cropped.
std::string png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(pictureColour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

ScriptedReply pngReply(QSize size)
{
    ScriptedReply reply;
    reply.body = png(size);
    reply.contentType = "image/png";
    return reply;
}

// Each channel is compared on its own and the limit is inclusive: with the default 24, a red of
// 218 still matches 242, while 217 fails even when green and blue are equal. Alpha is not looked
// at.
bool near(QRgb pixel, QRgb other, int tolerance = 24)
{
    return qAbs(qRed(pixel) - qRed(other)) <= tolerance && qAbs(qGreen(pixel) - qGreen(other)) <= tolerance
        && qAbs(qBlue(pixel) - qBlue(other)) <= tolerance;
}

// Gives the form #rrggbb without alpha, so pictureColour reads #f27a1e. It serves the failure
// messages and also the exact comparison in the press test.
QString hex(QRgb pixel)
{
    return QColor(pixel).name();
}

// The mapping takes in the scale of the item and its ancestors, so a focused card yields its grown
// rectangle. The result is in scene units; a grab on a scaled display has more pixels than that.
QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

class TestPictures : public QObject, private WindowDriver
{
    Q_OBJECT
    TestHome home_;
    TestServer server_;
    std::unique_ptr<ZarvioApp> app_;
    std::unique_ptr<XtreamApi> client_;

    // The server's answers, written with ' for " and BASE for this server.
    std::string answer(const SeenRequest &request) const
    {
        const std::string action = request.query("action");
        std::string text = "[]";
        // Thirty films, numbered from 1; the tests that open the grid wait for exactly this count
        // before they look for cards. An action with no branch here is answered with an empty
        // list.
        if (action == "get_vod_streams") {
            text = "[";
            for (int i = 1; i <= 30; ++i)
                text += (i > 1 ? "," : "") + std::string("{'stream_id': ") + std::to_string(i) + ", 'name': 'Film "
                    + std::to_string(i) + "', 'stream_icon': 'BASE/poster.png', 'rating': '7.5'}";
            text += "]";
        } else if (action == "get_vod_info") {
            text = "{'info': {'movie_image': 'BASE/poster.png', 'plot': 'Bir film.'}, 'movie_data': {'stream_id': 1}}";
        } else if (action == "get_series_info") {
            text = "{'info': {'name': 'Dizi', 'cover': 'BASE/cover.png', 'genre': 'Dram'}, 'episodes': {'1': ["
                   "{'id': '11', 'episode_num': 1, 'title': 'Birinci', 'info': {'movie_image': 'BASE/still.png'}}]}}";
        }
        // Every apostrophe becomes a quotation mark, including one inside a title or plot, so the
        // texts above must not contain any.
        std::replace(text.begin(), text.end(), '\'', '"');
        const std::string base = server_.base().toStdString();
        // The search resumes behind the address just inserted, so the loop ends even if that
        // address itself contained the word being replaced.
        for (size_t at = text.find("BASE"); at != std::string::npos; at = text.find("BASE", at + base.size()))
            text.replace(at, 4, base);
        return text;
    }

    // The pixels just inside each corner show what lies behind the picture where it is
    // rounded and the picture where it is square; the middle shows the picture.
    void checkCorners(QQuickItem *picture, const QList<qreal> &radii) const
    {
        QVERIFY(picture);
        QTRY_VERIFY(picture->property("ready").toBool());
        nextFrame(); // a frame with the picture in it
        const QImage shot = window()->grabWindow();
        const qreal scale = window()->devicePixelRatio();
        const QRectF area = sceneRect(picture);
        // Rounds inwards to pixels that lie wholly inside the picture. At scale 1, a picture from
        // 40.5 to 220.5 gives left 41 and right 219: pixel 40 and pixel 220 are only half covered
        // and would show a blend with the background.
        const int left = qCeil(area.left() * scale);
        const int top = qCeil(area.top() * scale);
        const int right = qFloor(area.right() * scale) - 1;
        const int bottom = qFloor(area.bottom() * scale) - 1;
        const QRgb middle = shot.pixel(int(area.center().x() * scale), int(area.center().y() * scale));
        QVERIFY2(near(middle, pictureColour.rgb()), qPrintable(hex(middle)));
        // top left, top right, bottom right, bottom left; behind: just above or below
        const QList<QPoint> corners{{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        // One row beyond the picture in the same column stands for the background at that corner.
        // A rounded corner therefore needs at least one row of window above or below the picture.
        const QList<int> outside{top - 1, top - 1, bottom + 1, bottom + 1};
        // The picture reaches the edges (the bottom one of a poster card lies under its title's
        // shade): what the corners show is the rounding alone.
        for (const QPoint &edge :
             {QPoint((left + right) / 2, top), QPoint(left, (top + bottom) / 2), QPoint(right, (top + bottom) / 2)})
            QVERIFY2(near(shot.pixel(edge), pictureColour.rgb()), qPrintable(hex(shot.pixel(edge))));
        for (int i = 0; i < 4; ++i) {
            const QRgb corner = shot.pixel(corners[i]);
            const QString where = QStringLiteral("corner %1: %2").arg(i).arg(hex(corner));
            if (radii[i] > 0) {
                const QRgb behind = shot.pixel(corners[i].x(), outside[i]);
                // Both halves are needed. The corner must match the background within 24, and at
                // least one channel must be more than 60 away from the picture's colour; otherwise
                // a background close to that colour would let a square corner pass as rounded.
                QVERIFY2(near(corner, behind) && !near(corner, pictureColour.rgb(), 60),
                         qPrintable(where + QStringLiteral(" behind ") + hex(behind)));
            } else {
                QVERIFY2(near(corner, pictureColour.rgb()), qPrintable(where));
            }
        }
    }

    // Accepts only an item that is visible in the scene, so a hidden one of the same name does not
    // count. Detail screens fill in later, which is why their callers repeat the call until it
    // finds something.
    QQuickItem *shown(QQuickItem *root, const char *name) const
    {
        return findItem(root, QString::fromLatin1(name), [](QQuickItem *found) { return isShownInScene(found); });
    }

    // Replaces the whole stack, so a test does not start on a screen left by the one before. The
    // object name passed here is what lets the tests find the page and set its logo.
    void openPage()
    {
        app_->navigator().replaceAll(QStringLiteral("file://" TEST_PAGES "/PicturesPage.qml"),
                                     {{"base", server_.base()}, {"objectName", "picturesPage"}});
        waitForStack();
        QTRY_VERIFY(item("logoCard"));
        window()->contentItem()->forceActiveFocus(); // no card highlighted
    }

private slots:
    void initTestCase()
    {
        ZarvioApp::prepareGraphics();
        QCoro::waitFor(Storage::init());
        QCoro::waitFor(AppSettings::instance().init());
        server_.reply("/poster.png", pngReply({300, 450}));
        server_.reply("/cover.png", pngReply({600, 400}));
        server_.reply("/still.png", pngReply({320, 180}));
        server_.handle("/player_api.php",
                       [this](const SeenRequest &request) { return ScriptedReply::json(answer(request)); });
        client_ = std::make_unique<XtreamApi>(
            Credentials(server_.base(), server_.base(), QStringLiteral("u"), QStringLiteral("p")));
        app_ = std::make_unique<ZarvioApp>();
        QVERIFY(app_->startWith([this](Navigator &navigator) {
            navigator.replaceAll(QStringLiteral("file://" TEST_PAGES "/PicturesPage.qml"), {{"base", server_.base()}});
        }));
        attach(app_->window());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // A fixed size, set before any test measures, keeps layouts and sampled positions from
        // depending on the size the window opened with.
        window()->resize(1280, 760);
        QTRY_VERIFY(item("logoCard"));
    }

    // Radii go top left, top right, bottom right, bottom left, the order checkCorners walks. It
    // only asks whether a radius is above zero, not how large it is: the series cover's 0, 0, 16,
    // 16 means square at the top and rounded at the bottom.
    void picturesAreRounded_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<qreal>>("radii");
        QTest::newRow("grid poster") << "grid poster" << QList<qreal>{10, 10, 10, 10};
        QTest::newRow("logo card") << "logo card" << QList<qreal>{6, 6, 6, 6};
        QTest::newRow("list thumbnail") << "list thumbnail" << QList<qreal>{6, 6, 6, 6};
        QTest::newRow("movie poster") << "movie poster" << QList<qreal>{10, 10, 10, 10};
        QTest::newRow("series cover") << "series cover" << QList<qreal>{0, 0, 16, 16};
        QTest::newRow("episode image") << "episode image" << QList<qreal>{8, 8, 8, 8};
    }
    void picturesAreRounded()
    {
        QFETCH(QString, kind);
        QFETCH(QList<qreal>, radii);
        QQuickItem *picture = nullptr;
        if (kind == "grid poster") {
            Category category;
            category.id = QStringLiteral("1");
            category.name = QStringLiteral("Aksiyon");
            app_->navigator().open<VodController>(client_.get(), category);
            waitForStack();
            // The second card: the first has the focus and its ring.
            QTRY_VERIFY(grid() && grid()->property("count").toInt() == 30);
            QQuickItem *second = nullptr;
            // Its picture is made over the frames after the grid shows.
            QTRY_VERIFY((second = cardAt(1)) && second->property("made").toBool());
            picture = findItem(second, "cardArt");
        } else if (kind == "logo card" || kind == "list thumbnail") {
            openPage();
            if (kind == "logo card") {
                // A logo of the box's own shape reaches every corner of it.
                nextFrame();
                QQuickItem *art = findItem(item("logoCard"), "cardArt");
                // Four times the box's rounded size keeps its proportions: a box of 100 by 60 gets
                // a logo of 400 by 240. The reply is registered before the property is set, since
                // setting it makes the card ask for the address.
                server_.reply("/logo.png", pngReply(QSize(qRound(art->width()) * 4, qRound(art->height()) * 4)));
                item("picturesPage")->setProperty("logo", server_.base() + "/logo.png");
                picture = art;
            } else {
                picture = findItem(item("listRow"), "itemThumb");
            }
        } else if (kind == "movie poster") {
            const VodStream movie = VodStream::fromJson(
                {{"stream_id", "1"},
                 {"name", "Film 1"},
                 {"stream_icon", (server_.base() + "/poster.png").toStdString()}});
            app_->navigator().open<MovieDetailController>(client_.get(), movie);
            waitForStack();
            QTRY_VERIFY((picture = shown(window()->contentItem(), "detailPosterImage")));
        } else {
            // One screen serves both kinds. The cover's address is already in this item, whereas
            // the episode's picture is known only from the server's get_series_info answer.
            const SeriesItem series = SeriesItem::fromJson(
                {{"series_id", "7"}, {"name", "Dizi"}, {"cover", (server_.base() + "/cover.png").toStdString()}});
            app_->navigator().open<SeriesDetailController>(client_.get(), series);
            waitForStack();
            QTRY_VERIFY(
                (picture = shown(window()->contentItem(), kind == "series cover" ? "seriesCover" : "episodeImage")));
        }
        checkCorners(picture, radii);
        snapshot(QStringLiteral("pictures-") + QString(kind).replace(' ', '-'));
    }

    // A channel without a logo shows its box where and as large as a logo is drawn.
    void missingLogoTakesTheLogosBox()
    {
        openPage();
        QQuickItem *withLogo = findItem(item("logoCard"), "cardArt");
        QQuickItem *without = findItem(item("missingLogoCard"), "cardArt");
        item("picturesPage")->setProperty("logo", server_.base() + "/poster.png"); // taller than its box
        QTRY_VERIFY(withLogo->property("ready").toBool());
        QVERIFY(!without->property("ready").toBool());
        // Taking away each card's own top left corner leaves the box's place within its card, so
        // the two can be compared although the cards stand at different places in the window.
        const QRectF logo = sceneRect(withLogo).translated(-sceneRect(item("logoCard")).topLeft());
        const QRectF box = sceneRect(without).translated(-sceneRect(item("missingLogoCard")).topLeft());
        QCOMPARE(box, logo);
        // Both boxes are drawn to their edges: the placeholder's fill beside the narrower logo
        // and in the empty box, at the same place inside each card.
        nextFrame();
        const QImage shot = window()->grabWindow();
        const QRectF a = sceneRect(withLogo), b = sceneRect(without);
        // Near the top, where the card's gradient is lighter than the box.
        const QRgb besideLogo = shot.pixel(int(a.left() + 3), int(a.top() + 8));
        const QRgb inBox = shot.pixel(int(b.left() + 3), int(b.top() + 8));
        const QRgb card = shot.pixel(int(a.left() - 3), int(a.top() + 8));
        QVERIFY2(near(besideLogo, inBox, 6), qPrintable(hex(besideLogo) + " " + hex(inBox)));
        // Guards the check above: if neither box were drawn, both samples would show the bare card
        // and match each other. The box must differ from the card by more than 3 in some channel.
        QVERIFY2(!near(besideLogo, card, 3), qPrintable(hex(besideLogo) + " " + hex(card)));
        QVERIFY(near(shot.pixel(a.center().toPoint()), pictureColour.rgb()));
    }

    // A list card darkens within its rounded shape while pressed.
    void listCardShowsItsPress()
    {
        openPage();
        QQuickItem *row = findItem(item("listRow"), "itemCardBody");
        QQuickItem *shade = findItem(row, "pressShade");
        QVERIFY(row && shade);
        const QPoint inside = row->mapToScene(QPointF(row->width() * 0.6, 8)).toPoint(); // clear of texts
        const QPoint corner = row->mapToScene(QPointF(1, 1)).toPoint();                  // outside its radius of 14
        nextFrame();
        const QImage before = window()->grabWindow();
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, inside);
        // The shade is waited for at its full strength, and one more frame is let through, so the
        // grab does not catch it half faded in.
        QTRY_COMPARE(shade->opacity(), 0.3);
        nextFrame();
        const QImage pressed = window()->grabWindow();
        // Darker by more than 4 grey levels: from 60 before, 55 passes and 56 does not.
        QVERIFY2(qGray(pressed.pixel(inside)) + 4 < qGray(before.pixel(inside)),
                 qPrintable(hex(pressed.pixel(inside)) + " " + hex(before.pixel(inside))));
        // The point 1,1 is about 18.4 from the centre of the corner's arc at 14,14, beyond the
        // radius of 14. A shade drawn as a plain rectangle would change this pixel, so it must
        // stay exactly equal.
        QCOMPARE(hex(pressed.pixel(corner)), hex(before.pixel(corner)));
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, inside);
        QTRY_COMPARE(shade->opacity(), 0.0);
    }

    // The grid opens with its top padding, and the first card's glow shows in it.
    void focusedFirstRowGlowsInTheTopPadding()
    {
        Category category;
        category.id = QStringLiteral("1");
        category.name = QStringLiteral("Aksiyon");
        app_->navigator().open<VodController>(client_.get(), category);
        QTRY_VERIFY(grid() && grid()->property("count").toInt() == 30);
        waitForStack();
        QQuickItem *first = nullptr;
        QTRY_VERIFY((first = cardAt(0)));
        QTRY_VERIFY(first->property("highlighted").toBool());
        QTRY_COMPARE(first->scale(), 1.04);
        const QRectF gridArea = sceneRect(grid());
        const QRectF card = sceneRect(first);
        // The 12 is measured from the card's grown rectangle, which is why the scale of 1.04 is
        // waited for before the rectangles are taken.
        QCOMPARE(card.top() - gridArea.top(), 12.0);
        QTRY_VERIFY(first->property("made").toBool()); // its glow comes with its face
        QTRY_COMPARE(findItem(first, "cardGlow")->opacity(), 0.35);
        nextFrame();
        const QImage shot = window()->grabWindow();
        // Five above the card's top, and so about seven below the grid's: inside the padding,
        // clear of the card itself.
        const int y = int(card.top()) - 5;
        const QRgb glow = shot.pixel(int(card.center().x()), y);
        // The third card has no focus. Sampling above it at the same height gives the background
        // without the glow, and the focused card's sample must be at least 10 bluer.
        const QRgb plain = shot.pixel(int(sceneRect(cardAt(2)).center().x()), y);
        QVERIFY2(qBlue(glow) >= qBlue(plain) + 10, qPrintable(hex(glow) + " " + hex(plain)));
        snapshot(QStringLiteral("pictures-movie-grid"));
    }

    // Opens nothing itself: it needs the film grid from the test before it to be still on the
    // screen.
    void cardTitleIsSmallBoldAndTwoLines()
    {
        QQuickItem *first = cardAt(0);
        QVERIFY(first);
        QQuickItem *title = shown(first, "cardTitle");
        QVERIFY(title);
        const QFont font = title->property("font").value<QFont>();
        // Converts points to pixels at 96 per inch: 9.375 points give 12.5. A font set in pixels
        // reports a point size of -1 and would fail here.
        QCOMPARE(font.pointSizeF() * 96 / 72, 12.5);
        QVERIFY(font.bold());
        QCOMPARE(title->property("maximumLineCount").toInt(), 2);
        QCOMPARE(title->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
    }

    // The app goes first because its screens were opened with a bare pointer to the client, which
    // must outlive them.
    void cleanupTestCase()
    {
        app_.reset();
        client_.reset();
    }

private:
    QQuickItem *grid() const { return item(QStringLiteral("catalogueGrid")); }
    // The row number is read from the card's parent, not from the card. The predicate stores the
    // match itself, and the result stays null while no visible card has that row, so callers poll
    // until one appears.
    QQuickItem *cardAt(int row) const
    {
        QQuickItem *found = nullptr;
        findItem(grid(), QStringLiteral("catalogueCard"), [&](QQuickItem *card) {
            if (card->parentItem() && card->parentItem()->property("index").toInt() == row && isShownInScene(card))
                found = card;
            return found != nullptr;
        });
        return found;
    }
};

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"

/*
 * Starts the application once on a QML test page whose pictures come from a local test server,
 * then checks the cards, badges, chips and search field in the window as drawn. initTestCase
 * builds the application and opens the page, and the tests after it share that one window. Focus
 * left by one test is therefore the starting state of the next, so a test that depends on focus
 * sets it first. Items are looked up by name and judged by their properties, by their rectangles
 * in the scene or by the pixels of a grabbed window.
 */
#include "app/zarvio_app.h"
#include "storage/preference_store.h"
#include "support/focus_ring.h"
#include "theme/theme.h"
#include "support/test_home.h"
#include "support/test_server.h"
#include "support/window_driver.h"

#include <QBuffer>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// The buffer writes straight into bytes, so bytes is declared first and outlives it. The result is
// the encoded file, ready to be a reply's body.
std::string pngBytes(QColor color)
{
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Passes over items of that name that are not shown, so a hidden text is not measured in place of
// the visible one. Callers check the result for null.
QQuickItem *shownItem(QQuickItem *root, const QString &name)
{
    return findItem(root, name, [](QQuickItem *found) { return isShownInScene(found); });
}

// Each channel may differ by up to 11, so blending and rounding do not fail a match: a red of 100
// accepts 89 to 111. Alpha is not compared.
bool near(QRgb pixel, QColor colour)
{
    return qAbs(qRed(pixel) - colour.red()) < 12 && qAbs(qGreen(pixel) - colour.green()) < 12
        && qAbs(qBlue(pixel) - colour.blue()) < 12;
}

} // namespace

class TestSharedViews : public QObject, private WindowDriver
{
    Q_OBJECT
    TestHome home_;
    // Declared before app_, so it is destroyed after it and the application never outlives the
    // server it loads from.
    TestServer server_;
    std::unique_ptr<ZarvioApp> app_;

private slots:
    void initTestCase()
    {
        ZarvioApp::prepareGraphics();
        PreferenceStore::openShared();
        ScriptedReply png;
        png.body = pngBytes(QColor(0x3F, 0x6F, 0xB5));
        png.contentType = "image/png";
        // /missing.png is left out on purpose: imagesLoadOnlyFromHttpAddresses needs it to be
        // answered 404. /ftp.png and /upper.png do have a picture, yet that test expects no
        // request for them.
        for (const char *path : {"/poster.png", "/ftp.png", "/upper.png"})
            server_.reply(path, png);
        app_ = std::make_unique<ZarvioApp>();
        // The page gets the server's address as its "base" property, as the address is known only
        // at run time.
        QVERIFY(app_->startWith([this](Navigator &navigator) {
            navigator.replaceAll(QStringLiteral("file://" TEST_PAGES "/ViewsPage.qml"), {{"base", server_.base()}});
        }));
        attach(app_->window());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        // Retried, because the window can be exposed before the page's items exist.
        QTRY_VERIFY(item("posterCard"));
    }

    void imagesLoadOnlyFromHttpAddresses()
    {
        // A slow first layout may ask for an image again at its final size.
        QTRY_VERIFY(server_.hits("/poster.png") >= 1);
        QTRY_VERIFY(server_.hits("/missing.png") >= 1); // answered 404: placeholder, no error
        // That no request comes cannot be waited for, so a stray one gets 200 ms to arrive. The
        // two waits above prove that loading works at all; without them the zero counts would pass
        // before anything was asked for.
        QTest::qWait(200);
        QCOMPARE(server_.hits("/ftp.png"), 0);
        QCOMPARE(server_.hits("/upper.png"), 0);
        for (const SeenRequest &request : server_.requests())
            QVERIFY2(request.path == "/poster.png" || request.path == "/missing.png", request.path.c_str());
        // Looked up with findItem, not shownItem, because the failed image is expected to be
        // hidden.
        QQuickItem *broken = findItem(item("brokenCard"), "netImageSource");
        QTRY_COMPARE(broken->property("status").toInt(), 3); // Image.Error
        QVERIFY(!broken->isVisible());
    }

    void badgesFollowRatingAndFavourite()
    {
        QQuickItem *rated = findItem(item("posterCard"), "ratingBadge");
        QVERIFY(rated->isVisible());
        QVERIFY(findItem(rated, QString())); // rendered
        QCOMPARE(findItem(item("posterCard"), "favoriteBadge")->isVisible(), true);
        QCOMPARE(findItem(item("unratedCard"), "ratingBadge")->isVisible(), false);
        QCOMPARE(findItem(item("unratedCard"), "favoriteBadge")->isVisible(), false);
        // The number is searched for among all descendants by its text. A whole rating must keep
        // its decimal: "8.0", not "8".
        const auto labels = rated->findChildren<QQuickItem *>();
        bool shown = false;
        for (QQuickItem *label : labels)
            shown = shown || label->property("text").toString() == "8.0";
        QVERIFY(shown);
    }

    // An unknown kind leaves the prefix with nothing after it; historyRow shows the same line with
    // a known kind.
    void unknownKindShowsAnEmptyKindLine()
    {
        QCOMPARE(findItem(item("otherRow"), "kindLine")->property("text").toString(), "Tür: ");
        QCOMPARE(findItem(item("historyRow"), "kindLine")->property("text").toString(), "Tür: Canlı TV");
    }

    void cardReachedByArrowsIsHighlighted()
    {
        QQuickItem *card = item("posterCard");
        QCOMPARE(card->property("highlighted").toBool(), false);
        // The arrow key starts from the neighbour, so this also relies on posterCard lying
        // directly left of unratedCard on the page.
        item("unratedCard")->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Left);
        QCOMPARE(window()->activeFocusItem(), card);
        QVERIFY(card->property("highlighted").toBool());
        QTRY_COMPARE(card->scale(), 1.04);
        QTRY_COMPARE(findItem(card, "cardFrame")->property("border").value<QObject *>()->property("width").toReal(), 2.5);
    }

    // Read from a sofa: no card text below 14 px but the grid cards' titles (12.5, bold), each
    // inside its card's focus ring.
    void cardTextsAreLargeAndInsideTheRing_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("text");
        // A lower bound for a font set in pixels, an exact value for one set in points.
        QTest::addColumn<qreal>("size");
        QTest::newRow("poster title") << "posterCard"
                                      << "cardTitle" << 12.5;
        QTest::newRow("long poster title") << "unratedCard"
                                           << "cardTitle" << 12.5;
        QTest::newRow("logo title") << "ftpCard"
                                    << "cardTitle" << 12.5;
        QTest::newRow("logo subtitle") << "ftpCard"
                                       << "cardSubtitle" << 14.0;
        QTest::newRow("row title") << "historyRow"
                                   << "itemTitle" << 14.0;
        QTest::newRow("row subtitle") << "historyRow"
                                      << "itemSubtitle" << 14.0;
        QTest::newRow("row kind") << "historyRow"
                                  << "kindLine" << 14.0;
    }
    void cardTextsAreLargeAndInsideTheRing()
    {
        QFETCH(QString, card);
        QFETCH(QString, text);
        QFETCH(qreal, size);
        QQuickItem *label = shownItem(item(card), text);
        QVERIFY(label);
        QVERIFY(!label->property("text").toString().isEmpty());
        // pixelSize() is -1 when the font was set in points, which selects the second check: 9.375
        // pt * 96 / 72 = 12.5 px.
        const QFont font = label->property("font").value<QFont>();
        // Sizes between whole pixels are set in points, at 96 logical dots per inch.
        QVERIFY(font.pixelSize() > 0 ? font.pixelSize() >= size : qFuzzyCompare(font.pointSizeF() * 96 / 72, size));
        // Mapped to the scene because the ring's inner rectangle is compared in the same
        // coordinates. The card needs no focus here, as only the ring's geometry is used.
        const QRectF drawn = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
        QVERIFY(drawn.height() >= size);
        QQuickItem *ring = focus_ring::of(item(card));
        QVERIFY(ring);
        QVERIFY2(
            focus_ring::inner(ring).contains(drawn),
            qPrintable(
                QStringLiteral("%1 %2 %3 %4").arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())));
    }

    void focusedCardShowsItsWholeRing_data()
    {
        QTest::addColumn<QString>("card");
        QTest::newRow("poster") << "posterCard";
        QTest::newRow("logo with progress") << "ftpCard";
        QTest::newRow("list row") << "historyRow";
    }
    void focusedCardShowsItsWholeRing()
    {
        QFETCH(QString, card);
        QQuickItem *target = item(card);
        QQuickItem *ring = focus_ring::of(target);
        QVERIFY(ring);
        // Focus goes elsewhere first, so the ring seen later comes from this row's focus change
        // and not from an earlier test.
        item("searchField")->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!ring->isVisible());
        target->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(ring->isVisible());
        QTRY_COMPARE(target->scale(), card == "historyRow" ? 1.0 : 1.04); // grown: the ring grew with it
        // Properties change before the picture does; the grab must wait for a frame drawn with the
        // ring at its final size.
        nextFrame();
        const QStringList hidden = focus_ring::hiddenSides(ring, window()->grabWindow());
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(", ")));
        for (const char *other : {"posterCard", "ftpCard", "historyRow"})
            if (QLatin1String(other) != card)
                QVERIFY(!focus_ring::of(item(other))->isVisible());
    }

    // Chosen: the accent fill; under the keys: the white ring; both at once: both.
    void chipsTellFocusFromChoice_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("plain") << "plainChip" << false << false;
        QTest::newRow("focused") << "plainChip" << true << false;
        QTest::newRow("chosen") << "chosenChip" << false << true;
        QTest::newRow("chosen and focused") << "chosenChip" << true << true;
    }
    void chipsTellFocusFromChoice()
    {
        QFETCH(QString, chip);
        QFETCH(bool, focused);
        QFETCH(bool, chosen);
        QQuickItem *target = item(chip);
        // The page fixes which chip is chosen; the test only confirms it. When the chip is not to
        // be focused, focus is sent to posterCard so that no earlier row's focus remains on it.
        QCOMPARE(target->property("chosen").toBool(), chosen);
        (focused ? target : item("posterCard"))->forceActiveFocus(Qt::TabFocusReason);
        QQuickItem *ring = focus_ring::of(target);
        QTRY_COMPARE(ring->isVisible(), focused);
        nextFrame();
        const QImage shot = window()->grabWindow();
        const QStringList hidden = focus_ring::hiddenSides(ring, shot);
        // Without focus all four sides must be missing, so a partly drawn ring fails too.
        QVERIFY2(focused ? hidden.isEmpty() : hidden.size() == 4, qPrintable(hidden.join(", ")));
        // Inside the fill, left of the label.
        QQuickItem *fill = findItem(target, QStringLiteral("chipFill"));
        // A grabbed image is in physical pixels: at a ratio of 2 the scene point (10, 20) is pixel
        // (20, 40).
        const QPoint inFill = fill->mapToScene(QPointF(6, fill->height() / 2)).toPoint() * shot.devicePixelRatio();
        QCOMPARE(near(shot.pixel(inFill), palette::accent), chosen);
        if (focused && chosen)
            snapshot(QStringLiteral("chips-focus"));
    }

    void searchFieldReportsEveryChange()
    {
        QQuickItem *field = item("searchField");
        field->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window(), 'k');
        QTest::keyClick(window(), ' ');
        QCOMPARE(window()->contentItem()->childItems().isEmpty(), false);
        // Climbs from the field to the nearest ancestor that has a lastSearch property, which is
        // the page; page ends as null if none has it.
        QQuickItem *page = item("searchField");
        while (page && !page->property("lastSearch").isValid())
            page = page->parentItem();
        QVERIFY(page);
        QCOMPARE(page->property("lastSearch").toString(), "k "); // no trimming
    }

    void screenshot()
    {
        item("posterCard")->forceActiveFocus(Qt::TabFocusReason);
        // Kept in a variable so the task lives until the picture is saved.
        auto pending = app_->prompts().askPin(); // answered "no" when the root goes away
        QTest::qWait(500);
        const QImage shot = window()->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(QStringLiteral("shared-views.png")));
    }
};

QTEST_MAIN(TestSharedViews)
#include "test_shared_views.moc"

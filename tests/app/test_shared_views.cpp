#include "app/zarvio_app.h"
#include "storage/preference_store.h"
#include "support/test_home.h"
#include "support/test_server.h"
#include "support/window_driver.h"

#include <QBuffer>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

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

} // namespace

class TestSharedViews : public QObject, private WindowDriver
{
    Q_OBJECT
    TestHome home_;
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
        for (const char *path : {"/poster.png", "/ftp.png", "/upper.png"})
            server_.reply(path, png);
        app_ = std::make_unique<ZarvioApp>();
        QVERIFY(app_->startWith([this](Navigator &navigator) {
            navigator.replaceAll(QStringLiteral("file://" TEST_PAGES "/ViewsPage.qml"), {{"base", server_.base()}});
        }));
        attach(app_->window());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY(item("posterCard"));
    }

    void imagesLoadOnlyFromHttpAddresses()
    {
        // A slow first layout may ask for an image again at its final size.
        QTRY_VERIFY(server_.hits("/poster.png") >= 1);
        QTRY_VERIFY(server_.hits("/missing.png") >= 1); // answered 404: placeholder, no error
        QTest::qWait(200);
        QCOMPARE(server_.hits("/ftp.png"), 0);
        QCOMPARE(server_.hits("/upper.png"), 0);
        for (const SeenRequest &request : server_.requests())
            QVERIFY2(request.path == "/poster.png" || request.path == "/missing.png", request.path.c_str());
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
        const auto labels = rated->findChildren<QQuickItem *>();
        bool shown = false;
        for (QQuickItem *label : labels)
            shown = shown || label->property("text").toString() == "8.0";
        QVERIFY(shown);
    }

    void unknownKindShowsAnEmptyKindLine()
    {
        QCOMPARE(findItem(item("otherRow"), "kindLine")->property("text").toString(), "Tür: ");
        QCOMPARE(findItem(item("historyRow"), "kindLine")->property("text").toString(), "Tür: Canlı TV");
    }

    void cardReachedByArrowsIsHighlighted()
    {
        QQuickItem *card = item("posterCard");
        QCOMPARE(card->property("highlighted").toBool(), false);
        item("unratedCard")->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Left);
        QCOMPARE(window()->activeFocusItem(), card);
        QVERIFY(card->property("highlighted").toBool());
        QTRY_COMPARE(card->scale(), 1.04);
        QTRY_COMPARE(findItem(card, "cardFrame")->property("border").value<QObject *>()->property("width").toReal(), 2.5);
    }

    void searchFieldReportsEveryChange()
    {
        QQuickItem *field = item("searchField");
        field->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window(), 'k');
        QTest::keyClick(window(), ' ');
        QCOMPARE(window()->contentItem()->childItems().isEmpty(), false);
        QQuickItem *page = item("searchField");
        while (page && !page->property("lastSearch").isValid())
            page = page->parentItem();
        QVERIFY(page);
        QCOMPARE(page->property("lastSearch").toString(), "k "); // no trimming
    }

    void screenshot()
    {
        item("posterCard")->forceActiveFocus(Qt::TabFocusReason);
        auto pending = app_->prompts().askPin(); // answered "no" when the root goes away
        QTest::qWait(500);
        const QImage shot = window()->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(QStringLiteral("shared-views.png")));
    }
};

QTEST_MAIN(TestSharedViews)
#include "test_shared_views.moc"

// A grid card made in steps, in the real program's window: the card takes the focus and OK at
// once while its picture, texts and marks are still to be made; they come over the next
// frames with the focus ring; a card given a new picture drops the previous one at once and
// asks for the new one only once it has stayed a moment.

#include "app/zarvio_app.h"
#include "settings/app_settings.h"
#include "storage/storage.h"
#include "support/drawn_pictures.h"
#include "support/focus_ring.h"
#include "support/test_home.h"
#include "support/test_server.h"
#include "support/window_driver.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

ScriptedReply pngReply(QColor colour)
{
    QImage image(120, 180, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ScriptedReply reply;
    reply.body = bytes.toStdString();
    reply.contentType = "image/png";
    return reply;
}

} // namespace

class TestCardMaking : public QObject, private WindowDriver
{
    Q_OBJECT
    TestHome home_;
    TestServer server_;
    std::unique_ptr<ZarvioApp> app_;

    // A card as the grid makes it: its face later, its picture once it has stayed.
    std::unique_ptr<QQuickItem> makeCard(const QString &image) const
    {
        QQmlComponent component(&app_->engine());
        component.setData(R"(import Zarvio.Views
ContentCard { width: 180; height: 260; title: "Kara Şimşek"; rating: 7.5; favorite: true
              asynchronous: true; pictureDelay: 120 })",
                          QUrl(QStringLiteral("file:///card.qml")));
        std::unique_ptr<QQuickItem> card(
            qobject_cast<QQuickItem *>(component.beginCreate(app_->engine().rootContext())));
        if (!card) {
            qWarning() << component.errors();
            return nullptr;
        }
        card->setProperty("image", image);
        component.completeCreate();
        card->setParentItem(window()->contentItem());
        card->setPosition(QPointF(40, 40));
        return card;
    }
    // The address the card's picture asks for; empty while it asks for none.
    static QString requested(QQuickItem *card)
    {
        QQuickItem *picture = findItem(card, QStringLiteral("netImageSource"));
        return picture ? drawn_pictures::address(picture).toString() : QStringLiteral("<no picture>");
    }

private slots:
    void initTestCase()
    {
        ZarvioApp::prepareGraphics();
        QCoro::waitFor(Storage::init());
        QCoro::waitFor(AppSettings::instance().init());
        server_.reply("/red.png", pngReply(Qt::red));
        server_.reply("/blue.png", pngReply(Qt::blue));
        app_ = std::make_unique<ZarvioApp>();
        QVERIFY(app_->startWith([](Navigator &navigator) {
            navigator.replaceAll(QStringLiteral("file://" TEST_PAGES "/PicturesPage.qml"), {{"base", QString()}});
        }));
        attach(app_->window());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY(item("logoCard"));
    }

    // OK, sent before the event loop runs again, acts on a card whose face is not made yet.
    void okActsBeforeTheFaceIsMade()
    {
        const auto card = makeCard(server_.base() + "/red.png");
        QVERIFY(card);
        QVERIFY(!card->property("made").toBool()); // made over the next frames
        QVERIFY(!findItem(card.get(), QStringLiteral("cardFrame")));
        QSignalSpy activated(card.get(), SIGNAL(activated()));
        card->forceActiveFocus(Qt::TabFocusReason);
        QCOMPARE(window()->activeFocusItem(), card.get());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &press);
        QCoreApplication::sendEvent(window(), &release);
        QCOMPARE(activated.count(), 1);

        // The face comes with the state the card is in: focused, so ringed and grown.
        QTRY_VERIFY(card->property("made").toBool());
        QQuickItem *ring = focus_ring::of(card.get());
        QVERIFY(ring);
        QTRY_VERIFY(ring->isVisible());
        QTRY_COMPARE(card->scale(), 1.04);
        QCOMPARE(findItem(card.get(), QStringLiteral("cardTitle"))->property("text").toString(),
                 QStringLiteral("Kara Şimşek"));
        QVERIFY(findItem(card.get(), QStringLiteral("favoriteBadge"))->isVisible());
        QVERIFY(findItem(card.get(), QStringLiteral("ratingBadge"))->isVisible());
        QTRY_VERIFY(findItem(card.get(), QStringLiteral("cardArt"))->property("ready").toBool());
        QCOMPARE(drawn_pictures::address(findItem(card.get(), QStringLiteral("netImageSource"))),
                 QUrl(server_.base() + "/red.png"));
    }

    // A card handed another row (as the grid reuses cards) never shows the previous picture.
    void aNewPictureReplacesTheOldOneOnlyOnceItStays()
    {
        const auto card = makeCard(server_.base() + "/red.png");
        QVERIFY(card);
        QQuickItem *art = nullptr;
        QTRY_VERIFY((art = findItem(card.get(), QStringLiteral("cardArt"))) && art->property("ready").toBool());
        const int served = server_.hits("/blue.png");
        card->setProperty("image", server_.base() + "/blue.png");
        QCOMPARE(art->property("ready").toBool(), false); // the red one is gone at once
        QCOMPARE(requested(card.get()), QString());
        // Passed on again before it settled: the address in between is never asked for.
        card->setProperty("image", server_.base() + "/green.png");
        card->setProperty("image", server_.base() + "/blue.png");
        QTRY_VERIFY(art->property("ready").toBool());
        QCOMPARE(drawn_pictures::address(findItem(card.get(), QStringLiteral("netImageSource"))),
                 QUrl(server_.base() + "/blue.png"));
        QCOMPARE(server_.hits("/blue.png"), served + 1);
        QCOMPARE(server_.hits("/green.png"), 0);
    }

    void cleanupTestCase() { app_.reset(); }
};

QTEST_MAIN(TestCardMaking)
#include "test_card_making.moc"

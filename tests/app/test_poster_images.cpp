// The views' picture loader against a real loopback server: every picture gets its own
// bytes while many are wanted, dropped and wanted again; one address is fetched once;
// pictures are decoded at the size asked for; failures end as errors; the disk cache
// serves a later visit.

#include "app/poster_images.h"
#include "support/test_home.h"
#include "support/test_server.h"

#include <QBuffer>
#include <QImage>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// A repeatable colour per picture number. Steps of 37 share no factor with 360, so the hue does
// not repeat within 360 numbers: n = 10 gives hue 370 % 360 = 10 and value 90 + 130 = 220.
QColor colourOf(int n)
{
    return QColor::fromHsv((n * 37) % 360, 200, 90 + (n * 13) % 160);
}

// PNG loses nothing, so a test can compare decoded pixels exactly with the colour given here.
std::string png(QColor colour, QSize size = QSize(60, 90))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The max-age header lets a cache reuse the answer for an hour without asking the server again,
// which the disk cache test depends on.
ScriptedReply pngReply(QColor colour, QSize size = QSize(60, 90), std::chrono::milliseconds delay = {})
{
    ScriptedReply reply;
    reply.body = png(colour, size);
    reply.contentType = "image/png";
    reply.delay = delay;
    reply.headers = {{"Cache-Control", "max-age=3600"}};
    return reply;
}

// Encoding also escapes the slashes, colon and question mark, so a whole address fits into one
// image id. The result is plain ASCII, which makes the Latin-1 conversion lossless.
QString idFor(const QString &address)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(address));
}

// One request as the engine makes it: the response, and whether it has finished.
struct Asked
{
    std::unique_ptr<QQuickImageResponse> response;
    // Shared with the lambda below, which holds its own copy of the pointer, so the flag stays
    // valid for as long as the connection exists.
    std::shared_ptr<bool> ended = std::make_shared<bool>(false);

    // The signal is connected after the request has been made, so a finished emitted inside
    // requestImageResponse() would go unnoticed. Without a size the request carries an invalid
    // QSize, meaning that none was asked.
    Asked(PosterImageProvider &provider, const QString &address, QSize size = {})
        : response(provider.requestImageResponse(idFor(address), size))
    {
        QObject::connect(response.get(), &QQuickImageResponse::finished, [ended = ended] { *ended = true; });
    }
    // The caller owns the factory that textureFactory() returns, hence the unique_ptr. A missing
    // factory becomes a null image, which the failure test looks for.
    QImage image() const
    {
        std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
        return factory ? factory->image() : QImage();
    }
};

} // namespace

class TestPosterImages : public QObject
{
    Q_OBJECT
    TestHome home_;

private slots:
    // A requested side of zero or less counts as not given and follows from the original's
    // proportions: 600x900 at width 150 gives 900 * 150 / 600 = 225.
    void decodedSizes_data()
    {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("by width") << QSize(600, 900) << QSize(150, 0) << QSize(150, 225);
        QTest::newRow("by width, height -1") << QSize(600, 900) << QSize(150, -1) << QSize(150, 225);
        QTest::newRow("by height") << QSize(600, 900) << QSize(0, 300) << QSize(200, 300);
        // The larger of the two scales wins: 300/600 = 0.5 against 300/900 = 0.33, so the result
        // is 300x450 and no side falls short of the box.
        QTest::newRow("both: covers the box") << QSize(600, 900) << QSize(300, 300) << QSize(300, 450);
        QTest::newRow("never larger") << QSize(60, 90) << QSize(180, 0) << QSize(60, 90);
        QTest::newRow("nothing asked") << QSize(600, 900) << QSize() << QSize(600, 900);
        // 2 * 100 / 4000 is 0.05, which would round to an empty picture; the height is held at
        // one.
        QTest::newRow("a sliver stays one pixel") << QSize(4000, 2) << QSize(100, 0) << QSize(100, 1);
        QTest::newRow("unknown size") << QSize() << QSize(100, 0) << QSize();
    }
    void decodedSizes()
    {
        QFETCH(QSize, original);
        QFETCH(QSize, requested);
        QFETCH(QSize, decoded);
        QCOMPARE(PosterImageProvider::decodedSize(original, requested), decoded);
    }

    // Forty pictures behind slow answers, more than run at once; half are dropped as they
    // are asked for (a fast scroll), a quarter asked twice. Each kept one shows its own
    // colour, a dropped one still ends, and no address is fetched twice.
    void manyPicturesEachGetsItsOwn()
    {
        // Locals are destroyed in reverse order, so the responses go first, then the provider, and
        // the server last.
        TestServer server;
        constexpr int count = 40;
        for (int n = 0; n < count; ++n)
            server.reply("/p/" + std::to_string(n) + ".png", pngReply(colourOf(n), QSize(60, 90), std::chrono::milliseconds(20)));
        // The braces matter: with QString() in parentheses this line would declare a function
        // instead of an object.
        PosterImageProvider provider(QString{});
        std::vector<std::unique_ptr<Asked>> kept;
        std::vector<std::unique_ptr<Asked>> dropped;
        std::vector<int> keptNumbers;
        for (int n = 0; n < count; ++n) {
            const QString address = server.base() + QStringLiteral("/p/%1.png").arg(n);
            auto asked = std::make_unique<Asked>(provider, address);
            // Odd numbers are cancelled at once, before this function returns to the event loop.
            if (n % 2) {
                asked->response->cancel();
                dropped.push_back(std::move(asked));
            } else {
                kept.push_back(std::move(asked));
                keptNumbers.push_back(n);
                // Numbers divisible by four are asked a second time, which makes 20 + 10 = 30 kept
                // requests. keptNumbers grows in step with kept, so one index serves both.
                if (n % 4 == 0) { // the same picture in a second card
                    kept.push_back(std::make_unique<Asked>(provider, address));
                    keptNumbers.push_back(n);
                }
            }
        }
        // Checked without waiting: a cancelled response must already have reported finished, or
        // the engine would go on waiting for it.
        for (const auto &asked : dropped)
            QVERIFY(*asked->ended);
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(kept.begin(), kept.end(), [](const auto &a) { return *a->ended; }), 20000);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const QImage image = kept[i]->image();
            QVERIFY2(!image.isNull(), qPrintable(kept[i]->response->errorString()));
            // The sampled point is the centre of a 60x90 picture. A mix-up between requests shows
            // as another number's colour.
            QCOMPARE(image.pixelColor(30, 45).rgb(), colourOf(keptNumbers[i]).rgb());
        }
        // Even numbers must have exactly one hit, including those asked twice; a dropped picture
        // must not reach the server at all.
        for (int n = 0; n < count; ++n)
            QCOMPARE(server.hits("/p/" + std::to_string(n) + ".png"), n % 2 ? 0 : 1);
    }

    void decodedAtTheAskedWidth()
    {
        TestServer server;
        server.reply("/big.png", pngReply(Qt::darkCyan, QSize(600, 900)));
        PosterImageProvider provider(QString{});
        Asked asked(provider, server.base() + "/big.png", QSize(150, 0));
        QTRY_VERIFY(*asked.ended);
        QCOMPARE(asked.image().size(), QSize(150, 225));
    }

    void failuresEndAsErrors_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("asFtp");
        QTest::newRow("not found") << "/missing.png" << false;
        QTest::newRow("not a picture") << "/garbage.png" << false;
        QTest::newRow("cut short") << "/cut.png" << false;
        QTest::newRow("not http") << "/p.png" << true;
    }
    void failuresEndAsErrors()
    {
        QFETCH(QString, path);
        QFETCH(bool, asFtp);
        TestServer server;
        ScriptedReply garbage;
        garbage.body = "<html>no picture here</html>";
        server.reply("/garbage.png", garbage);
        // A third of the bytes still begins like a proper PNG, so the decoder gets started. Even
        // so, the result must be an error and not a partly filled picture.
        ScriptedReply cut = pngReply(Qt::red, QSize(300, 300));
        cut.cutAfter = cut.body.size() / 3;
        server.reply("/cut.png", cut);
        server.reply("/p.png", pngReply(Qt::red));
        PosterImageProvider provider(QString{});
        QString address = server.base() + path;
        // Host, port and path stay the same and a good picture waits there, so the scheme alone
        // can cause the failure. The empty request list at the end shows that the server was not
        // contacted.
        if (asFtp)
            address.replace(QStringLiteral("http://"), QStringLiteral("ftp://"));
        Asked asked(provider, address);
        QTRY_VERIFY(*asked.ended);
        QVERIFY(asked.image().isNull());
        QVERIFY(!asked.response->errorString().isEmpty());
        if (asFtp)
            QCOMPARE(server.requests().size(), 0u);
    }

    void diskCacheServesTheNextVisit()
    {
        TestServer server;
        server.reply("/cached.png", pngReply(Qt::darkMagenta));
        QTemporaryDir folder;
        // Each visit builds its own provider, gone by the end of the pass, so nothing held in
        // memory carries over; the two share just the folder.
        for (int visit = 0; visit < 2; ++visit) {
            PosterImageProvider provider(folder.path());
            Asked asked(provider, server.base() + "/cached.png");
            QTRY_VERIFY(*asked.ended);
            QCOMPARE(asked.image().pixelColor(10, 10), QColor(Qt::darkMagenta));
        }
        QCOMPARE(server.hits("/cached.png"), 1);
    }
};

QTEST_MAIN(TestPosterImages)
#include "test_poster_images.moc"

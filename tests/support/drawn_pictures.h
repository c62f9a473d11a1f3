#pragma once
// Checks what the window really draws for its network pictures: each picture in view is
// compared, by the mean colour of a patch, with the image its address serves, fetched
// on the side. A card that shows another card's picture fails, whatever its `source` says.

#include "support/quick_items.h"

#include <QEventLoop>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace drawn_pictures {

// The network address a picture shows ("image://poster/<encoded address>" in the views).
inline QUrl address(const QQuickItem *picture)
{
    const QString source = picture->property("source").toUrl().toString(QUrl::FullyEncoded);
    const QString prefix = QStringLiteral("image://poster/");
    if (!source.startsWith(prefix))
        return QUrl(source);
    return QUrl(QUrl::fromPercentEncoding(source.mid(prefix.size()).toUtf8()));
}

inline QImage fetch(const QUrl &address)
{
    static QHash<QUrl, QImage> fetched;
    if (auto it = fetched.constFind(address); it != fetched.cend())
        return *it;
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(address));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    QImage image;
    image.loadFromData(reply->readAll());
    delete reply;
    fetched.insert(address, image);
    return image;
}

// The mean colour of the middle band of a picture: clear of the badges at the top corners
// and of the title shade at the bottom of a card.
inline QRgb patchMean(const QImage &image, const QRect &area)
{
    const QRect patch(area.x() + area.width() * 2 / 10, area.y() + area.height() * 2 / 10,
                      area.width() * 6 / 10, area.height() * 3 / 10);
    qint64 red = 0, green = 0, blue = 0, count = 0;
    for (int y = patch.top(); y <= patch.bottom(); y += 2)
        for (int x = patch.left(); x <= patch.right(); x += 2) {
            const QRgb pixel = image.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
            ++count;
        }
    return count ? qRgb(int(red / count), int(green / count), int(blue / count)) : 0;
}

// A view keeps cards for reuse out of sight with a row index of -1.
inline bool pooled(const QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        const QVariant row = item->property("index");
        if (row.isValid() && row.toInt() < 0)
            return true;
    }
    return false;
}

inline int distance(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

struct Outcome
{
    int checked = 0;
    QStringList wrong; // addresses whose card draws something else
};

// Every loaded picture (objectName "netImageSource") wholly inside the window.
inline Outcome check(QQuickWindow *window)
{
    Outcome outcome;
    const QImage shot = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    const QRectF bounds(QPointF(0, 0), window->size());
    QList<QQuickItem *> pictures;
    findItem(window->contentItem(), QStringLiteral("netImageSource"), [&](QQuickItem *item) {
        // Drawn through its NetImage's rounded box, the Image itself may be hidden.
        if (isShownInScene(item->parentItem()) && !pooled(item)
            && item->property("status").toInt() == 1 /* Image.Ready */)
            pictures << item;
        return false;
    });
    const qreal ratio = shot.width() / qMax<qreal>(1, window->width());
    for (QQuickItem *picture : pictures) {
        const QRectF scene = picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height()));
        if (!bounds.contains(scene) || scene.width() < 20 || scene.height() < 20)
            continue;
        const QImage served = fetch(address(picture));
        if (served.isNull())
            continue;
        // Where the picture is drawn: the whole item when it crops to fill, the centred
        // fitted rectangle otherwise.
        const bool crops = picture->property("fillMode").toInt() == 2; // Image.PreserveAspectCrop
        const qreal scale = scene.width() / qMax<qreal>(1, picture->width());
        const QSizeF painted = crops ? scene.size()
                                     : QSizeF(picture->property("paintedWidth").toReal() * scale,
                                              picture->property("paintedHeight").toReal() * scale);
        const QPointF corner = scene.center() - QPointF(painted.width() / 2, painted.height() / 2);
        const QRect area(qRound(corner.x() * ratio), qRound(corner.y() * ratio), qRound(painted.width() * ratio),
                         qRound(painted.height() * ratio));
        if (area.width() < 20 || area.height() < 20)
            continue;
        const QImage expected = served.scaled(area.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRect centred((expected.width() - area.width()) / 2, (expected.height() - area.height()) / 2,
                            area.width(), area.height());
        ++outcome.checked;
        if (distance(patchMean(shot, area), patchMean(expected, centred)) > 45)
            outcome.wrong << address(picture).toString();
    }
    return outcome;
}

// Waits until at least `pictures` are loaded in view, then fails the test for every one
// that draws something else than its own picture.
inline void verifyEachDrawsItsOwn(QQuickWindow *window, int pictures)
{
    QTRY_VERIFY_WITH_TIMEOUT(check(window).checked >= pictures, 10000);
    QTest::qWait(200); // highlight animations settle
    const Outcome outcome = check(window);
    QVERIFY2(outcome.wrong.isEmpty(), qPrintable(QStringLiteral("drawn from another picture: ") + outcome.wrong.join(QLatin1Char(' '))));
}

} // namespace drawn_pictures

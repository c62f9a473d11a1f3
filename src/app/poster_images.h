#pragma once
// Posters, logos and stills for the QML views: "image://poster/<percent-encoded address>".
//
// Qt Quick's own network loading cancels a picture that scrolls away by closing its
// transfer; with Qt 6.4 a transfer closed that way can hand its bytes to another picture of
// the same server, and a card then draws a neighbour's poster. Here a transfer that has
// started always runs to its end (its bytes land in the disk cache for the next visit), a
// queued one that nobody waits for any more is dropped, and one address wanted by several
// pictures is fetched once. Pictures are decoded off the UI thread at the size they are
// drawn.

#include <QQuickAsyncImageProvider>
#include <QString>
#include <QThread>

class PosterFetcher;

class PosterImageProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr qint64 maximumCacheBytes = 256ll * 1024 * 1024;
    static constexpr int maximumTransfers = 6; // what Qt keeps open per server anyway
    // No poster or logo comes near these: a server sending more is cut off at once, and
    // a picture claiming more pixels is not decoded (32 Mpx: 128 MiB at 4 bytes a pixel).
    static constexpr qint64 maximumPictureBytes = 8ll * 1024 * 1024;
    static constexpr qint64 maximumPixels = 32ll * 1024 * 1024;

    // `cacheFolder` empty: no disk cache.
    explicit PosterImageProvider(const QString &cacheFolder);
    ~PosterImageProvider() override;

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // The size a picture of `original` size is decoded at for a view asking `requested`
    // (0 or less: free in that direction): never larger than the original, ratio kept.
    static QSize decodedSize(const QSize &original, const QSize &requested);

private:
    QThread thread_;
    PosterFetcher *fetcher_;
};

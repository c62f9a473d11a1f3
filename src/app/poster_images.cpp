/*
 * Loads pictures for QML across three kinds of thread. A request becomes a shared wish, which
 * passes from the engine's thread to the fetcher's; there, wishes for one address join one
 * transfer, and the downloaded bytes go to a pool that decodes them for each wish at its own size.
 * The result reaches the response under the wish's mutex, because the response may be cancelled or
 * destroyed meanwhile. The transfer table, queue and running count have no lock: they are used on
 * the fetcher's thread alone.
 */
#include "poster_images.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QQuickTextureFactory>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

class PosterResponse;

namespace {

constexpr int transferTimeoutMs = 30000;

// One picture a view waits for, shared by its response, the fetcher and the decoding job.
struct PosterWish
{
    QUrl address;
    QSize size;
    std::atomic<bool> dropped{false}; // the view no longer wants it
    std::mutex mutex;                 // guards `response` and its ending
    // Null once the response is destroyed; a result that comes later is thrown away.
    PosterResponse *response = nullptr;
};

QImage decode(const QByteArray &bytes, const QSize &requested)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    const QSize wanted = PosterImageProvider::decodedSize(original, requested);
    // When the header gives no size, `original` is invalid and the picture is read at full size.
    // The scaled size has to be set before `read()`.
    if (original.isValid() && wanted != original)
        reader.setScaledSize(wanted);
    return reader.read();
}

} // namespace

class PosterResponse : public QQuickImageResponse
{
public:
    explicit PosterResponse(std::shared_ptr<PosterWish> wish)
        : wish_(std::move(wish))
    {
        // Needs no lock: no other thread has the wish yet.
        wish_->response = this;
    }
    ~PosterResponse() override
    {
        // Waits for an `endWish` in progress, so the response cannot vanish while its result is
        // being delivered.
        std::lock_guard lock(wish_->mutex);
        wish_->response = nullptr;
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return image_.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(image_);
    }
    QString errorString() const override { return error_; }

    // The view lost interest; it still needs `finished` to let the response go.
    void cancel() override
    {
        // Set before the lock is taken, so the fetcher can skip the wish without touching the
        // mutex.
        wish_->dropped = true;
        {
            std::lock_guard lock(wish_->mutex);
            // Cancelling and a finished decode can race; whichever sets `ended_` first emits
            // `finished`, the other does nothing.
            if (ended_)
                return;
            ended_ = true;
        }
        emit finished();
    }

    // Called with the wish's mutex held, from any thread.
    void end(QImage image, QString error)
    {
        if (ended_)
            return;
        ended_ = true;
        image_ = std::move(image);
        error_ = std::move(error);
        emit finished();
    }

private:
    std::shared_ptr<PosterWish> wish_;
    bool ended_ = false;
    QImage image_;
    QString error_;
};

namespace {

void endWish(const std::shared_ptr<PosterWish> &wish, QImage image, QString error)
{
    std::lock_guard lock(wish->mutex);
    if (wish->response)
        wish->response->end(std::move(image), std::move(error));
}

} // namespace

// Lives on the provider's own thread with the network access and the disk cache.
class PosterFetcher : public QObject
{
public:
    explicit PosterFetcher(const QString &cacheFolder)
        : network_(new QNetworkAccessManager(this))
    {
        // With one core the halving gives 0, which is raised to 1; with eight it gives 4.
        decoders_.setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2));
        if (!cacheFolder.isEmpty()) {
            auto *cache = new QNetworkDiskCache(network_);
            cache->setCacheDirectory(cacheFolder);
            cache->setMaximumCacheSize(PosterImageProvider::maximumCacheBytes);
            network_->setCache(cache);
        }
    }

    void want(const std::shared_ptr<PosterWish> &wish)
    {
        const QString scheme = wish->address.scheme();
        if (!wish->address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            endWish(wish, {}, QStringLiteral("Görsel adresi geçersiz."));
            return;
        }
        Transfer &transfer = transfers_[wish->address];
        transfer.wishes.push_back(wish);
        // Only the first wish queues the address. Later ones join the entry, whether it still
        // waits or is already running, and are served when that transfer ends.
        if (transfer.wishes.size() == 1 && !transfer.running)
            queue_.push_back(wish->address);
        startTransfers();
    }

private:
    struct Transfer
    {
        std::vector<std::shared_ptr<PosterWish>> wishes;
        bool running = false;
    };

    // The newest wishes first: they are the cards in view now.
    void startTransfers()
    {
        while (running_ < PosterImageProvider::maximumTransfers && !queue_.empty()) {
            const QUrl address = queue_.back();
            queue_.pop_back();
            auto found = transfers_.find(address);
            if (found == transfers_.end() || found->running)
                continue;
            auto &wishes = found->wishes;
            // Wishes cancelled while queued are removed just before the start; if none is left,
            // the address is not fetched at all.
            wishes.erase(std::remove_if(wishes.begin(), wishes.end(), [](const auto &wish) { return wish->dropped.load(); }),
                         wishes.end());
            if (wishes.empty()) {
                transfers_.erase(found);
                continue;
            }
            found->running = true;
            ++running_;
            QNetworkRequest request(address);
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
            request.setTransferTimeout(transferTimeoutMs);
            QNetworkReply *reply = network_->get(request);
            // The address is captured as requested, since it is the key in `transfers_` and the
            // reply's own URL can change on a redirect.
            connect(reply, &QNetworkReply::finished, this, [this, reply, address] { transferEnded(reply, address); });
        }
    }

    void transferEnded(QNetworkReply *reply, const QUrl &address)
    {
        reply->deleteLater();
        --running_;
        const bool ok = reply->error() == QNetworkReply::NoError;
        const QByteArray bytes = ok ? reply->readAll() : QByteArray();
        // The wishes are taken out and the entry removed before any is ended, so a later wish for
        // this address starts a new transfer.
        std::vector<std::shared_ptr<PosterWish>> wishes = std::move(transfers_[address].wishes);
        transfers_.remove(address);
        for (auto &wish : wishes) {
            if (wish->dropped)
                continue;
            if (!ok) {
                endWish(wish, {}, QStringLiteral("Görsel indirilemedi."));
                continue;
            }
            // The job holds its own references to the bytes and the wish and uses nothing of the
            // fetcher. Decoding runs without the mutex, so a cancel need not wait for it.
            decoders_.start([bytes, wish] {
                QImage image = decode(bytes, wish->size);
                const QString error = image.isNull() ? QStringLiteral("Görsel açılamadı.") : QString();
                endWish(wish, std::move(image), error);
            });
        }
        // The slot freed above goes to the newest queued address.
        startTransfers();
    }

    QNetworkAccessManager *network_;
    // Half the cores at most: the rest stay with the window's render and UI threads.
    QThreadPool decoders_;
    QHash<QUrl, Transfer> transfers_;
    std::vector<QUrl> queue_;
    int running_ = 0;
};

PosterImageProvider::PosterImageProvider(const QString &cacheFolder)
    : fetcher_(new PosterFetcher(cacheFolder))
{
    thread_.setObjectName(QStringLiteral("PosterFetcher"));
    // The network manager and cache are children of the fetcher and move with it. This comes
    // before the thread starts, so no fetcher work runs on the wrong thread.
    fetcher_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, fetcher_, &QObject::deleteLater);
    thread_.start();
}

PosterImageProvider::~PosterImageProvider()
{
    // A `QThread` must not be destroyed while running, hence the wait. The fetcher is deleted as
    // the thread finishes, and its pool's destructor waits for decodes still under way.
    thread_.quit();
    thread_.wait();
}

QQuickImageResponse *PosterImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto wish = std::make_shared<PosterWish>();
    // Strict parsing leaves a malformed address invalid, which `want` answers with an error
    // instead of a transfer.
    wish->address = QUrl(QUrl::fromPercentEncoding(id.toUtf8()), QUrl::StrictMode);
    wish->size = requestedSize;
    auto *response = new PosterResponse(wish);
    // Handed over only once the engine has connected to the response: on the next turn of
    // this (the engine's loader) thread's event loop.
    PosterFetcher *fetcher = fetcher_;
    // With the response as context, the call is discarded if the response is deleted first. The
    // inner call crosses to the fetcher's thread, and a wish cancelled by then is not passed on.
    QMetaObject::invokeMethod(
        response,
        [fetcher, wish] {
            if (!wish->dropped)
                QMetaObject::invokeMethod(fetcher, [fetcher, wish] { fetcher->want(wish); });
        },
        Qt::QueuedConnection);
    return response;
}

QSize PosterImageProvider::decodedSize(const QSize &original, const QSize &requested)
{
    if (original.isEmpty())
        return original;
    const bool byWidth = requested.width() > 0;
    const bool byHeight = requested.height() > 0;
    if (!byWidth && !byHeight)
        return original;
    // A direction left free scales by 0, so the other one decides. For a 1000x1500 original and a
    // 200x200 request the scales are 0.2 and about 0.13; the larger gives 200x300, which covers
    // the box.
    const double widthScale = byWidth ? double(requested.width()) / original.width() : 0;
    const double heightScale = byHeight ? double(requested.height()) / original.height() : 0;
    // Both given: cover the box, as a cropping view draws it.
    const double scale = std::max(widthScale, heightScale);
    if (scale >= 1)
        return original;
    // Keeps very flat pictures from rounding to nothing: 1000x2 at width 100 would get height 0.2,
    // rounded to 0, and becomes 100x1.
    return QSize(std::max(1, int(std::lround(original.width() * scale))),
                 std::max(1, int(std::lround(original.height() * scale))));
}

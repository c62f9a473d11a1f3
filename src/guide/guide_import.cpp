/*
 * Downloads a guide and writes it to a store on a worker thread. start() creates the state both
 * sides share, the worker and the transfer; pieces of the body then pass through a bounded queue
 * to run(), which feeds them to the reader and, through it, the writer. The transfer's end is
 * judged on the object's own thread and handed over with end(), and run() waits for that verdict
 * before it commits or abandons the store. Its outcome is posted back to workerEnded(), which
 * joins the worker, drops the shared state and emits finished().
 */
#include "guide_import.h"

#include "guide_writer.h"
#include "xmltv_reader.h"

#include "api/network_util.h"
#include "api/transfers.h"
#include "api/url_encoding.h"
#include "core/logging.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QNetworkRequest>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// What the transfer thread may queue ahead of the import's thread. When it is full the
// transfer thread waits for room, for as long as the import takes to read a piece.
constexpr qsizetype queueBytes = 8 << 20;

} // namespace

// Between the transfer thread (pieces in), the import's thread (pieces out, the outcome)
// and the UI thread (the end of the transfer, cancelling, the counts).
struct GuideImport::Shared : BodySink
{
    // Guards pieces, queued, closed and transferEnd. The two counters are atomic so that progress
    // can be read without the lock; transfer and worker are touched only by the GuideImport object
    // itself, outside the lock.
    std::mutex mutex;
    // One condition serves waits for room, for a piece and for the end, so every change wakes all
    // waiters, and each one tests its own predicate.
    std::condition_variable changed;
    std::deque<QByteArray> pieces;
    // The summed size of the pieces; it changes together with them under the lock.
    qsizetype queued = 0;
    bool closed = false;                // the import wants no more
    std::optional<Outcome> transferEnd; // how the transfer ended, as the UI thread judged it
    std::atomic<qint64> bytes{0};
    std::atomic<qint64> programmes{0};
    std::optional<Transfer> transfer;
    std::thread worker;

    bool take(const char *data, qsizetype size) override
    {
        std::unique_lock lock(mutex);
        // The limit is tested before the piece is added, so the queue may overshoot by one piece:
        // with 8,388,607 bytes waiting, the next piece is still taken whole.
        changed.wait(lock, [this] { return closed || queued < queueBytes; });
        if (closed)
            return false;
        pieces.emplace_back(data, size);
        queued += size;
        bytes += size;
        changed.notify_all();
        return true;
    }

    // Releases a take() waiting for room, which then refuses its piece, and a next() waiting for
    // data. Pieces still queued are not read any more.
    void close()
    {
        const std::lock_guard lock(mutex);
        closed = true;
        changed.notify_all();
    }

    // The only thing that releases waitForEnd(), so each run needs this call, even one that was
    // closed early.
    void end(Outcome outcome)
    {
        const std::lock_guard lock(mutex);
        transferEnd = outcome;
        changed.notify_all();
    }

    // The next piece, or none once the transfer has ended and every piece was read.
    std::optional<QByteArray> next()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return !pieces.empty() || transferEnd || closed; });
        // The end of the transfer does not cut the queue short: with two pieces left, two more
        // calls return them and the third returns none.
        if (pieces.empty() || closed)
            return std::nullopt;
        QByteArray piece = std::move(pieces.front());
        pieces.pop_front();
        queued -= piece.size();
        changed.notify_all();
        return piece;
    }

    Outcome waitForEnd()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return transferEnd.has_value(); });
        return *transferEnd;
    }
};

namespace {

// Counts the programmes on their way into the store.
class CountingWriter : public GuideSink
{
public:
    CountingWriter(GuideWriter &writer, std::atomic<qint64> &programmes)
        : writer_(writer)
        , programmes_(programmes)
    {
    }
    void channel(int index, const GuideChannel &channel) override { writer_.channel(index, channel); }
    void programme(const GuideProgramme &programme) override
    {
        // The reader's callbacks run on the worker while the UI thread reads the count. Relaxed
        // order is enough, as no other data depends on that number.
        writer_.programme(programme);
        programmes_.fetch_add(1, std::memory_order_relaxed);
    }

private:
    GuideWriter &writer_;
    std::atomic<qint64> &programmes_;
};

} // namespace

// The first failure decides the outcome: once it is set, each later step is skipped, and the store
// is abandoned at the end.
GuideImport::Outcome GuideImport::run(Shared &shared, const QTimeZone &zone, const QString &storePath,
                                      const Options &options)
{
    GuideWriter writer(storePath, options.maxStoreBytes);
    std::optional<GuideImport::Outcome> failure;
    if (!writer.begin())
        failure = writer.full() ? GuideImport::Outcome::StoreFull : GuideImport::Outcome::StoreFailed;
    CountingWriter counting(writer, shared.programmes);
    XmltvReader reader(counting, zone, {options.maxXmlBytes, XmltvReader::Limits().maxChannels});
    while (!failure) {
        const std::optional<QByteArray> piece = shared.next();
        if (!piece)
            break;
        // Writing happens inside feed(), through the sink, so a failed write is noticed by asking
        // the writer after each piece.
        if (!reader.feed(piece->constData(), piece->size()))
            failure = reader.tooLarge() ? GuideImport::Outcome::TooLarge : GuideImport::Outcome::Incomplete;
        else if (writer.failed())
            failure = writer.full() ? GuideImport::Outcome::StoreFull : GuideImport::Outcome::StoreFailed;
    }
    if (failure)
        shared.close(); // the transfer stops at its next piece
    // An empty queue does not tell a whole body from a cut one; only this verdict does, so nothing
    // is finished or committed before it. A failure found here earlier still takes precedence.
    const GuideImport::Outcome transferEnd = shared.waitForEnd();
    if (!failure && transferEnd != GuideImport::Outcome::Done)
        failure = transferEnd;
    if (!failure && !reader.finish())
        failure = GuideImport::Outcome::Incomplete;
    // Committing comes last, after both the transfer and the document have proved complete.
    if (!failure && !writer.commit(QDateTime::currentMSecsSinceEpoch()))
        failure = writer.full() ? GuideImport::Outcome::StoreFull : GuideImport::Outcome::StoreFailed;
    if (failure) {
        writer.abandon();
        return *failure;
    }
    const XmltvReader::Counts counts = reader.counts();
    qCInfo(lcGuide) << "guide imported:" << counts.channels << "channels," << counts.programmes << "programmes,"
                    << counts.leftOut << "left out," << counts.xmlBytes << "bytes of XML";
    return GuideImport::Outcome::Done;
}

GuideImport::GuideImport(Credentials credentials, QTimeZone serverZone, QString storePath, Options options,
                         QObject *parent)
    : QObject(parent)
    , credentials_(std::move(credentials))
    , serverZone_(std::move(serverZone))
    , storePath_(std::move(storePath))
    , options_(options)
{
    progressTimer_.setInterval(options_.progressEvery);
    connect(&progressTimer_, &QTimer::timeout, this, &GuideImport::reportProgress);
}

GuideImport::~GuideImport()
{
    if (!shared_)
        return;
    // The order matters. Closing frees both threads from their waits on the queue, the end lets
    // run() return, and the join must come before this object goes, because the worker still posts
    // its outcome to it.
    shared_->close();
    if (shared_->transfer)
        shared_->transfer->abort();
    // The watcher's signal cannot be handled during destruction, so the verdict the worker waits
    // for is given here.
    shared_->end(Outcome::Cancelled);
    if (shared_->worker.joinable())
        shared_->worker.join();
    // The transfer holds the sink, and the sink would hold the transfer.
    shared_->transfer.reset();
}

QString GuideImport::addressFor(const Credentials &credentials)
{
    // Both values are encoded, since a plain '&' in a password would start a new query item.
    return credentials.server() + QLatin1String("/xmltv.php?username=")
        + QString::fromLatin1(urlencoding::formComponent(credentials.username())) + QLatin1String("&password=")
        + QString::fromLatin1(urlencoding::formComponent(credentials.password()));
}

void GuideImport::start()
{
    if (running_)
        return;
    running_ = true;
    cancelled_ = false;
    lastProgress_ = {};
    shared_ = std::make_shared<Shared>();
    // The worker gets its own copies of the settings and its own share of the state. It uses the
    // object only to post the outcome, and the queued call makes workerEnded() run on the object's
    // thread.
    shared_->worker = std::thread([this, shared = shared_, zone = serverZone_, path = storePath_, options = options_] {
        const Outcome outcome = run(*shared, zone, path, options);
        QMetaObject::invokeMethod(
            this, [this, outcome] { workerEnded(outcome); }, Qt::QueuedConnection);
    });

    QNetworkRequest request(QUrl(addressFor(credentials_)));
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    // Follows redirects, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Asked for by name, so that Qt passes the gzip body on as it came (it would otherwise
    // inflate it whole, and refuse a large one) and the reader inflates it piece by piece.
    request.setRawHeader("Accept-Encoding", "gzip");
    shared_->transfer = TransferThread::shared()->stream(request, options_.deadline, options_.maxXmlBytes, shared_);
    // Connected before setFuture(), so that a transfer which has already finished is not missed.
    // deleteLater() leaves the watcher alive until the handler has read its result.
    auto *watcher = new QFutureWatcher<Exchange>(this);
    connect(watcher, &QFutureWatcher<Exchange>::finished, this, [this, watcher] {
        watcher->deleteLater();
        transferEnded(watcher->result());
    });
    watcher->setFuture(shared_->transfer->result());
    progressTimer_.start();
}

void GuideImport::cancel()
{
    if (!running_ || cancelled_)
        return;
    // Only marks and stops; finished() still comes through workerEnded(), after the aborted
    // transfer has been reported and the worker has returned.
    cancelled_ = true;
    shared_->close();
    shared_->transfer->abort();
}

void GuideImport::transferEnded(const Exchange &exchange)
{
    Outcome outcome = Outcome::Done;
    // Stays 0 when no HTTP answer arrived, which passes the status test below and is judged by the
    // network error. Cancelling is tested before the abort it causes, and the status before the
    // error, because Qt reports a 404 as an error too and it would otherwise count as unreachable.
    const int status = exchange.status.toInt();
    if (cancelled_)
        outcome = Outcome::Cancelled;
    else if (exchange.tooLarge)
        outcome = Outcome::TooLarge;
    else if (exchange.aborted)
        outcome = Outcome::Done; // the import stopped it, and says why
    else if (exchange.timedOut)
        outcome = Outcome::Unreachable;
    else if (status >= 400 || (status != 0 && status != 200))
        outcome = Outcome::Refused;
    else if (exchange.error != QNetworkReply::NoError)
        outcome = Outcome::Unreachable;
    // Logs the status and the error code but not the address, which carries the credentials.
    if (outcome != Outcome::Done && outcome != Outcome::Cancelled)
        qCWarning(lcGuide).noquote() << "the guide could not be fetched: HTTP" << status << "error" << exchange.error
                                     << (exchange.timedOut ? "(deadline)" : "");
    if (shared_) // the import may have ended first (a full store stops it mid-download)
        shared_->end(outcome);
}

void GuideImport::workerEnded(Outcome outcome)
{
    // Destroying a std::thread that is still joinable terminates the program, and the shared state
    // owns this one, so the join precedes the reset. The wait is short, as posting this call was
    // the worker's last act.
    if (shared_->worker.joinable())
        shared_->worker.join();
    if (cancelled_)
        outcome = Outcome::Cancelled;
    progressTimer_.stop();
    // The final counts have to be read before the shared state is let go.
    const Progress last{shared_->bytes.load(), shared_->programmes.load()};
    shared_->transfer.reset(); // it holds the sink: the two would keep each other
    shared_.reset();
    // Cleared before the signal, so a slot connected to finished() may call start() again.
    running_ = false;
    emit finished(outcome, messageFor(outcome), last);
}

void GuideImport::reportProgress()
{
    if (!shared_)
        return;
    const Progress now{shared_->bytes.load(), shared_->programmes.load()};
    // A stalled transfer emits nothing. As start() resets the last report to zero, the first
    // signal waits for the first bytes.
    if (now.bytes == lastProgress_.bytes && now.programmes == lastProgress_.programmes)
        return;
    lastProgress_ = now;
    emit progress(now);
}

QString GuideImport::messageFor(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        return {};
    case Outcome::Cancelled:
        return QStringLiteral("Yayın akışı güncellemesi iptal edildi.");
    case Outcome::Unreachable:
        return QStringLiteral("Yayın akışı indirilemedi. Bağlantınızı kontrol edip tekrar deneyin.");
    case Outcome::Refused:
        return QStringLiteral("Sunucu yayın akışını vermedi.");
    case Outcome::TooLarge:
        return QStringLiteral("Yayın akışı çok büyük olduğu için alınmadı.");
    case Outcome::Incomplete:
        return QStringLiteral("Yayın akışı eksik ya da bozuk geldi; önceki akış kullanılmaya devam ediyor.");
    case Outcome::StoreFull:
        return QStringLiteral("Yayın akışı kaydedilemedi: diskte yer kalmadı.");
    case Outcome::StoreFailed:
        return QStringLiteral("Yayın akışı kaydedilemedi.");
    }
    // Reached only by a value outside the enumeration, since each outcome returns above.
    return {};
}

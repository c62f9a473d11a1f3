/*
 * Runs HTTP GETs on a dedicated thread and publishes each outcome through a future. The stream()
 * call creates a shared state, takes the future from its promise and queues the worker's start()
 * on that thread, where the reply's signals move arriving bytes into the body. The ceiling, the
 * deadline, a refusing sink and a caller's abort work alike: each sets a flag in the state and
 * aborts the reply. That leads into finish(), which turns the flags into one Exchange. Whoever
 * sets such a flag must do so before aborting, because finish() runs inside the abort call.
 */
#include "transfers.h"

#include <QNetworkAccessManager>
#include <QPromise>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <mutex>

namespace {

// What Qt may read ahead of the body taken so far. Without a bound its network thread
// outruns this one, and an endless answer piles up in its buffers past any ceiling.
constexpr qint64 readAhead = qint64(4) << 20;

// One answer's body, filled as it arrives, never past its ceiling. Sized from
// Content-Length when the server gives one, so it is never grown and copied again.
class Body
{
public:
    Body(qint64 ceiling, std::shared_ptr<BodySink> sink)
        : ceiling_(ceiling)
        , sink_(std::move(sink))
    {
    }
    bool refused() const { return refused_; }
    // False when the announced length passes the ceiling.
    bool expect(qint64 announced)
    {
        // A missing Content-Length arrives here as 0 and passes, which leaves the ceiling to the
        // running count in readFrom().
        if (announced > ceiling_)
            return false;
        if (announced > 0 && !sink_)
            bytes_.reserve(qsizetype(announced));
        return true;
    }
    // False, with nothing read, when the bytes waiting would pass the ceiling.
    bool readFrom(QNetworkReply &reply)
    {
        const qint64 available = reply.bytesAvailable();
        if (available <= 0 || refused_)
            return true;
        if (sink_)
            return pass(reply, available);
        // The check comes before the read: with a ceiling of 100, 90 bytes held and 20 waiting,
        // 110 is too many and none of the 20 is taken.
        if (bytes_.size() + available > ceiling_)
            return false;
        const qsizetype old = bytes_.size();
        // Doubling keeps a body of unknown length from being copied for every chunk: a full buffer
        // of 1000 bytes that needs 10 more grows to 2000, not 1010.
        if (bytes_.capacity() < old + available)
            bytes_.reserve(std::max<qsizetype>(old + available, bytes_.capacity() * 2));
        // The buffer is enlarged first so that the reply writes straight into it, then cut back to
        // what really came; a read error (-1) counts as no bytes.
        bytes_.resize(old + available);
        const qint64 read = reply.read(bytes_.data() + old, available);
        bytes_.resize(old + std::max<qint64>(read, 0));
        return true;
    }
    QByteArray take() { return std::exchange(bytes_, {}); }

private:
    // Hands the waiting bytes to the sink in pieces of at most 256 KiB, using `bytes_` again and
    // again as the buffer. The ceiling is tested against all that waits before each read, so the
    // sink is never given a byte beyond it.
    bool pass(QNetworkReply &reply, qint64 available)
    {
        constexpr qint64 piece = 256 << 10;
        if (bytes_.size() < piece)
            bytes_.resize(piece);
        while (available > 0) {
            if (passed_ + available > ceiling_)
                return false;
            const qint64 read = reply.read(bytes_.data(), std::min(available, piece));
            if (read <= 0)
                break;
            passed_ += read;
            if (!sink_->take(bytes_.constData(), qsizetype(read))) {
                // A refusal still returns true, since false means the ceiling was passed. The flag
                // makes readMore() abort the reply and finish() report the exchange as aborted.
                refused_ = true;
                break;
            }
            available = reply.bytesAvailable();
        }
        return true;
    }

    qint64 ceiling_;
    QByteArray bytes_; // the body, or the piece handed to the sink
    std::shared_ptr<BodySink> sink_;
    qint64 passed_ = 0;
    bool refused_ = false;
};

} // namespace

// Touched on the transfer thread only, apart from the promise's future.
struct Transfer::State
{
    State(qint64 ceiling, std::shared_ptr<BodySink> sink)
        : body(ceiling, std::move(sink))
    {
    }
    QPromise<Exchange> promise;
    QNetworkReply *reply = nullptr;
    bool abortWanted = false;
    bool timedOut = false;
    bool tooLarge = false;
    Body body;

    void cutOff()
    {
        // Set before the abort: finish() runs within that call, reads this flag and clears
        // `reply`.
        tooLarge = true;
        reply->abort();
    }
    // After a read: the sink may have had enough.
    void readMore()
    {
        if (!body.readFrom(*reply))
            cutOff();
        else if (body.refused() && !abortWanted) {
            abortWanted = true;
            reply->abort();
        }
    }
};

class TransferWorker : public QObject
{
public:
    void start(const std::shared_ptr<Transfer::State> &state, const QNetworkRequest &request,
               std::chrono::milliseconds deadline)
    {
        // An abort that ran before the start found no reply to cancel. Finishing here still gives
        // the future its one result.
        if (state->abortWanted) {
            finish(*state, nullptr);
            return;
        }
        QNetworkReply *reply = network_.get(request);
        reply->setReadBufferSize(readAhead);
        state->reply = reply;
        // An aborted reply may still signal after "finished": those signals find no reply.
        connect(reply, &QNetworkReply::metaDataChanged, reply, [state] {
            if (state->reply && !state->body.expect(state->reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()))
                state->cutOff();
        });
        // The running count catches chunked answers and servers that send more than they announced.
        connect(reply, &QNetworkReply::readyRead, reply, [state] {
            if (state->reply)
                state->readMore();
        });
        // A child of the reply, so it goes when the reply is deleted. It is started once and not
        // restarted by arriving data, which makes the deadline cover the whole exchange.
        auto *timer = new QTimer(reply);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, reply, [state] {
            if (!state->reply)
                return;
            state->timedOut = true;
            state->reply->abort();
        });
        timer->start(deadline);
        connect(reply, &QNetworkReply::finished, reply, [this, state] {
            if (state->reply)
                finish(*state, state->reply);
        });
    }

    static void abort(Transfer::State &state)
    {
        // When the exchange is already over there is no reply, and setting the flag changes
        // nothing in the published result.
        state.abortWanted = true;
        if (state.reply)
            state.reply->abort(); // finishes it at once
    }

private:
    void finish(Transfer::State &state, QNetworkReply *reply)
    {
        Exchange exchange;
        // Collects what arrived since the last readyRead. These bytes count against the ceiling
        // too, so an exchange can still become too large here.
        if (reply && !state.tooLarge && !state.body.readFrom(*reply))
            state.tooLarge = true;
        exchange.timedOut = state.timedOut;
        // The deadline wins: an exchange that was both aborted and timed out is reported as timed
        // out only.
        exchange.aborted = (state.abortWanted || state.body.refused()) && !state.timedOut;
        if (reply) {
            exchange.tooLarge = state.tooLarge;
            exchange.error = reply->error();
            exchange.errorString = reply->errorString();
            exchange.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // Deleted later because this runs inside one of the reply's own signals. Clearing the
            // pointer makes the signal handlers ignore whatever the reply still emits.
            reply->deleteLater();
            state.reply = nullptr;
        } else {
            // Without a reply the result is filled in to look like a cancelled request, so callers
            // need no separate case.
            exchange.error = QNetworkReply::OperationCanceledError;
            exchange.errorString = QStringLiteral("Operation canceled");
        }
        exchange.body = state.body.take();
        state.promise.addResult(std::move(exchange));
        state.promise.finish();
    }

    // Being a child of the worker, it moves along with it in moveToThread(); otherwise its replies
    // would belong to the thread that built the worker.
    QNetworkAccessManager network_{this};
};

struct TransferThread::Private
{
    QThread thread;
    TransferWorker *worker = new TransferWorker;
};

TransferThread::TransferThread()
    : d_(std::make_unique<Private>())
{
    d_->thread.setObjectName(QStringLiteral("Transfers"));
    d_->worker->moveToThread(&d_->thread);
    // The worker is deleted as its thread ends, not by the private struct, which holds only a
    // plain pointer to it.
    QObject::connect(&d_->thread, &QThread::finished, d_->worker, &QObject::deleteLater);
    d_->thread.start();
}

TransferThread::~TransferThread()
{
    // The thread must have stopped before its QThread is destroyed, hence the wait after the
    // request to quit.
    d_->thread.quit();
    d_->thread.wait();
}

std::shared_ptr<TransferThread> TransferThread::shared()
{
    static std::mutex guard;
    static std::weak_ptr<TransferThread> current;
    // The lock spans both lookup and creation, so two callers cannot each start a thread. The weak
    // pointer lets the thread end with its last holder, and a later call starts a new one.
    const std::lock_guard lock(guard);
    std::shared_ptr<TransferThread> thread = current.lock();
    if (!thread) {
        thread.reset(new TransferThread);
        current = thread;
    }
    return thread;
}

Transfer TransferThread::get(const QNetworkRequest &request, std::chrono::milliseconds deadline, qint64 ceiling)
{
    return stream(request, deadline, ceiling, nullptr);
}

Transfer TransferThread::stream(const QNetworkRequest &request, std::chrono::milliseconds deadline, qint64 ceiling,
                                std::shared_ptr<BodySink> sink)
{
    Transfer transfer;
    transfer.state_ = std::make_shared<Transfer::State>(ceiling, std::move(sink));
    transfer.result_ = transfer.state_->promise.future();
    transfer.state_->promise.start();
    // Needs this object to be owned by a shared_ptr, which shared() ensures; the private
    // constructor keeps others from making one differently.
    transfer.thread_ = shared_from_this();
    TransferWorker *worker = d_->worker;
    // The worker lives on the other thread, so the call is queued there and this function returns
    // before the request is made.
    QMetaObject::invokeMethod(worker, [worker, state = transfer.state_, request, deadline] {
        worker->start(state, request, deadline);
    });
    return transfer;
}

void Transfer::abort()
{
    // A default-constructed Transfer has no exchange, and aborting it does nothing.
    if (!state_)
        return;
    QMetaObject::invokeMethod(thread_->d_->worker, [state = state_] { TransferWorker::abort(*state); });
}

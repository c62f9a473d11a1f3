#pragma once
// HTTP exchanges run on a thread of their own, with its own network access: a 100 MB
// catalogue answer arrives, chunk by chunk, without the UI thread touching a byte of it.
// The UI thread only hands over the request and, once, takes the finished exchange.

#include <QByteArray>
#include <QFuture>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QVariant>

#include <chrono>
#include <memory>

// How one exchange ended, with its whole body.
struct Exchange
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;     // Qt's text: it may quote the address with its credentials
    QVariant status;         // the HTTP status, invalid when none came
    bool timedOut = false;   // ended by the deadline
    bool aborted = false;    // ended by `Transfer::abort`
    bool tooLarge = false;   // ended because the answer passed the exchange's ceiling
    QByteArray body;
};

class TransferThread;

// Takes a body on the transfer thread as it arrives, for answers too large to keep whole.
class BodySink
{
public:
    virtual ~BodySink() = default;
    // The next bytes of the body; false ends the exchange, which then reports it was aborted.
    virtual bool take(const char *bytes, qsizetype size) = 0;
};

// One exchange in flight.
class Transfer
{
public:
    // Finishes once, always with one `Exchange`.
    QFuture<Exchange> result() const { return result_; }
    // Ends the exchange soon (any thread); its result then tells it was aborted.
    void abort();
    // Tells this exchange apart from the others in flight while it is held.
    const void *id() const { return state_.get(); }

private:
    friend class TransferThread;
    friend class TransferWorker;
    struct State;
    std::shared_ptr<State> state_;
    QFuture<Exchange> result_;
    std::shared_ptr<TransferThread> thread_; // kept running while the exchange may be aborted
};

class TransferThread : public std::enable_shared_from_this<TransferThread>
{
public:
    // The one transfer thread of the process, started on first use and stopped when the
    // last holder lets go. Call from the UI thread.
    static std::shared_ptr<TransferThread> shared();
    ~TransferThread();

    // Starts a GET; `deadline` covers the whole exchange (Qt's own time-out only
    // measures silence). An answer announcing or bringing more than `ceiling` bytes is cut
    // off at once, so no server can make the process hold more than that.
    Transfer get(const QNetworkRequest &request, std::chrono::milliseconds deadline, qint64 ceiling);
    // The same, with the body handed to `sink` piece by piece instead of kept (the exchange's
    // body stays empty); the ceiling counts every byte handed over.
    Transfer stream(const QNetworkRequest &request, std::chrono::milliseconds deadline, qint64 ceiling,
                    std::shared_ptr<BodySink> sink);

private:
    friend class Transfer;
    TransferThread();
    struct Private;
    std::unique_ptr<Private> d_;
};

#pragma once
// Fetches an account's whole guide (xmltv.php) and puts it in its store. The body streams
// from the transfer thread into a bounded queue that the import's own thread reads, inflates,
// parses and writes, so a guide of any size takes the same memory and the UI thread only
// sees the progress (a few times a second) and the outcome. The old guide serves until the
// new one is whole; any failure leaves it as it was.

#include "guide_records.h"

#include "api/credentials.h"

#include <QObject>
#include <QTimeZone>
#include <QTimer>

#include <chrono>
#include <memory>

class GuideImport : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Done,
        Cancelled,
        Unreachable, // no answer, a cut connection, the deadline
        Refused,     // an HTTP error status
        TooLarge,    // past the byte cap
        Incomplete,  // the document ended before its end, or is no XMLTV at all
        StoreFull,   // the disk or the store's budget
        StoreFailed,
    };
    Q_ENUM(Outcome)

    struct Options
    {
        qint64 maxXmlBytes = qint64(2) << 30; // uncompressed; also caps the bytes on the wire
        qint64 maxStoreBytes = qint64(4) << 30;
        std::chrono::milliseconds deadline{30 * 60 * 1000};
        std::chrono::milliseconds progressEvery{250};
    };

    struct Progress
    {
        qint64 bytes = 0; // as received
        qint64 programmes = 0;
    };

    // Times without an offset are read on `serverZone`'s clock; the store goes to `storePath`.
    GuideImport(Credentials credentials, QTimeZone serverZone, QString storePath, Options options,
                QObject *parent = nullptr);
    ~GuideImport() override;

    void start();
    // Ends the import soon; it then finishes as Cancelled and the old guide stays.
    void cancel();
    bool running() const { return running_; }

    static QString messageFor(Outcome outcome);
    // The xmltv.php address, with the credentials: never to be logged unredacted.
    static QString addressFor(const Credentials &credentials);

signals:
    void progress(GuideImport::Progress progress);
    // `message` is a Turkish sentence for the user, empty when Done.
    void finished(GuideImport::Outcome outcome, const QString &message, GuideImport::Progress progress);

private:
    struct Shared;
    // The import's thread: read and write until the body ends, then keep the result or drop it.
    static Outcome run(Shared &shared, const QTimeZone &zone, const QString &storePath, const Options &options);
    void reportProgress();
    void transferEnded(const struct Exchange &exchange);
    void workerEnded(Outcome outcome);

    Credentials credentials_;
    QTimeZone serverZone_;
    QString storePath_;
    Options options_;
    std::shared_ptr<Shared> shared_;
    QTimer progressTimer_;
    Progress lastProgress_;
    bool running_ = false;
    bool cancelled_ = false;
};

#pragma once
// The request layer of one account's player API client: composes the request addresses,
// runs each exchange on the shared transfer thread with its deadline and ceiling, turns
// every failure into an XtreamException with a ready Turkish message, decodes the answer
// (off the UI thread when it is large) and keeps decoded answers by address until the
// cache is cleared.
//
// A server address that does not even make a request address fails like any other
// exchange, with the client's own description (its credentials taken out).

#include "api/answer.h"
#include "api/credentials.h"
#include "api/transfers.h"
#include "api/xtream_exception.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Query parameters in their order.
using QueryParams = QList<std::pair<QString, QString>>;

// The product's waits; tests shorten them so they never wait for the real ones.
struct XtreamDurations
{
    std::chrono::milliseconds bulkRequest{90'000}; // the big catalogue lists
    std::chrono::milliseconds request{30'000};     // everything else
    std::chrono::milliseconds linkHeaders{20'000}; // each hop of a short link, until its headers
};

// What an answer is, for the most bytes it may bring: a server that sends more is cut off
// the moment it passes, whatever length it announced.
enum class AnswerKind { Small, Info, List };

// Whether a request may be answered from the cache and its answer kept there.
enum class Cache { Use, Bypass };

class XtreamRequests : public QObject
{
    Q_OBJECT

public:
    explicit XtreamRequests(Credentials credentials, QObject *parent = nullptr);
    ~XtreamRequests() override;

    const Credentials &credentials() const { return credentials_; }

    // The request address, which is also its cache key. An entry of `extra` named like an
    // earlier parameter replaces that one's value in its place.
    QString addressFor(const std::optional<QString> &action, const QueryParams &extra = {}) const;
    // The decoded answer; shared with the cache, never to be changed.
    QCoro::Task<Answer> get(std::optional<QString> action, Cache cache = Cache::Use, QueryParams extra = {});
    // The object elements of an array answer (cache used); anything else gives none.
    QCoro::Task<QList<RawJson>> objects(QString action);
    void clearCache();
    // Closes the HTTP client: requests in flight and later ones fail.
    void dispose();

    // User name and password, each percent-encoded as one URI component (stream addresses).
    QString encodedUsername() const;
    QString encodedPassword() const;

    static std::chrono::milliseconds timeoutFor(const std::optional<QString> &action);

    // Sign-in and the small actions.
    static constexpr qint64 smallCeiling = qint64(8) << 20;
    // A movie's or series' details, a channel's guide.
    static constexpr qint64 infoCeiling = qint64(64) << 20;
    // Catalogue lists and categories: 2,000,000 movies take ~620 MB as providers write them
    // (~310 bytes each) and ~920 MB with long names and addresses (~460 bytes each).
    static constexpr qint64 listCeiling = qint64(1) << 30;
    static AnswerKind answerKindFor(const std::optional<QString> &action);
    static qint64 ceilingFor(AnswerKind kind);

    // Tests and benchmarks only.
    static void setDurationsForTesting(const XtreamDurations &durations);
    static XtreamDurations durations();
    // Called on the UI thread the moment an ended exchange reaches it, before its body is decoded.
    static void setFinishedProbeForTesting(std::function<void()> probe);

private:
    Credentials credentials_;
    std::shared_ptr<TransferThread> transfers_;
    bool closed_ = false;
    QHash<QString, Answer> cache_;
    quint64 cacheGeneration_ = 0; // counts clearCache() calls
    QHash<const void *, Transfer> inFlight_;
};

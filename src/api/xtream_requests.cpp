/*
 * Turns an API action into a GET on the transfer thread, and its answer into decoded JSON or an
 * XtreamException. In get() the address is built first and doubles as the cache key; then come the
 * transfer, the checks on how it ended, the decoding and the storing. The helpers before it choose
 * the user's message and write redacted log lines. A running get() can outlive its object, so
 * after a suspension it reaches members only through a guarded pointer. Clearing the cache and
 * closing affect running requests through a generation counter and the table of transfers in
 * flight.
 */
#include "xtream_requests.h"

#include "api/network_util.h"
#include "api/refusal.h"
#include "api/url_encoding.h"
#include "core/logging.h"
#include "core/release_later.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// Answers above this size are decoded off the UI thread.
constexpr qsizetype workerThreshold = 307'200;
constexpr int maxRedirects = 5;

// One set of time-outs for the whole process, returned by reference so that the test setter writes
// to the same object timeoutFor() reads.
XtreamDurations &currentDurations()
{
    static XtreamDurations durations;
    return durations;
}

std::function<void()> &finishedProbe()
{
    static std::function<void()> probe;
    return probe;
}

QString closedDescription()
{
    return QStringLiteral("the HTTP client is closed");
}

// Qt's descriptions may quote the request address: its credentials never reach the screen.
[[noreturn]] void failWithClientError(const QString &description, const QStringList &secrets)
{
    throw XtreamException(QStringLiteral("Bağlantı hatası: ") + logsafe::redacted(description, secrets));
}

// Errors that Qt derives from an HTTP status: the status itself decides those.
bool isStatusError(QNetworkReply::NetworkError error)
{
    // These are Qt's own error numbers, not HTTP statuses: a 404 answer arrives as
    // ContentNotFoundError, 203, while 401 in this enum is an internal server error.
    const int code = int(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

void throwIfExchangeFailed(const Exchange &exchange, AnswerKind kind, const QStringList &secrets)
{
    // The two flags come before the error code because such exchanges were usually ended by an
    // abort, and the code would then only say "cancelled". An answer found too large in the last
    // read may even carry no error at all.
    if (exchange.tooLarge)
        throw XtreamException(kind == AnswerKind::List ? QStringLiteral("Sunucunun gönderdiği liste çok büyük.")
                                                       : QStringLiteral("Sunucunun yanıtı çok büyük."));
    if (exchange.timedOut)
        throw XtreamException(QStringLiteral("Sunucu yanıt vermedi (zaman aşımı)."));
    switch (exchange.error) {
    case QNetworkReply::NoError:
        return;
    case QNetworkReply::TimeoutError:
        throw XtreamException(QStringLiteral("Sunucu yanıt vermedi (zaman aşımı)."));
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        throw XtreamException(QStringLiteral(
            "Sunucuya bağlanılamadı. Adresi ve internet bağlantınızı kontrol edin."));
    case QNetworkReply::SslHandshakeFailedError:
        throw XtreamException(QStringLiteral("Güvenli bağlantı kurulamadı (SSL). http:// ile deneyin."));
    default:
        // Returning leaves the wording to throwIfStatusFails(), which knows the status. An aborted
        // exchange has no case of its own and ends in the general client error below.
        if (isStatusError(exchange.error) && exchange.status.isValid())
            return;
        failWithClientError(exchange.errorString, secrets);
    }
}

// Why an exchange failed, for the log (the address and Qt's texts still carry credentials).
QString exchangeFault(const Exchange &exchange, qint64 ceiling)
{
    // Checked in the same order as in throwIfExchangeFailed(), so that the log and the user's
    // message give the same cause.
    if (exchange.tooLarge)
        return QStringLiteral("the answer passed its ceiling of %1 bytes").arg(ceiling);
    if (exchange.timedOut)
        return QStringLiteral("no answer within the time-out");
    if (exchange.status.isValid())
        return QStringLiteral("HTTP status %1 (%2)").arg(exchange.status.toInt()).arg(exchange.errorString);
    return exchange.errorString;
}

void logFailedExchange(const QString &address, const QString &fault, const QStringList &secrets)
{
    qCWarning(lcApi).noquote() << "exchange failed:" << logsafe::redacted(address, secrets) << "-"
                               << logsafe::redacted(fault, secrets);
}

void throwIfStatusFails(int status, const QByteArray &body, const QStringList &secrets)
{
    // Only 200 passes. Other successful statuses such as 204, or a redirect that was not followed,
    // end as a server error showing their number.
    if (status == 200)
        return;
    if (status == 401 || status == 403) {
        // A server that says why (a blocked address, too many connections) is believed;
        // one that says nothing most likely did not know the user.
        const QString reason = refusal::reasonIn(body, secrets);
        if (!reason.isEmpty())
            throw XtreamException(refusal::refusedText(reason));
        throw XtreamException(QStringLiteral("Kullanıcı adı veya şifre hatalı."));
    }
    throw XtreamException(QStringLiteral("Sunucu hatası (%1).").arg(status));
}

} // namespace

XtreamRequests::XtreamRequests(Credentials credentials, QObject *parent)
    : QObject(parent)
    , credentials_(std::move(credentials))
    , transfers_(TransferThread::shared())
{
}

XtreamRequests::~XtreamRequests()
{
    // Aborts what is still running, so no transfer goes on until its deadline for an object that
    // is gone.
    dispose();
}

QString XtreamRequests::addressFor(const std::optional<QString> &action, const QueryParams &extra) const
{
    QueryParams params{{QStringLiteral("username"), credentials_.username()},
                       {QStringLiteral("password"), credentials_.password()}};
    if (action)
        params.append({QStringLiteral("action"), *action});
    // An extra parameter with a name already present replaces that value in place instead of being
    // sent twice; this holds for "action" and the credentials too.
    for (const auto &entry : extra) {
        auto same = std::find_if(params.begin(), params.end(),
                                 [&entry](const auto &param) { return param.first == entry.first; });
        if (same != params.end())
            same->second = entry.second;
        else
            params.append(entry);
    }
    QByteArray query;
    for (const auto &[name, value] : params) {
        if (!query.isEmpty())
            query += '&';
        query += urlencoding::formComponent(name);
        // An empty value is sent as the bare name without "=". Action get_series with category_id
        // 5 gives "username=u&password=p&action=get_series&category_id=5". The order of the extras
        // is kept, so the same extras in another order form a different cache key.
        if (!value.isEmpty())
            query += '=' + urlencoding::formComponent(value);
    }
    return credentials_.server() + QLatin1String("/player_api.php?") + QString::fromLatin1(query);
}

std::chrono::milliseconds XtreamRequests::timeoutFor(const std::optional<QString> &action)
{
    // Decided by the name: get_live_streams is bulk, while get_series_info and get_short_epg are
    // not. The sign-in, which has no action, gets the ordinary time-out. get_simple_data_table
    // counts as bulk here, although answerKindFor() puts it among the infos.
    const bool bulk = action && action->startsWith(QLatin1String("get_"))
                      && !action->contains(QLatin1String("info")) && !action->contains(QLatin1String("epg"));
    return bulk ? currentDurations().bulkRequest : currentDurations().request;
}

AnswerKind XtreamRequests::answerKindFor(const std::optional<QString> &action)
{
    if (!action)
        return AnswerKind::Small;
    static const QStringList lists{QStringLiteral("get_live_streams"),      QStringLiteral("get_vod_streams"),
                                   QStringLiteral("get_series"),            QStringLiteral("get_live_categories"),
                                   QStringLiteral("get_vod_categories"),    QStringLiteral("get_series_categories")};
    static const QStringList infos{QStringLiteral("get_vod_info"), QStringLiteral("get_series_info"),
                                   QStringLiteral("get_short_epg"), QStringLiteral("get_simple_data_table")};
    // Names must match exactly. An action missing from both tables gets the ceiling for small
    // answers, so a new list query has to be entered here as well.
    if (lists.contains(*action))
        return AnswerKind::List;
    if (infos.contains(*action))
        return AnswerKind::Info;
    return AnswerKind::Small;
}

qint64 XtreamRequests::ceilingFor(AnswerKind kind)
{
    switch (kind) {
    case AnswerKind::List:
        return listCeiling;
    case AnswerKind::Info:
        return infoCeiling;
    case AnswerKind::Small:
        break;
    }
    return smallCeiling;
}

QCoro::Task<Answer> XtreamRequests::get(std::optional<QString> action, Cache cache, QueryParams extra)
{
    const QString address = addressFor(action, extra);
    // The cache is consulted before the closed check, so answers already held are served even
    // after dispose(). Bypass neither reads nor stores.
    if (cache == Cache::Use) {
        if (const auto hit = cache_.constFind(address); hit != cache_.cend())
            co_return *hit;
    }
    // An answer asked for before the cache was cleared is not kept: it may be the old list.
    const quint64 generation = cacheGeneration_;
    // Copied: the log lines after the exchange may outlive this object.
    const QStringList secrets{credentials_.username(), credentials_.password()};
    // A server's own words may quote its address too: that never reaches the screen.
    const QStringList shownSecrets = secrets + QStringList{credentials_.server()};
    // Must come before the transfer starts: dispose() aborts only what is in the table at that
    // moment and would miss one added later.
    if (closed_) {
        qCDebug(lcApi).noquote() << "request after the client closed:" << logsafe::redacted(address, secrets);
        failWithClientError(closedDescription(), secrets);
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) {
        logFailedExchange(address, url.errorString(), secrets);
        failWithClientError(url.errorString(), secrets); // an address no request can be made to
    }

    // Up to five redirects are followed, but none from https down to http.
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);

    // This object may go away while the exchange runs; the transfer keeps its thread.
    const QPointer<XtreamRequests> self(this);
    const AnswerKind answerKind = answerKindFor(action);
    const qint64 ceiling = ceilingFor(answerKind);
    const Transfer transfer = transfers_->get(request, timeoutFor(action), ceiling);
    inFlight_.insert(transfer.id(), transfer);
    QFuture<Exchange> ending = transfer.result();
    // The first suspension: the object may be destroyed before this resumes. From here on only
    // locals, statics and `self` may be used.
    const Exchange exchange = co_await ending;
    if (const auto &probe = finishedProbe())
        probe();
    // After dispose() the table is already empty and the removal does nothing.
    if (self)
        inFlight_.remove(transfer.id());

    try {
        throwIfExchangeFailed(exchange, answerKind, secrets);
        // No error but no HTTP status either is still a failure, because there is no status to
        // judge the answer by.
        if (!exchange.status.isValid())
            failWithClientError(exchange.errorString, secrets);
        throwIfStatusFails(exchange.status.toInt(), exchange.body, shownSecrets);
    } catch (const XtreamException &) {
        // An abort changes only how the failure is logged; the waiting caller gets the exception
        // in either case.
        if (exchange.aborted) // closed by us
            qCDebug(lcApi).noquote() << "request cancelled:" << logsafe::redacted(address, secrets);
        else
            logFailedExchange(address, exchangeFault(exchange, ceiling), secrets);
        throw;
    }

    const std::optional<ContentKind> listed = listedKind(action);
    Answer answer;
    // A body of exactly 307,200 bytes is still decoded here, one byte more goes to a worker. That
    // wait is a second suspension, so `self` has to be tested again afterwards.
    if (exchange.body.size() > workerThreshold) {
        // The worker shares the bytes; nothing else is handed over. Kept out of the
        // co_await expression: g++ 12 mishandles temporaries made inside it.
        QFuture<Answer> decoding = QtConcurrent::run(&decodeAnswer, exchange.body, listed);
        answer = co_await decoding;
    } else {
        answer = decodeAnswer(exchange.body, listed);
    }
    if (!answer) {
        logFailedExchange(address, QStringLiteral("the answer is no JSON (%1 bytes)").arg(exchange.body.size()),
                          secrets);
        throw XtreamException(QStringLiteral("Sunucudan geçersiz yanıt alındı. Adres doğru mu?"));
    }
    // If clearCache() raises the generation from 4 to 5 while a request runs, its answer still
    // goes to the caller but is not stored. Failures have thrown before this point and are never
    // cached, so the next call asks the server again.
    if (cache == Cache::Use && self && self->cacheGeneration_ == generation)
        self->cache_.insert(address, answer);
    co_return answer;
}

QCoro::Task<QList<RawJson>> XtreamRequests::objects(QString action)
{
    const Answer answer = co_await get(action);
    co_return answer->isArray ? answer->objectElements() : QList<RawJson>();
}

void XtreamRequests::clearCache()
{
    // The counter bars running requests from storing their answers. The exchange leaves an empty
    // cache in place at once, and the old entries are handed to releaseLater().
    ++cacheGeneration_;
    releaseLater(std::exchange(cache_, {}));
}

// Can be called more than once: the table is swapped for an empty one before the aborts, so the
// destructor's call after an explicit one finds nothing to do. Nothing here opens the client
// again.
void XtreamRequests::dispose()
{
    closed_ = true;
    // The waiting requests resume later, from the event loop, never inside dispose() or
    // the destructor.
    for (Transfer &transfer : std::exchange(inFlight_, {}))
        transfer.abort();
}

// For the path of stream addresses, where a space in the name becomes "%20"; the query built by
// addressFor() writes the same space as "+".
QString XtreamRequests::encodedUsername() const
{
    return QString::fromLatin1(urlencoding::uriComponent(credentials_.username()));
}

QString XtreamRequests::encodedPassword() const
{
    return QString::fromLatin1(urlencoding::uriComponent(credentials_.password()));
}

void XtreamRequests::setDurationsForTesting(const XtreamDurations &durations)
{
    // Affects requests of all instances that start afterwards; one already running keeps the
    // deadline it was given.
    currentDurations() = durations;
}

XtreamDurations XtreamRequests::durations()
{
    return currentDurations();
}

void XtreamRequests::setFinishedProbeForTesting(std::function<void()> probe)
{
    // An empty function removes the probe, as get() tests it before calling.
    finishedProbe() = std::move(probe);
}

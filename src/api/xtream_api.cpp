#include "xtream_api.h"

#include "api/network_util.h"
#include "api/url_encoding.h"
#include "core/logging.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <stdexcept>

namespace {

// Answers above this size are decoded off the UI thread.
constexpr qsizetype workerThreshold = 307'200;
constexpr int maxRedirects = 5;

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
    const int code = int(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

void throwIfExchangeFailed(const QNetworkReply &reply, bool timedOut, const QStringList &secrets)
{
    if (timedOut)
        throw XtreamException(QStringLiteral("Sunucu yanıt vermedi (zaman aşımı)."));
    switch (reply.error()) {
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
        if (isStatusError(reply.error())
            && reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return;
        failWithClientError(reply.errorString(), secrets);
    }
}

// One answer's body, filled as it arrives. Sized from Content-Length when the server
// gives one, so the memory is touched during the download, not after its last byte.
class Body
{
public:
    void reserve(qint64 expected)
    {
        if (expected > 0 && expected < (qint64(1) << 32))
            bytes_.reserve(qsizetype(expected));
    }
    void readFrom(QNetworkReply &reply)
    {
        const qint64 available = reply.bytesAvailable();
        if (available <= 0)
            return;
        const qsizetype old = bytes_.size();
        if (bytes_.capacity() < old + available)
            bytes_.reserve(std::max<qsizetype>(old + available, bytes_.capacity() * 2));
        bytes_.resize(old + available);
        const qint64 read = reply.read(bytes_.data() + old, available);
        bytes_.resize(old + std::max<qint64>(read, 0));
    }
    qsizetype size() const { return bytes_.size(); }
    const QByteArray &bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// Why an exchange failed, for the log (the address and Qt's texts still carry credentials).
QString exchangeFault(const QNetworkReply &reply, bool timedOut)
{
    if (timedOut)
        return QStringLiteral("no answer within the time-out");
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        return QStringLiteral("HTTP status %1 (%2)").arg(status.toInt()).arg(reply.errorString());
    return reply.errorString();
}

void logFailedExchange(const QString &address, const QString &fault, const QStringList &secrets)
{
    qCWarning(lcApi).noquote() << "exchange failed:" << logsafe::redacted(address, secrets) << "-"
                               << logsafe::redacted(fault, secrets);
}

void throwIfStatusFails(int status)
{
    if (status == 200)
        return;
    if (status == 401 || status == 403)
        throw XtreamException(QStringLiteral("Kullanıcı adı veya şifre hatalı."));
    throw XtreamException(QStringLiteral("Sunucu hatası (%1).").arg(status));
}

} // namespace

XtreamApi::XtreamApi(Credentials credentials, QObject *parent)
    : QObject(parent)
    , credentials_(std::move(credentials))
    , client_(new QNetworkAccessManager, LaterDeleter())
{
}

XtreamApi::~XtreamApi()
{
    dispose();
}

QString XtreamApi::uri_(const std::optional<QString> &action, const QueryParams &extra) const
{
    QueryParams params{{QStringLiteral("username"), credentials_.username()},
                       {QStringLiteral("password"), credentials_.password()}};
    if (action)
        params.append({QStringLiteral("action"), *action});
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
        if (!value.isEmpty())
            query += '=' + urlencoding::formComponent(value);
    }
    return credentials_.server() + QLatin1String("/player_api.php?") + QString::fromLatin1(query);
}

std::chrono::milliseconds XtreamApi::timeoutFor(const std::optional<QString> &action)
{
    const bool bulk = action && action->startsWith(QLatin1String("get_"))
                      && !action->contains(QLatin1String("info")) && !action->contains(QLatin1String("epg"));
    return bulk ? currentDurations().bulkRequest : currentDurations().request;
}

QCoro::Task<Answer> XtreamApi::get_(std::optional<QString> action, bool cache, QueryParams extra)
{
    const QString address = uri_(action, extra);
    if (cache) {
        if (const auto hit = cache_.constFind(address); hit != cache_.cend())
            co_return *hit;
    }
    // Copied: the log lines after the exchange may outlive this object.
    const QStringList secrets{credentials_.username(), credentials_.password()};
    if (!client_) {
        qCDebug(lcApi).noquote() << "request after the client closed:" << logsafe::redacted(address, secrets);
        failWithClientError(closedDescription(), secrets);
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) {
        logFailedExchange(address, url.errorString(), secrets);
        failWithClientError(url.errorString(), secrets); // an address no request can be made to
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);

    // The client and this object may go away while the request runs.
    const std::shared_ptr<QNetworkAccessManager> client = client_;
    const QPointer<XtreamApi> self(this);
    const std::unique_ptr<QNetworkReply, LaterDeleter> reply(client->get(request));
    inFlight_.insert(reply.get());

    // The body is taken as it arrives, so the UI thread never copies a 100 MB answer in one go.
    Body body;
    const QMetaObject::Connection sizing =
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&body, target = reply.get()] {
            body.reserve(target->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        });
    const QMetaObject::Connection reading = QObject::connect(
        reply.get(), &QNetworkReply::readyRead, reply.get(), [&body, target = reply.get()] { body.readFrom(*target); });
    // The reply is deleted later and may still signal after this frame is gone (an
    // aborted or failed reply posts its last signals after "finished").
    const auto unhook = qScopeGuard([&sizing, &reading] {
        QObject::disconnect(sizing);
        QObject::disconnect(reading);
    });

    // Qt's own transfer time-out only measures silence; this deadline covers the whole exchange.
    bool timedOut = false;
    QTimer deadline;
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&timedOut, target = reply.get()] {
        timedOut = true;
        QMetaObject::invokeMethod(target, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    deadline.start(timeoutFor(action));
    co_await reply.get();
    deadline.stop();
    if (const auto &probe = finishedProbe())
        probe();
    if (self)
        inFlight_.remove(reply.get());

    try {
        throwIfExchangeFailed(*reply, timedOut, secrets);
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            failWithClientError(reply->errorString(), secrets);
        throwIfStatusFails(status.toInt());
    } catch (const XtreamException &) {
        if (!timedOut && reply->error() == QNetworkReply::OperationCanceledError) // closed by us
            qCDebug(lcApi).noquote() << "request cancelled:" << logsafe::redacted(address, secrets);
        else
            logFailedExchange(address, exchangeFault(*reply, timedOut), secrets);
        throw;
    }

    body.readFrom(*reply);
    const RecordKind kind = recordKindFor(action);
    Answer answer;
    if (body.size() > workerThreshold) {
        // The worker shares the bytes; nothing else is handed over. Kept out of the
        // co_await expression: g++ 12 mishandles temporaries made inside it.
        QFuture<Answer> decoding = QtConcurrent::run(&decodeAnswer, body.bytes(), kind);
        answer = co_await decoding;
    } else {
        answer = decodeAnswer(body.bytes(), kind);
    }
    if (!answer) {
        logFailedExchange(address, QStringLiteral("the answer is no JSON (%1 bytes)").arg(body.size()), secrets);
        throw XtreamException(QStringLiteral("Sunucudan geçersiz yanıt alındı. Adres doğru mu?"));
    }
    if (cache && self)
        self->cache_.insert(address, answer);
    co_return answer;
}

QCoro::Task<QList<RawJson>> XtreamApi::list_(QString action, std::optional<QString> categoryId)
{
    QueryParams extra;
    if (categoryId)
        extra.append({QStringLiteral("category_id"), *categoryId});
    const Answer answer = co_await get_(action, true, extra);
    co_return answer->isArray ? answer->objectElements() : QList<RawJson>();
}

QCoro::Task<QList<Category>> XtreamApi::categories_(QString action)
{
    const QList<RawJson> objects = co_await list_(action);
    QList<Category> categories;
    categories.reserve(objects.size());
    for (const RawJson &raw : objects)
        categories.append(Category::fromRaw(raw));
    co_return categories;
}

void XtreamApi::clearCache()
{
    cache_.clear();
}

void XtreamApi::dispose()
{
    client_.reset();
    const auto inFlight = std::exchange(inFlight_, {});
    // Queued: the waiting requests must not resume inside dispose() or the destructor.
    for (QNetworkReply *reply : inFlight)
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

QString XtreamApi::u_() const
{
    return QString::fromLatin1(urlencoding::uriComponent(credentials_.username()));
}

QString XtreamApi::p_() const
{
    return QString::fromLatin1(urlencoding::uriComponent(credentials_.password()));
}

void XtreamApi::setDurationsForTesting(const XtreamDurations &durations)
{
    currentDurations() = durations;
}

XtreamDurations XtreamApi::durations()
{
    return currentDurations();
}

void XtreamApi::setFinishedProbeForTesting(std::function<void()> probe)
{
    finishedProbe() = std::move(probe);
}

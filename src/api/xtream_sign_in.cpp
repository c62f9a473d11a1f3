// Sign-in: short-link resolution, the sign-in request and its checks, connect.
#include "xtream_api.h"

#include "api/network_util.h"
#include "api/server_clock.h"
#include "core/logging.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include <exception>

namespace {

// Counts requests, the first one included. After eight redirects in a row the loop ends, and the
// eighth target is used without being requested.
constexpr int maxLinkRedirects = 8;
constexpr qint64 linkBodyBuffer = 64 * 1024;

// How the hop loop ended. None also covers running out of hops, since only the two breaks set
// another value.
enum class HopFailure { None, TimedOut, Other };

} // namespace

// Follows the link hop by hand, one request at a time, and returns the normalized address it ends
// at. It throws when the first answer is not a redirect, when a hop times out, or when the link
// itself cannot be reached.
QCoro::Task<QString> XtreamApi::resolveLink(QString link)
{
    QString start = link.trimmed();
    if (!start.startsWith(QLatin1String("http://")) && !start.startsWith(QLatin1String("https://")))
        start.prepend(QLatin1String("http://"));
    while (start.endsWith(QLatin1Char('/')) && QUrl(start).path().size() > 1)
        start.chop(1);

    QUrl current(start);
    // A client of its own, closed whatever the outcome.
    const std::unique_ptr<QNetworkAccessManager, LaterDeleter> client(new QNetworkAccessManager);
    int redirects = 0;
    HopFailure failure = HopFailure::None;
    // Each hop has its own deadline, so at 20 s per hop a chain can wait up to about 160 s in all.
    for (int hop = 0; hop < maxLinkRedirects; ++hop) {
        QNetworkRequest request(current);
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
        // Qt must not follow redirects itself: the loop has to see each Location to keep current
        // and redirects right.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        const std::unique_ptr<QNetworkReply, LaterDeleter> reply(client->get(request));
        // The body is never read: Qt holds no more of it than this until the abort below lands.
        reply->setReadBufferSize(linkBodyBuffer);

        // Only the status and headers matter: once they are in, the body is dropped
        // rather than read, so an endless or stalled body cannot hold the sign-in.
        bool timedOut = false;
        bool headersIn = false;
        QTimer deadline;
        // A coarse timer may be off by 5%, which is a full second on a 20 s wait.
        deadline.setTimerType(Qt::PreciseTimer);
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&timedOut, target = reply.get()] {
            timedOut = true;
            // Queued, so the abort runs from the event loop and not inside the signal that is
            // being delivered.
            QMetaObject::invokeMethod(target, &QNetworkReply::abort, Qt::QueuedConnection);
        });
        const QMetaObject::Connection headers =
            QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(),
                             [&headersIn, &deadline, target = reply.get()] {
                                 // Without a status code the headers do not count as received, and
                                 // the deadline keeps running.
                                 if (!target->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                                     return;
                                 headersIn = true;
                                 deadline.stop();
                                 QMetaObject::invokeMethod(target, &QNetworkReply::abort, Qt::QueuedConnection);
                             });
        // The reply outlives this hop's locals (it is deleted later) and may still signal.
        const auto unhook = qScopeGuard([&headers] { QObject::disconnect(headers); });
        deadline.start(XtreamRequests::durations().linkHeaders);
        // Resumes once the reply has finished, and the aborts above finish it too. An error on the
        // reply is therefore normal here, and the code below judges by status and flags instead.
        co_await reply.get();
        deadline.stop();

        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Headers that arrive between the timer firing and its queued abort still win: both flags
        // are then set and the answer is used.
        if (timedOut && !headersIn) {
            failure = HopFailure::TimedOut;
            break;
        }
        if (!status.isValid()) {
            failure = HopFailure::Other;
            break;
        }
        const int code = status.toInt();
        const QByteArray location = reply->rawHeader("Location");
        if (code >= 300 && code <= 399 && !location.isEmpty()) {
            current = current.resolved(QUrl(QString::fromUtf8(location)));
            ++redirects;
            continue;
        }
        // Once at least one redirect was followed, any final status will do, even a 404: the
        // address alone names the server.
        if (redirects == 0) {
            qCInfo(lcApi).noquote() << "short link leads nowhere: HTTP" << code << "at"
                                    << logsafe::redacted(current.toString());
            throw XtreamException(QStringLiteral(
                "Kısa link bir sunucuya yönlendirmiyor. Linki tarayıcıda açıp kontrol edin."));
        }
        co_return Credentials::normalizeServer(current.toString());
    }

    switch (failure) {
    case HopFailure::None: // the last allowed redirect is taken as the server
        break;
    case HopFailure::TimedOut:
        qCWarning(lcApi).noquote() << "short link: no answer within the time-out from"
                                   << logsafe::redacted(current.toString());
        throw XtreamException(QStringLiteral("Kısa link çözülemedi (zaman aşımı)."));
    case HopFailure::Other:
        // A redirect target that does not answer is still the server the link names.
        qCWarning(lcApi).noquote() << "short link: no answer from" << logsafe::redacted(current.toString());
        // Still at the start address means there is no other server to fall back on.
        if (current == QUrl(start))
            throw XtreamException(QStringLiteral("Kısa link çözülemedi. İnternet bağlantınızı kontrol edin."));
        break;
    }
    co_return Credentials::normalizeServer(current.toString());
}

QCoro::Task<AccountInfo> XtreamApi::login()
{
    const Answer answer = co_await requests_.get(std::nullopt, Cache::Bypass);
    // Only the server: neither the user name nor the password goes into the log.
    const QString server =
        logsafe::redacted(credentials().server(), {credentials().username(), credentials().password()});
    // Points into answer, which has to stay alive as long as userInfo and user are used.
    const JsonValue *userInfo = nullptr;
    if (!answer->isArray && answer->value.is_object())
        userInfo = json::member(answer->value.get_object(), "user_info");
    if (!userInfo || !userInfo->is_object()) {
        qCWarning(lcApi).noquote() << "sign-in: the answer of" << server << "has no user_info";
        throw XtreamException(QStringLiteral("Bu adres bir Xtream Codes sunucusu gibi görünmüyor."));
    }
    const JsonObject &user = userInfo->get_object();
    if (toInt(user, "auth") != 1) {
        qCInfo(lcApi).noquote() << "sign-in refused by" << server;
        throw XtreamException(QStringLiteral("Kullanıcı adı veya şifre hatalı."));
    }

    AccountInfo account = AccountInfo::fromJson(user);

    // The guide's text times are in the server's zone.
    serverZone_ = serverZoneOf(json::objectOr(json::member(answer->value.get_object(), "server_info")));

    // Switches format_ only when the list has m3u8 but no ts: ["m3u8", "rtmp"] switches, while
    // ["ts", "m3u8"] or an empty list leaves it as it was.
    if (const JsonValue *formats = json::member(user, "allowed_output_formats"); formats && formats->is_array()) {
        QStringList offered;
        for (const JsonValue &format : formats->get_array())
            offered.append(str(&format).toLower());
        if (!offered.isEmpty() && !offered.contains(QLatin1String("ts")) && offered.contains(QLatin1String("m3u8")))
            format_ = QStringLiteral("m3u8");
    }

    // A missing status counts as active. The comparison is in lower case, but the message at the
    // end shows the server's own spelling.
    const QString status = account.status.toLower();
    if (status.isEmpty() || status == QLatin1String("active"))
        co_return account;
    qCInfo(lcApi).noquote() << "sign-in: account status" << account.status << "at" << server;
    if (status == QLatin1String("expired"))
        throw XtreamException(account.expiredText());
    if (status == QLatin1String("banned") || status == QLatin1String("disabled"))
        throw XtreamException(QStringLiteral("Hesabınız devre dışı bırakılmış."));
    throw XtreamException(QStringLiteral("Hesap durumu: ") + account.status);
}

QCoro::Task<XtreamApi::Connection> XtreamApi::connect(Credentials credentials)
{
    // A failure here goes straight to the caller, as no client has been created yet.
    if (Credentials::looksLikeShortLink(credentials.link()))
        credentials = credentials.withServer(co_await resolveLink(credentials.link()));

    auto api = std::make_unique<XtreamApi>(credentials);
    std::exception_ptr failure;
    try {
        AccountInfo account = co_await api->login();
        co_return Connection{std::move(api), std::move(account)};
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached only after an exception, because success has already returned and moved api into the
    // Connection. The client is closed before the caller sees the original exception.
    api->dispose();
    std::rethrow_exception(failure);
}

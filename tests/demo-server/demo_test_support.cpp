/*
 * Runs HTTP GET requests against a server and returns each finished reply as a plain HttpAnswer,
 * and asks ffprobe for the streams of a media file. fetchAll() starts every request with send(),
 * spins a local event loop until the last reply has finished, then has collect() build the answers
 * in request order; fetch() is the case of one request. Body bytes gather in a buffer shared by
 * the readyRead handler and collect(), so what arrived before an abort is kept.
 */
#include "demo_test_support.h"

#include "core/json.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

// HTTP header names ignore case, so "content-type" matches "Content-Type". The first match wins,
// and a missing header looks the same as an empty one.
QByteArray HttpAnswer::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

namespace {

struct Pending
{
    QNetworkReply *reply = nullptr;
    // Held by pointer because Pending is copied into a list while the readyRead handler keeps
    // appending to the same buffer.
    std::shared_ptr<QByteArray> body = std::make_shared<QByteArray>();
};

Pending send(QNetworkAccessManager &network, const HttpRequest &request)
{
    QNetworkRequest r(request.url);
    // Unless the request asks to follow redirects, a 3xx reply comes back as the answer itself.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   request.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                           : QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : request.headers)
        r.setRawHeader(name, value);
    Pending pending;
    pending.reply = (request.client ? *request.client : network).get(r);
    // Read as it arrives: an aborted reply drops what it buffered.
    QObject::connect(pending.reply, &QNetworkReply::readyRead, pending.reply,
                     [reply = pending.reply, body = pending.body, limit = request.stopAfterBytes] {
                         body->append(reply->readAll());
                         // Checked after appending, so the body may end up longer than the limit.
                         // A limit of -1 never aborts.
                         if (limit >= 0 && body->size() >= limit)
                             reply->abort();
                     });
    return pending;
}

HttpAnswer collect(const Pending &pending, const HttpRequest &request)
{
    QNetworkReply *reply = pending.reply;
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted reply is closed and must not be read; a finished one may still hold bytes the
    // handler did not take.
    if (reply->isOpen())
        pending.body->append(reply->readAll());
    answer.body = *pending.body;
    answer.headers = reply->rawHeaderPairs();
    const bool stoppedOnPurpose = request.stopAfterBytes >= 0 && reply->error() == QNetworkReply::OperationCanceledError;
    // Errors from ContentAccessDenied upwards include HTTP refusals such as 404, which count as
    // answers; a refused connection has a lower code and counts as a network error.
    answer.networkError = reply->error() != QNetworkReply::NoError && !stoppedOnPurpose
                          && reply->error() < QNetworkReply::ContentAccessDenied;
    answer.errorText = reply->errorString();
    reply->deleteLater();
    return answer;
}

} // namespace

QList<HttpAnswer> fetchAll(QNetworkAccessManager &network, const QList<HttpRequest> &requests)
{
    QList<Pending> pending;
    for (const auto &request : requests)
        pending.append(send(network, request));
    QEventLoop loop;
    // Replies already finished are taken off first, since their finished signal will not come
    // again.
    int open = int(pending.size());
    for (const Pending &p : pending) {
        if (p.reply->isFinished())
            --open;
        else
            QObject::connect(p.reply, &QNetworkReply::finished, &loop, [&] {
                if (--open == 0)
                    loop.quit();
            });
    }
    // With nothing left open no handler would call quit(), and the loop would never return.
    if (open > 0)
        loop.exec();
    QList<HttpAnswer> answers;
    for (qsizetype i = 0; i < pending.size(); ++i)
        answers.append(collect(pending[i], requests[i]));
    return answers;
}

HttpAnswer fetch(QNetworkAccessManager &network, const HttpRequest &request)
{
    return fetchAll(network, {request}).constFirst();
}

QList<ProbedStream> probe(const QString &path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                   QStringLiteral("stream=codec_type,codec_name:stream_tags=language"), QStringLiteral("-of"),
                   QStringLiteral("json"), path});
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0)
        return {};
    const auto root = json::parseObject(ffprobe.readAllStandardOutput().toStdString());
    if (!root)
        return {};
    QList<ProbedStream> streams;
    const JsonValue *list = json::member(*root, "streams");
    if (!list || !list->is_array())
        return {};
    for (const JsonValue &item : list->get_array()) {
        if (!item.is_object())
            continue;
        const JsonObject &stream = item.get_object();
        streams.append({str(stream, "codec_type"), str(stream, "codec_name"),
                        str(json::objectOr(json::member(stream, "tags")), "language")});
    }
    return streams;
}

QStringList languages(const QList<ProbedStream> &streams, const QString &type)
{
    QStringList result;
    for (const auto &stream : streams) {
        if (stream.type == type)
            result.append(stream.language);
    }
    return result;
}

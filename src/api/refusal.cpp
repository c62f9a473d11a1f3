#include "refusal.h"

#include "api/answer.h"
#include "api/network_util.h"
#include "api/transfers.h"
#include "core/json.h"
#include "core/logging.h"

#include <QCoro/QCoroFuture>
#include <QUrl>

using namespace std::chrono_literals;

namespace refusal {

namespace {

// A plain-text reason of more lines than this is a page, not a reason.
constexpr int maxLines = 3;
// Enough for a refusal's reason; a stream that answers passes it at once and is cut off
// there. No Range is asked for: some servers cut their refusal's text to it as well.
constexpr qint64 probeCeiling = 4096;
constexpr std::chrono::milliseconds probeDeadline = 5s;

// One line of readable text: control and format characters (bidirectional overrides,
// zero widths) dropped, every white space a single space, at most `maxReason` long.
QString cleaned(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace())
            line += QLatin1Char(' ');
        else if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            line += c;
    }
    line = line.simplified();
    if (line.size() > maxReason) {
        qsizetype cut = maxReason - 1;
        if (line.at(cut - 1).isHighSurrogate())
            --cut;
        line = line.left(cut) + QChar(0x2026);
    }
    return line;
}

QString textMember(const JsonObject &object, std::string_view key)
{
    const JsonValue *value = json::member(object, key);
    return value && value->is_string() ? cleaned(str(value)) : QString();
}

QString reasonOf(const QByteArray &body)
{
    const QByteArray bytes = lenientUtf8(body);
    const QString text =
        QString::fromUtf8(json::withoutByteOrderMark(std::string_view(bytes.constData(), size_t(bytes.size()))))
            .trimmed();
    if (text.isEmpty())
        return {};
    if (text.startsWith(QLatin1Char('{')) || text.startsWith(QLatin1Char('['))) {
        const QByteArray utf8 = text.toUtf8();
        const auto object = json::parseObject(std::string_view(utf8.constData(), size_t(utf8.size())));
        if (!object)
            return {};
        const QString message = textMember(*object, "message");
        return message.isEmpty() ? textMember(*object, "error") : message;
    }
    if (text.size() > maxReason || text.count(QLatin1Char('\n')) >= maxLines || text.contains(QLatin1Char('<')))
        return {};
    return cleaned(text);
}

} // namespace

QString reasonIn(const QByteArray &body, const QStringList &secrets)
{
    const QString reason = reasonOf(body);
    return reason.isEmpty() ? reason : logsafe::redacted(reason, secrets);
}

QString refusedText(const QString &reason)
{
    return QStringLiteral("Sunucu erişimi reddetti: ") + reason;
}

QCoro::Task<std::optional<QString>> streamRefusal(QString address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        co_return std::nullopt;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    const std::shared_ptr<TransferThread> transfers = TransferThread::shared();
    QFuture<Exchange> ending = transfers->get(request, probeDeadline, probeCeiling).result();
    const Exchange exchange = co_await ending;
    const int status = exchange.status.isValid() ? exchange.status.toInt() : 0;
    if (status < 400)
        co_return std::nullopt;
    QStringList secrets = logsafe::secretsIn(address);
    secrets << url.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    const QString reason = exchange.tooLarge ? QString() : reasonIn(exchange.body, secrets);
    qCInfo(lcApi).noquote() << "stream refused by its server: HTTP" << status;
    if (reason.isEmpty())
        co_return QStringLiteral("Sunucu yayını vermedi (HTTP %1).").arg(status);
    co_return refusedText(reason);
}

} // namespace refusal

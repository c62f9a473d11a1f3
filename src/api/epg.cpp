/*
 * Converts a guide answer into programmes with UTC times, and formats those times for the viewer
 * and for timeshift addresses. Each listing passes through the base64 decoder for its texts and
 * through a timestamp-then-text lookup for its start and end; one failed step drops that listing
 * and the rest go on. An answer of the wrong shape gives an empty list, not an error.
 */
#include "epg.h"

#include <QStringDecoder>

namespace {

std::optional<QDateTime> fromTimestamp(const JsonObject &item, std::string_view key)
{
    const std::optional<qint64> seconds = toInt(item, key);
    // Zero and negative stamps count as missing, which lets timeOf fall back to the text.
    if (!seconds || *seconds <= 0)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*seconds, QTimeZone::utc());
}

std::optional<QDateTime> fromText(const JsonObject &item, std::string_view key, const QTimeZone &zone)
{
    const QString text = str(item, key).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QDateTime local = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!local.isValid())
        return std::nullopt;
    // Changes the zone but keeps the clock reading, so "20:00:00" in a UTC+2 zone becomes 18:00
    // UTC on the next line. An invalid zone is read as UTC.
    local.setTimeZone(zone.isValid() ? zone : QTimeZone::utc());
    return local.toUTC();
}

std::optional<QDateTime> timeOf(const JsonObject &item, std::string_view stamp,
                                std::initializer_list<std::string_view> texts, const QTimeZone &zone)
{
    if (auto at = fromTimestamp(item, stamp))
        return at;
    // The first text that parses wins, so "end" is preferred to "stop".
    for (const std::string_view text : texts)
        if (auto at = fromText(item, text, zone))
            return at;
    return std::nullopt;
}

} // namespace

std::optional<QString> decodeBase64Text(const QString &encoded)
{
    // Aborts on a bad character instead of skipping it, so plain text is not turned into garbage.
    // "TmV3cw==" gives "News"; an empty string decodes to an empty text, not to none.
    const auto decoded =
        QByteArray::fromBase64Encoding(encoded.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Stateless, so a character cut off at the end of the bytes counts as an error instead of
    // being held back for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

QList<Programme> programmesFrom(const JsonValue &answer, const QTimeZone &serverZone)
{
    QList<Programme> programmes;
    if (!answer.is_object())
        return programmes;
    const JsonValue *listings = json::member(answer.get_object(), "epg_listings");
    if (!listings || !listings->is_array())
        return programmes;
    for (const JsonValue &element : listings->get_array()) {
        if (!element.is_object())
            continue;
        const JsonObject &item = element.get_object();
        const std::optional<QString> title = decodeBase64Text(str(item, "title"));
        const std::optional<QString> description = decodeBase64Text(str(item, "description"));
        const std::optional<QDateTime> start = timeOf(item, "start_timestamp", {"start"}, serverZone);
        const std::optional<QDateTime> end = timeOf(item, "stop_timestamp", {"end", "stop"}, serverZone);
        if (!title || !description || !start || !end || *end <= *start)
            continue;
        programmes.append({title->trimmed(), description->trimmed(), *start, *end,
                           toInt(item, "has_archive").value_or(0) == 1});
    }
    return programmes;
}

QString viewerClock(const QDateTime &at)
{
    return at.toLocalTime().toString(QStringLiteral("HH:mm"));
}

QString Programme::hoursText() const
{
    return viewerClock(start) + QStringLiteral(" – ") + viewerClock(end);
}

QString timeshiftSpan(const QDateTime &start, const QDateTime &end, const QTimeZone &serverZone)
{
    const qint64 seconds = start.secsTo(end);
    // Adding 59 before dividing rounds up: 5400 s gives 90 minutes and 5401 s gives 91. A zero or
    // negative length gives 1.
    const qint64 minutes = std::max<qint64>(1, (seconds + 59) / 60);
    const QDateTime local = start.toTimeZone(serverZone.isValid() ? serverZone : QTimeZone::utc());
    return QString::number(minutes) + u'/' + local.toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
}

/*
 * Turns a guide answer into a start-ordered list of programmes and formats their times for the
 * viewer and for timeshift requests. programmesFrom gathers the listing objects, decodes titles
 * and descriptions as two whole columns through textsOf, then joins them by index with the times
 * read by timeOf. Times are held in UTC throughout; a zone matters only when server text is read
 * or a time is written out.
 */
#include "epg.h"

#include "server_clock.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

std::optional<QDateTime> fromTimestamp(const JsonObject &item, std::string_view key)
{
    // Zero and negative stamps count as missing, which lets timeOf go on to the text members.
    const std::optional<qint64> seconds = toInt(item, key);
    if (!seconds || *seconds <= 0)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*seconds, QTimeZone::utc());
}

std::optional<QDateTime> fromText(const JsonObject &item, std::string_view key, const QTimeZone &zone)
{
    return serverTime(str(item, key).trimmed(), zone);
}

std::optional<QDateTime> timeOf(const JsonObject &item, std::string_view stamp,
                                std::initializer_list<std::string_view> texts, const QTimeZone &zone)
{
    if (auto at = fromTimestamp(item, stamp))
        return at;
    // The first text that parses wins, so "end" is preferred to "stop" when both are usable.
    for (const std::string_view text : texts)
        if (auto at = fromText(item, text, zone))
            return at;
    return std::nullopt;
}

} // namespace

std::optional<QString> decodeBase64Text(const QString &encoded)
{
    // Trimming comes first because strict decoding rejects surrounding white space. Characters
    // outside Latin-1 become '?', which is not in the base64 alphabet, so such text fails as well.
    const auto decoded =
        QByteArray::fromBase64Encoding(encoded.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Stateless makes a UTF-8 sequence cut off at the end an error; otherwise the decoder would
    // hold it back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

namespace {

// Plain text read as base64 ("Film") gives bytes that are no UTF-8 or that hold control
// characters; real titles hold none. Descriptions may break lines.
bool isReadable(const QString &text, bool lineBreaks)
{
    return std::none_of(text.cbegin(), text.cend(), [lineBreaks](QChar c) {
        if (lineBreaks && (c == u'\n' || c == u'\r' || c == u'\t'))
            return false;
        return c.category() == QChar::Other_Control;
    });
}

// Panels send the texts of a guide either all as base64 or all as they are: the texts of
// one member are taken as base64 only when every one of them decodes to readable text.
QStringList textsOf(const QList<const JsonObject *> &items, std::string_view key, bool lineBreaks)
{
    QStringList sent;
    sent.reserve(items.size());
    for (const JsonObject *item : items)
        sent.append(str(*item, key));
    QStringList decoded;
    decoded.reserve(sent.size());
    for (const QString &text : sent) {
        const std::optional<QString> plain = decodeBase64Text(text);
        // One failure returns the whole column as sent: with "RmlsbQ==" and "Film 2" the space in
        // the second fails, so the first is not decoded either. An empty text decodes to an empty
        // text and does not force this.
        if (!plain || !isReadable(*plain, lineBreaks))
            return sent;
        decoded.append(*plain);
    }
    return decoded;
}

} // namespace

QList<Programme> programmesFrom(const JsonValue &answer, const QTimeZone &serverZone)
{
    QList<Programme> programmes;
    if (!answer.is_object())
        return programmes;
    // These point into `answer` and are used only during this call. Both text columns are built
    // from this list, so index i means the same item in all three.
    QList<const JsonObject *> items;
    for (const JsonValue *element : json::elementsOf(json::member(answer.get_object(), "epg_listings")))
        if (element->is_object())
            items.append(&element->get_object());
    const QStringList titles = textsOf(items, "title", false);
    const QStringList descriptions = textsOf(items, "description", true);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const JsonObject &item = *items[i];
        const std::optional<QDateTime> start = timeOf(item, "start_timestamp", {"start"}, serverZone);
        const std::optional<QDateTime> end = timeOf(item, "stop_timestamp", {"end", "stop"}, serverZone);
        // Items are skipped here, not removed from `items`, which would shift the indexes of
        // titles and descriptions.
        if (!start || !end || *end <= *start)
            continue;
        programmes.append({titles[i].trimmed(), descriptions[i].trimmed(), *start, *end, isSet(item, "has_archive")});
    }
    // Some panels list a day's programmes out of order.
    std::stable_sort(programmes.begin(), programmes.end(),
                     [](const Programme &a, const Programme &b) { return a.start < b.start; });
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
    // Adding 59 before the division rounds up: 3600 seconds give 60 minutes, 3601 give 61. A zero
    // or negative length gives 1.
    const qint64 minutes = std::max<qint64>(1, (seconds + 59) / 60);
    // A 90-minute programme starting at 18:30 UTC on a server three hours ahead yields "90/", the
    // day there and "21-30".
    const QDateTime local = start.toTimeZone(serverZone.isValid() ? serverZone : QTimeZone::utc());
    return QString::number(minutes) + u'/' + local.toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
}

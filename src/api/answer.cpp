#include "answer.h"

#include "core/json_scanner.h"
#include "core/json_text.h"

#include <QThread>

#include <algorithm>

namespace {

std::function<void(QThread *)> &decodeProbe()
{
    static std::function<void(QThread *)> probe;
    return probe;
}

// Keeps the object elements of an array as slices of the shared bytes.
struct ObjectCollector
{
    const QByteArray &bytes;
    QList<RawJson> &objects;
    json::NoSink picks;
    void begin() {}
    void end(std::string_view text)
    {
        // The scanner's view points into `bytes`, so subtracting its start gives the slice's
        // offset.
        objects.append(RawJson(bytes, qsizetype(text.data() - bytes.constData()), qsizetype(text.size())));
    }
};

// Builds one record per object element while the array is validated. The list is sized
// once, from the bytes the first records took: growing it step by step would touch every
// record's memory again at each step (at 250,000 records, tens of thousands of page faults).
template<class Record>
struct RecordCollector
{
    static constexpr qsizetype sampleSize = 64;

    const QByteArray &bytes;
    QList<Record> &records;
    MemberPicks<Record::memberNames.size()> picks{Record::memberNames};
    // Members picked from the previous element must not show up in one that lacks them.
    void begin() { picks.reset(); }
    void end(std::string_view text)
    {
        const qsizetype offset = qsizetype(text.data() - bytes.constData());
        // True once per list, when the 65th object has just ended and 64 records are stored.
        if (records.size() == sampleSize)
            reserveFor(offset + qsizetype(text.size()));
        records.append(Record::fromPicks(picks, RawJson(bytes, offset, qsizetype(text.size()))));
    }
    void reserveFor(qsizetype sampledBytes)
    {
        const double perRecord = double(sampledBytes) / double(sampleSize);
        // With 12,800 bytes sampled, a record takes 200; an answer of 2,000,000 bytes then gives
        // 10,000 records, 11,000 with the margin and 11,064 with the sample size added. The cap
        // below holds because even "{}" takes two bytes.
        const auto expected = qsizetype(double(bytes.size()) / perRecord * 1.1) + sampleSize;
        records.reserve(std::min<qsizetype>(expected, bytes.size() / 2));
    }
};

// Collects into a local list and moves it into the answer on success, so after a failed scan
// `records` still holds monostate for the tree path to fill.
template<class Record>
bool scanRecords(json::Scanner &scanner, DecodedAnswer &answer)
{
    QList<Record> records;
    RecordCollector<Record> collector{answer.bytes, records};
    if (!scanner.topArray(collector))
        return false;
    // Slack beyond the estimate's margin would stay with the list for its whole life.
    if (records.capacity() - records.size() > records.capacity() / 8)
        records.squeeze();
    answer.records = std::move(records);
    return true;
}

bool scanArray(json::Scanner &scanner, DecodedAnswer &answer, std::optional<ContentKind> listed)
{
    if (listed) {
        switch (*listed) {
        case ContentKind::Live:
            return scanRecords<LiveStream>(scanner, answer);
        case ContentKind::Vod:
            return scanRecords<VodStream>(scanner, answer);
        case ContentKind::Series:
            return scanRecords<SeriesItem>(scanner, answer);
        }
    }
    ObjectCollector collector{answer.bytes, answer.objects, {}};
    return scanner.topArray(collector);
}

template<class Record>
QList<Record> recordsOf(const QList<RawJson> &objects)
{
    QList<Record> records;
    records.reserve(objects.size());
    for (const RawJson &raw : objects)
        records.append(Record::fromRaw(raw));
    return records;
}

} // namespace

std::optional<ContentKind> listedKind(const std::optional<QString> &action)
{
    if (!action)
        return std::nullopt;
    if (*action == QLatin1String("get_live_streams"))
        return ContentKind::Live;
    if (*action == QLatin1String("get_vod_streams"))
        return ContentKind::Vod;
    if (*action == QLatin1String("get_series"))
        return ContentKind::Series;
    return std::nullopt;
}

QList<RawJson> DecodedAnswer::objectElements() const
{
    return std::visit(
        [this](const auto &list) -> QList<RawJson> {
            // Monostate means no records were built, so the elements are in `objects`; otherwise
            // each record's own raw slice is gathered into a new list.
            if constexpr (std::is_same_v<std::decay_t<decltype(list)>, std::monostate>) {
                return objects;
            } else {
                QList<RawJson> raws;
                raws.reserve(list.size());
                for (const auto &record : list)
                    raws.append(record.raw);
                return raws;
            }
        },
        records);
}

QByteArray lenientUtf8(const QByteArray &bytes)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = begin + bytes.size();
    const auto *p = begin;
    QByteArray repaired;
    const auto *copiedUpTo = begin;
    while (p < end) {
        p = reinterpret_cast<const unsigned char *>(
            jsontext::skipAscii(reinterpret_cast<const char *>(p), reinterpret_cast<const char *>(end)));
        if (p >= end)
            break;
        int bad = 0;
        const int length = jsontext::utf8SequenceLength(p, end, bad);
        if (length) {
            p += length;
            continue;
        }
        if (repaired.isNull())
            repaired.reserve(bytes.size() + 16);
        repaired.append(reinterpret_cast<const char *>(copiedUpTo), p - copiedUpTo);
        repaired.append("\xEF\xBF\xBD");
        p += bad;
        copiedUpTo = p;
    }
    if (repaired.isNull())
        return bytes;
    repaired.append(reinterpret_cast<const char *>(copiedUpTo), end - copiedUpTo);
    return repaired;
}

namespace {

// Reads answer.bytes as an array with the scanner; false when it does not take them.
bool scanText(DecodedAnswer &answer, std::optional<ContentKind> listed)
{
    // Some servers put a byte order mark before the text, as editors do.
    const std::string_view text = json::withoutByteOrderMark(
        std::string_view(answer.bytes.constData(), size_t(answer.bytes.size())));
    const char *first = jsontext::skipSpace(text.data(), text.data() + text.size());
    if (first >= text.data() + text.size() || *first != '[')
        return false;
    answer.isArray = true;
    json::Scanner scanner(text.data(), text.data() + text.size());
    if (scanArray(scanner, answer, listed))
        return true;
    answer.objects.clear();
    return false;
}

// Reads answer.bytes; false when they are no JSON text. `scanned`: the scanner has already
// refused these very bytes.
bool decodeText(DecodedAnswer &answer, std::optional<ContentKind> listed, bool scanned)
{
    if (!scanned && scanText(answer, listed))
        return true;

    // The tree parser decides whatever the scanner did not take.
    auto tree = json::parse(
        json::withoutByteOrderMark(std::string_view(answer.bytes.constData(), size_t(answer.bytes.size()))));
    if (!tree)
        return false;
    if (!tree->is_array()) {
        answer.isArray = false;
        answer.value = std::move(*tree);
        return true;
    }
    answer.isArray = true;
    QList<RawJson> objects;
    for (const JsonValue &element : tree->get_array()) {
        if (element.is_object())
            objects.append(RawJson::fromObject(element.get_object()));
    }
    if (!listed) {
        answer.objects = std::move(objects);
        return true;
    }
    switch (*listed) {
    case ContentKind::Live:
        answer.records = recordsOf<LiveStream>(objects);
        break;
    case ContentKind::Vod:
        answer.records = recordsOf<VodStream>(objects);
        break;
    case ContentKind::Series:
        answer.records = recordsOf<SeriesItem>(objects);
        break;
    }
    return true;
}

} // namespace

Answer decodeAnswer(const QByteArray &body, std::optional<ContentKind> listed)
{
    if (const auto &probe = decodeProbe())
        probe(QThread::currentThread());

    // The scanner checks UTF-8 as it reads, so a list of valid text is read in one pass;
    // only text it refuses is mended and read again.
    auto answer = std::make_shared<DecodedAnswer>();
    answer->bytes = body;
    if (scanText(*answer, listed))
        return answer;
    answer = std::make_shared<DecodedAnswer>();
    answer->bytes = lenientUtf8(body);
    const bool scanned = answer->bytes.constData() == body.constData();
    if (decodeText(*answer, listed, scanned))
        return answer;
    // A raw tab or a lone surrogate in one name must not cost the whole list: such strings
    // are mended as broken UTF-8 is, and the text is read once more.
    const auto mended = json::repairStrings(std::string_view(answer->bytes.constData(), size_t(answer->bytes.size())));
    if (!mended)
        return nullptr;
    answer = std::make_shared<DecodedAnswer>();
    answer->bytes = QByteArray(mended->data(), qsizetype(mended->size()));
    if (decodeText(*answer, listed, false))
        return answer;
    return nullptr;
}

void setDecodeProbeForTesting(std::function<void(QThread *)> probe)
{
    decodeProbe() = std::move(probe);
}

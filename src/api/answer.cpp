#include "answer.h"

#include "core/json_text.h"

#include <QThread>

namespace {

std::function<void(QThread *)> &decodeProbe()
{
    static std::function<void(QThread *)> probe;
    return probe;
}

// Length of the valid UTF-8 sequence at p, or 0 with `bad` set to the length of the
// malformed part that one U+FFFD replaces (its longest valid beginning, at least 1).
int sequenceLength(const unsigned char *p, const unsigned char *end, int &bad)
{
    const unsigned char lead = *p;
    int length = 0;
    unsigned char low = 0x80, high = 0xbf; // allowed range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0)
            low = 0xa0;
        else if (lead == 0xed)
            high = 0x9f; // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0)
            low = 0x90;
        else if (lead == 0xf4)
            high = 0x8f;
    } else {
        bad = 1;
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (p + i >= end || p[i] < (i == 1 ? low : 0x80) || p[i] > (i == 1 ? high : 0xbf)) {
            bad = i;
            return 0;
        }
    }
    return length;
}

// Validates JSON text strictly (as the tree parser does) without building anything.
// Members of objects directly inside a top-level array are handed to a sink.
class Scanner
{
public:
    Scanner(const char *begin, const char *end) : p_(begin), end_(end) {}

    struct NoSink
    {
        void operator()(std::string_view, bool, const RawValue &) {}
    };

    // Walks a top-level array; handler.begin() before each object element, the members
    // to handler.picks, handler.end(text) after it. False when the text is not valid.
    template<class Handler>
    bool topArray(Handler &handler)
    {
        ++p_; // '['
        depth_ = 1;
        skip();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
        } else {
            for (;;) {
                RawValue element;
                if (p_ < end_ && *p_ == '{') {
                    handler.begin();
                    if (!object(element, handler.picks))
                        return false;
                    handler.end(element.text);
                } else if (!value(element)) {
                    return false;
                }
                skip();
                if (p_ >= end_)
                    return false;
                if (*p_ == ',') {
                    ++p_;
                    skip();
                    continue;
                }
                if (*p_ != ']')
                    return false;
                ++p_;
                break;
            }
        }
        skip();
        return p_ == end_;
    }

private:
    static constexpr int maxDepth = 32; // the tree parser's limit

    void skip() { p_ = jsontext::skipSpace(p_, end_); }

    bool value(RawValue &out)
    {
        if (p_ >= end_)
            return false;
        switch (*p_) {
        case '"':
            out.kind = RawValue::Kind::String;
            return string(out.text, out.escaped);
        case '{': {
            NoSink none;
            return object(out, none);
        }
        case '[':
            return array(out);
        case 't':
            return literal("true", RawValue::Kind::True, out);
        case 'f':
            return literal("false", RawValue::Kind::False, out);
        case 'n':
            return literal("null", RawValue::Kind::Null, out);
        default:
            return number(out);
        }
    }

    bool literal(std::string_view word, RawValue::Kind kind, RawValue &out)
    {
        if (size_t(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        out.kind = kind;
        out.text = std::string_view(p_, word.size());
        p_ += word.size();
        return true;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    bool number(RawValue &out)
    {
        const char *start = p_;
        if (p_ < end_ && *p_ == '-')
            ++p_;
        if (p_ >= end_)
            return false;
        if (*p_ == '0') {
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (p_ < end_ && digit(*p_))
                ++p_;
        } else {
            return false;
        }
        bool integer = true;
        if (p_ < end_ && *p_ == '.') {
            integer = false;
            ++p_;
            if (p_ >= end_ || !digit(*p_))
                return false;
            while (p_ < end_ && digit(*p_))
                ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            integer = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (p_ >= end_ || !digit(*p_))
                return false;
            while (p_ < end_ && digit(*p_))
                ++p_;
        }
        out.kind = integer ? RawValue::Kind::Integer : RawValue::Kind::Number;
        out.text = std::string_view(start, size_t(p_ - start));
        return true;
    }

    bool string(std::string_view &content, bool &escaped)
    {
        const char *start = ++p_;
        escaped = false;
        for (;;) {
            p_ = jsontext::findStringSpecial(p_, end_);
            if (p_ >= end_)
                return false;
            if (*p_ == '"') {
                content = std::string_view(start, size_t(p_ - start));
                ++p_;
                return true;
            }
            if (*p_ != '\\' || end_ - p_ < 2)
                return false; // a raw control character, or a cut escape
            escaped = true;
            switch (p_[1]) {
            case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                p_ += 2;
                break;
            case 'u': {
                if (end_ - p_ < 6)
                    return false;
                const int unit = jsontext::hex4(p_ + 2);
                if (unit < 0)
                    return false;
                p_ += 6;
                if (unit >= 0xd800 && unit <= 0xdfff) {
                    // A surrogate must be a leading one followed by its trailing one.
                    if (unit > 0xdbff || end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u')
                        return false;
                    const int trail = jsontext::hex4(p_ + 2);
                    if (trail < 0xdc00 || trail > 0xdfff)
                        return false;
                    p_ += 6;
                }
                break;
            }
            default:
                return false;
            }
        }
    }

    template<class Sink>
    bool object(RawValue &out, Sink &sink)
    {
        if (++depth_ > maxDepth)
            return false;
        const char *start = p_++;
        skip();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
        } else {
            for (;;) {
                if (p_ >= end_ || *p_ != '"')
                    return false;
                std::string_view key;
                bool keyEscaped = false;
                if (!string(key, keyEscaped))
                    return false;
                skip();
                if (p_ >= end_ || *p_ != ':')
                    return false;
                ++p_;
                skip();
                RawValue member;
                if (!value(member))
                    return false;
                sink(key, keyEscaped, member);
                skip();
                if (p_ >= end_)
                    return false;
                if (*p_ == ',') {
                    ++p_;
                    skip();
                    continue;
                }
                if (*p_ != '}')
                    return false;
                ++p_;
                break;
            }
        }
        --depth_;
        out.kind = RawValue::Kind::Object;
        out.text = std::string_view(start, size_t(p_ - start));
        return true;
    }

    bool array(RawValue &out)
    {
        if (++depth_ > maxDepth)
            return false;
        const char *start = p_++;
        skip();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
        } else {
            for (;;) {
                RawValue element;
                if (!value(element))
                    return false;
                skip();
                if (p_ >= end_)
                    return false;
                if (*p_ == ',') {
                    ++p_;
                    skip();
                    continue;
                }
                if (*p_ != ']')
                    return false;
                ++p_;
                break;
            }
        }
        --depth_;
        out.kind = RawValue::Kind::Array;
        out.text = std::string_view(start, size_t(p_ - start));
        return true;
    }

    const char *p_;
    const char *end_;
    int depth_ = 0;
};

// Keeps the object elements of an array as slices of the shared bytes.
struct ObjectCollector
{
    const QByteArray &bytes;
    QList<RawJson> &objects;
    Scanner::NoSink picks;
    void begin() {}
    void end(std::string_view text)
    {
        objects.append(RawJson(bytes, qsizetype(text.data() - bytes.constData()), qsizetype(text.size())));
    }
};

// Builds one record per object element while the array is validated.
template<class Record>
struct RecordCollector
{
    const QByteArray &bytes;
    QList<Record> &records;
    MemberPicks<Record::memberNames.size()> picks{Record::memberNames};
    void begin() { picks.reset(); }
    void end(std::string_view text)
    {
        records.append(Record::fromPicks(
            picks, RawJson(bytes, qsizetype(text.data() - bytes.constData()), qsizetype(text.size()))));
    }
};

template<class Record>
bool scanRecords(Scanner &scanner, DecodedAnswer &answer)
{
    QList<Record> records;
    RecordCollector<Record> collector{answer.bytes, records};
    if (!scanner.topArray(collector))
        return false;
    records.squeeze(); // growth slack would stay with the list for its whole life
    answer.records = std::move(records);
    return true;
}

bool scanArray(DecodedAnswer &answer, RecordKind kind)
{
    Scanner scanner(answer.bytes.constData(), answer.bytes.constData() + answer.bytes.size());
    switch (kind) {
    case RecordKind::LiveStreams:
        return scanRecords<LiveStream>(scanner, answer);
    case RecordKind::VodStreams:
        return scanRecords<VodStream>(scanner, answer);
    case RecordKind::Series:
        return scanRecords<SeriesItem>(scanner, answer);
    case RecordKind::None:
        break;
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

RecordKind recordKindFor(const std::optional<QString> &action)
{
    if (!action)
        return RecordKind::None;
    if (*action == QLatin1String("get_live_streams"))
        return RecordKind::LiveStreams;
    if (*action == QLatin1String("get_vod_streams"))
        return RecordKind::VodStreams;
    if (*action == QLatin1String("get_series"))
        return RecordKind::Series;
    return RecordKind::None;
}

QList<RawJson> DecodedAnswer::objectElements() const
{
    return std::visit(
        [this](const auto &list) -> QList<RawJson> {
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
        const int length = sequenceLength(p, end, bad);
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

Answer decodeAnswer(const QByteArray &body, RecordKind kind)
{
    if (const auto &probe = decodeProbe())
        probe(QThread::currentThread());

    auto answer = std::make_shared<DecodedAnswer>();
    answer->bytes = lenientUtf8(body);
    const char *first = jsontext::skipSpace(answer->bytes.constData(),
                                            answer->bytes.constData() + answer->bytes.size());
    const std::string_view text(answer->bytes.constData(), size_t(answer->bytes.size()));
    if (first < text.data() + text.size() && *first == '[') {
        answer->isArray = true;
        if (scanArray(*answer, kind))
            return answer;
        answer->objects.clear();
    }

    // The tree parser decides whatever the scanner did not take.
    auto tree = json::parse(text);
    if (!tree)
        return nullptr;
    if (!tree->is_array()) {
        answer->isArray = false;
        answer->value = std::move(*tree);
        return answer;
    }
    answer->isArray = true;
    QList<RawJson> objects;
    for (const JsonValue &element : tree->get_array()) {
        if (element.is_object())
            objects.append(RawJson::fromObject(element.get_object()));
    }
    switch (kind) {
    case RecordKind::LiveStreams:
        answer->records = recordsOf<LiveStream>(objects);
        break;
    case RecordKind::VodStreams:
        answer->records = recordsOf<VodStream>(objects);
        break;
    case RecordKind::Series:
        answer->records = recordsOf<SeriesItem>(objects);
        break;
    case RecordKind::None:
        answer->objects = std::move(objects);
        break;
    }
    return answer;
}

void setDecodeProbeForTesting(std::function<void(QThread *)> probe)
{
    decodeProbe() = std::move(probe);
}

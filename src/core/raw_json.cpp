/*
 * Converts raw slices of JSON text to strings, numbers and flags, and whole objects between text
 * and tree. Strings are read from their content, through unescapeInto() when they hold escapes;
 * other values mostly pass through treeValue() to the JsonValue overloads, which keeps the two
 * sets of conversions in agreement. The decoding takes valid JSON for granted, while fromText()
 * parses what it is given first.
 */
#include "raw_json.h"

#include <charconv>
#include <limits>

namespace {

// Integers beyond 64 bits are doubles, as in the tree parser.
JsonValue numberValue(const RawValue &value)
{
    // The narrowest type that fits wins: signed, then unsigned, then double. 18446744073709551615
    // fails as qint64 and is kept exactly as quint64.
    const char *first = value.text.data();
    const char *last = first + value.text.size();
    if (value.kind == RawValue::Kind::Integer) {
        qint64 i = 0;
        if (std::from_chars(first, last, i).ec == std::errc())
            return JsonValue(std::int64_t(i));
        // A negative integer below the signed range fails here too, since from_chars() accepts no
        // minus sign for an unsigned type, and goes on to double.
        quint64 u = 0;
        if (std::from_chars(first, last, u).ec == std::errc())
            return JsonValue(std::uint64_t(u));
    }
    double d = 0;
    if (std::from_chars(first, last, d).ec == std::errc())
        return JsonValue(d);
    // Beyond the range of a double (1e400, 1e-400): what the tree parser makes of it.
    if (auto tree = json::parse(value.text))
        return std::move(*tree);
    // Read alone, a number with an exponent near the int limit may be refused where the
    // answer around it was taken (see treeParserTakesNumber); its exponent alone decides.
    const std::string_view text = value.text;
    const size_t e = text.find_first_of("eE");
    const bool negative = text.starts_with('-');
    const bool tiny = e + 1 < text.size() && text[e + 1] == '-';
    // Looks at the digits before the exponent, so "0.0e999" counts as zero whatever its exponent
    // says.
    const bool zero = text.substr(0, e).find_first_of("123456789") == std::string_view::npos;
    if (zero && !tiny)
        return JsonValue(std::numeric_limits<double>::quiet_NaN()); // as the tree parser has it
    // The sign survives: "-5e-99999" gives -0.0, and "5e99999" falls through to positive infinity.
    if (zero || tiny)
        return JsonValue(negative ? -0.0 : 0.0);
    return JsonValue(negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
}

// Arrays, objects and numbers convert through the tree form, so both readers agree.
JsonValue treeValue(const RawValue &value)
{
    switch (value.kind) {
    case RawValue::Kind::Integer:
    case RawValue::Kind::Number:
        return numberValue(value);
    case RawValue::Kind::Array:
    case RawValue::Kind::Object:
        return json::parse(value.text).value_or(JsonValue());
    case RawValue::Kind::True:
        return JsonValue(true);
    case RawValue::Kind::False:
        return JsonValue(false);
    default:
        return JsonValue();
    }
}

// Numbers written as escaped text are rare enough to take a detour through UTF-16.
template<class Read>
auto readStringContent(const RawValue &value, Read read)
{
    if (!value.escaped)
        return read(value.text);
    // The view handed to read() points into this local array, so what read() returns must not
    // refer to it.
    const QByteArray text = rawjson::unescape(value.text).toUtf8();
    return read(std::string_view(text.constData(), size_t(text.size())));
}

} // namespace

namespace rawjson {

// Escapes go straight into UTF-16: one allocation per text, as many movies carry
// "\/" in every address and "\uXXXX" in every Turkish title.
QString unescape(std::string_view content)
{
    // Each byte of valid content gives at most one UTF-16 unit (4-byte sequences give two).
    QString out(qsizetype(content.size()), Qt::Uninitialized);
    // The string is created at its largest possible size, filled in place and cut to the count
    // written; without the cut its tail would be uninitialized.
    out.resize(unescapeInto(content, reinterpret_cast<char16_t *>(out.data())));
    return out;
}

// Each round of the loop consumes one character or one escape and writes no more units than it
// consumed bytes. This bound is what lets callers size the buffer by content.size(), so a new
// branch has to keep it.
qsizetype unescapeInto(std::string_view content, char16_t *const start)
{
    char16_t *d = start;
    const auto *p = reinterpret_cast<const unsigned char *>(content.data());
    const auto *end = p + content.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            // A backslash as the very last byte has nothing to escape and is copied as it stands.
            if (c != '\\' || end - p < 2) {
                *d++ = c;
                ++p;
                continue;
            }
            const unsigned char e = p[1];
            p += 2;
            switch (e) {
            case 'b': *d++ = u'\b'; break;
            case 'f': *d++ = u'\f'; break;
            case 'n': *d++ = u'\n'; break;
            case 'r': *d++ = u'\r'; break;
            case 't': *d++ = u'\t'; break;
            case 'u':
                // With fewer than four bytes left the escape itself writes nothing, and the loop
                // reads those bytes as ordinary text.
                if (end - p < 4)
                    break;
                *d++ = char16_t(jsontext::hex4(reinterpret_cast<const char *>(p)));
                p += 4;
                break;
            // Quote, backslash and slash stand for themselves after the backslash.
            default: *d++ = e; break;
            }
            continue;
        }
        char32_t cp;
        // The length follows from the lead byte, and each test also checks that enough bytes
        // remain. The two bytes C5 9F give 5 << 6 | 0x1f = 0x15f, the letter "ş".
        if (c < 0xe0 && end - p >= 2) {
            cp = char32_t(c & 0x1f) << 6 | (p[1] & 0x3f);
            p += 2;
        } else if (c < 0xf0 && end - p >= 3) {
            cp = char32_t(c & 0x0f) << 12 | char32_t(p[1] & 0x3f) << 6 | (p[2] & 0x3f);
            p += 3;
        } else if (end - p >= 4) {
            cp = char32_t(c & 0x07) << 18 | char32_t(p[1] & 0x3f) << 12 | char32_t(p[2] & 0x3f) << 6 | (p[3] & 0x3f);
            p += 4;
        } else {
            // A sequence cut off by the end of the text becomes one replacement character and ends
            // the loop.
            cp = 0xfffd;
            p = end;
        }
        // Code points past 16 bits are split into a surrogate pair: 0x1f600 less 0x10000 is
        // 0xf600, which gives 0xd83d and 0xde00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *d++ = char16_t(0xd800 + (cp >> 10));
            *d++ = char16_t(0xdc00 + (cp & 0x3ff));
        } else {
            *d++ = char16_t(cp);
        }
    }
    return d - start;
}

} // namespace rawjson

QString str(const RawValue &value)
{
    switch (value.kind) {
    case RawValue::Kind::Absent:
    case RawValue::Kind::Null:
        return QString();
    case RawValue::Kind::String:
        if (!value.escaped)
            return json::qstr(value.text);
        return rawjson::unescape(value.text);
    case RawValue::Kind::True:
        return QStringLiteral("true");
    case RawValue::Kind::False:
        return QStringLiteral("false");
    case RawValue::Kind::Integer: {
        qint64 i = 0;
        const char *first = value.text.data();
        if (std::from_chars(first, first + value.text.size(), i).ec == std::errc())
            return QString::number(i);
        // An integer outside the signed 64-bit range is written from its tree value below.
        break;
    }
    default:
        break;
    }
    const JsonValue tree = treeValue(value);
    return str(&tree);
}

std::optional<qint64> toInt(const RawValue &value)
{
    switch (value.kind) {
    case RawValue::Kind::Absent:
    case RawValue::Kind::Null:
        return std::nullopt;
    case RawValue::Kind::String:
        return readStringContent(value, json::readInteger);
    default: {
        const JsonValue tree = treeValue(value);
        return toInt(&tree);
    }
    }
}

std::optional<double> toDouble(const RawValue &value)
{
    switch (value.kind) {
    case RawValue::Kind::Absent:
    case RawValue::Kind::Null:
        return std::nullopt;
    case RawValue::Kind::String:
        return readStringContent(value, json::readDouble);
    default: {
        const JsonValue tree = treeValue(value);
        return toDouble(&tree);
    }
    }
}

bool isSet(const RawValue &value)
{
    // An empty optional never equals 1, so absent and null values count as not set.
    return value.kind == RawValue::Kind::True || toInt(value) == 1;
}

RawJson RawJson::fromObject(const JsonObject &object)
{
    const std::string text = json::serialize(JsonValue(object));
    QByteArray bytes(text.data(), qsizetype(text.size()));
    // Taken before the call, because arguments have no fixed evaluation order and the array might
    // already be moved from when its size is read.
    const qsizetype size = bytes.size();
    return RawJson(std::move(bytes), 0, size);
}

std::optional<RawJson> RawJson::fromText(std::string_view text)
{
    const auto parsed = json::parseObject(text);
    if (!parsed)
        return std::nullopt;
    // What is kept is the parsed object written out anew, so the result does not depend on the
    // caller's buffer.
    return fromObject(*parsed);
}

JsonObject RawJson::object() const
{
    // Text that does not parse as an object yields an empty one.
    auto parsed = json::parseObject(text());
    return parsed ? std::move(*parsed) : JsonObject();
}

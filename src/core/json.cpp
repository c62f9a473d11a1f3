/*
 * Parses JSON text into a Boost.JSON tree, finds values in it and turns them into Qt strings and
 * numbers whatever kind they were sent as. Lookups return pointers that may be null and the
 * converters take such pointers, so a lookup and a read chain without a check between them. What
 * cannot be read becomes an empty optional or a null string, not an exception. A double that
 * overflowed to infinity may sit in the tree, but is written as null and read as no value. String
 * repair and the number probe work on raw text and build no tree.
 */
#include "json.h"

#include "core/json_text.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace json {

// The error-code overload reports malformed text, including anything but white space after the
// first value, without throwing. Default options apply: no comments, no trailing commas, at most
// 32 levels of nesting, which also bounds the recursive walks below for a parsed value.
std::optional<JsonValue> parse(std::string_view text)
{
    boost::system::error_code error;
    JsonValue value = boost::json::parse(text, error);
    if (error)
        return std::nullopt;
    return value;
}

// Valid JSON whose top level is an array or a scalar gives nullopt too, just as broken text does.
std::optional<JsonObject> parseObject(std::string_view text)
{
    auto value = parse(text);
    if (!value || !value->is_object())
        return std::nullopt;
    // The tree is a local about to go away, so the object is moved out and not copied.
    return std::move(value->get_object());
}

namespace {

// Notes whether the first value the parser completes is a number; refuses everything else.
struct NumberProbe
{
    using error_code = boost::system::error_code;
    using string_view = boost::json::string_view;
    // Boost's basic_parser requires these limits of its handler; zero suits one that refuses
    // strings and containers anyway.
    static constexpr std::size_t max_object_size = 0;
    static constexpr std::size_t max_array_size = 0;
    static constexpr std::size_t max_key_size = 0;
    static constexpr std::size_t max_string_size = 0;
    bool taken = false;

    bool on_document_begin(error_code &) { return true; }
    bool on_document_end(error_code &) { return true; }
    // Returning false stops the parser, so `taken` stays false for text that starts with anything
    // but a number.
    bool on_object_begin(error_code &) { return false; }
    bool on_object_end(std::size_t, error_code &) { return false; }
    bool on_array_begin(error_code &) { return false; }
    bool on_array_end(std::size_t, error_code &) { return false; }
    bool on_key_part(string_view, std::size_t, error_code &) { return false; }
    bool on_key(string_view, std::size_t, error_code &) { return false; }
    bool on_string_part(string_view, std::size_t, error_code &) { return false; }
    bool on_string(string_view, std::size_t, error_code &) { return false; }
    // A piece of a number proves nothing yet; only the three callbacks below, called for a
    // finished number, set the flag.
    bool on_number_part(string_view, error_code &) { return true; }
    // The assignment is intended: it records the number and returns true in one go.
    bool on_int64(std::int64_t, string_view, error_code &) { return taken = true; }
    bool on_uint64(std::uint64_t, string_view, error_code &) { return taken = true; }
    bool on_double(double, string_view, error_code &) { return taken = true; }
    bool on_bool(bool, error_code &) { return false; }
    bool on_null(error_code &) { return false; }
    bool on_comment_part(string_view, error_code &) { return false; }
    bool on_comment(string_view, error_code &) { return false; }
};

void appendEscape(std::string &out, unsigned char c)
{
    static constexpr char hex[] = "0123456789abcdef";
    switch (c) {
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 0xf];
    }
}

// Stops at the first infinity or NaN found at any depth, and lets serialize() skip the copy when
// there is none.
bool holdsNonFinite(const JsonValue &value)
{
    switch (value.kind()) {
    case boost::json::kind::double_:
        return !std::isfinite(value.get_double());
    case boost::json::kind::array:
        for (const JsonValue &element : value.get_array())
            if (holdsNonFinite(element))
                return true;
        return false;
    case boost::json::kind::object:
        for (const auto &member : value.get_object())
            if (holdsNonFinite(member.value()))
                return true;
        return false;
    default:
        return false;
    }
}

// Works in place and replaces values only, never adding or removing members, so the loops over the
// containers stay valid.
void nullNonFinite(JsonValue &value)
{
    switch (value.kind()) {
    case boost::json::kind::double_:
        if (!std::isfinite(value.get_double()))
            value = nullptr;
        break;
    case boost::json::kind::array:
        for (JsonValue &element : value.get_array())
            nullNonFinite(element);
        break;
    case boost::json::kind::object:
        for (auto &member : value.get_object())
            nullNonFinite(member.value());
        break;
    default:
        break;
    }
}

} // namespace

std::string serialize(const JsonValue &value)
{
    // Boost writes an infinite double (parsed from 1e400) as "Infinity", which no JSON
    // reader takes back; such a number is written as null, as JavaScript does.
    if (holdsNonFinite(value)) {
        // The caller's value is const, so the nulls go into a copy, paid for only when a
        // non-finite number is present.
        JsonValue finite = value;
        nullNonFinite(finite);
        return boost::json::serialize(static_cast<const boost::json::value &>(finite));
    }
    return boost::json::serialize(static_cast<const boost::json::value &>(value));
}

QString serializeToQString(const JsonValue &value)
{
    return qstr(json::serialize(value));
}

// Null when the key is missing. The pointer leads into `object` and holds only while that object
// lives and is not changed.
const JsonValue *member(const JsonObject &object, std::string_view key)
{
    return object.if_contains(key);
}

const JsonObject &objectOr(const JsonValue *value)
{
    // One shared empty object outlives all callers, so the returned reference is valid even for a
    // null pointer or a value of another kind.
    static const JsonObject empty;
    if (value && value->is_object())
        return value->get_object();
    return empty;
}

// An object counts as a list of its values, keys dropped: {"0":a,"1":b} gives the same as [a,b].
// Null and scalars give an empty list. The pointers lead into `value` and must not outlive it or a
// change to it.
std::vector<const JsonValue *> elementsOf(const JsonValue *value)
{
    std::vector<const JsonValue *> elements;
    if (value && value->is_array()) {
        elements.reserve(value->get_array().size());
        for (const JsonValue &element : value->get_array())
            elements.push_back(&element);
    } else if (value && value->is_object()) {
        elements.reserve(value->get_object().size());
        for (const auto &member : value->get_object())
            elements.push_back(&member.value());
    }
    return elements;
}

// Makes string contents acceptable to a strict parser: raw control characters are escaped, stray
// backslashes doubled, lone surrogates replaced. Text outside strings is copied as it stands, and
// an unterminated string stays unterminated. Nullopt means nothing needed mending, so the caller's
// own text still serves.
std::optional<std::string> repairStrings(std::string_view text)
{
    constexpr std::string_view replacement = "\\ufffd";
    std::string out;
    bool mended = false;
    bool inString = false;
    const char *p = text.data();
    const char *const end = p + text.size();
    // The UTF-16 unit of the \uXXXX escape at `at`; -1 when there is none.
    const auto unitAt = [&](const char *at) {
        // The length is tested before any byte is read. Asking at p + 6 is fine because a complete
        // escape at p already proved those six bytes exist.
        return end - at >= 6 && at[0] == '\\' && at[1] == 'u' ? jsontext::hex4(at + 2) : -1;
    };
    out.reserve(text.size() + 16);
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (!inString) {
            inString = c == '"';
            out += char(c);
            ++p;
            continue;
        }
        if (c == '"') {
            inString = false;
            out += char(c);
            ++p;
        } else if (c < 0x20) {
            appendEscape(out, c);
            mended = true;
            ++p;
        } else if (c != '\\') {
            // Quotes, control characters and backslashes at p were dealt with above, so a plain
            // run starts here. The loop relies on the returned pointer lying beyond p; otherwise
            // it would never advance.
            const char *plain = jsontext::findStringSpecial(p, end);
            out.append(p, size_t(plain - p));
            p = plain;
        } else if (p + 1 < end && std::string_view("\"\\/bfnrt").find(p[1]) != std::string_view::npos) {
            // Both bytes go together, so an escaped quote does not end the string and the second
            // half of a double backslash does not start another escape.
            out.append(p, 2);
            p += 2;
        } else if (const int unit = unitAt(p); unit >= 0) {
            if (unit < 0xd800 || unit > 0xdfff) {
                out.append(p, 6);
                p += 6;
            } else if (const int trail = unitAt(p + 6); unit <= 0xdbff && trail >= 0xdc00 && trail <= 0xdfff) {
                out.append(p, 12);
                p += 12;
            } else {
                out += replacement;
                mended = true;
                p += 6;
            }
        } else {
            out += "\\\\";
            mended = true;
            ++p;
        }
    }
    if (!mended)
        return std::nullopt;
    return out;
}

bool treeParserTakesNumber(const char *number, const char *end)
{
    boost::json::basic_parser<NumberProbe> parser{boost::json::parse_options()};
    boost::system::error_code error;
    // No more input is announced, so a number running up to `end` is completed. The error is left
    // unread: the flag alone answers, and "12," counts as a number.
    parser.write_some(false, number, size_t(end - number), error);
    return parser.handler().taken;
}

QString formatDouble(double value)
{
    // A number beyond a double (a 10,000-digit id) has no text that reads back, and
    // "inf" would be taken for an id; it reads as null does, which is how it is stored.
    if (!std::isfinite(value))
        return QString();
    char buffer[64];
    const bool whole = value == std::trunc(value);
    // Whole values below 1e21 are written out in full, as the usual "12.0" form expects.
    const auto format = whole && std::fabs(value) < 1e21 ? std::chars_format::fixed
                                                           : std::chars_format::general;
    // Without a precision to_chars writes the shortest text that reads back as the same double; 64
    // bytes hold any such result, as the fixed form stays below 22 digits.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    if (ec != std::errc())
        return QString();
    std::string_view text(buffer, size_t(end - buffer));
    QString result = qstr(text);
    // Marks the value as a double: 12 becomes "12.0", while 1e21 is written "1e+21" and left
    // alone.
    if (whole && text.find_first_of("e.") == std::string_view::npos)
        result += QLatin1String(".0");
    return result;
}

} // namespace json

namespace {

std::string_view trimAscii(std::string_view text)
{
    // Unicode white space beyond ASCII never appears in numbers worth reading.
    constexpr std::string_view space = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Some panels write whole numbers as decimals ("1795683496.0", "5E0", "1.0e3"). Read from
// the digits, not through a double, so that large ids stay exact; a fraction gives none.
std::optional<qint64> parseWholeDecimal(std::string_view text)
{
    const bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    size_t at = 0;
    std::string digits;
    while (at < text.size() && isDigit(text[at]))
        digits += text[at++];
    // The value is read as 0.digits times ten to the power `point`. For "1.0e3" the digits are
    // "10" and point goes from 1 to 4; without the trailing zero "1" is left, and three zeros are
    // appended to give 1000.
    qint64 point = qint64(digits.size()); // digits before the decimal point
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && isDigit(text[at]))
            digits += text[at++];
    }
    if (digits.empty())
        return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool down = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            ++at;
        // An exponent sign or letter with nothing after it, as in "5e" or "5e+", is refused.
        if (at == text.size())
            return std::nullopt;
        // The cap keeps a long exponent from overflowing; 1e9999999 still puts the point far
        // beyond 19 and is refused.
        qint64 exponent = 0;
        while (at < text.size() && isDigit(text[at]))
            exponent = std::min<qint64>(exponent * 10 + (text[at++] - '0'), 1'000'000);
        point += down ? -exponent : exponent;
    }
    if (at != text.size())
        return std::nullopt;
    // Each leading zero dropped moves the point one place left: "0.05e2" has digits "005" and
    // point 3, which become "5" and point 1, so 5. For all zeros the search gives npos, which
    // min() turns into the full length.
    const size_t leading = std::min(digits.find_first_not_of('0'), digits.size());
    digits.erase(0, leading);
    point -= qint64(leading);
    // Trailing zeros must go before the fraction test, or "12.0" would look like a fraction;
    // "12.5" keeps three digits with point 2 and fails it.
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.empty())
        return 0;
    if (point < qint64(digits.size()) || point > 19)
        return std::nullopt; // a fraction, or beyond 64 bits
    digits.append(size_t(point) - digits.size(), '0');
    // The sign goes in before the conversion so that -9223372036854775808 is accepted, while the
    // same digits without it are one too many and from_chars refuses them.
    if (negative)
        digits.insert(0, 1, '-');
    qint64 result = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), result, 10);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return result;
}

// Plain integers take the direct route; whatever from_chars does not consume to the end gets a
// second try as a decimal. The plus sign is removed by hand because from_chars does not accept
// one.
std::optional<qint64> parseInteger(std::string_view text)
{
    text = trimAscii(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    qint64 result = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result, 10);
    if (ec == std::errc() && end == text.data() + text.size())
        return result;
    return parseWholeDecimal(text);
}

std::optional<double> parseDouble(std::string_view text)
{
    text = trimAscii(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    double result = 0;
    // The whole text has to be used up, so "12abc" gives none and not 12.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
    // Infinity and NaN are no numbers a catalogue can use.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(result))
        return std::nullopt;
    return result;
}

std::optional<qint64> truncateToInt(double value)
{
    // Cuts toward zero, so a JSON number 3.9 gives 3 and -3.9 gives -3, whereas the text "3.9" is
    // refused by parseInteger.
    const double truncated = std::trunc(value);
    // The literal is 2^63 as a double. The lower bound itself fits a qint64 and the upper one does
    // not, hence the unequal comparisons; converting a value outside them would be undefined
    // behaviour.
    if (!std::isfinite(truncated) || truncated < -9.2233720368547758e18 || truncated >= 9.2233720368547758e18)
        return std::nullopt;
    return qint64(truncated);
}

} // namespace

namespace json {
std::optional<qint64> readInteger(std::string_view text)
{
    return parseInteger(text);
}
std::optional<double> readDouble(std::string_view text)
{
    return parseDouble(text);
}
} // namespace json

// Absent and null both give a null string. An integer 12 reads "12" but a double 12.0 reads
// "12.0", and arrays and objects come back as JSON text.
QString str(const JsonValue *value)
{
    if (!value)
        return QString();
    switch (value->kind()) {
    case boost::json::kind::null:
        return QString();
    case boost::json::kind::string: {
        const auto &s = value->get_string();
        return json::qstr(std::string_view(s.data(), s.size()));
    }
    case boost::json::kind::int64:
        return QString::number(value->get_int64());
    case boost::json::kind::uint64:
        return QString::number(value->get_uint64());
    case boost::json::kind::double_:
        return json::formatDouble(value->get_double());
    case boost::json::kind::bool_:
        return value->get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case boost::json::kind::array:
    case boost::json::kind::object:
        return json::serializeToQString(*value);
    }
    return QString();
}

std::optional<qint64> toInt(const JsonValue *value)
{
    if (!value || value->is_null())
        return std::nullopt;
    switch (value->kind()) {
    case boost::json::kind::int64:
        return value->get_int64();
    case boost::json::kind::uint64:
        // Refused here, as the cast below would turn such a value negative.
        if (value->get_uint64() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value->get_uint64());
    case boost::json::kind::double_:
        return truncateToInt(value->get_double());
    case boost::json::kind::string: {
        const auto &s = value->get_string();
        return parseInteger(std::string_view(s.data(), s.size()));
    }
    default:
        // Booleans, arrays and objects end up here; their text starts with a letter or a bracket,
        // so the result is none, and true does not count as 1.
        return parseInteger(json::utf8(str(value)));
    }
}

std::optional<double> toDouble(const JsonValue *value)
{
    if (!value || value->is_null())
        return std::nullopt;
    switch (value->kind()) {
    case boost::json::kind::int64:
        // Integers beyond 2^53 may be rounded here; toInt keeps them exact.
        return double(value->get_int64());
    case boost::json::kind::uint64:
        return double(value->get_uint64());
    case boost::json::kind::double_:
        // As for text: infinity (a number beyond 1.8e308) is no number a catalogue can use.
        if (!std::isfinite(value->get_double()))
            return std::nullopt;
        return value->get_double();
    case boost::json::kind::string: {
        const auto &s = value->get_string();
        return parseDouble(std::string_view(s.data(), s.size()));
    }
    default:
        return parseDouble(json::utf8(str(value)));
    }
}

bool isSet(const JsonValue *value)
{
    // Booleans need their own branch because toInt gives none for them.
    if (value && value->is_bool())
        return value->get_bool();
    // An empty optional never equals 1, so absent, null and unreadable values are false, while 1,
    // "1" and "1.0" are true.
    return toInt(value) == 1;
}

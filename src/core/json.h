#pragma once
// The one JSON layer: Boost.JSON values (object member order kept, integers as int64,
// other numbers as double) plus the lenient readers every consumer of server or stored
// JSON goes through, so a wrongly typed value never fails a list.

#include <QString>
#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using JsonValue = boost::json::value;
using JsonObject = boost::json::object;
using JsonArray = boost::json::array;

namespace json {

// Parses one JSON text; none when it is not valid JSON.
std::optional<JsonValue> parse(std::string_view text);
// Parses one JSON text that must be an object; none otherwise.
std::optional<JsonObject> parseObject(std::string_view text);
std::string serialize(const JsonValue &value);
QString serializeToQString(const JsonValue &value);

// The member of an object, or null when absent (the readers treat both alike).
const JsonValue *member(const JsonObject &object, std::string_view key);
// The member as an object; empty when absent or of another type.
const JsonObject &objectOr(const JsonValue *value);
// The elements of an array, or the values of an object standing in for one (PHP sends an
// array with holes as an object keyed by index), in their order; none for anything else.
std::vector<const JsonValue *> elementsOf(const JsonValue *value);

// A leading U+FEFF is kept: fromUtf8 drops one as a byte order mark, but inside a value
// it is a character like any other (a user name made of it is another user).
inline QString qstr(std::string_view utf8)
{
    QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    if (utf8.starts_with("\xEF\xBB\xBF"))
        text.prepend(QChar(0xFEFF));
    return text;
}
inline std::string utf8(const QString &text)
{
    return text.toStdString();
}

// The text after the UTF-8 byte order mark some editors and servers put before a file.
inline std::string_view withoutByteOrderMark(std::string_view text)
{
    return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

// The text with what breaks only its strings mended, none when nothing needed it: a raw
// control character is written as its escape, a lone surrogate escape becomes U+FFFD and
// an unknown escape keeps its backslash as text. Valid JSON text is never changed.
std::optional<std::string> repairStrings(std::string_view text);

// Whether the tree parser takes the number that starts at `number` in text that runs on to
// `end`. Boost.JSON's limit on huge exponents depends on the digits it counted, which
// depends on how much text follows, so only it can answer.
bool treeParserTakesNumber(const char *number, const char *end);

// Shortest decimal text that reads back to the same double; whole values keep ".0".
// Empty for infinity and NaN.
QString formatDouble(double value);

// The text readers behind toInt and toDouble, shared with the raw-text record readers.
std::optional<qint64> readInteger(std::string_view text);
std::optional<double> readDouble(std::string_view text);

} // namespace json

// Lenient conversions: absent and null give the empty text or none. Integers written as
// whole-valued decimals ("1795683496.0", "5E0") are those integers; a fraction in a text
// ("5.5") is none, a fractional number is truncated.
QString str(const JsonValue *value);
std::optional<qint64> toInt(const JsonValue *value);
std::optional<double> toDouble(const JsonValue *value);
// A yes-or-no member as panels send it: true, 1 and "1" are yes, everything else no.
bool isSet(const JsonValue *value);

inline QString str(const JsonObject &object, std::string_view key)
{
    return str(json::member(object, key));
}
inline std::optional<qint64> toInt(const JsonObject &object, std::string_view key)
{
    return toInt(json::member(object, key));
}
inline std::optional<double> toDouble(const JsonObject &object, std::string_view key)
{
    return toDouble(json::member(object, key));
}
inline bool isSet(const JsonObject &object, std::string_view key)
{
    return isSet(json::member(object, key));
}

#pragma once
// Server objects kept as their own JSON text: a slice of the answer's bytes, shared by
// every record of one list. A 250,000-movie answer then costs its bytes once instead of
// a tree several times that size, and the member order stays exactly as received.

#include "core/json.h"
#include "core/json_text.h"

#include <QByteArray>

#include <array>
#include <optional>
#include <string>
#include <string_view>

// One value inside valid JSON text, not yet converted.
struct RawValue
{
    enum class Kind : quint8 { Absent, Null, False, True, Integer, Number, String, Array, Object };
    Kind kind = Kind::Absent;
    bool escaped = false;  // a string holding backslash escapes
    std::string_view text; // a string's content between the quotes; any other value whole
};

// The lenient conversions over raw values; they agree with those over JsonValue.
QString str(const RawValue &value);
std::optional<qint64> toInt(const RawValue &value);
std::optional<double> toDouble(const RawValue &value);

namespace rawjson {

// The UTF-8 text of a JSON string's content (valid JSON assumed).
std::string unescape(std::string_view content);

// Reads one value of valid JSON text starting at p; returns the position after it.
const char *readValue(const char *p, const char *end, RawValue &out);
// Returns the position after a string whose opening quote is at p; sets escaped.
const char *readString(const char *p, const char *end, bool &escaped);

// Calls sink(key, keyEscaped, value) for each member of an object given as valid JSON text.
template<class Sink>
void forEachMember(std::string_view object, Sink &&sink);

} // namespace rawjson

// Keeps the last occurrence (as the tree parser does) of a few named members of one object.
template<size_t N>
struct MemberPicks
{
    explicit MemberPicks(const std::array<std::string_view, N> &names) : keys(names) {}

    const std::array<std::string_view, N> &keys;
    std::array<RawValue, N> values{};

    const RawValue &operator[](size_t i) const { return values[i]; }
    void reset() { values.fill(RawValue()); }
    void operator()(std::string_view key, bool keyEscaped, const RawValue &value)
    {
        std::string unescaped;
        if (keyEscaped) {
            unescaped = rawjson::unescape(key);
            key = unescaped;
        }
        for (size_t i = 0; i < N; ++i) {
            if (keys[i] == key) {
                values[i] = value;
                return;
            }
        }
    }
};

// An object as JSON text. Cheap to copy: copies share the bytes.
class RawJson
{
public:
    RawJson() = default; // the empty object
    RawJson(QByteArray buffer, qsizetype offset, qsizetype size)
        : buffer_(std::move(buffer)), offset_(offset), size_(size)
    {
    }
    static RawJson fromObject(const JsonObject &object);
    // Valid JSON text of an object; none otherwise.
    static std::optional<RawJson> fromText(std::string_view text);

    std::string_view text() const
    {
        if (size_ == 0)
            return "{}";
        return std::string_view(buffer_.constData() + offset_, size_t(size_));
    }
    JsonObject object() const;

    friend bool operator==(const RawJson &a, const RawJson &b) { return a.text() == b.text(); }

private:
    QByteArray buffer_;
    qsizetype offset_ = 0;
    qsizetype size_ = 0;
};

Q_DECLARE_TYPEINFO(RawJson, Q_RELOCATABLE_TYPE);

template<class Sink>
void rawjson::forEachMember(std::string_view object, Sink &&sink)
{
    const char *p = object.data();
    const char *end = p + object.size();
    p = jsontext::skipSpace(p + 1, end);
    if (p >= end || *p == '}')
        return;
    while (p < end) {
        bool keyEscaped = false;
        const char *keyEnd = readString(p, end, keyEscaped);
        const std::string_view key(p + 1, size_t(keyEnd - p - 2));
        p = jsontext::skipSpace(keyEnd, end);
        p = jsontext::skipSpace(p + 1, end); // the colon
        RawValue value;
        p = readValue(p, end, value);
        sink(key, keyEscaped, value);
        p = jsontext::skipSpace(p, end);
        if (p >= end || *p != ',')
            return;
        p = jsontext::skipSpace(p + 1, end);
    }
}

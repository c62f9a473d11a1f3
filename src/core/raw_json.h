#pragma once
// Server objects kept as their own JSON text: a slice of the answer's bytes, shared by
// every record of one list. A 250,000-movie answer then costs its bytes once instead of
// a tree several times that size, and the member order stays exactly as received.

#include "core/json.h"
#include "core/json_scanner.h"

#include <QByteArray>

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// The lenient conversions over raw values; they agree with those over JsonValue.
QString str(const RawValue &value);
std::optional<qint64> toInt(const RawValue &value);
std::optional<double> toDouble(const RawValue &value);
bool isSet(const RawValue &value);

namespace rawjson {

// The text of a JSON string's content (valid JSON assumed), escapes resolved.
QString unescape(std::string_view content);
// The same into `out`, which holds at least content.size() units (no content gives more
// UTF-16 units than bytes); returns how many were written. Plain UTF-8 is decoded alike.
qsizetype unescapeInto(std::string_view content, char16_t *out);

// Calls sink(key, keyEscaped, value) for each member of an object given as valid JSON text.
template<class Sink>
void forEachMember(std::string_view object, Sink &&sink)
{
    json::ValidTextScanner(object.data(), object.data() + object.size()).members(sink);
}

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
        if (keyEscaped) { // rare: the plain keys are compared as they stand in the text
            const QByteArray unescaped = rawjson::unescape(key).toUtf8();
            pick(std::string_view(unescaped.constData(), size_t(unescaped.size())), value);
        } else {
            pick(key, value);
        }
    }

private:
    void pick(std::string_view key, const RawValue &value)
    {
        for (size_t i = 0; i < N; ++i) {
            if (keys[i] == key) {
                values[i] = value;
                return;
            }
        }
    }
};

// Where one value lies in an object's text, relative to the object's first byte: a
// string's content between its quotes (with whether it holds escapes), any other value
// whole. Plain numbers and no pointers, so records made of spans can be stored as they are.
struct RawSpan
{
    quint32 offset = 0;
    quint32 size = 0;
    RawValue::Kind kind = RawValue::Kind::Absent;
    bool escaped = false;

    // The span of a value read from `object`'s text; absent when it lies outside.
    static RawSpan of(const RawValue &value, std::string_view object)
    {
        const auto offset = quint64(value.text.data() - object.data());
        if (value.kind == RawValue::Kind::Absent || offset + value.text.size() > object.size()
            || object.size() > std::numeric_limits<quint32>::max())
            return {};
        return {quint32(offset), quint32(value.text.size()), value.kind, value.escaped};
    }
    RawValue in(std::string_view object) const { return {kind, escaped, object.substr(offset, size)}; }
};

// An object as JSON text. Cheap to copy: copies share the bytes.
class RawJson
{
public:
    RawJson() = default; // the empty object
    // Offsets are kept in 32 bits, as answers are bounded far below 4 GiB; a slice lying
    // beyond takes a copy of its own.
    RawJson(QByteArray buffer, qsizetype offset, qsizetype size)
    {
        if (quint64(offset) + quint64(size) > std::numeric_limits<quint32>::max()) {
            buffer = buffer.mid(offset, size);
            offset = 0;
        }
        buffer_ = std::move(buffer);
        offset_ = quint32(offset);
        size_ = quint32(size);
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
    // A value of this object, from its span.
    RawValue value(const RawSpan &span) const { return span.in(text()); }

    friend bool operator==(const RawJson &a, const RawJson &b) { return a.text() == b.text(); }

private:
    QByteArray buffer_;
    quint32 offset_ = 0;
    quint32 size_ = 0;
};

Q_DECLARE_TYPEINFO(RawJson, Q_RELOCATABLE_TYPE);

#pragma once
// The one reader of JSON text that builds no tree. It validates strictly, accepting and
// rejecting exactly what the tree parser does (UTF-8 included), and hands values over as
// slices of the text: a 250,000-movie answer is read once, on the worker thread, into its
// records.

#include "core/json.h"
#include "core/json_text.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <string_view>

// One value inside JSON text, not yet converted.
struct RawValue
{
    enum class Kind : quint8 { Absent, Null, False, True, Integer, Number, String, Array, Object };
    Kind kind = Kind::Absent;
    bool escaped = false;  // a string holding backslash escapes
    std::string_view text; // a string's content between the quotes; any other value whole
};

namespace json {

struct NoSink
{
    void operator()(std::string_view, bool, const RawValue &) {}
};

// validText: the text was checked before (a record's own object, cut from a checked answer
// or written by the tree serializer). Its escapes are only stepped over, which is most of
// what checking costs: rebuilding records from their raw text does not pay for it twice.
template<bool validText>
class BasicScanner
{
public:
    BasicScanner(const char *begin, const char *end) : p_(begin), end_(end) {}

    // Walks the object at the start of the text; sink(key, keyEscaped, value) for each
    // member. False when the text there is not a valid object.
    template<class Sink>
    bool members(Sink &sink)
    {
        skip();
        if (p_ >= end_ || *p_ != '{')
            return false;
        RawValue ignored;
        return object(ignored, sink);
    }

    // Walks a top-level array; handler.begin() before each object element, the members
    // to handler.picks, handler.end(text) after it. False when the text is not valid.
    template<class Handler>
    bool topArray(Handler &handler)
    {
        skip();
        if (p_ >= end_ || *p_ != '[')
            return false;
        depth_ = 0;
        RawValue whole;
        const bool valid = container(whole, RawValue::Kind::Array, ']', [&] {
            RawValue element;
            if (p_ >= end_ || *p_ != '{')
                return value(element);
            handler.begin();
            if (!object(element, handler.picks))
                return false;
            handler.end(element.text);
            return true;
        });
        if (!valid)
            return false;
        skip();
        return p_ == end_;
    }

private:
    // The tree parser's limit; valid text is read whatever its depth.
    static constexpr int maxDepth = validText ? std::numeric_limits<int>::max() : 32;
    static constexpr long long maxExponent = std::numeric_limits<int>::max();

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
            long long exponent = 0;
            while (p_ < end_ && digit(*p_)) {
                exponent = std::min(exponent * 10 + (*p_ - '0'), maxExponent + 1);
                ++p_;
            }
            // The tree parser refuses an exponent that overflows an int once the digits
            // before it are counted in (the digits and signs before the exponent bound
            // what it counts); only near that limit is it asked.
            if constexpr (!validText) {
                if (exponent + (p_ - start) > maxExponent && !treeParserTakesNumber(start, end_))
                    return false;
            }
        }
        out.kind = integer ? RawValue::Kind::Integer : RawValue::Kind::Number;
        out.text = std::string_view(start, size_t(p_ - start));
        return true;
    }

    // Inlined into its two callers (keys and values): as a call it cost a tenth of a decode.
    Q_ALWAYS_INLINE bool string(std::string_view &content, bool &escaped)
    {
        const char *start = ++p_;
        escaped = false;
        for (;;) {
            if constexpr (validText)
                p_ = jsontext::findStringSpecial(p_, end_);
            else
                p_ = jsontext::findStringSpecialOrNonAscii(p_, end_);
            if (p_ >= end_)
                return false;
            if (*p_ == '"') {
                content = std::string_view(start, size_t(p_ - start));
                ++p_;
                return true;
            }
            if constexpr (!validText) {
                if (static_cast<unsigned char>(*p_) >= 0x80) {
                    int bad = 0;
                    const int length = jsontext::utf8SequenceLength(reinterpret_cast<const unsigned char *>(p_),
                                                                    reinterpret_cast<const unsigned char *>(end_), bad);
                    if (!length)
                        return false;
                    p_ += length;
                    continue;
                }
            }
            if (*p_ != '\\' || end_ - p_ < 2)
                return false; // a raw control character, or a cut escape
            escaped = true;
            if constexpr (validText) {
                p_ += 2;
                continue;
            }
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
        return container(out, RawValue::Kind::Object, '}', [&] {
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
            return true;
        });
    }

    bool array(RawValue &out)
    {
        return container(out, RawValue::Kind::Array, ']', [&] {
            RawValue element;
            return value(element);
        });
    }

    // An object or an array from its opening character: `entry` reads one member or
    // element, and commas between them and the closing character are checked here.
    template<class Entry>
    bool container(RawValue &out, RawValue::Kind kind, char close, Entry entry)
    {
        if (++depth_ > maxDepth)
            return false;
        const char *start = p_++;
        skip();
        if (p_ < end_ && *p_ == close) {
            ++p_;
        } else {
            for (;;) {
                if (!entry())
                    return false;
                skip();
                if (p_ >= end_)
                    return false;
                if (*p_ == ',') {
                    ++p_;
                    skip();
                    continue;
                }
                if (*p_ != close)
                    return false;
                ++p_;
                break;
            }
        }
        --depth_;
        out.kind = kind;
        out.text = std::string_view(start, size_t(p_ - start));
        return true;
    }

    const char *p_;
    const char *end_;
    int depth_ = 0;
};

// Server text, checked as the tree parser checks it.
using Scanner = BasicScanner<false>;
// Text known to be valid JSON.
using ValidTextScanner = BasicScanner<true>;

} // namespace json

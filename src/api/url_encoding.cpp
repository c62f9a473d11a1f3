/*
 * Percent-encodes text byte by byte from its UTF-8 form; the two public functions differ in the
 * marks they keep and in how they write a space. For example, "ü" becomes "%C3%BC".
 */
#include "url_encoding.h"

#include <string_view>

namespace {

bool alphanumeric(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

QByteArray encode(const QString &text, std::string_view keep, bool spaceAsPlus)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // Unsigned, because a negative char from a non-ASCII byte would give a wrong index into
        // `hex`.
        const auto c = static_cast<unsigned char>(ch);
        if (alphanumeric(c) || keep.find(char(c)) != std::string_view::npos) {
            out += char(c);
        } else if (c == ' ' && spaceAsPlus) {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xf];
        }
    }
    return out;
}

} // namespace

namespace urlencoding {

QByteArray formComponent(const QString &text)
{
    return encode(text, "-._~", true);
}

QByteArray uriComponent(const QString &text)
{
    return encode(text, "-_.!~*'()", false);
}

} // namespace urlencoding

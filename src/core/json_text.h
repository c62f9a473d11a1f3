#pragma once
// Byte-level helpers for reading JSON text without building a tree: the scanner reads
// with them, and the answer decoder checks UTF-8 with them.

#include <cstddef>
#include <cstdint>
#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZARVIO_JSON_SSE2 1
#endif

namespace jsontext {

inline bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

inline const char *skipSpace(const char *p, const char *end)
{
    while (p < end && isSpace(*p))
        ++p;
    return p;
}

// The first byte at or after p that is '"', '\\' or a control character, or end.
// String contents are long (addresses, titles), so 16 bytes are looked at in one step.
inline const char *findStringSpecial(const char *p, const char *end)
{
#ifdef ZARVIO_JSON_SSE2
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i controlMax = _mm_set1_epi8(0x1f);
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i isControl = _mm_cmpeq_epi8(_mm_max_epu8(chunk, controlMax), controlMax);
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote),
                                                      _mm_cmpeq_epi8(chunk, backslash)),
                                         isControl);
        const int mask = _mm_movemask_epi8(hit);
        if (mask)
            return p + std::countr_zero(unsigned(mask));
        p += 16;
    }
#endif
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20)
            return p;
        ++p;
    }
    return end;
}

// As findStringSpecial, stopping also at bytes >= 0x80 so that they can be checked as
// UTF-8: compared as signed bytes, those and the control characters are all below ' '.
inline const char *findStringSpecialOrNonAscii(const char *p, const char *end)
{
#ifdef ZARVIO_JSON_SSE2
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(' ');
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)),
                                         _mm_cmplt_epi8(chunk, space));
        const int mask = _mm_movemask_epi8(hit);
        if (mask)
            return p + std::countr_zero(unsigned(mask));
        p += 16;
    }
#endif
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
            return p;
        ++p;
    }
    return end;
}

// Index of the first byte >= 0x80 at or after p, or end: plain ASCII needs no UTF-8 check.
inline const char *skipAscii(const char *p, const char *end)
{
#ifdef ZARVIO_JSON_SSE2
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int mask = _mm_movemask_epi8(chunk);
        if (mask)
            return p + std::countr_zero(unsigned(mask));
        p += 16;
    }
#endif
    while (p < end && static_cast<unsigned char>(*p) < 0x80)
        ++p;
    return p;
}

// Length of the valid UTF-8 sequence at p (a byte >= 0x80), or 0 with `bad` set to the
// length of the malformed part that one U+FFFD replaces (its longest valid beginning, at
// least 1).
inline int utf8SequenceLength(const unsigned char *p, const unsigned char *end, int &bad)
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

inline int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads four hex digits at p (p + 4 <= end checked by the caller); -1 when not hex.
inline int hex4(const char *p)
{
    const int a = hexDigit(p[0]), b = hexDigit(p[1]), c = hexDigit(p[2]), d = hexDigit(p[3]);
    if ((a | b | c | d) < 0)
        return -1;
    return (a << 12) | (b << 8) | (c << 4) | d;
}

} // namespace jsontext

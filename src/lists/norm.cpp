#include "norm.h"

#include <string_view>

namespace {

// The Turkish table is consulted before lower-casing because Qt's case mapping turns
// "İ" into "i" + U+0307 and leaves "ı" alone, which would keep İstanbul and Istanbul apart.
// Returns 0 for a unit that folds to nothing, -1 for a unit the table does not know.
int foldTurkish(char16_t unit)
{
    switch (unit) {
    case u'I':
    case u'\u0130': // İ
    case u'\u0131': // ı
        return u'i';
    case u'\u015E': // Ş
    case u'\u015F': // ş
        return u's';
    case u'\u00C7': // Ç
    case u'\u00E7': // ç
        return u'c';
    case u'\u011E': // Ğ
    case u'\u011F': // ğ
        return u'g';
    case u'\u00D6': // Ö
    case u'\u00F6': // ö
        return u'o';
    case u'\u00DC': // Ü
    case u'\u00FC': // ü
        return u'u';
    case u'\u0307': // combining dot above, left over from a decomposed İ
        return 0;
    default:
        return -1;
    }
}

} // namespace

QString norm(QStringView text)
{
    QString folded(text.size(), Qt::Uninitialized);
    folded.resize(normInto(text, reinterpret_cast<char16_t *>(folded.data())));
    return folded;
}

qsizetype normInto(QStringView text, char16_t *const out)
{
    char16_t *d = out;
    for (const QChar unit : text) {
        const char16_t u = unit.unicode();
        if (u < 0x80 && u != u'I') { // the common case of catalogue names
            *d++ = u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
            continue;
        }
        const int mapped = foldTurkish(u);
        if (mapped > 0)
            *d++ = char16_t(mapped);
        else if (mapped < 0)
            *d++ = unit.toLower().unicode(); // a lone surrogate unit comes back unchanged
    }
    return d - out;
}

bool normContains(QStringView foldedName, QStringView foldedQuery)
{
    // The standard search is a plain first-unit scan; Qt's picks an algorithm per call,
    // which costs more than the search itself on names of a few dozen units.
    const std::u16string_view name(foldedName.utf16(), size_t(foldedName.size()));
    const std::u16string_view query(foldedQuery.utf16(), size_t(foldedQuery.size()));
    return name.find(query) != std::u16string_view::npos;
}

bool isAdultFoldedName(QStringView foldedName)
{
    // Folded like the names, so "YETİŞKİN", "Yetişkin" and "yetiskin" are one marker.
    static constexpr std::u16string_view markers[] = {u"xxx",      u"adult", u"+18",   u"18+",
                                                      u"yetiskin", u"porn",  u"erotik"};
    const std::u16string_view name(foldedName.utf16(), size_t(foldedName.size()));
    for (const std::u16string_view marker : markers)
        if (name.find(marker) != std::u16string_view::npos)
            return true;
    return false;
}

/*
 * Prepares a catalogue's names for searching and sorting. The index constructor walks the entries
 * once, decodes each name into a scratch buffer, folds it onto the end of one shared buffer and
 * derives its character mask from the folded text. The start offsets, the masks and the entries
 * run in parallel, so one position addresses all three. Sorting and filtering then work on views
 * into that buffer, without making a string per entry.
 */
#include "catalogue_index.h"

#include "lists/norm.h"

namespace {

bool isPlain(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// The order fixes which pick is which in the `CatalogueEntry` constructor: 0 id, 1 name, 2 image.
constexpr std::array<std::string_view, 3> names{"id", "name", "image"};

// Bits 0–25 are the letters, 26–35 the digits and 36–63 are shared by the rest: a space (32) takes
// bit 36 + 32 % 28 = 40, as does every other such character with remainder 4.
quint64 charBit(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return quint64(1) << (c - u'a');
    if (c >= u'0' && c <= u'9')
        return quint64(1) << (26 + (c - u'0'));
    return quint64(1) << (36 + c % 28);
}

// The name as the entry shows it (trimmed), decoded into `scratch` straight from the
// record's UTF-8; a name that is no string (a number) takes the lenient text's way.
QStringView shownName(const CatalogueEntry &entry, std::vector<char16_t> &scratch, QString &other)
{
    const RawValue name = entry.text.value(entry.nameSpan);
    if (name.kind != RawValue::Kind::String) {
        other = entry.name();
        return other;
    }
    // Grows only, so one buffer serves all names; the returned view holds until the next call
    // overwrites it.
    if (scratch.size() < name.text.size())
        scratch.resize(name.text.size());
    const QStringView decoded(scratch.data(), rawjson::unescapeInto(name.text, scratch.data()));
    return entry.trimName ? decoded.trimmed() : decoded;
}

} // namespace

CatalogueEntry::CatalogueEntry(const QString &id, const QString &name, const QString &image,
                               std::optional<double> rating, qint64 added, bool archive, int number)
    : rating(rating)
    , added(added)
    , archive(archive)
    , number(number)
{
    const JsonObject object{{"id", json::utf8(id)}, {"name", json::utf8(name)}, {"image", json::utf8(image)}};
    // The spans below are offsets into this text, so it must be in place first.
    text = RawJson::fromObject(object);
    MemberPicks<3> picks(names);
    rawjson::forEachMember(text.text(), picks);
    idSpan = RawSpan::of(picks[0], text.text());
    nameSpan = RawSpan::of(picks[1], text.text());
    imageSpan = RawSpan::of(picks[2], text.text());
}

CatalogueIndex::CatalogueIndex(std::vector<CatalogueEntry> entries)
    : entries_(std::move(entries))
{
    foldedStart_.reserve(entries_.size() + 1);
    charMasks_.reserve(entries_.size());
    // No name folds to more UTF-16 units than its text has bytes.
    qsizetype total = 0;
    for (const CatalogueEntry &entry : entries_)
        total += entry.nameSpan.kind == RawValue::Kind::String ? qsizetype(entry.nameSpan.size) : entry.name().size();
    foldedNames_.resize(total);
    char16_t *const folded = reinterpret_cast<char16_t *>(foldedNames_.data());
    qsizetype at = 0;
    std::vector<char16_t> scratch;
    QString other;
    for (const CatalogueEntry &entry : entries_) {
        foldedStart_.push_back(at);
        const qsizetype start = at;
        at += normInto(shownName(entry, scratch, other), folded + at);
        charMasks_.push_back(maskOf(QStringView(folded + start, at - start)));
    }
    // The closing offset gives the last name an end, so `folded` needs no special case.
    foldedStart_.push_back(at);
    foldedNames_.resize(at);
    foldedNames_.squeeze();
}

QStringView CatalogueIndex::folded(int entry) const
{
    const qsizetype start = foldedStart_[size_t(entry)];
    return QStringView(foldedNames_).mid(start, foldedStart_[size_t(entry) + 1] - start);
}

std::vector<int> CatalogueIndex::order(SortMode mode) const
{
    const auto order = sortOrder(
        mode, size(), [this](qsizetype i) { return folded(int(i)); },
        [this](qsizetype i) { return entries_[size_t(i)].added; });
    return std::vector<int>(order.begin(), order.end());
}

quint64 CatalogueIndex::maskOf(QStringView folded)
{
    quint64 mask = 0;
    for (const QChar c : folded)
        mask |= charBit(c.unicode());
    return mask;
}

// A letter's or digit's bit belongs to it alone, so its presence proves a match; a shared bit, or
// a longer query's character order, still needs the text compared.
bool CatalogueIndex::maskDecides(QStringView foldedQuery)
{
    return foldedQuery.size() == 1 && isPlain(foldedQuery.front().unicode());
}

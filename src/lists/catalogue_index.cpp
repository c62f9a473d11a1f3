#include "catalogue_index.h"

#include "lists/norm.h"

namespace {

bool isPlain(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

quint64 charBit(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return quint64(1) << (c - u'a');
    if (c >= u'0' && c <= u'9')
        return quint64(1) << (26 + (c - u'0'));
    return quint64(1) << (36 + c % 28);
}

} // namespace

CatalogueIndex::CatalogueIndex(std::vector<CatalogueEntry> entries)
    : entries_(std::move(entries))
{
    foldedStart_.reserve(entries_.size() + 1);
    charMasks_.reserve(entries_.size());
    qsizetype total = 0;
    for (const CatalogueEntry &entry : entries_)
        total += entry.name.size();
    foldedNames_.reserve(total);
    for (const CatalogueEntry &entry : entries_) {
        foldedStart_.push_back(foldedNames_.size());
        const QString folded = norm(entry.name);
        charMasks_.push_back(maskOf(folded));
        foldedNames_.append(folded);
    }
    foldedStart_.push_back(foldedNames_.size());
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

bool CatalogueIndex::maskDecides(QStringView foldedQuery)
{
    return foldedQuery.size() == 1 && isPlain(foldedQuery.front().unicode());
}

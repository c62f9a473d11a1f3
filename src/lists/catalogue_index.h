#pragma once
// The loaded entries of a catalogue grid with what search and sorting need, prepared once
// per load: every name folded into one buffer, and a mask of the characters each holds.
// Immutable once built, so a worker thread can build it and order it while the window
// goes on drawing.

#include "core/raw_json.h"
#include "lists/sort_items.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// A card of the grid. Its texts stay in the record's own text (the answer's bytes, shared),
// found through spans as in the records; they are made for the few rows shown.
struct CatalogueEntry
{
    CatalogueEntry() = default;
    CatalogueEntry(RawJson text, RawSpan id, RawSpan name, RawSpan image, std::optional<double> rating = {},
                   qint64 added = 0, bool archive = false, int number = 0)
        : text(std::move(text))
        , idSpan(id)
        , nameSpan(name)
        , imageSpan(image)
        , rating(rating)
        , added(added)
        , archive(archive)
        , number(number)
        , trimName(true)
    {
    }
    // An entry of texts of its own, kept as a small object's text; the name stays as given.
    CatalogueEntry(const QString &id, const QString &name, const QString &image, std::optional<double> rating = {},
                   qint64 added = 0, bool archive = false, int number = 0);

    QString id() const { return str(text.value(idSpan)); }
    // Trimmed as the records' names are.
    QString name() const
    {
        const QString name = str(text.value(nameSpan));
        return trimName ? name.trimmed() : name;
    }
    QString image() const { return str(text.value(imageSpan)); }

    RawJson text;
    RawSpan idSpan, nameSpan, imageSpan;
    std::optional<double> rating; // none: no badge
    qint64 added = 0;             // the date the "newest" order uses
    bool archive = false;         // a channel whose past programmes can be played
    int number = 0;               // a channel's number; 0: none shown
    bool trimName = false;
};

class CatalogueIndex
{
public:
    explicit CatalogueIndex(std::vector<CatalogueEntry> entries);

    const std::vector<CatalogueEntry> &entries() const { return entries_; }
    qsizetype size() const { return qsizetype(entries_.size()); }
    QStringView folded(int entry) const;
    quint64 charMask(int entry) const { return charMasks_[size_t(entry)]; }
    // Every entry's position, in the given order.
    std::vector<int> order(SortMode mode) const;

    // The mask of the characters a folded text holds: one bit per letter a–z and digit, the
    // other characters share the rest. A name lacking a bit of the query cannot hold it;
    // for a lone letter or digit the bit alone decides.
    static quint64 maskOf(QStringView folded);
    static bool maskDecides(QStringView foldedQuery);

private:
    std::vector<CatalogueEntry> entries_;
    // Name i spans [foldedStart_[i], foldedStart_[i + 1]) of foldedNames_.
    QString foldedNames_;
    std::vector<qsizetype> foldedStart_;
    std::vector<quint64> charMasks_;
};

#pragma once
// The loaded entries of a catalogue grid with what search and sorting need, prepared once
// per load: every name folded into one buffer, and a mask of the characters each holds.
// Immutable once built, so a worker thread can build it and order it while the window
// goes on drawing.

#include "lists/sort_items.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

struct CatalogueEntry
{
    QString id;
    QString name;
    QString image;
    std::optional<double> rating; // none: no badge
    qint64 added = 0;             // the date the "newest" order uses
    bool archive = false;         // a channel whose past programmes can be played
    int number = 0;               // a channel's number; 0: none shown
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

#pragma once
// The list orders a catalogue screen offers and the function that applies them.

#include "lists/norm.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

enum class SortMode {
    original, // as the server delivered the items
    az,       // by folded name, ascending
    za,       // by folded name, descending
    newest,   // by date value, largest first
};

// The modes in the order of the sort menu.
inline constexpr std::array<SortMode, 4> allSortModes{SortMode::original, SortMode::az, SortMode::za,
                                                      SortMode::newest};

// The menu label of a mode.
QString sortModeLabel(SortMode mode);

// The order of `count` records as positions into them. `foldedName(i)` gives the folded
// name of record i (already passed through norm, e.g. cached once per loaded list);
// `date(i)` its date value. Names compare by UTF-16 unit values.
template <typename FoldedNameAt, typename DateAt>
std::vector<qsizetype> sortOrder(SortMode mode, qsizetype count, FoldedNameAt foldedName, DateAt date)
{
    std::vector<qsizetype> order(size_t(std::max<qsizetype>(count, 0)));
    std::iota(order.begin(), order.end(), qsizetype(0));
    // Stable, so that equal keys keep the server's order and the list does not reshuffle
    // between two rebuilds.
    switch (mode) {
    case SortMode::original:
        break;
    case SortMode::az:
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return foldedName(a) < foldedName(b); });
        break;
    case SortMode::za:
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return foldedName(b) < foldedName(a); });
        break;
    case SortMode::newest:
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return qint64(date(b)) < qint64(date(a)); });
        break;
    }
    return order;
}

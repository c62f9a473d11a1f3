#pragma once

#include <QString>
#include <QStringView>

// The folded form of a name for search and sorting: Turkish letters map to their plain
// Latin base and everything else is only lower-cased, one UTF-16 unit at a time, so
// "İSTANBUL", "Istanbul" and "istanbul" all meet as "istanbul".
QString norm(QStringView text);
// The same written to `out`, which holds at least text.size() units; returns how many.
qsizetype normInto(QStringView text, char16_t *out);

// Whether a name matches a search: the folded name contains the folded query.
bool normContains(QStringView foldedName, QStringView foldedQuery);

// Whether a folded category name marks adult content, which the parental lock guards.
bool isAdultFoldedName(QStringView foldedName);

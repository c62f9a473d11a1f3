/*
 * Turns a sort mode into its Turkish menu label, or a null string for a value outside the
 * enumeration.
 */
#include "sort_items.h"

QString sortModeLabel(SortMode mode)
{
    switch (mode) {
    case SortMode::original:
        return QStringLiteral("Varsayılan");
    case SortMode::az:
        return QStringLiteral("A → Z");
    case SortMode::za:
        return QStringLiteral("Z → A");
    case SortMode::newest:
        return QStringLiteral("En Yeni Eklenen");
    }
    return QString();
}

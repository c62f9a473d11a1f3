/*
 * Picks tile size and padding by window width, and computes where a paging key lands.
 */
#include "grid_layout.h"

#include <QtCore/qnamespace.h>

#include <algorithm>

bool isNarrow(qreal windowWidth)
{
    return windowWidth < 700;
}

qreal gridExtent(qreal windowWidth)
{
    return isNarrow(windowWidth) ? 135 : 185;
}

QMarginsF gridPadding(qreal windowWidth)
{
    return isNarrow(windowWidth) ? QMarginsF(10, 10, 10, 20) : QMarginsF(50, 12, 50, 24);
}

int pagedIndex(int key, int current, int count, int perPage)
{
    if (count <= 0)
        return -1;
    // A current item of -1 counts as the first. With 50 items, 12 per page and 45 current, Page
    // Down stops at 49; a `perPage` of 0 still moves by one.
    const int from = std::clamp(current, 0, count - 1);
    const int step = std::max(1, perPage);
    switch (key) {
    case Qt::Key_PageUp:
        return std::max(0, from - step);
    case Qt::Key_PageDown:
        return std::min(count - 1, from + step);
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return count - 1;
    default:
        return -1;
    }
}

#include "grid_layout.h"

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

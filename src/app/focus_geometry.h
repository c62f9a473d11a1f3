#pragma once
// Picking the control an arrow key moves to.

#include <QList>
#include <QRectF>

enum class FocusDirection { Left, Right, Up, Down };

// Index into candidates of the control to move to from `from`, or -1 when none lies in
// that direction. A candidate lies in the direction when both its near and far edges are
// further that way than the start's; going left or right it must also overlap the start's
// rows (its beam). Going up or down, one in the beam beats one outside it, unless the one
// outside lies wholly ahead and is nearer than the one in the beam is deep. Otherwise the
// nearest wins, the distance along the direction counting far more than the offset
// sideways.
int nearestInDirection(const QRectF &from, const QList<QRectF> &candidates, FocusDirection direction);

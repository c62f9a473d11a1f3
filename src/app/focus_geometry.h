#pragma once
// Picking the control an arrow key moves to: the nearest one in that direction.

#include <QList>
#include <QRectF>

enum class FocusDirection { Left, Right, Up, Down };

// Index into candidates of the control to move to from `from`, or -1 when none lies in
// that direction. The nearest wins, distance along the direction weighing more than the
// sideways gap, so a control straight ahead beats one diagonally at the same distance.
int nearestInDirection(const QRectF &from, const QList<QRectF> &candidates, FocusDirection direction);

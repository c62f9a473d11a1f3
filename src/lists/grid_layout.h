#pragma once
// Layout decisions of the catalogue screens that depend on the width of the window a view
// is shown in (logical pixels). Views pass their window's width.

#include <QMarginsF>
#include <QtGlobal>

// Below 700 logical pixels; exactly 700 is wide.
bool isNarrow(qreal windowWidth);

// The largest width of one grid tile; a grid uses as many columns as keep every tile
// within it.
qreal gridExtent(qreal windowWidth);

// The padding around a catalogue grid (left, top, right, bottom).
QMarginsF gridPadding(qreal windowWidth);

// Where a paging key moves the current item of a list or grid of `count` items that
// shows `perPage` of them at a time: Page Up/Down a screen back or on (stopping at the
// ends), Home and End to the first and last item. -1 for any other key or an empty list.
int pagedIndex(int key, int current, int count, int perPage);

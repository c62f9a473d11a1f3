#pragma once
// Finds the sizes a QML file writes itself instead of taking them from Sizes: a number
// given to a font's pixelSize, a radius, a spacing, a margin or a padding. Zero is no size,
// and a number that multiplies or divides (height / 2) is a ratio. Comments and strings do
// not count, nor a line whose comment says "size-exempt:" and why.

#include <QList>
#include <QString>

struct SizeFinding
{
    int line = 0; // from 1
    QString text; // "property: number"
};

QList<SizeFinding> bareSizes(const QString &qml);

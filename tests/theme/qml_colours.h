#pragma once
// Finds the colours a QML file writes itself instead of taking them from ColorTokens:
// hex and named colours (but "transparent"), Qt.rgba() and its kind, and picks from the
// Material palette. Comments do not count.

#include <QList>
#include <QString>

struct ColourFinding
{
    int line = 0; // from 1
    QString text;
};

QList<ColourFinding> ownColours(const QString &qml);

#pragma once
// Reading QML source line by line without its comments, for the checks of what views write.

#include <QString>
#include <QStringList>

// The code of one line without its comments; `inBlock` carries an open /* */ across lines.
QString codeOf(const QString &line, bool &inBlock);

// Every QML file under `folder`, in order.
QStringList qmlFilesUnder(const QString &folder);

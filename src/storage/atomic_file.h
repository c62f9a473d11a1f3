#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file so that a crash at any moment leaves either the old or the new content:
// write a temporary file (mode 0600), flush it to disk, rename it over the target, then
// flush the folder. Creates missing folders. On failure returns false and says why.
bool writeFileAtomically(const QString &path, const QByteArray &content, QString *error);

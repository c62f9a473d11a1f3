#pragma once
// Reading and replacing the program's own small files (the store, its key) so that a full
// disk, a missing permission or a foreign file never costs data.

#include <QByteArray>
#include <QString>

// Why a file operation failed: a Turkish reason the user may read ("disk dolu") and the
// system's own words for the log.
struct FileFault
{
    QString reason;
    QString detail;
};

// Replaces a file so that a crash or a failure at any moment leaves either the old or the
// new content: a temporary file (mode 0600) beside it, every write and the flush to disk
// checked, then renamed over the target and the folder flushed. Creates missing folders.
// On failure the old file is untouched and `fault` says why.
bool writeFileAtomically(const QString &path, const QByteArray &content, FileFault *fault);

// Removes the temporary files that writeFileAtomically leaves beside `path` when the
// process is killed between creating one and the rename (`<name>.tmp-XXXXXX`, regular
// files only, nothing else). Only for a file no other running process writes.
void removeLeftoverTemporaries(const QString &path);

enum class FileRead {
    Read,     // `content` holds the file
    Missing,  // no file at all
    Failed,   // it is there but cannot be read (permission, I/O): not its content's fault
    NotAFile, // a device, a folder, a dangling link...
    TooLarge, // over the cap: not a file this program wrote
};

// Reads a regular file of at most `maxBytes` (a link to one is followed).
FileRead readRegularFile(const QString &path, qint64 maxBytes, QByteArray *content, FileFault *fault);

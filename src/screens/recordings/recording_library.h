#pragma once
// The recordings in a folder: each ".ts" with the ".json" beside it that its recorder wrote
// (a file without one still lists, by its name and date).

#include <QDateTime>
#include <QList>
#include <QString>

struct RecordingInfo
{
    QString path;
    QString channel;
    QString title;
    QDateTime start; // UTC
    int seconds = 0;
    bool writing = false; // as last written: a program cut short leaves it set
    qint64 bytes = 0;     // read from the disk when listed
};

// Writes the details beside the recording (atomically); false when it could not.
bool writeRecordingInfo(const RecordingInfo &info);
// The recordings of `folder`, newest first.
QList<RecordingInfo> listRecordings(const QString &folder);
// Deletes a recording and its details; false when the file stays.
bool removeRecording(const QString &path);

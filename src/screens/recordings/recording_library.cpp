/*
 * Keeps each recording's details in a JSON file next to it and reads them back for the list. The
 * video files decide what is listed; details only replace the values first taken from the file
 * itself. The keys written by writeRecordingInfo() must match those read by listRecordings().
 */
#include "screens/recordings/recording_library.h"

#include "core/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

QString infoPath(const QString &path)
{
    // "a.ts" gives "a.ts.json", which the "*.ts" filter of the listing does not match.
    return path + QStringLiteral(".json");
}

// Details are small; anything larger is not ours.
constexpr qint64 infoLimit = 64 * 1024;

} // namespace

bool writeRecordingInfo(const RecordingInfo &info)
{
    JsonObject object;
    object["channel"] = json::utf8(info.channel);
    object["title"] = json::utf8(info.title);
    object["start"] = info.start.toSecsSinceEpoch();
    object["seconds"] = info.seconds;
    object["writing"] = info.writing;
    QSaveFile file(infoPath(info.path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string text = json::serialize(object);
    file.write(text.data(), qint64(text.size()));
    // QSaveFile replaces the old file only here, and commit() also fails after a failed write, so
    // the write needs no check of its own.
    return file.commit();
}

QList<RecordingInfo> listRecordings(const QString &folder)
{
    QList<RecordingInfo> list;
    const QDir dir(folder);
    for (const QFileInfo &file : dir.entryInfoList({QStringLiteral("*.ts")}, QDir::Files)) {
        RecordingInfo info;
        info.path = file.absoluteFilePath();
        info.bytes = file.size();
        info.channel = file.completeBaseName();
        // Not every file system keeps a creation time.
        info.start = file.birthTime().isValid() ? file.birthTime().toUTC() : file.lastModified().toUTC();
        QFile details(infoPath(info.path));
        // A missing file has size 0 and passes the limit, then fails to open, which leaves the
        // values above in place.
        if (details.size() <= infoLimit && details.open(QIODevice::ReadOnly)) {
            const QByteArray text = details.readAll();
            if (const auto object = json::parseObject(std::string_view(text.constData(), size_t(text.size())))) {
                if (const QString channel = str(*object, "channel"); !channel.isEmpty())
                    info.channel = channel;
                info.title = str(*object, "title");
                if (const auto start = toInt(*object, "start"); start && *start > 0)
                    info.start = QDateTime::fromSecsSinceEpoch(*start, Qt::UTC);
                // Clamped while still 64 bits wide, so the cast to int cannot overflow.
                info.seconds = int(std::clamp<qint64>(toInt(*object, "seconds").value_or(0), 0, 1 << 30));
                info.writing = isSet(*object, "writing");
            }
        }
        list << info;
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const RecordingInfo &a, const RecordingInfo &b) { return a.start > b.start; });
    return list;
}

bool removeRecording(const QString &path)
{
    // A file that is already gone counts as removed, and its details are still cleared away.
    if (!QFile::remove(path) && QFileInfo::exists(path))
        return false;
    QFile::remove(infoPath(path));
    return true;
}

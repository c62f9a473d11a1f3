#pragma once
// One account's programme guide on disk, as the UI reads it: a channel's programmes between
// two times, now and next for the channels on screen, the span the guide covers. Each query
// is a few index look-ups (well under a millisecond), so the UI thread asks directly. The
// store is replaced whole by an import (GuideWriter); `reopen` then reads the new one.

#include "guide_records.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

class Credentials;

class GuideStore
{
public:
    // The account's store: one file per account under the program's data folder, named by a
    // hash of the server and user name (never the password).
    static QString pathFor(const Credentials &credentials);
    // A guide older than a day is fetched again.
    static bool refreshDue(std::optional<qint64> importedAt, qint64 now);

    explicit GuideStore(QString path);
    ~GuideStore();
    GuideStore(const GuideStore &) = delete;
    GuideStore &operator=(const GuideStore &) = delete;

    // After an import swapped the file; false while there is no guide.
    bool reopen();
    bool isOpen() const { return open_; }

    struct NowNext
    {
        std::optional<GuideProgramme> now;
        std::optional<GuideProgramme> next;
    };

    // Programmes of the channel (its epg_channel_id) that overlap [from, to), in order.
    QList<GuideProgramme> programmes(const QString &channel, qint64 from, qint64 to) const;
    // What is on at `at` and what follows, for each of `channels` the guide knows.
    QHash<QString, NowNext> nowNext(const QStringList &channels, qint64 at) const;
    std::optional<GuideChannel> channel(const QString &id) const;
    qsizetype channelCount() const { return channels_.size(); }
    // The earliest start and the latest end.
    std::optional<std::pair<qint64, qint64>> span() const;
    std::optional<qint64> importedAt() const;

private:
    void close();
    std::optional<qint64> meta(const char *key) const;
    QList<GuideProgramme> from(int channel, qint64 at, qint64 to, int limit) const;

    QString path_;
    QString connection_;
    QSqlDatabase db_;
    bool open_ = false;
    QHash<QString, int> channels_;
};

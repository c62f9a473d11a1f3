#pragma once
// How far the viewer got in each movie and episode of the current account, and which they
// have finished: the resume positions, the watched marks and what "İzlemeye Devam Et" needs
// to show and replay an item. Entries are keyed by the digest of the stream address (the
// address carries the password and is never stored in a key); the address inside an
// episode's record is kept protected like the history's. One list per account, newest
// first, written through the preference store like the favourites.
//
// Earlier builds kept only a position, under "pos:" + digest and for every account alike;
// such a position is still offered while the account has no entry of its own for that
// address, and the first save of the address replaces it.

#include "core/json.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

// An episode's place in its series, and the one that follows it there (0: none follows).
struct EpisodePlace
{
    int season = 0;
    int episode = 0;
    int nextSeason = 0;
    int nextEpisode = 0;
    bool known() const { return season > 0 || episode > 0; }
};

// What the continue row shows and replays: the item as the history keeps it. An empty
// kind: the item is not offered there (its position still resumes).
struct WatchSubject
{
    QString kind; // "vod" or "episode"
    QString id;   // the stream id, or the episode id
    QString title;
    QString image;
    JsonObject raw; // a movie's server record; an episode's {"url", "series"}
    EpisodePlace place = {};
};

struct WatchEntry
{
    QString key; // digest of the stream address
    WatchSubject subject;
    qint64 positionMs = 0; // where to resume; 0: from the start
    qint64 durationMs = 0;
    bool watched = false; // finished once; stays when it is watched again
    qint64 updatedMs = 0; // last save, ms since the epoch

    bool hasResume() const { return positionMs > 0; }
    // Position over duration, 0..1; 0 without a known duration.
    double progress() const;
    // The series an episode belongs to (its record's "series_id"); "" for a movie.
    QString seriesId() const;
};

class WatchProgress : public QObject
{
    Q_OBJECT

public:
    using Micros = std::chrono::microseconds;
    using Millis = std::chrono::milliseconds;

    // How far a position is: under 30 whole seconds the item has not really started,
    // beyond 95 % of a known duration it is finished; an unknown (0) duration never is.
    enum class Stage { notStarted, started, finished };
    static Stage stage(Micros position, Micros duration);

    // Entries kept per account; the ones updated longest ago go first.
    static constexpr int limit = 300;

    // Tells every save and removal, once it is in memory (views re-read then).
    static WatchProgress &notifier();

    // Lower-case hexadecimal SHA-256 of the address as UTF-8.
    static QString digest(const QString &url);
    static QList<WatchEntry> entries();
    static QHash<QString, WatchEntry> byKey();
    static std::optional<WatchEntry> entry(const QString &url);
    // Where to resume the address: the entry's position, else one an earlier build kept.
    static std::optional<Millis> resumePosition(const QString &url);

    // Records the position reached (the duration's when `finished`, the item having played
    // to its end). Not started: the resume position goes (and an entry with no mark with
    // it); finished: marked watched, no resume position. A subject with a kind replaces the
    // stored one; an empty one keeps it.
    static QCoro::Task<> save(QString url, WatchSubject subject, Micros position, Micros duration,
                              bool finished = false);
    // The item leaves the continue row: its resume position goes, its mark stays.
    static QCoro::Task<> forgetPosition(QString key);

signals:
    void changed();

private:
    using QObject::QObject;
};

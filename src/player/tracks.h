#pragma once
// The engine's track lists as the player sees them: per kind, the two built-in entries
// "auto" and "no" first, then the file's tracks in the engine's order.

#include <QList>
#include <QString>

struct Track
{
    QString id; // the engine's numeric id as text, or "auto" / "no"
    QString title;
    QString lang;
    bool operator==(const Track &) const = default;
};

struct TrackLists
{
    QList<Track> video;
    QList<Track> audio;
    QList<Track> sub;
    bool operator==(const TrackLists &) const = default;

    static QList<Track> builtIn();
    static TrackLists empty(); // only the built-in entries in each list
};

struct mpv_node;
// Reads the "track-list" property; anything that is not a track map is skipped.
TrackLists tracksFromNode(const mpv_node &list);

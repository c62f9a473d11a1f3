#pragma once
// One entry of the player's list, built by the screen that opens the player.

#include "core/json.h"
#include "storage/watch_progress.h"

#include <QString>

// What the watch history keeps of an item once it has started playing.
struct HistoryEntry
{
    QString kind; // "live", "vod", "episode", ...; empty: the item is not kept
    QString id;
    QString title;
    QString image;
    JsonObject raw;
};

struct PlayItem
{
    QString title;
    QString url;  // opened as is; also the key of the item's saved position
    QString kind; // its section's name (contentKindName), or empty when it cannot be a favourite
    QString id;   // id within that kind
    JsonObject data; // what is stored when the item is made a favourite
    HistoryEntry history = {};
    int number = 0; // a channel's number; 0 for anything else
    QString logo = {};
    EpisodePlace place = {}; // an episode's, for where its series goes on
    bool fromStart = false;  // "Baştan başla": its saved position is not resumed
    bool localFile = false;  // a recording of this machine, not a server's address
};

/*
 * Sorts the entries of mpv's track-list node into video, audio and subtitle lists, each starting
 * with the built-in "auto" and "no". The node is only read, and its texts are copied into
 * QStrings, so the result does not depend on mpv's memory afterwards.
 */
#include "tracks.h"

#include "mpv_names.h"

#include <mpv/client.h>

#include <cstring>

QList<Track> TrackLists::builtIn()
{
    return {Track{QStringLiteral("auto"), {}, {}}, Track{QStringLiteral("no"), {}, {}}};
}

TrackLists TrackLists::empty()
{
    return {builtIn(), builtIn(), builtIn()};
}

namespace {

// Integers become decimal text, so an id of 2 is stored as "2". Formats not handled here give an
// empty string.
QString nodeText(const mpv_node &node)
{
    switch (node.format) {
    case MPV_FORMAT_STRING:
        return QString::fromUtf8(node.u.string);
    case MPV_FORMAT_INT64:
        return QString::number(node.u.int64);
    case MPV_FORMAT_DOUBLE:
        return QString::number(node.u.double_);
    default:
        return {};
    }
}

} // namespace

TrackLists tracksFromNode(const mpv_node &list)
{
    TrackLists lists = TrackLists::empty();
    // A node that is no array still yields lists with the two built-in choices.
    if (list.format != MPV_FORMAT_NODE_ARRAY || !list.u.list)
        return lists;
    for (int i = 0; i < list.u.list->num; ++i) {
        const mpv_node &entry = list.u.list->values[i];
        if (entry.format != MPV_FORMAT_NODE_MAP || !entry.u.list)
            continue;
        Track track;
        QString type;
        // Keys may come in any order, so the type is held aside until the whole map is read, and
        // only then picks the list.
        for (int k = 0; k < entry.u.list->num; ++k) {
            const char *key = entry.u.list->keys[k];
            const mpv_node &value = entry.u.list->values[k];
            if (std::strcmp(key, mpvname::trackId) == 0)
                track.id = nodeText(value);
            else if (std::strcmp(key, mpvname::trackType) == 0)
                type = nodeText(value);
            else if (std::strcmp(key, mpvname::trackTitle) == 0)
                track.title = nodeText(value);
            else if (std::strcmp(key, mpvname::trackLang) == 0)
                track.lang = nodeText(value);
        }
        if (type == QLatin1String("video"))
            lists.video.append(track);
        else if (type == QLatin1String("audio"))
            lists.audio.append(track);
        else if (type == QLatin1String("sub"))
            lists.sub.append(track);
    }
    return lists;
}

#pragma once
// A past programme of a channel with catch-up: what the archive screen plays, and what the
// history keeps to play it again. The history keeps no address: the address carries the
// password and is made anew from the account when the programme is played.

#include "api/epg.h"
#include "core/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class ScreenController;
class XtreamApi;

struct CatchUp
{
    QString streamId;
    QString channel; // the channel's name
    QString icon;    // the channel's logo
    Programme programme;
    QString categoryId; // the channel's, so the parental lock knows it in the history

    // One programme of one channel: the stream and the start.
    QString historyId() const;
    // "Kanal · Programme", for the player and the history.
    QString title() const;
    JsonObject toJson() const;
    // None unless it names a stream and a start before an end.
    static std::optional<CatchUp> fromJson(const JsonObject &saved);

    // Puts it at the top of the history (not awaited), plays it seekable like a movie and
    // completes when the player has closed.
    static QCoro::Task<> play(ScreenController *caller, const XtreamApi *client, CatchUp catchUp);
};

#pragma once
// Opening what the favourites and the history keep: a channel, a movie, a series or an
// episode, rebuilt from its stored record. While the parental lock is on, an item of an
// adult category asks for the PIN first. Channels and movies play at once and go to the
// top of the history; a series opens its page; an episode plays from its stored address
// without a new history entry.

#include "core/json.h"

#include <QCoro/QCoroTask>
#include <QString>

class ScreenController;
class XtreamApi;

// Completes when what it opened has closed; at once for a kind it does not know, or when
// the caller, its navigator or (but for an episode) the client is missing.
QCoro::Task<> openSavedItem(ScreenController *caller, XtreamApi *client, QString kind, JsonObject saved);

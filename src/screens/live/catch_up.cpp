/*
 * Turns a past programme into something the player can open and the history can store. play builds
 * one playlist item whose history entry carries toJson, and fromJson rebuilds an equivalent
 * CatchUp from such a record. Times travel as whole UTC seconds, which also makes the history id
 * repeatable.
 */
#include "catch_up.h"

#include "api/xtream_api.h"
#include "screens/player/player_controller.h"
#include "screens/history_kinds.h"
#include "storage/storage.h"
#include "ui/navigator.h"

QString CatchUp::historyId() const
{
    // Stream 17 starting at 2026-01-01 00:00 UTC gives "17@1767225600", so replaying a programme
    // yields the same id and another start on that channel a different one.
    return streamId + u'@' + QString::number(programme.start.toSecsSinceEpoch());
}

QString CatchUp::title() const
{
    if (channel.isEmpty())
        return programme.title;
    // The separator appears only when both names exist.
    return programme.title.isEmpty() ? channel : channel + QStringLiteral(" · ") + programme.title;
}

JsonObject CatchUp::toJson() const
{
    JsonObject object;
    object["stream_id"] = json::utf8(streamId);
    object["name"] = json::utf8(channel);
    object["stream_icon"] = json::utf8(icon);
    object["title"] = json::utf8(programme.title);
    object["description"] = json::utf8(programme.description);
    object["start"] = std::int64_t(programme.start.toSecsSinceEpoch());
    object["end"] = std::int64_t(programme.end.toSecsSinceEpoch());
    if (!categoryId.isEmpty())
        object["category_id"] = json::utf8(categoryId);
    return object;
}

std::optional<CatchUp> CatchUp::fromJson(const JsonObject &saved)
{
    const std::optional<qint64> start = toInt(saved, "start");
    const std::optional<qint64> end = toInt(saved, "end");
    const QString streamId = str(saved, "stream_id");
    // Equal start and end are refused too, as is a start at or before the epoch.
    if (streamId.isEmpty() || !start || !end || *start <= 0 || *end <= *start)
        return std::nullopt;
    // The saved record has no archive mark, so it is set to true here.
    Programme programme{str(saved, "title"), str(saved, "description"),
                        QDateTime::fromSecsSinceEpoch(*start, QTimeZone::utc()),
                        QDateTime::fromSecsSinceEpoch(*end, QTimeZone::utc()), true};
    return CatchUp{streamId, str(saved, "name"), str(saved, "stream_icon"), std::move(programme),
                   str(saved, "category_id")};
}

QCoro::Task<> CatchUp::play(ScreenController *caller, const XtreamApi *client, CatchUp catchUp)
{
    Navigator *navigator = caller ? caller->navigator() : nullptr;
    if (!navigator || !client)
        co_return;
    // No favourite kind: a past programme is no channel to keep. It is kept in the history
    // once it plays.
    const HistoryEntry history{QString::fromLatin1(HistoryKind::catchUp), catchUp.historyId(), catchUp.title(),
                               catchUp.icon, catchUp.toJson()};
    // The address is made before the wait, so client is not used once the player is open.
    const QList<PlayItem> items{PlayItem{catchUp.title(), client->timeshiftUrl(catchUp.streamId, catchUp.programme),
                                         QString(), QString(), {}, history}};
    co_await navigator->openAndWait<PlayerController>(items, 0, false);
}

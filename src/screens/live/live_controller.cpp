#include "live_controller.h"

#include "api/channel_guide.h"
#include "api/xtream_api.h"
#include "screens/guide/guide_controller.h"
#include "screens/guide/guide_session.h"
#include "screens/live/archive_controller.h"
#include "screens/player/player_controller.h"
#include "screens/parental_filter.h"
#include "storage/storage.h"
#include "ui/navigator.h"

#include <memory>

LiveController::LiveController(XtreamApi *client, Category category, QObject *parent)
    : CatalogueController(client, std::move(category), parent)
{
    setObjectName(QStringLiteral("liveController"));
}

QString LiveController::emptyText() const
{
    return showsFavorites() ? QStringLiteral("Henüz favori kanal yok.\nOynatıcıdaki ♡ butonuyla ekleyebilirsiniz.")
                            : QStringLiteral("Kanal bulunamadı");
}

PlayItem LiveController::liveItem(const XtreamApi &client, const LiveStream &channel, int position)
{
    const QString kind = contentKindName(ContentKind::Live);
    return PlayItem{channel.name(),
                    client.liveUrl(channel.streamId()),
                    kind,
                    channel.streamId(),
                    channel.raw.object(),
                    HistoryEntry{kind, channel.streamId(), channel.name(), channel.icon(), channel.raw.object()},
                    channel.numberAt(position),
                    channel.icon()};
}

QCoro::Task<int> LiveController::playLive(ScreenController *caller, XtreamApi *client, QList<LiveStream> channels,
                                          int index)
{
    Navigator *navigator = caller ? caller->navigator() : nullptr;
    if (!navigator || !client || index < 0 || index >= channels.size())
        co_return index;
    QList<PlayItem> items;
    items.reserve(channels.size());
    for (qsizetype i = 0; i < channels.size(); ++i)
        items.append(liveItem(*client, channels[i], int(i) + 1));
    // A list of several can be zapped through: the grid comes back to where zapping ended.
    auto last = std::make_shared<int>(index);
    PlayerController::IndexCallback follow;
    if (channels.size() > 1)
        follow = [last](int played) { *last = played; };
    // Each channel goes into the history once it plays, also one zapped to.
    co_await navigator->openAndWait<PlayerController>(std::move(items), index, true, std::move(follow),
                                                      client->guide());
    co_return *last;
}

QCoro::Task<> LiveController::fetch()
{
    const StillShown shown(this);
    const QString id = category().id; // a copy: the screen may be gone when the answer comes
    // Chosen outside the co_await expression: g++ 12 destroys a temporary of a conditional
    // inside one twice, which took a reference from the name QML shares with this id.
    const std::optional<QString> only = id == Category::allId ? std::nullopt : std::optional<QString>(id);
    QList<LiveStream> channels = co_await client()->liveStreams(only);
    if (!shown)
        co_return;
    channels = co_await parentalFilter().without(std::move(channels), kind());
    if (!shown)
        co_return;
    // The stored guide names channels by their guide ids, which the list gives.
    if (GuideSession *guide = GuideSession::of(client()))
        guide->learn(channels);
    pending_ = std::move(channels);
}

void LiveController::readSavedFavorites()
{
    pending_.clear();
    for (const JsonObject &saved : Storage::favorites(kind()))
        if (!parentalFilter().hidesSaved(contentKindName(kind()), saved))
            pending_.append(LiveStream::fromJson(saved));
    if (GuideSession *guide = GuideSession::of(client()))
        guide->learn(pending_);
}

CatalogueController::EntryMaker LiveController::entryMaker() const
{
    return [records = channels_] {
        std::vector<CatalogueModel::Entry> entries;
        entries.reserve(size_t(records.size()));
        for (qsizetype i = 0; i < records.size(); ++i) {
            const LiveStream &channel = records[i];
            entries.push_back({channel.raw, channel.idSpan, channel.nameSpan, channel.iconSpan, std::nullopt, 0,
                               channel.archiveDays > 0, channel.numberAt(int(i) + 1)});
        }
        return entries;
    };
}

void LiveController::openGuide()
{
    if (!isShown() || !navigator())
        return;
    QList<LiveStream> shown;
    for (const int source : model()->shownRows()) {
        LiveStream channel = channels_[source];
        channel.number = channel.numberAt(source + 1);
        shown.append(std::move(channel));
    }
    navigator()->open<GuideController>(client(), QStringLiteral("Yayın Akışı · ") + title(), std::move(shown));
}

QCoro::QmlTask LiveController::openArchive(int row)
{
    return openArchive_(row);
}

QCoro::Task<> LiveController::openArchive_(int row)
{
    const int source = model()->sourceRow(row);
    if (!isShown() || !navigator() || source < 0 || source >= channels_.size())
        co_return;
    const LiveStream channel = channels_[source]; // a copy: the list may be replaced meanwhile
    if (channel.archiveDays <= 0)
        co_return;
    co_await navigator()->openAndWait<ArchiveController>(client(), channel);
}

QCoro::Task<int> LiveController::openRow(int row)
{
    QList<LiveStream> shown;
    const std::vector<int> &rows = model()->shownRows();
    shown.reserve(qsizetype(rows.size()));
    for (const int source : rows) {
        // A search keeps the numbers the grid shows, not the places of the hits.
        LiveStream channel = channels_[source];
        channel.number = channel.numberAt(source + 1);
        shown.append(std::move(channel));
    }
    const int last = co_await playLive(this, client(), std::move(shown), row);
    co_return last;
}

/*
 * Turns a stored record back into the item its kind needs and opens it. openSavedItem() first
 * settles the parental lock, which can wait twice, for the filter and for the PIN, and then
 * branches on the kind. Each branch awaits what it opens, so the caller resumes only afterwards
 * and can then redraw its rows.
 */
#include "saved_items.h"

#include "api/models.h"
#include "api/xtream_api.h"
#include "screens/history_kinds.h"
#include "screens/live/catch_up.h"
#include "screens/parental_filter.h"
#include "screens/live/live_controller.h"
#include "screens/player/player_controller.h"
#include "screens/series/series_controller.h"
#include "screens/vod/movie_detail_controller.h"
#include "settings/app_settings.h"
#include "ui/navigator.h"
#include "ui/prompts.h"
#include "ui/screen_controller.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <optional>

namespace {

// An episode keeps its address and, when known, the series it belongs to; the player's
// heart then works on the series.
PlayItem episodeItem(const JsonObject &saved)
{
    std::optional<SeriesItem> series;
    // Anything but an object under "series" counts as no series, and the item then keeps an empty
    // kind and id.
    if (const JsonValue *value = json::member(saved, "series"); value && value->is_object())
        series = SeriesItem::fromJson(value->get_object());
    QString title = str(saved, "title");
    // The series' name stands in only when the episode has no title of its own.
    if (title.isEmpty() && series)
        title = series->name();
    PlayItem item{title, str(saved, "url"), QString(), QString(), {}};
    // Kind, id and data are those of the series, not of the episode; only the title and address
    // belong to the episode.
    if (series) {
        item.kind = contentKindName(ContentKind::Series);
        item.id = series->seriesId();
        item.data = series->raw.object();
    }
    return item;
}

} // namespace

QCoro::Task<> openSavedItem(ScreenController *caller, XtreamApi *client, QString kind, JsonObject saved)
{
    if (!caller || !caller->navigator())
        co_return;
    if (AppSettings::instance().parentalLock()) {
        // The caller is a plain pointer and its screen may be destroyed during the waits below;
        // the QPointer turns null then.
        const QPointer<ScreenController> still(caller);
        const ParentalFilter filter = co_await ParentalFilter::current(client, ParentalFilter::sections);
        if (!still)
            co_return;
        if (filter.hidesSaved(kind, saved)) {
            const QPointer<Prompts> prompts = caller->prompts();
            if (!prompts)
                co_return;
            const bool right = co_await prompts->askPin();
            // A wrong PIN ends quietly, as does a screen that went away while the PIN was asked.
            if (!right || !still || !caller->navigator())
                co_return;
        }
    }
    Navigator *navigator = caller->navigator();
    // Handled before the client check because an episode plays from its stored address.
    if (kind == QLatin1String(HistoryKind::episode)) {
        const QList<PlayItem> items{episodeItem(saved)};
        co_await navigator->openAndWait<PlayerController>(items, 0, false);
        co_return;
    }
    if (!client)
        co_return;
    // Empty for a kind that is no section. An empty optional equals none of the three values, so
    // such a kind falls through to the catch-up test, and an unknown one opens nothing.
    const std::optional<ContentKind> section = parseContentKind(kind);
    if (section == ContentKind::Live) {
        QList<LiveStream> channels{LiveStream::fromJson(saved)};
        co_await LiveController::playLive(caller, client, std::move(channels), 0);
    } else if (section == ContentKind::Vod) {
        VodStream movie = VodStream::fromJson(saved);
        co_await MovieDetailController::playMovie(caller, client, std::move(movie));
    } else if (section == ContentKind::Series) {
        SeriesItem series = SeriesItem::fromJson(saved);
        co_await SeriesController::openSeriesDetail(navigator, client, std::move(series));
    } else if (kind == QLatin1String(HistoryKind::catchUp)) {
        if (std::optional<CatchUp> catchUp = CatchUp::fromJson(saved))
            co_await CatchUp::play(caller, client, std::move(*catchUp));
    }
}

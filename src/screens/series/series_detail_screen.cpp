/*
 * Runs one series' page: the client and the series are handed in before it opens, then onOpened
 * starts the load. load_ fills info_ and picks the first season; any change of season or search
 * goes through refilter, which rebuilds the rows the view shows. play_ turns a shown row into a
 * position in the whole season, hands that season to the player and waits for it to close. History
 * is written from here, once for the chosen episode and again as the player reports moving. The
 * favourite state is read on demand and cached until something may have changed it.
 */
#include "series_detail_screen.h"

#include "api/xtream_api.h"
#include "api/xtream_exception.h"
#include "core/json.h"
#include "screens/player/player_controller.h"
#include "screens/favorite_toggle.h"
#include "screens/history_record.h"
#include "storage/storage.h"
#include "ui/navigator.h"
#include "ui/prompts.h"
#include "lists/norm.h"

SeriesDetailController::SeriesDetailController(QObject *parent)
    : ScreenController(parent)
{
}

SeriesDetailController::~SeriesDetailController() = default;

XtreamApi *SeriesDetailController::client() const
{
    return api_;
}

void SeriesDetailController::setClient(XtreamApi *client)
{
    // Refused once the page has opened, since the load started then already uses this client.
    // Setting the same client again emits nothing.
    if (!isUnopened() || client == api_)
        return;
    api_ = client;
    emit seriesChanged();
}

void SeriesDetailController::setSeries(const QVariant &series)
{
    // A value that is not a series is ignored, and the earlier series stays.
    if (!isUnopened() || !series.canConvert<SeriesItem>())
        return;
    series_ = series.value<SeriesItem>();
    // The cached answer belongs to the previous series; emptying it makes favorite() ask for the
    // new one.
    favorite_.reset();
    emit seriesChanged();
    emit favoriteChanged();
}

QString SeriesDetailController::cover() const
{
    // Details without a cover do not blank the picture; the list item's own is used instead.
    return info_ && !info_->cover.isEmpty() ? info_->cover : series_.cover;
}

QString SeriesDetailController::plot() const
{
    return info_ && !info_->plot.isEmpty() ? info_->plot : series_.plot;
}

QVariantList SeriesDetailController::seasons() const
{
    QVariantList rows;
    if (!info_)
        return rows;
    for (const auto &[number, episodes] : info_->seasons) {
        const QString label = QString::number(number) + QStringLiteral(". Sezon");
        rows.append(QVariantMap{
            {QStringLiteral("number"), int(number)},
            {QStringLiteral("label"), label},
            {QStringLiteral("countText"), QString::number(episodes.size()) + QStringLiteral(" bölüm")},
            {QStringLiteral("chipLabel"), label + QStringLiteral(" (") + QString::number(episodes.size()) + u')'},
        });
    }
    return rows;
}

void SeriesDetailController::setSeason(int season)
{
    // Needs loaded details that contain the number. Choosing the current season again does
    // nothing, so its search is kept.
    if (!info_ || !info_->seasons.count(season) || season == this->season())
        return;
    season_ = season;
    // A new season starts with an empty search.
    query_.clear();
    // Season and search are both set before the first signal goes out; the rows follow in
    // refilter(), which announces them itself.
    emit queryChanged();
    emit seasonChanged();
    refilter();
}

void SeriesDetailController::setQuery(const QString &query)
{
    if (query == query_)
        return;
    query_ = query;
    emit queryChanged();
    refilter();
}

const QList<Episode> &SeriesDetailController::seasonEpisodes() const
{
    // Static because a reference is returned: the empty list has to exist after the call ends.
    static const QList<Episode> none;
    if (!info_ || !season_)
        return none;
    const auto found = info_->seasons.find(*season_);
    return found == info_->seasons.end() ? none : found->second;
}

void SeriesDetailController::refilter()
{
    // To be called after each change of season_, query_ or info_, as filtered_ is a copy that does
    // not follow them by itself.
    filtered_ = filterEpisodes(seasonEpisodes(), query_);
    emit episodesChanged();
}

QVariantList SeriesDetailController::episodeRows() const
{
    QVariantList rows;
    rows.reserve(filtered_.size());
    for (const Episode &episode : filtered_) {
        rows.append(QVariantMap{
            {QStringLiteral("title"), cardTitle(episode)},
            {QStringLiteral("plot"), episode.plot},
            {QStringLiteral("duration"), episode.duration},
            {QStringLiteral("image"), episode.image.isEmpty() ? cover() : episode.image},
            {QStringLiteral("number"), episode.episodeNum},
        });
    }
    return rows;
}

bool SeriesDetailController::favorite() const
{
    // No value means "not asked yet". The first read looks in the storage, and later reads reuse
    // the answer until it is reset or overwritten.
    if (!favorite_)
        favorite_ = Storage::isFavorite(QStringLiteral("series"), series_.seriesId);
    return *favorite_;
}

QString SeriesDetailController::cardTitle(const Episode &episode)
{
    return episode.title.isEmpty() ? QString::number(episode.episodeNum) + QStringLiteral(". Bölüm") : episode.title;
}

QString SeriesDetailController::epTitle(const Episode &episode, const QString &seriesName)
{
    const QString title = cardTitle(episode);
    // An exact, case-sensitive match: with the series "Ada", "Ada 2" stays and "Final" turns into
    // "Ada - Final".
    return title.contains(seriesName) ? title : seriesName + QStringLiteral(" - ") + title;
}

QList<Episode> SeriesDetailController::filterEpisodes(const QList<Episode> &episodes, const QString &query)
{
    if (query.isEmpty())
        return episodes;
    const QString folded = norm(query);
    QList<Episode> kept;
    // A query of "2" keeps episode 2 by number, but episode 12 only when its title holds a 2.
    // Untitled episodes can be found by number only, as the "Bölüm" label is not searched.
    for (const Episode &episode : episodes)
        if (normContains(norm(episode.title), folded) || QString::number(episode.episodeNum) == folded)
            kept.append(episode);
    return kept;
}

QList<PlayItem> SeriesDetailController::seasonItems(const XtreamApi &client, const SeriesItem &series,
                                                    const QList<Episode> &episodes)
{
    QList<PlayItem> items;
    items.reserve(episodes.size());
    // Nothing is skipped or reordered, so an index into the episodes is also an index into the
    // items; play_ relies on this for its start position.
    for (const Episode &episode : episodes)
        items.append(PlayItem{epTitle(episode, series.name), client.episodeUrl(episode.id, episode.containerExtension),
                              QStringLiteral("series"), series.seriesId, series.raw.object()});
    return items;
}

void SeriesDetailController::onOpened(QQuickItem *)
{
    load_();
}

QCoro::QmlTask SeriesDetailController::reload()
{
    return load_();
}

QCoro::Task<> SeriesDetailController::load_()
{
    if (!isShown())
        co_return;
    // Marks this load as the newest. An answer that returns after another load has begun finds a
    // different number and is dropped.
    const int round = ++loadRound_;
    error_.clear();
    emit infoChanged();
    const StillShown shown(this);
    std::optional<SeriesInfo> info;
    QString failure;
    try {
        // Sends a missing client down the same path as a failed request.
        if (!api_)
            throw XtreamException(QStringLiteral("Dizi bilgisi alınamadı."));
        info = co_await api_->seriesInfo(series_.seriesId);
    } catch (...) {
        failure = failureMessage(std::current_exception());
    }
    // The page is checked before loadRound_, a member, is read.
    if (!shown || round != loadRound_)
        co_return;
    if (!info) {
        // info_ is not touched, so seasons from an earlier load remain beside the error.
        error_ = failure.isEmpty() ? QStringLiteral("Dizi bilgisi alınamadı.") : failure;
        emit infoChanged();
        co_return;
    }
    info_ = std::move(info);
    // Back to the first season and no search, set before the signals so that the view reads values
    // that belong together.
    season_.reset();
    if (!info_->seasons.empty())
        season_ = info_->seasons.begin()->first;
    query_.clear();
    emit infoChanged();
    emit queryChanged();
    emit seasonChanged();
    refilter();
}

QCoro::QmlTask SeriesDetailController::play(int row)
{
    return play_(row);
}

QCoro::Task<> SeriesDetailController::play_(int row)
{
    if (!isShown() || !api_ || !navigator() || row < 0 || row >= filtered_.size())
        co_return;
    // The whole season, whatever the search shows, so that the player can go on.
    const QList<Episode> season = seasonEpisodes();
    // The row counts in the filtered list, the player's start in the whole season. If a search
    // leaves only the 5th episode, row 0 becomes start 4.
    const QString chosen = filtered_[row].id;
    int start = 0;
    for (int i = 0; i < season.size(); ++i) {
        if (season[i].id == chosen) {
            start = i;
            break;
        }
    }
    // The first episode is recorded here, before the player opens; the callback below records
    // those it moves to.
    saveHistory_(season.value(start));
    const QPointer<SeriesDetailController> self(this);
    // The callback keeps its own copy of the season, since the player's indices refer to that list
    // even if the page shows another by then. The guarded pointer makes it do nothing once the
    // page is gone.
    auto moved = [self, season](int at) {
        if (self && at >= 0 && at < season.size())
            self->saveHistory_(season[at]);
    };
    const StillShown shown(this);
    const QVariantMap parameters =
        PlayerController::parameters(seasonItems(*api_, series_, season), start, false, moved);
    co_await navigator()->pushAndWait(QStringLiteral("PlayerScreen"), parameters);
    if (!shown)
        co_return;
    // The player's own heart may have changed it.
    favorite_.reset();
    emit favoriteChanged();
}

void SeriesDetailController::saveHistory_(const Episode &episode) const
{
    if (!api_)
        return;
    // Keeps the episode's address together with the series' raw object, so the entry holds both
    // the episode and the series it came from.
    JsonObject raw;
    raw["url"] = json::utf8(api_->episodeUrl(episode.id, episode.containerExtension));
    raw["series"] = series_.raw.object();
    recordInHistory(prompts(), QStringLiteral("episode"), episode.id, epTitle(episode, series_.name),
                    episode.image.isEmpty() ? series_.cover : episode.image, std::move(raw));
}

QCoro::QmlTask SeriesDetailController::toggleFavorite()
{
    return toggleFavorite_();
}

QCoro::Task<> SeriesDetailController::toggleFavorite_()
{
    if (!isShown())
        co_return;
    const std::optional<bool> on = co_await toggleFavoriteFor(this, QStringLiteral("series"), series_.seriesId,
                                                              series_.raw.object());
    // Without a value there is no new state: the cache stays and nothing is announced.
    if (!on)
        co_return;
    // The result goes straight into the cache, so the next favorite() need not ask the storage.
    favorite_ = *on;
    emit favoriteChanged();
    if (prompts())
        prompts()->notice(*on ? QStringLiteral("Favorilere eklendi") : QStringLiteral("Favorilerden çıkarıldı"));
}

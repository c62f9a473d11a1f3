#include "series_detail_controller.h"

#include "api/xtream_api.h"
#include "api/xtream_exception.h"
#include "core/json.h"
#include "screens/player/player_controller.h"
#include "screens/favorite_flag.h"
#include "screens/history_kinds.h"
#include "storage/storage.h"
#include "ui/navigator.h"
#include "ui/prompts.h"
#include "lists/norm.h"
#include "lists/time_text.h"

#include <algorithm>
#include <memory>

SeriesDetailController::SeriesDetailController(XtreamApi *client, SeriesItem series, QObject *parent)
    : ScreenController(parent)
    , client_(client)
    , series_(std::move(series))
{
    setObjectName(QStringLiteral("seriesDetailController"));
    favorite_.setItem(ContentKind::Series, series_.seriesId);
}

SeriesDetailController::~SeriesDetailController() = default;

XtreamApi *SeriesDetailController::client() const
{
    return client_;
}

QString SeriesDetailController::cover() const
{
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
    if (!info_ || !info_->seasons.count(season) || season == this->season())
        return;
    season_ = season;
    // A new season starts with an empty search.
    query_.clear();
    emit queryChanged();
    emit seasonChanged();
    refilter();
    if (!filtered_.isEmpty())
        emit focusRequested(0);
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
    static const QList<Episode> none;
    if (!info_ || !season_)
        return none;
    const auto found = info_->seasons.find(*season_);
    return found == info_->seasons.end() ? none : found->second;
}

void SeriesDetailController::refilter()
{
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
            {QStringLiteral("duration"), durationText(episode.duration, episode.durationSecs)},
            {QStringLiteral("image"), episode.image.isEmpty() ? cover() : episode.image},
            {QStringLiteral("number"), episode.episodeNum},
        });
    }
    return rows;
}

bool SeriesDetailController::favorite() const
{
    return favorite_.isOn();
}

QString SeriesDetailController::cardTitle(const Episode &episode)
{
    return episode.title.isEmpty() ? QString::number(episode.episodeNum) + QStringLiteral(". Bölüm") : episode.title;
}

QString SeriesDetailController::epTitle(const Episode &episode, const QString &seriesName)
{
    const QString title = cardTitle(episode);
    return title.contains(seriesName) ? title : seriesName + QStringLiteral(" - ") + title;
}

QList<Episode> SeriesDetailController::filterEpisodes(const QList<Episode> &episodes, const QString &query)
{
    if (query.isEmpty())
        return episodes;
    const QString folded = norm(query);
    QList<Episode> kept;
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
    for (const Episode &episode : episodes) {
        const QString url = client.episodeUrl(episode.id, episode.containerExtension);
        const QString title = epTitle(episode, series.name);
        JsonObject raw;
        raw["url"] = json::utf8(url);
        raw["series"] = series.raw.object();
        items.append(PlayItem{title, url, contentKindName(ContentKind::Series), series.seriesId, series.raw.object(),
                              HistoryEntry{QString::fromLatin1(HistoryKind::episode), episode.id, title,
                                           episode.image.isEmpty() ? series.cover : episode.image, std::move(raw)}});
    }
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
    const int round = state_.begin();
    emit infoChanged();
    const StillShown shown(this);
    std::optional<SeriesInfo> info;
    QString failure;
    try {
        if (!client_)
            throw XtreamException(QStringLiteral("Dizi bilgisi alınamadı."));
        info = co_await client_->seriesInfo(series_.seriesId);
    } catch (...) {
        failure = failureMessage(std::current_exception());
    }
    if (!shown || !state_.isLatest(round))
        co_return;
    if (!info) {
        state_.fail(failure, QStringLiteral("Dizi bilgisi alınamadı."));
        emit infoChanged();
        co_return;
    }
    info_ = std::move(info);
    state_.succeed();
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
    if (!isShown() || !client_ || !navigator() || row < 0 || row >= filtered_.size())
        co_return;
    // The whole season, whatever the search shows, so that the player can go on.
    const QList<Episode> season = seasonEpisodes();
    const QString chosen = filtered_[row].id;
    int start = 0;
    for (int i = 0; i < season.size(); ++i) {
        if (season[i].id == chosen) {
            start = i;
            break;
        }
    }
    // The player goes on to the next episodes by itself: the page comes back to the last.
    auto last = std::make_shared<int>(start);
    PlayerController::IndexCallback follow = [last](int played) { *last = played; };
    // Each episode goes into the history once it plays, also the next one played on.
    const StillShown shown(this);
    co_await navigator()->openAndWait<PlayerController>(seasonItems(*client_, series_, season), start, false,
                                                        std::move(follow));
    if (!shown)
        co_return;
    // The player's own heart may have changed it.
    favorite_.forget();
    emit favoriteChanged();
    // Where that episode is shown now; the one opened when the search hides it.
    const QString watched = season.value(*last).id;
    const auto shownAt = std::find_if(filtered_.cbegin(), filtered_.cend(),
                                      [&watched](const Episode &episode) { return episode.id == watched; });
    if (shownAt != filtered_.cend())
        emit focusRequested(int(shownAt - filtered_.cbegin()));
    else if (row < filtered_.size())
        emit focusRequested(row);
}

QCoro::QmlTask SeriesDetailController::toggleFavorite()
{
    return toggleFavorite_();
}

QCoro::Task<> SeriesDetailController::toggleFavorite_()
{
    if (!isShown())
        co_return;
    const StillShown shown(this);
    const FavoriteFlag::Outcome outcome = co_await favorite_.toggle(series_.raw.object());
    if (!shown)
        co_return;
    if (!outcome.on) {
        if (prompts())
            prompts()->error(outcome.failure);
        co_return;
    }
    emit favoriteChanged();
    if (prompts())
        prompts()->notice(*outcome.on ? QStringLiteral("Favorilere eklendi") : QStringLiteral("Favorilerden çıkarıldı"));
}

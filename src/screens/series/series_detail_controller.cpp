/*
 * Loads one series' seasons, keeps a chosen season and a search, and plays an episode as part of
 * its whole season. load_ fills info_ and picks the first season, refilter derives filtered_ from
 * season_ and query_, and the row getters build the view's lists from filtered_, info_ and marks_.
 * Rows given to play and playFromStart are positions in filtered_, so play_ maps them to the
 * season by episode id. While the player runs, its callbacks write into a shared Following, which
 * play_ reads after the player closes to choose season and row. Coroutines that go on after a wait
 * first check that the page is still shown.
 */
#include "series_detail_controller.h"

#include "api/xtream_api.h"
#include "api/xtream_exception.h"
#include "core/json.h"
#include "screens/player/player_controller.h"
#include "screens/favorite_flag.h"
#include "screens/history_kinds.h"
#include "screens/series/series_progress.h"
#include "screens/watch_marks.h"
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
    favorite_.setItem(ContentKind::Series, series_.seriesId());
    // Also while the player is on top: the page shows the marks at once when it is back.
    connect(&WatchProgress::notifier(), &WatchProgress::changed, this, &SeriesDetailController::readMarks);
}

SeriesDetailController::~SeriesDetailController() = default;

XtreamApi *SeriesDetailController::client() const
{
    return client_;
}

QString SeriesDetailController::cover() const
{
    // The loaded details win only when they bring a cover, so the list's picture stays up before
    // loading and when the details have none.
    return info_ && !info_->cover.isEmpty() ? info_->cover : series_.cover();
}

QString SeriesDetailController::plot() const
{
    return info_ && !info_->plot.isEmpty() ? info_->plot : series_.plot();
}

QVariantList SeriesDetailController::seasons() const
{
    QVariantList rows;
    // Empty until the details are loaded, which the view learns from infoChanged.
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
    // Choosing the season already shown returns here, which keeps the search typed in it. A number
    // the series does not have is ignored.
    if (!info_ || !info_->seasons.count(season) || season == this->season())
        return;
    season_ = season;
    // A new season starts with an empty search.
    query_.clear();
    // season_ and query_ are both new by now, so a listener to either signal reads a matching
    // pair. filtered_ still holds the old season's rows until refilter() has run.
    emit queryChanged();
    emit seasonChanged();
    refilter();
    // A season without episodes has no row 0 to focus.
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
    // The method returns a reference, so the empty answer has to outlive the call. Otherwise the
    // reference points into info_ and lasts only until the next load replaces it, which is why
    // play_ takes a copy.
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
    // episodeMarks() runs over filtered_, so a new filter changes its rows even though marks_ is
    // the same.
    emit marksChanged();
}

void SeriesDetailController::readMarks()
{
    marks_ = WatchProgress::byKey();
    emit marksChanged();
}

QVariantList SeriesDetailController::episodeMarks() const
{
    QVariantList rows;
    // Marks are found by the episode's address, which only the client can build, so without a
    // client there are no rows.
    if (!client_)
        return rows;
    for (const Episode &episode : filtered_) {
        // Null when nothing is saved for the episode: progress is then -1, both flags are false
        // and the text is empty. A watched entry without a resume position also gives -1, but with
        // watched true.
        const WatchEntry *entry = seriesprogress::entryOf(*client_, episode, marks_);
        const bool resume = entry && entry->hasResume();
        rows.append(QVariantMap{
            {QStringLiteral("progress"), resume ? entry->progress() : -1.0},
            {QStringLiteral("watched"), entry && entry->watched},
            {QStringLiteral("hasResume"), resume},
            {QStringLiteral("resumeText"), resume ? watchmarks::resumeText(entry->positionMs) : QString()},
        });
    }
    return rows;
}

QVariantList SeriesDetailController::seasonMarks() const
{
    QVariantList rows;
    if (!info_ || !client_)
        return rows;
    for (const auto &[number, episodes] : info_->seasons) {
        // Counts over the whole season; the search has no say here, unlike in episodeMarks().
        const int watched = seriesprogress::watchedCount(*client_, episodes, marks_);
        rows.append(QVariantMap{
            {QStringLiteral("number"), int(number)},
            {QStringLiteral("watched"), watched},
            {QStringLiteral("total"), int(episodes.size())},
            {QStringLiteral("watchedText"), QStringLiteral("%1/%2").arg(watched).arg(episodes.size())},
        });
    }
    return rows;
}

QString SeriesDetailController::continueText() const
{
    if (!info_ || !client_)
        return {};
    // The spot holds an index into the season's list, not an episode number. placeOf() looks the
    // number up, since a list that starts at episode 5 has it at index 0.
    const auto spot = seriesprogress::whereToGoOn(*client_, *info_, marks_);
    if (!spot)
        return {};
    const EpisodePlace place = seriesprogress::placeOf(*info_, *spot);
    return watchmarks::placeText(place.season, place.episode);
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
    // The comparison is case-sensitive. For a series "Ada", the title "Ada Final" stays as it is,
    // "Final" becomes "Ada - Final", and "ADA Final" becomes "Ada - ADA Final".
    return title.contains(seriesName) ? title : seriesName + QStringLiteral(" - ") + title;
}

QList<Episode> SeriesDetailController::filterEpisodes(const QList<Episode> &episodes, const QString &query)
{
    if (query.isEmpty())
        return episodes;
    const QString folded = norm(query);
    QList<Episode> kept;
    // The number has to match in full: "1" keeps episode 1, but episode 10 only if its title holds
    // a 1. The episode's own title is searched, not the card title, so an untitled episode is
    // found by its number alone.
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
        // One address serves both as what the player opens and as the "url" kept in the history
        // entry.
        const QString url = client.episodeUrl(episode.id, episode.containerExtension);
        const QString title = epTitle(episode, series.name());
        JsonObject raw;
        raw["url"] = json::utf8(url);
        raw["series"] = series.raw.object();
        // The item itself carries the series' id and raw object, while its history entry carries
        // the episode's id. Favourites thus concern the series and history the single episode.
        items.append(PlayItem{title, url, contentKindName(ContentKind::Series), series.seriesId(), series.raw.object(),
                              HistoryEntry{QString::fromLatin1(HistoryKind::episode), episode.id, title,
                                           episode.image.isEmpty() ? series.cover() : episode.image, std::move(raw)}});
    }
    return items;
}

void SeriesDetailController::onOpened(QQuickItem *)
{
    // Read before loading, because load_ does not read the marks: the first rows built from the
    // answer already have them.
    marks_ = WatchProgress::byKey();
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
    // Each load takes its own round. If a reload starts round 2 while round 1 still waits, the
    // answer to round 1 is dropped below, whichever arrives first.
    const int round = state_.begin();
    emit infoChanged();
    const StillShown shown(this);
    std::optional<SeriesInfo> info;
    QString failure;
    try {
        // Thrown inside the try so that a missing client ends in the same failure path as a failed
        // request.
        if (!client_)
            throw XtreamException(QStringLiteral("Dizi bilgisi alınamadı."));
        info = co_await client_->seriesInfo(series_.seriesId());
    } catch (...) {
        // The message has to be made inside the handler, as current_exception() is empty once it
        // has been left.
        failure = failureMessage(std::current_exception());
    }
    // The page is tested first, so that state_ is not read once the page has gone.
    if (!shown || !state_.isLatest(round))
        co_return;
    if (!info) {
        // info_ is left alone, so a failed reload keeps the seasons loaded earlier.
        state_.fail(failure, QStringLiteral("Dizi bilgisi alınamadı."));
        emit infoChanged();
        co_return;
    }
    info_ = std::move(info);
    state_.succeed();
    // A reload also starts over at the first season with an empty search. All fields are set
    // before the signals below, so listeners do not see the new details with a season chosen from
    // the old ones.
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

QCoro::QmlTask SeriesDetailController::playFromStart(int row)
{
    return play_(row, true);
}

QCoro::QmlTask SeriesDetailController::playContinue()
{
    return playContinue_();
}

QCoro::Task<> SeriesDetailController::playContinue_()
{
    if (!isShown() || !info_ || !client_)
        co_return;
    const auto spot = seriesprogress::whereToGoOn(*client_, *info_, marks_);
    if (!spot)
        co_return;
    // The spot's index counts in the whole season, while play_ takes a row of filtered_. With the
    // season chosen and the search emptied the two are the same. setSeason() leaves the search
    // alone when the season is already shown, hence the separate setQuery(): with one row left by
    // a search, index 6 would be refused by play_.
    setSeason(int(spot->season));
    setQuery(QString());
    co_await play_(spot->index);
}

namespace {

// Where the viewer is in the series while the player plays it: a season's list, then the
// next ones as the player goes on to them.
struct Following
{
    qint64 season = 0;
    int index = 0;
};

PlayerController::IndexCallback follow(std::shared_ptr<Following> following, qint64 season)
{
    // The player reports only an index into its current list, so each list gets a callback with
    // its own season bound in. Season 2's callback called with 0 stores {2, 0}.
    return [following = std::move(following), season](int played) {
        following->season = season;
        following->index = played;
    };
}

// The season after the last item's, asked by the player at that item's end.
QCoro::Task<PlayerController::FollowingList> nextSeason(QPointer<XtreamApi> client, SeriesItem series, SeriesInfo info,
                                                        std::shared_ptr<Following> following, PlayItem last)
{
    // The page's lists are whole seasons: what follows the last is the next season.
    const std::optional<qint64> season = seriesprogress::seasonAfter(info, last.history.id);
    if (!client || !season)
        co_return PlayerController::FollowingList{};
    // The last item ends its season, so itemsAfter() returns the next season from its first
    // episode. Indices reported for that list therefore count from 0 in the season bound here.
    co_return PlayerController::FollowingList{seriesprogress::itemsAfter(*client, series, info, last.history.id),
                                              follow(std::move(following), *season)};
}

} // namespace

QCoro::Task<> SeriesDetailController::play_(int row, bool fromStart)
{
    if (!isShown() || !client_ || !navigator() || row < 0 || row >= filtered_.size())
        co_return;
    // The whole season, whatever the search shows, so that the player can go on.
    const QList<Episode> season = seasonEpisodes();
    // A search can make row and index differ: if it shows the 4th and 7th episodes of a season,
    // row 1 has to start the player at index 6.
    const QString chosen = filtered_[row].id;
    int start = 0;
    for (int i = 0; i < season.size(); ++i) {
        if (season[i].id == chosen) {
            start = i;
            break;
        }
    }
    // The player goes on to the next episodes by itself, into the next seasons too: the
    // page comes back to the last.
    const qint64 playedSeason = *season_;
    // Begins at the chosen episode, so that a player closed before it reports an index still leads
    // back there.
    auto following = std::make_shared<Following>(Following{playedSeason, start});
    QList<PlayItem> items = seriesprogress::seasonItems(*client_, series_, *info_, playedSeason);
    // Items are in the order of the season's episodes, so start fits both lists. Only the chosen
    // item ignores its saved position; the ones after it keep theirs.
    items[start].fromStart = fromStart;
    // Series and details are captured as copies, so a reload that replaces info_ does not change
    // what the player goes on to.
    PlayerController::NextList next = [client = client_, series = series_, info = *info_, following](PlayItem last) {
        return nextSeason(client, series, info, following, std::move(last));
    };
    PlayerController::IndexCallback moved = follow(following, playedSeason);
    ChannelGuide *const noGuide = nullptr;
    // Each episode goes into the history once it plays, also the next one played on.
    const StillShown shown(this);
    co_await navigator()->openAndWait<PlayerController>(std::move(items), start, false, std::move(moved), noGuide,
                                                        std::move(next));
    if (!shown)
        co_return;
    readMarks();
    // The player's own heart may have changed it.
    favorite_.forget();
    emit favoriteChanged();
    // Played on into another season: the page shows it, at the episode last played.
    if (following->season != playedSeason && info_->seasons.count(following->season)) {
        // Choosing another season empties the search, so the index in that season is also the row.
        // setSeason() asks for focus on row 0 first; the request below follows it and moves on to
        // the episode.
        setSeason(int(following->season));
        if (following->index < filtered_.size())
            emit focusRequested(following->index);
        co_return;
    }
    // This index counts in the copy taken before the player opened, not in what the page shows
    // now.
    const int last = following->index;
    // Where that episode is shown now; the one opened when the search hides it.
    const QString watched = season.value(last).id;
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
    // An outcome without a value means the change failed and carries the reason; with a value, it
    // is the new state.
    if (!outcome.on) {
        if (prompts())
            prompts()->error(outcome.failure);
        co_return;
    }
    emit favoriteChanged();
    if (prompts())
        prompts()->notice(*outcome.on ? QStringLiteral("Favorilere eklendi") : QStringLiteral("Favorilerden çıkarıldı"));
}

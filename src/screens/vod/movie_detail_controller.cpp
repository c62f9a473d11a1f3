/*
 * Shows a movie from its list record at once and fills in the rest when the server answers.
 * Opening the page starts loadInfo_(), which stores info_ and emits infoChanged; until then the
 * getters fall back to movie_ or to empty values. Watch progress takes its own path: readWatch()
 * refreshes watch_ at construction and after each WatchProgress change. The member coroutines take
 * a StillShown before they suspend and test it before touching members again.
 */
#include "movie_detail_controller.h"

#include "api/xtream_api.h"
#include "screens/player/player_controller.h"
#include "screens/vod/vod_controller.h"
#include "screens/favorite_flag.h"
#include "lists/time_text.h"
#include "screens/watch_marks.h"
#include "storage/storage.h"
#include "ui/navigator.h"

#include <cmath>

MovieDetailController::MovieDetailController(XtreamApi *client, VodStream movie, QObject *parent)
    : ScreenController(parent)
    , client_(client)
    , movie_(std::move(movie))
{
    setObjectName(QStringLiteral("movieDetailController"));
    favorite_.setItem(ContentKind::Vod, movie_.streamId());
    connect(&WatchProgress::notifier(), &WatchProgress::changed, this, &MovieDetailController::readWatch);
    readWatch();
}

void MovieDetailController::readWatch()
{
    // Progress is looked up by stream address, which only the client can build; without a client
    // the entry stays empty instead of keeping an old one.
    watch_.reset();
    if (client_)
        watch_ = WatchProgress::entry(VodController::movieItem(*client_, movie_).url);
    emit watchChanged();
}

QString MovieDetailController::resumeText() const
{
    // hasResume() is true only while watch_ holds an entry, so the dereference needs no test of
    // its own.
    return hasResume() ? watchmarks::resumeText(watch_->positionMs) : QString();
}

MovieDetailController::~MovieDetailController() = default;

XtreamApi *MovieDetailController::client() const
{
    return client_;
}

QString MovieDetailController::image() const
{
    return info_ && !info_->cover.isEmpty() ? info_->cover : movie_.icon();
}

QString MovieDetailController::duration() const
{
    return info_ ? durationText(info_->duration, info_->durationSecs) : QString();
}

QString MovieDetailController::releaseDate() const
{
    return info_ ? dateText(info_->releaseDate) : QString();
}

QVariantList MovieDetailController::infoRows() const
{
    if (!info_)
        return {};
    QVariantList rows;
    const std::pair<QString, QString> all[] = {{QStringLiteral("Tür"), info_->genre},
                                               {QStringLiteral("Yönetmen"), info_->director},
                                               {QStringLiteral("Oyuncular"), info_->cast}};
    // Values of nothing but spaces are skipped too; a value that is kept goes in untrimmed.
    for (const auto &[label, value] : all)
        if (!value.trimmed().isEmpty())
            rows.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
    return rows;
}

bool MovieDetailController::favorite() const
{
    return favorite_.isOn();
}

QString MovieDetailController::ratingText(std::optional<double> rating)
{
    // The negated comparison also catches NaN, which a plain <= 0 would let through. Infinity must
    // go here because it equals its own floor and cannot be converted to qint64 below.
    if (!rating || !(*rating > 0) || std::isinf(*rating))
        return QString();
    // 7.0 gives "7" and 6.5 gives "6.5"; 7.96 is not whole, so it is rounded to "8.0".
    if (*rating == std::floor(*rating))
        return QString::number(qint64(*rating));
    return QString::number(*rating, 'f', 1);
}

void MovieDetailController::onOpened(QQuickItem *)
{
    // Nobody awaits this task, so loadInfo_() has to deal with a failed request itself.
    loadInfo_();
}

QCoro::Task<> MovieDetailController::loadInfo_()
{
    if (!client_) {
        loading_ = false;
        emit infoChanged();
        co_return;
    }
    const StillShown shown(this);
    std::optional<VodInfo> info;
    try {
        info = co_await client_->vodInfo(movie_.streamId());
    } catch (...) {
        // The page does without: no error is shown for missing details.
    }
    // The page may have closed during the request; members must not be touched then.
    if (!shown)
        co_return;
    // After a failed request this is empty, yet infoChanged still has to go out to end the loading
    // state.
    info_ = std::move(info);
    loading_ = false;
    emit infoChanged();
}

// The movie is taken by value because the coroutine outlives the call that started it.
QCoro::Task<> MovieDetailController::playMovie(ScreenController *caller, XtreamApi *client, VodStream movie,
                                               bool fromStart)
{
    // The player puts the movie into the history once it plays.
    if (!caller || !client || !caller->navigator())
        co_return;
    QList<PlayItem> items{VodController::movieItem(*client, movie)};
    items.first().fromStart = fromStart;
    co_await caller->navigator()->openAndWait<PlayerController>(items, 0, false);
}

QCoro::QmlTask MovieDetailController::play()
{
    return play_(false);
}

QCoro::QmlTask MovieDetailController::playFromStart()
{
    return play_(true);
}

QCoro::Task<> MovieDetailController::play_(bool fromStart)
{
    if (!isShown())
        co_return;
    const StillShown shown(this);
    co_await playMovie(this, client_, movie_, fromStart);
    if (!shown)
        co_return;
    // The player's own heart may have changed it.
    favorite_.forget();
    // Sent without comparing old and new, so the views read favorite() again after every playback.
    emit favoriteChanged();
}

QCoro::QmlTask MovieDetailController::toggleFavorite()
{
    return toggleFavorite_();
}

QCoro::Task<> MovieDetailController::toggleFavorite_()
{
    if (!isShown())
        co_return;
    const StillShown shown(this);
    const FavoriteFlag::Outcome outcome = co_await favorite_.toggle(movie_.raw.object());
    if (!shown)
        co_return;
    if (outcome.on)
        emit favoriteChanged();
    else if (prompts())
        prompts()->error(outcome.failure);
}

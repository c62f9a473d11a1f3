/*
 * Fills the home screen's resume row from the saved watch positions and plays or removes its
 * cards. start() reads the parental filter first; until that has arrived reread() does nothing, so
 * no card is shown unfiltered. After that, a changed position or filter leads to reread(), which
 * builds the list with cardsOf() and resets the model only when a visible card differs. play_()
 * sends a movie through its detail controller, and opens the player itself for an episode, with a
 * callback that finds the episodes to follow.
 */
#include "continue_watching.h"

#include "api/models.h"
#include "api/xtream_api.h"
#include "screens/history_kinds.h"
#include "screens/player/player_controller.h"
#include "screens/series/series_progress.h"
#include "screens/vod/movie_detail_controller.h"
#include "screens/watch_marks.h"
#include "settings/app_settings.h"
#include "storage/secret_box.h"
#include "ui/navigator.h"
#include "ui/prompts.h"
#include "ui/screen_controller.h"

namespace {

bool isEpisode(const WatchEntry &entry)
{
    return entry.subject.kind == QLatin1String(HistoryKind::episode);
}

bool isMovie(const WatchEntry &entry)
{
    return entry.subject.kind == contentKindName(ContentKind::Vod);
}

// An episode plays from its kept address, its series' heart in the player, and goes on
// into the history and the progress as it did from its series' page.
PlayItem episodeItem(const WatchEntry &entry)
{
    // The series travels inside the entry's raw record. When it is missing, the item keeps an
    // empty kind, id and data but still plays from its kept address.
    const WatchSubject &subject = entry.subject;
    const JsonObject series = json::objectOr(json::member(subject.raw, "series"));
    PlayItem item{subject.title, str(subject.raw, "url"), QString(), QString(), {}};
    if (!series.empty()) {
        item.kind = contentKindName(ContentKind::Series);
        item.id = entry.seriesId();
        item.data = series;
    }
    // Both the history entry and the place come from the saved subject, so the resumed episode is
    // recorded under the same kind and id as before.
    item.history = HistoryEntry{subject.kind, subject.id, subject.title, subject.image, subject.raw};
    item.place = subject.place;
    return item;
}

// An episode resumed from the row goes on as from its series' page: the rest of its
// season, then the next seasons, from the series' episodes asked at the end of each list.
QCoro::Task<PlayerController::FollowingList> episodesAfter(QPointer<XtreamApi> client, SeriesItem series, PlayItem last)
{
    if (!client || series.seriesId().isEmpty())
        co_return PlayerController::FollowingList{};
    SeriesInfo info;
    try {
        info = co_await client->seriesInfo(series.seriesId());
    } catch (...) {
        // Without the list nothing follows; the player leaves at the end as for a film.
        co_return PlayerController::FollowingList{};
    }
    // The client may have gone during the request, and itemsAfter() takes it by reference.
    if (!client)
        co_return PlayerController::FollowingList{};
    // The list starts after the episode that was last in the player, found by its history id,
    // which need not be the one the card opened.
    co_return PlayerController::FollowingList{seriesprogress::itemsAfter(*client, series, info, last.history.id), {}};
}

} // namespace

ContinueWatching::ContinueWatching(ScreenController *home, XtreamApi *client, QObject *parent)
    : QAbstractListModel(parent)
    , home_(home)
    , client_(client)
{
    connect(&WatchProgress::notifier(), &WatchProgress::changed, this, &ContinueWatching::reread);
    connect(&AppSettings::instance(), &AppSettings::changed, this, [this] {
        // Other settings emit changed too, so only a lock value different from the one last used
        // reads the filter again. Before the first filter is in, start() is in charge.
        if (parental_ && AppSettings::instance().parentalLock() != lockOn_)
            readFilter_();
    });
}

// Entries are taken in the order given, and the limit counts the kept cards only: hidden or
// unplayable entries use up no place, and the scan stops at the twentieth card.
QList<WatchEntry> ContinueWatching::cardsOf(const QList<WatchEntry> &entries, const ParentalFilter &parental)
{
    QList<WatchEntry> cards;
    for (const WatchEntry &entry : entries) {
        if (!entry.hasResume() || !(isMovie(entry) || isEpisode(entry)))
            continue;
        if (parental.hidesSaved(entry.subject.kind, entry.subject.raw))
            continue;
        // An address no key opens (kept under another one) cannot play.
        if (isEpisode(entry) && SecretBox::isProtected(str(entry.subject.raw, "url")))
            continue;
        cards.append(entry);
        if (cards.size() == maximumCards)
            break;
    }
    return cards;
}

QString ContinueWatching::subtitleOf(const WatchEntry &entry)
{
    if (isEpisode(entry)) {
        const EpisodePlace &place = entry.subject.place;
        return place.known() ? watchmarks::placeText(place.season, place.episode) : QString();
    }
    // With no known length, or a position at or past the end, there is no time left to tell.
    if (entry.durationMs <= entry.positionMs)
        return {};
    // Rounds up to whole minutes: 42:10 into 1:30:00 leaves 2870000 ms, which gives 48, and the
    // last few seconds still read as 1.
    const qint64 minutes = std::max<qint64>(1, (entry.durationMs - entry.positionMs + 59999) / 60000);
    return QStringLiteral("%1 dk kaldı").arg(minutes);
}

QString ContinueWatching::positionTextOf(const WatchEntry &entry)
{
    const QString position = watchmarks::clockText(entry.positionMs);
    return entry.durationMs > 0 ? position + QStringLiteral(" / ") + watchmarks::clockText(entry.durationMs) : position;
}

QCoro::Task<> ContinueWatching::start()
{
    co_await readFilter_();
}

QCoro::Task<> ContinueWatching::readFilter_()
{
    // Several reads can overlap. Each takes a number, and after the wait only the newest one may
    // set the filter, so a slow older answer cannot replace it.
    const int round = ++filterRound_;
    const QPointer<ContinueWatching> self(this);
    const bool lockOn = AppSettings::instance().parentalLock();
    // The cards mix every section, as the history does.
    ParentalFilter filter = co_await ParentalFilter::current(client_, ParentalFilter::sections);
    if (!self || round != filterRound_)
        co_return;
    // Kept together with the filter it was read for; the settings handler in the constructor
    // compares against it.
    lockOn_ = lockOn;
    parental_ = std::move(filter);
    reread();
}

void ContinueWatching::reread()
{
    if (!parental_)
        return;
    QList<WatchEntry> cards = cardsOf(WatchProgress::entries(), *parental_);
    // Compares what the cards show, so a save that leaves the row as it was does not reset the
    // view and lose its scroll position or focus.
    const auto same = [](const WatchEntry &a, const WatchEntry &b) {
        return a.key == b.key && a.positionMs == b.positionMs && a.durationMs == b.durationMs
            && a.subject.title == b.subject.title && a.subject.image == b.subject.image;
    };
    if (std::equal(cards.cbegin(), cards.cend(), cards_.cbegin(), cards_.cend(), same))
        return;
    // Taken before the move, while cards_ still has its old size; countChanged itself waits until
    // the reset is complete.
    const bool countChanges = cards.size() != cards_.size();
    beginResetModel();
    cards_ = std::move(cards);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

QCoro::QmlTask ContinueWatching::play(int row)
{
    return play_(row);
}

QCoro::Task<> ContinueWatching::play_(int row)
{
    // The row number comes from QML and may be out of date after a reset, so it is checked against
    // the present list.
    if (!home_ || !home_->isShown() || !home_->navigator() || row < 0 || row >= cards_.size())
        co_return;
    // A copy, because positions saved during playback make reread() replace cards_ while this
    // coroutine waits.
    const WatchEntry card = cards_[row];
    if (isMovie(card)) {
        VodStream movie = VodStream::fromJson(card.subject.raw);
        co_await MovieDetailController::playMovie(home_, client_, std::move(movie));
        co_return;
    }
    const QList<PlayItem> items{episodeItem(card)};
    const SeriesItem series = SeriesItem::fromJson(json::objectOr(json::member(card.subject.raw, "series")));
    // Captures the client pointer and the series by value and not this, so the callback does not
    // depend on the row still existing.
    PlayerController::NextList next = [client = client_, series](PlayItem last) {
        return episodesAfter(client, series, std::move(last));
    };
    PlayerController::IndexCallback noCallback;
    ChannelGuide *const noGuide = nullptr;
    co_await home_->navigator()->openAndWait<PlayerController>(items, 0, false, std::move(noCallback), noGuide,
                                                               std::move(next));
}

QCoro::QmlTask ContinueWatching::remove(int row)
{
    return remove_(row);
}

QCoro::Task<> ContinueWatching::remove_(int row)
{
    if (row < 0 || row >= cards_.size())
        co_return;
    // The key is taken before the wait, since row numbers may shift meanwhile. After the wait only
    // locals are used, so the model may be gone by then. cards_ is not touched here: a card leaves
    // the row through reread().
    const QString key = cards_[row].key;
    const QPointer<ScreenController> home = home_;
    bool failed = false;
    try {
        co_await WatchProgress::forgetPosition(key);
    } catch (...) {
        failed = true;
    }
    if (failed && home && home->isShown() && home->prompts())
        home->prompts()->error(QStringLiteral("Değişiklik kaydedilemedi."));
}

int ContinueWatching::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a card, and cards have no children.
    return parent.isValid() ? 0 : int(cards_.size());
}

QVariant ContinueWatching::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= cards_.size())
        return {};
    const WatchEntry &card = cards_[index.row()];
    switch (role) {
    case TitleRole:
        return card.subject.title;
    case ImageRole:
        return card.subject.image;
    case KindRole:
        return card.subject.kind;
    case ProgressRole:
        return card.progress();
    case PositionTextRole:
        return positionTextOf(card);
    case SubtitleRole:
        return subtitleOf(card);
    default:
        return {};
    }
}

// QML delegates bind to these names; a role added here also needs its case in data().
QHash<int, QByteArray> ContinueWatching::roleNames() const
{
    return {{TitleRole, "title"},
            {ImageRole, "image"},
            {KindRole, "kind"},
            {ProgressRole, "progress"},
            {PositionTextRole, "positionText"},
            {SubtitleRole, "subtitle"}};
}

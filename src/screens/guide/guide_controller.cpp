/*
 * Runs a grid of channels against time, where the focus is a row plus a moment, not a programme.
 * Opening it either loads a category's channels or takes the given ones; both ways end in
 * showChannels, which fixes the timeline and hands the rows their time range. The rows fetch
 * programmes as they are asked for, so a row's list may be null at first, and its arrival raises
 * the revision that makes the view ask for cells again. Moves in time pass through setAt and then
 * follow: first the moment is held inside the timeline, then the window is shifted to suit it.
 */
#include "guide_controller.h"

#include "api/xtream_api.h"
#include "core/turkish_calendar.h"
#include "screens/guide/guide_rows.h"
#include "screens/guide/guide_session.h"
#include "screens/live/catch_up.h"
#include "screens/live/live_controller.h"
#include "screens/parental_filter.h"

#include <QDateTime>

#include <algorithm>

namespace {

const QString loadFailedText = QStringLiteral("Kanallar yüklenemedi.");
const QString noArchiveText = QStringLiteral("Bu program arşivde yok.");
const QString reminderSetText = QStringLiteral("Hatırlatıcı kuruldu");
const QString reminderRemovedText = QStringLiteral("Hatırlatıcı kaldırıldı");
// 64 bits wide, so that a product with a count of days does not overflow: 25 days are already
// 2,160,000,000 ms, more than a 32-bit int holds.
constexpr qint64 dayMs = qint64(24) * 60 * 60 * 1000;

qint64 floorSlot(qint64 ms)
{
    // The remainder is made non-negative first, so times before 1970 round down too: -1 gives
    // -slotMs, not 0. 20:47 UTC gives 20:30.
    return ms - ((ms % GuideController::slotMs) + GuideController::slotMs) % GuideController::slotMs;
}

QDate localDate(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).date();
}

QString clockOf(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm"));
}

} // namespace

GuideController::GuideController(XtreamApi *client, Category category, QObject *parent)
    : ScreenController(parent)
    , client_(client)
    , category_(category)
    , title_(category.isAll() || category.name.isEmpty() ? QStringLiteral("Yayın Akışı")
                                                         : QStringLiteral("Yayın Akışı · ") + category.name)
    , session_(GuideSession::of(client))
    , rows_(new GuideRows(this))
{
    setObjectName(QStringLiteral("guideController"));
    connect(rows_, &GuideRows::fetched, this, &GuideController::changed);
}

// category_ stays empty here, and that is what makes onOpened and reload_ use given_ and never
// enter load_, which reads category_ unchecked.
GuideController::GuideController(XtreamApi *client, QString title, QList<LiveStream> channels, QObject *parent)
    : ScreenController(parent)
    , client_(client)
    , title_(std::move(title))
    , given_(std::move(channels))
    , session_(GuideSession::of(client))
    , rows_(new GuideRows(this))
{
    setObjectName(QStringLiteral("guideController"));
    connect(rows_, &GuideRows::fetched, this, &GuideController::changed);
}

GuideController::~GuideController() = default;

qint64 GuideController::now() const
{
    if (clock_)
        return clock_();
    // session_ is a QPointer and turns null if the session is destroyed, hence the fall back to
    // the system clock.
    return session_ ? session_->now() : QDateTime::currentMSecsSinceEpoch();
}

qint64 GuideController::guideEnd() const
{
    const auto span = session_ && session_->hasGuide() ? session_->store().span() : std::nullopt;
    // Without guide data the timeline runs 24 hours past now. It is at least one slot long, even
    // if the stored guide ended long ago; setAt relies on this for a valid clamp range.
    return std::max(span ? span->second : now() + dayMs, start_ + slotMs);
}

void GuideController::onOpened(QQuickItem *)
{
    tick_.setInterval(30 * 1000);
    // Which cells are past or running depends on the clock alone, so they are asked for again on
    // each tick although no data changed.
    connect(&tick_, &QTimer::timeout, this, [this] {
        emit viewChanged();
        changed();
    });
    tick_.start();
    if (session_) {
        // The channel list is copied into the parameter, so the rows can replace their own list
        // while it is being shown again. The row is kept, but the focused time goes back to now.
        connect(session_, &GuideSession::storeChanged, this, [this] { showChannels(rows_->channels()); });
        connect(session_->reminders(), &Reminders::changed, this, &GuideController::changed);
    }
    if (category_)
        load_();
    else
        showChannels(given_);
}

QCoro::QmlTask GuideController::reload()
{
    return reload_();
}

QCoro::Task<> GuideController::reload_()
{
    if (!category_)
        showChannels(given_);
    else
        co_await load_();
}

// Every co_await may outlast the screen, so `shown` is tested after each one before a member is
// touched.
QCoro::Task<> GuideController::load_()
{
    state_.begin();
    emit stateChanged();
    const StillShown shown(this);
    QList<LiveStream> channels;
    std::exception_ptr failure;
    try {
        // Thrown inside the try so that a missing client ends in the same error state as a failed
        // request.
        if (!client_)
            throw XtreamException(loadFailedText);
        const std::optional<QString> only = category_->isAll() ? std::nullopt : std::optional<QString>(category_->id);
        channels = co_await client_->liveStreams(only);
        if (!shown)
            co_return;
        QList<ContentKind> kinds{ContentKind::Live};
        const ParentalFilter filter = co_await ParentalFilter::current(client_, std::move(kinds));
        if (!shown)
            co_return;
        channels = co_await filter.without(std::move(channels), ContentKind::Live);
    } catch (...) {
        // Only stored here: the closed-screen check below must come before the state is changed,
        // on failure as on success.
        failure = std::current_exception();
    }
    if (!shown)
        co_return;
    // A failure leaves the rows as they were.
    if (failure) {
        state_.fail(failureMessage(failure), loadFailedText);
        emit stateChanged();
        co_return;
    }
    if (session_)
        session_->learn(channels);
    // No stateChanged here, because showChannels emits it once the rows are in place.
    state_.succeed();
    showChannels(std::move(channels));
}

void GuideController::showChannels(QList<LiveStream> channels)
{
    const qint64 at = now();
    // Must be set before guideEnd() is called, which measures from it. At 20:47 UTC, two hours
    // back is 18:47, so the timeline starts at 18:30.
    start_ = floorSlot(at - backMs);
    rows_->reset(std::move(channels), session_, start_, guideEnd());
    // The focused row survives a reload unless the new list is shorter; with no rows it is 0,
    // which is then not a valid index.
    row_ = std::clamp(row_, 0, std::max(0, rows_->rowCount() - 1));
    at_ = at;
    // One slot before the current one: at 20:47 the view opens at 20:00.
    viewStart_ = std::max(start_, floorSlot(at) - slotMs);
    emit stateChanged();
    emit viewChanged();
    changed();
}

QString GuideController::emptyText() const
{
    if (!session_ || !session_->hasGuide())
        return QStringLiteral("Bu hesabın yayın akışı henüz yok.");
    return QStringLiteral("Kanal bulunamadı");
}

// Counts local calendar days, not spans of 24 hours. It can be -1: at 01:00 the timeline reaches
// back to 23:00 of the day before.
int GuideController::day() const
{
    return int(localDate(now()).daysTo(localDate(at_)));
}

QStringList GuideController::days() const
{
    QStringList labels;
    const QDate today = localDate(now());
    // The end is exclusive, so a guide that stops exactly at midnight adds no label for the day
    // then beginning.
    const QDate last = localDate(guideEnd() - 1);
    for (QDate date = today; date <= last && labels.size() < 15; date = date.addDays(1)) {
        const qint64 offset = today.daysTo(date);
        labels.append(offset == 0       ? QStringLiteral("Bugün")
                          : offset == 1 ? QStringLiteral("Yarın")
                                        : turkishWeekday(date.dayOfWeek()));
    }
    return labels;
}

// Not const, since asking for a row that is not cached starts its fetch. None means either a gap
// or a row still without data; callers that must tell these apart look at the list itself.
std::optional<GuideProgramme> GuideController::focused()
{
    const QList<GuideProgramme> *programmes = rows_->programmes(row_);
    if (!programmes)
        return std::nullopt;
    // The stop is exclusive: at 21:00 the programme starting then is found, not the one ending.
    for (const GuideProgramme &p : *programmes)
        if (p.start <= at_ && at_ < p.stop)
            return p;
    return std::nullopt;
}

QString GuideController::focusTitle() const
{
    const std::optional<GuideProgramme> p = const_cast<GuideController *>(this)->focused();
    return p ? p->title : QString();
}

QString GuideController::focusTime() const
{
    const std::optional<GuideProgramme> p = const_cast<GuideController *>(this)->focused();
    if (!p)
        return QString();
    QString text = clockOf(p->start) + QStringLiteral(" – ") + clockOf(p->stop);
    const int offset = int(localDate(now()).daysTo(localDate(p->start)));
    // The day is that of the programme's start, so one that began before midnight is named by its
    // weekday. An offset outside the labels, negative ones included, takes the fallback.
    if (offset != 0)
        text = days().value(offset, turkishWeekday(localDate(p->start).dayOfWeek())) + u' ' + text;
    if (session_ && row_ < rows_->channels().size()
        && session_->reminders()->has(rows_->channels()[row_].streamId(), p->start))
        text += QStringLiteral(" · Hatırlatıcı kurulu");
    return text;
}

QString GuideController::focusDescription() const
{
    const std::optional<GuideProgramme> p = const_cast<GuideController *>(this)->focused();
    return p ? p->description : QString();
}

void GuideController::setWindowMinutes(int minutes)
{
    const qint64 ms = qint64(std::max(30, minutes)) * 60000;
    // The view may write the same width again and again; an unchanged one must not cause a redraw.
    if (ms == windowMs_)
        return;
    windowMs_ = ms;
    // A narrower window may have left the focus outside it.
    follow();
    emit viewChanged();
    changed();
}

void GuideController::setPageSize(int rows)
{
    rows = std::max(1, rows);
    if (rows == pageSize_)
        return;
    pageSize_ = rows;
    emit viewChanged();
}

double GuideController::nowMinute() const
{
    return double(now() - viewStart_) / 60000.0;
}

// A null list (nothing fetched) and an empty one (fetched, no programmes) are drawn differently:
// the first gives no cells except the focus, the second a placeholder.
QVariantList GuideController::cells(int row)
{
    QVariantList cells;
    const QList<GuideProgramme> *programmes = rows_->programmes(row);
    const qint64 viewEnd = viewStart_ + windowMs_;
    const qint64 at = now();
    const bool focusRow = row == row_ && !onDays_;
    bool focusShown = false;
    const QString streamId = row >= 0 && row < rows_->channels().size() ? rows_->channels()[row].streamId() : QString();
    auto cell = [&](const QString &title, qint64 start, qint64 stop, bool focus, bool reminder) {
        // Cut to the window: with the view from 20:00, a programme from 19:30 to 20:30 gets start
        // 0 and length 30. Past and running still use the uncut times.
        const qint64 from = std::max(start, viewStart_), to = std::min(stop, viewEnd);
        cells.append(QVariantMap{{QStringLiteral("title"), title},
                                 {QStringLiteral("start"), double(from - viewStart_) / 60000.0},
                                 {QStringLiteral("length"), double(to - from) / 60000.0},
                                 {QStringLiteral("focused"), focus},
                                 {QStringLiteral("past"), stop <= at},
                                 {QStringLiteral("running"), start <= at && at < stop},
                                 {QStringLiteral("reminder"), reminder}});
    };
    if (programmes) {
        for (const GuideProgramme &p : *programmes) {
            if (p.stop <= viewStart_ || p.start >= viewEnd)
                continue;
            const bool focus = focusRow && p.start <= at_ && at_ < p.stop;
            focusShown = focusShown || focus;
            // The reminder mark is looked up only for programmes still to start.
            cell(p.title, p.start, p.stop, focus,
                 p.start > at && session_ && session_->reminders()->has(streamId, p.start));
        }
        if (programmes->isEmpty() && !focusRow)
            cell(QStringLiteral("Yayın bilgisi yok"), viewStart_, viewEnd, false, false);
    }
    // Over a gap or an unfetched row the focus needs a cell of its own: at 20:47 it covers 20:30
    // to 21:00. It has no title while the data is missing. When a programme holds the focus but
    // lies out of view, none is added.
    if (focusRow && !focusShown && (!programmes || !focused())) {
        const qint64 slot = floorSlot(at_);
        cell(programmes ? QStringLiteral("Yayın bilgisi yok") : QString(), slot, slot + slotMs, true, false);
    }
    return cells;
}

QVariantList GuideController::ticks() const
{
    QVariantList ticks;
    // follow() can leave the left edge between two slots if the window is not a whole number of
    // them; the first mark then falls before the edge and is skipped.
    for (qint64 t = floorSlot(viewStart_); t < viewStart_ + windowMs_; t += slotMs)
        if (t >= viewStart_)
            ticks.append(QVariantMap{{QStringLiteral("label"), clockOf(t)},
                                     {QStringLiteral("minute"), double(t - viewStart_) / 60000.0}});
    return ticks;
}

void GuideController::moveRow(int row)
{
    row = std::clamp(row, 0, std::max(0, rows_->rowCount() - 1));
    if (row == row_)
        return;
    // at_ is left alone, so the focus stays at the same time on the new channel.
    row_ = row;
    follow();
    changed();
}

void GuideController::setAt(qint64 at)
{
    // The last millisecond before the end is the furthest focus, as the end itself belongs to no
    // slot.
    at_ = std::clamp(at, start_, guideEnd() - 1);
    follow();
    changed();
}

void GuideController::moveAcross(int direction)
{
    const QList<GuideProgramme> *programmes = rows_->programmes(row_);
    const std::optional<GuideProgramme> current = focused();
    // From inside a programme the search starts at its edge, from a gap at the focused moment.
    // With programmes 20:00–21:00 and 21:30–22:00, Right at 20:15 searches from 21:00 and lands on
    // 21:30; Left from there lands on 20:00. Both searches take the first match, so they need the
    // list in order of time.
    const qint64 from = current ? (direction > 0 ? current->stop : current->start) : at_;
    // Stays empty when nothing lies that way or the row is not fetched. Then Right at 20:47 goes
    // to 21:00 and Left to 20:30; the one millisecond taken off lets a further Left reach 20:00
    // instead of sticking.
    std::optional<qint64> target;
    if (programmes) {
        if (direction > 0) {
            // The next programme, however far: gaps are passed over.
            const auto next = std::find_if(programmes->cbegin(), programmes->cend(),
                                           [&](const GuideProgramme &p) { return p.start >= from && p.start > at_; });
            if (next != programmes->cend())
                target = next->start;
        } else {
            const auto before = std::find_if(programmes->crbegin(), programmes->crend(),
                                             [&](const GuideProgramme &p) { return p.stop <= from; });
            // A programme may have begun before the timeline does.
            if (before != programmes->crend())
                target = std::max(before->start, start_);
        }
    }
    // No programme that way: by half hours over the empty time.
    if (!target)
        target = direction > 0 ? std::max(from, floorSlot(at_) + slotMs) : floorSlot(from - 1);
    setAt(*target);
}

void GuideController::follow()
{
    const qint64 viewEnd = viewStart_ + windowMs_;
    // The last quarter hour of the window already counts as outside, so the view moves on before
    // the focus touches the right edge.
    if (at_ < viewStart_ || at_ >= viewEnd - slotMs / 2) {
        const qint64 lead = at_ < viewStart_ ? 0 : slotMs;
        // Going left, the focused slot becomes the first; going right, one slot stays before it.
        // With a three-hour window and a guide ending at 24:00 the latest left edge is 21:30. The
        // inner max keeps the clamp range valid for a guide shorter than the window.
        viewStart_ = std::clamp(floorSlot(at_) - lead, start_,
                                std::max(start_, floorSlot(guideEnd()) - windowMs_ + slotMs));
        emit viewChanged();
    }
}

void GuideController::changed()
{
    // cells() is a function, not a property, so the view has no signal of its own for it; the new
    // number tells it to call again.
    ++revision_;
    emit revisionChanged();
    emit focusChanged();
}

void GuideController::chooseDay(int day)
{
    const QStringList labels = days();
    // days() can be empty when the guide ended before today; counting at least one keeps the range
    // valid and leaves day 0.
    day = std::clamp(day, 0, int(std::max<qsizetype>(1, labels.size())) - 1);
    const qint64 at = now();
    if (day == 0) {
        setAt(at);
        return;
    }
    // The same time of day on that day.
    const QDateTime focus = QDateTime::fromMSecsSinceEpoch(at_);
    // Built from a local date and time rather than by adding 24 hours, so 20:15 stays 20:15 across
    // a clock change. setAt pulls it back if the guide ends earlier.
    setAt(QDateTime(localDate(at).addDays(day), focus.time()).toMSecsSinceEpoch());
}

bool GuideController::key(int key)
{
    if (onDays_) {
        switch (key) {
        case Qt::Key_Left:
            // On the first day this is clamped to day 0, which moves the focus to now.
            chooseDay(day() - 1);
            return true;
        case Qt::Key_Right:
            chooseDay(day() + 1);
            return true;
        case Qt::Key_Down:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Select:
            onDays_ = false;
            changed();
            return true;
        // Nothing lies above the chips, but the key still counts as used.
        case Qt::Key_Up:
            return true;
        default:
            return false;
        }
    }
    switch (key) {
    case Qt::Key_Up:
        if (row_ == 0) {
            onDays_ = true;
            changed();
        } else {
            moveRow(row_ - 1);
        }
        return true;
    case Qt::Key_Down:
        moveRow(row_ + 1);
        return true;
    case Qt::Key_PageUp:
        moveRow(row_ - pageSize_);
        return true;
    case Qt::Key_PageDown:
        moveRow(row_ + pageSize_);
        return true;
    case Qt::Key_Home:
        moveRow(0);
        return true;
    case Qt::Key_End:
        // With no rows this asks for -1, which moveRow turns into 0.
        moveRow(rows_->rowCount() - 1);
        return true;
    case Qt::Key_Left:
        moveAcross(-1);
        return true;
    case Qt::Key_Right:
        moveAcross(1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        // Not awaited: the key is reported as used at once, while playback may go on for long.
        activate_();
        return true;
    default:
        return false;
    }
}

QCoro::QmlTask GuideController::activate()
{
    return activate_();
}

QCoro::Task<> GuideController::activate_()
{
    // The row test also covers an empty list, where row_ is 0.
    if (!isShown() || !client_ || row_ >= rows_->channels().size())
        co_return;
    // A copy, because a change of the store can reset the rows while the player is open.
    const QList<LiveStream> channels = rows_->channels();
    const LiveStream channel = channels[row_];
    const std::optional<GuideProgramme> p = focused();
    const qint64 at = now();
    // Without a programme, the slot containing now counts as running, so a channel lacking guide
    // data can still be played.
    const bool running = p ? p->start <= at && at < p->stop : floorSlot(at_) == floorSlot(at);
    if (running) {
        const StillShown shown(this);
        const int last = co_await LiveController::playLive(this, client_, channels, row_);
        // Moves the focus to the row playback ended on, but only if this screen still exists.
        if (shown)
            moveRow(last);
        co_return;
    }
    if (!p)
        co_return;
    if (p->stop <= at) {
        // With 3 archive days, a programme that started more than 72 hours ago is refused.
        if (channel.archiveDays <= 0 || p->start < at - channel.archiveDays * dayMs) {
            if (prompts())
                prompts()->notice(noArchiveText);
            co_return;
        }
        Programme programme = GuideSession::toProgramme(*p);
        programme.archived = true;
        CatchUp catchUp{channel.streamId(), channel.name(), channel.icon(), std::move(programme),
                        ParentalFilter::categoryIdOf(channel.raw)};
        co_await CatchUp::play(this, client_, std::move(catchUp));
        co_return;
    }
    if (!session_)
        co_return;
    // Only a programme yet to start gets this far. The same press sets or removes the reminder,
    // and the result picks the message.
    const bool set = session_->reminders()->toggle(
        Reminder{channel.streamId(), channel.name(), p->title, p->start, p->stop});
    if (prompts())
        prompts()->notice(set ? reminderSetText : reminderRemovedText);
}

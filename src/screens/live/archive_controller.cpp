/*
 * Fetches one channel's programme guide, cuts it down to what can be replayed, and offers it to
 * QML as days and as the programmes of the chosen day. Opening and reload both go through load_,
 * which replaces days_ and day_ together; the row getters build their lists from these two on each
 * read. A chosen row leaves as a CatchUp, which opens the player. stateChanged announces the days,
 * dayChanged the chosen day and its programmes.
 */
#include "archive_controller.h"

#include "api/xtream_api.h"
#include "lists/time_text.h"
#include "screens/parental_filter.h"
#include "ui/navigator.h"

#include <algorithm>

namespace {

const QString failedText = QStringLiteral("Arşiv yüklenemedi.");

} // namespace

// channel_ is declared before categoryId_, so it already holds the moved-in channel when its raw
// record is read here. Swapping the two fields would read it too early.
ArchiveController::ArchiveController(XtreamApi *client, LiveStream channel, QObject *parent)
    : ScreenController(parent)
    , client_(client)
    , channel_(std::move(channel))
    , categoryId_(ParentalFilter::categoryIdOf(channel_.raw))
{
    setObjectName(QStringLiteral("archiveController"));
}

ArchiveController::~ArchiveController() = default;

XtreamApi *ArchiveController::client() const
{
    return client_;
}

QVariantList ArchiveController::dayRows() const
{
    const QDate today = QDate::currentDate();
    QVariantList rows;
    for (const ArchiveDay &day : days_)
        rows.append(QVariantMap{{QStringLiteral("label"), dayLabel(day.date, today)},
                                {QStringLiteral("count"), int(day.programmes.size())}});
    return rows;
}

void ArchiveController::setDay(int day)
{
    if (day < 0 || day >= days_.size() || day == day_)
        return;
    day_ = day;
    emit dayChanged();
}

QVariantList ArchiveController::programmeRows() const
{
    QVariantList rows;
    if (day_ < 0 || day_ >= days_.size())
        return rows;
    for (const Programme &programme : days_[day_].programmes)
        rows.append(QVariantMap{
            {QStringLiteral("time"), programme.hoursText()},
            {QStringLiteral("title"), programme.title},
            {QStringLiteral("description"), programme.description},
        });
    return rows;
}

QList<ArchiveDay> ArchiveController::groupByDay(const QList<Programme> &guide, const QDateTime &now, int daysBack)
{
    // The qint64 keeps the product from overflowing an int, which it would from 24856 days on.
    // With now at 10 January 12:00 and daysBack 2, a programme begun on 8 January at 11:30 is
    // dropped even if it ended at 12:30.
    const QDateTime oldest = now.addSecs(-qint64(daysBack) * 24 * 60 * 60);
    // A single marked programme anywhere in the guide makes the mark a condition for all; with
    // none marked, the times alone decide.
    const bool serverMarks = std::any_of(guide.cbegin(), guide.cend(), [](const Programme &p) { return p.archived; });
    QList<Programme> kept;
    for (const Programme &programme : guide)
        if (programme.end <= now && programme.start >= oldest && (programme.archived || !serverMarks))
            kept.append(programme);
    std::stable_sort(kept.begin(), kept.end(), [](const Programme &a, const Programme &b) { return a.start > b.start; });
    QList<ArchiveDay> days;
    for (const Programme &programme : kept) {
        const QDate date = programme.start.toLocalTime().date();
        if (days.isEmpty() || days.last().date != date)
            days.append({date, {}});
        days.last().programmes.append(programme);
    }
    return days;
}

QString ArchiveController::dayLabel(const QDate &date, const QDate &today)
{
    if (date == today)
        return QStringLiteral("Bugün");
    if (date == today.addDays(-1))
        return QStringLiteral("Dün");
    return longDate(date) + QLatin1Char(' ') + turkishWeekday(date.dayOfWeek());
}

void ArchiveController::onOpened(QQuickItem *)
{
    load_();
}

QCoro::QmlTask ArchiveController::reload()
{
    return load_();
}

QCoro::Task<> ArchiveController::load_()
{
    if (!isShown())
        co_return;
    const int round = state_.begin();
    emit stateChanged();
    const StillShown shown(this);
    QList<Programme> guide;
    std::exception_ptr failure;
    try {
        if (!client_)
            throw XtreamException(failedText);
        guide = co_await client_->archiveGuide(channel_.streamId());
    } catch (...) {
        failure = std::current_exception();
    }
    // The screen may have closed during the wait, so shown is tested before any member is touched.
    // An answer from a superseded round is dropped, whether it succeeded or failed.
    if (!shown || !state_.isLatest(round))
        co_return;
    if (failure) {
        state_.fail(failureMessage(failure), failedText);
        emit stateChanged();
        co_return;
    }
    // A failed reload never gets here, so the earlier days and the chosen one stay as they were.
    days_ = groupByDay(guide, QDateTime::currentDateTimeUtc(), std::max(0, channel_.archiveDays));
    day_ = days_.isEmpty() ? -1 : 0;
    state_.succeed();
    emit stateChanged();
    emit dayChanged();
}

QCoro::QmlTask ArchiveController::play(int row)
{
    return play_(row);
}

QCoro::Task<> ArchiveController::play_(int row)
{
    // The day is checked before it indexes days_, and the row before it indexes that day's
    // programmes.
    if (!isShown() || !client_ || day_ < 0 || day_ >= days_.size() || row < 0 || row >= days_[day_].programmes.size())
        co_return;
    CatchUp catchUp{channel_.streamId(), channel_.name(), channel_.icon(), days_[day_].programmes[row], categoryId_};
    co_await CatchUp::play(this, client_, std::move(catchUp));
}

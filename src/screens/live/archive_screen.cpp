/*
 * Shows a channel's archive for a screen that receives its client and channel as properties
 * instead of constructor arguments. Both setters work only until the screen opens; opening then
 * starts load_, which fetches the guide, groups it into days_ and selects the newest day. QML
 * reads days and programmes as rows made from that state and hands a row back to play, which packs
 * it into a CatchUp for the player.
 */
#include "archive_screen.h"

#include "api/xtream_api.h"
#include "ui/navigator.h"

#include <QLocale>

#include <algorithm>

namespace {

const QString failedText = QStringLiteral("Arşiv yüklenemedi.");

} // namespace

ArchiveScreenController::ArchiveScreenController(QObject *parent) : ScreenController(parent) {}

ArchiveScreenController::~ArchiveScreenController() = default;

XtreamApi *ArchiveScreenController::client() const
{
    return api_;
}

void ArchiveScreenController::setClient(XtreamApi *client)
{
    // The client is fixed once the screen has opened, so a load or playback under way never sees
    // it exchanged.
    if (!isUnopened() || client == api_)
        return;
    api_ = client;
    emit channelChanged();
}

QVariantMap ArchiveScreenController::channelMap() const
{
    return {{QStringLiteral("id"), streamId_},
            {QStringLiteral("name"), name_},
            {QStringLiteral("icon"), icon_},
            {QStringLiteral("categoryId"), categoryId_},
            {QStringLiteral("days"), daysBack_}};
}

void ArchiveScreenController::setChannel(const QVariantMap &channel)
{
    if (!isUnopened())
        return;
    // Values are converted leniently: a numeric id 42 becomes "42", and a missing key gives an
    // empty text.
    streamId_ = channel.value(QStringLiteral("id")).toString();
    name_ = channel.value(QStringLiteral("name")).toString();
    icon_ = channel.value(QStringLiteral("icon")).toString();
    categoryId_ = channel.value(QStringLiteral("categoryId")).toString();
    // Text that is no number counts as 0 and -3 is raised to 0. With 0 days the oldest allowed
    // start is now itself, so no programme that has run its length remains.
    daysBack_ = std::max(0, channel.value(QStringLiteral("days")).toInt());
    emit channelChanged();
}

QVariantList ArchiveScreenController::dayRows() const
{
    const QDate today = QDate::currentDate();
    QVariantList rows;
    for (const ArchiveDay &day : days_)
        rows.append(QVariantMap{{QStringLiteral("label"), dayLabel(day.date, today)},
                                {QStringLiteral("count"), int(day.programmes.size())}});
    return rows;
}

void ArchiveScreenController::setDay(int day)
{
    // Refusing the current position avoids a needless signal when QML writes back what it has just
    // read.
    if (day < 0 || day >= days_.size() || day == day_)
        return;
    day_ = day;
    emit dayChanged();
}

QVariantList ArchiveScreenController::programmeRows() const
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

QList<ArchiveDay> ArchiveScreenController::groupByDay(const QList<Programme> &guide, const QDateTime &now, int daysBack)
{
    const QDateTime oldest = now.addSecs(-qint64(daysBack) * 24 * 60 * 60);
    // Guides without any archive mark are accepted on times alone; once one programme is marked,
    // unmarked ones are left out.
    const bool serverMarks = std::any_of(guide.cbegin(), guide.cend(), [](const Programme &p) { return p.archived; });
    QList<Programme> kept;
    for (const Programme &programme : guide)
        if (programme.end <= now && programme.start >= oldest && (programme.archived || !serverMarks))
            kept.append(programme);
    // The grouping below compares with the last day only, which works because this order puts
    // programmes of one day next to each other. Equal starts keep the guide's order.
    std::stable_sort(kept.begin(), kept.end(), [](const Programme &a, const Programme &b) { return a.start > b.start; });
    QList<ArchiveDay> days;
    for (const Programme &programme : kept) {
        // The start decides the day, in local time: at UTC+3 a programme starting at 22:30 UTC on
        // 4 January belongs to 5 January, and one running past midnight stays under the day it
        // began.
        const QDate date = programme.start.toLocalTime().date();
        if (days.isEmpty() || days.last().date != date)
            days.append({date, {}});
        days.last().programmes.append(programme);
    }
    return days;
}

QString ArchiveScreenController::dayLabel(const QDate &date, const QDate &today)
{
    if (date == today)
        return QStringLiteral("Bugün");
    if (date == today.addDays(-1))
        return QStringLiteral("Dün");
    // The locale is fixed to Turkish whatever the system uses: 5 January 2026 seen two days later
    // reads "5 Ocak Pazartesi".
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(date, QStringLiteral("d MMMM dddd"));
}

void ArchiveScreenController::onOpened(QQuickItem *)
{
    load_();
}

QCoro::QmlTask ArchiveScreenController::reload()
{
    return load_();
}

QCoro::Task<> ArchiveScreenController::load_()
{
    if (!isShown())
        co_return;
    const int round = state_.begin();
    emit stateChanged();
    const StillShown shown(this);
    QList<Programme> guide;
    std::exception_ptr failure;
    try {
        if (!api_)
            throw XtreamException(failedText);
        guide = co_await api_->archiveGuide(streamId_);
    } catch (...) {
        // The error is kept rather than handled here, so that it passes the same
        // closed-or-superseded check as a good answer.
        failure = std::current_exception();
    }
    if (!shown || !state_.isLatest(round))
        co_return;
    if (failure) {
        state_.fail(failureMessage(failure), failedText);
        emit stateChanged();
        co_return;
    }
    days_ = groupByDay(guide, QDateTime::currentDateTimeUtc(), daysBack_);
    // Assigned directly because setDay refuses -1 and stays silent on an unchanged position, while
    // the programmes behind position 0 may be new.
    day_ = days_.isEmpty() ? -1 : 0;
    state_.succeed();
    emit stateChanged();
    emit dayChanged();
}

QCoro::QmlTask ArchiveScreenController::play(int row)
{
    return play_(row);
}

QCoro::Task<> ArchiveScreenController::play_(int row)
{
    if (!isShown() || !api_ || day_ < 0 || day_ >= days_.size() || row < 0 || row >= days_[day_].programmes.size())
        co_return;
    // The programme is copied before the wait, so a reload that replaces days_ during playback
    // cannot affect it.
    CatchUp catchUp{streamId_, name_, icon_, days_[day_].programmes[row], categoryId_};
    co_await CatchUp::play(this, api_, std::move(catchUp));
}

/*
 * Keeps the reminders of the current account sorted by start and announces them through one
 * single-shot timer. load() and toggle() change the list and then call schedule(), which aims the
 * timer at the first entry; fire() takes out what has started, saves, emits due for those still
 * running and schedules again. The sort order is what lets schedule() and fire() look at the front
 * alone. Each reminder is stored as one line of tab-separated text.
 */
#include "reminders.h"

#include "core/logging.h"
#include "storage/preference_store.h"
#include "storage/storage.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace {

const QString listName = QStringLiteral("reminders");
// The timer wakes at least this often, so a clock set forward is noticed.
constexpr qint64 longestWaitMs = 60 * 1000;
const QChar separator = u'\t';

QString keyNow()
{
    return Storage::accountKey(listName);
}

QString clean(QString text)
{
    // A tab inside a name would add a field, and fromText() would then reject the whole line.
    return text.replace(separator, u' ');
}

QString toText(const Reminder &reminder)
{
    return QStringList{reminder.streamId, QString::number(reminder.start), QString::number(reminder.stop),
                       clean(reminder.channel), clean(reminder.title)}
        .join(separator);
}

std::optional<Reminder> fromText(const QString &text)
{
    const QStringList parts = text.split(separator);
    if (parts.size() != 5)
        return std::nullopt;
    bool startOk = false, stopOk = false;
    // The text holds id, start, stop, channel, title, but the struct has both names before the
    // times, hence the jumping indexes. A line with a bad number, an empty id or a stop not after
    // its start is dropped.
    Reminder reminder{parts[0], parts[3], parts[4], parts[1].toLongLong(&startOk), parts[2].toLongLong(&stopOk)};
    if (!startOk || !stopOk || reminder.streamId.isEmpty() || reminder.stop <= reminder.start)
        return std::nullopt;
    return reminder;
}

} // namespace

Reminders::Reminders(QObject *parent)
    : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Reminders::fire);
}

qint64 Reminders::now() const
{
    return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch();
}

void Reminders::setClockForTesting(Clock clock)
{
    clock_ = std::move(clock);
    schedule();
}

void Reminders::load()
{
    list_.clear();
    if (PreferenceStore::hasShared()) {
        const qint64 at = now();
        // Ended reminders are left out of the list only; the stored text keeps them until the next
        // save().
        for (const QString &text : PreferenceStore::shared().getStringList(keyNow()).value_or(QStringList()))
            if (const std::optional<Reminder> reminder = fromText(text); reminder && reminder->stop > at)
                list_.append(*reminder);
    }
    std::sort(list_.begin(), list_.end(), [](const Reminder &a, const Reminder &b) { return a.start < b.start; });
    emit changed();
    schedule();
}

bool Reminders::has(const QString &streamId, qint64 start) const
{
    return std::any_of(list_.cbegin(), list_.cend(),
                       [&](const Reminder &r) { return r.streamId == streamId && r.start == start; });
}

bool Reminders::toggle(const Reminder &reminder)
{
    // Channel id and start identify a reminder; a changed title or stop still counts as the same
    // one.
    const bool wasSet = has(reminder.streamId, reminder.start);
    if (wasSet)
        list_.removeIf([&](const Reminder &r) { return r.streamId == reminder.streamId && r.start == reminder.start; });
    else
        list_.insert(std::upper_bound(list_.begin(), list_.end(), reminder,
                                      [](const Reminder &a, const Reminder &b) { return a.start < b.start; }),
                     reminder);
    save();
    emit changed();
    schedule();
    return !wasSet;
}

void Reminders::save()
{
    if (!PreferenceStore::hasShared())
        return;
    QStringList texts;
    for (const Reminder &reminder : list_)
        texts.append(toText(reminder));
    // A failed write costs the reminders of the next run only; the store logs it.
    PreferenceStore::shared().setStringList(keyNow(), texts);
}

void Reminders::schedule()
{
    if (list_.isEmpty()) {
        timer_.stop();
        return;
    }
    // A start five minutes away (300000 ms) waits 60000 ms, fire() finds nothing started and
    // schedules again; a start already past waits 0.
    timer_.start(int(std::clamp<qint64>(list_.first().start - now(), 0, longestWaitMs)));
}

void Reminders::fire()
{
    const qint64 at = now();
    // The started ones are moved out and saved before due is emitted, so none is announced twice
    // and a listener may call toggle() without disturbing the loop.
    QList<Reminder> started;
    while (!list_.isEmpty() && list_.first().start <= at)
        started.append(list_.takeFirst());
    if (!started.isEmpty()) {
        save();
        emit changed();
    }
    for (const Reminder &reminder : started)
        if (reminder.stop > at) // one that ended while the program was closed is left untold
            emit due(reminder);
    schedule();
}

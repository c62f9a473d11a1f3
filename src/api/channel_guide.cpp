/*
 * Tells what runs now and next on a channel, from the stored guide if there is one, else from
 * answers kept in known_. Reading a missing or outdated entry queues the channel through want;
 * askWanted then starts ask for the latest ones, and each finished ask stores its result with
 * keep, bumps the revision and pulls the next from the queue. The tick also bumps the revision,
 * and it is the views' reading again that renews outdated entries.
 */
#include "channel_guide.h"

#include "api/xtream_api.h"
#include "core/logging.h"

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// Without a guide, or after a failed request, a channel is asked again after this.
constexpr qint64 noGuideSeconds = 15 * 60;
constexpr qint64 failedSeconds = 2 * 60;
// Nothing is trusted for longer, whatever the server says.
constexpr qint64 longestSeconds = 4 * 60 * 60;

} // namespace

double NowNext::progressAt(const QDateTime &at) const
{
    const qint64 length = now.start.msecsTo(now.end);
    // A programme without a positive length would divide by zero. Otherwise 20:00 to 21:00 read at
    // 20:15 gives 900000 / 3600000 = 0.25.
    if (length <= 0)
        return 0;
    return std::clamp(double(now.start.msecsTo(at)) / double(length), 0.0, 1.0);
}

ChannelGuide::ChannelGuide(XtreamApi *client) : QObject(client), client_(client)
{
    // Progress lines move and programmes end: views read again twice a minute.
    tick_.setInterval(30s);
    connect(&tick_, &QTimer::timeout, this, [this] {
        dropExpired();
        bump();
    });
}

std::optional<NowNext> ChannelGuide::nowNext(const QString &streamId)
{
    if (streamId.isEmpty())
        return std::nullopt;
    const QDateTime at = now();
    if (stored_) {
        // A list from the lookup settles the answer even when it is empty; only nullopt falls
        // through to the server's answers.
        if (std::optional<QList<Programme>> programmes = stored_(streamId, at)) {
            for (qsizetype i = 0; i < programmes->size(); ++i)
                if ((*programmes)[i].start <= at && at < (*programmes)[i].end)
                    return NowNext{(*programmes)[i],
                                   i + 1 < programmes->size() ? std::optional<Programme>((*programmes)[i + 1])
                                                              : std::nullopt};
            return std::nullopt;
        }
    }
    const auto found = known_.constFind(streamId);
    // want only queues and sets a timer, leaving known_ alone, so `found` stays valid below.
    if (found == known_.cend() || found->until <= at)
        want(streamId);
    if (found == known_.cend())
        return std::nullopt;
    // Even when it is due again, what is still running is worth showing meanwhile.
    const QList<Programme> &programmes = found->programmes;
    for (qsizetype i = 0; i < programmes.size(); ++i) {
        if (programmes[i].start <= at && at < programmes[i].end) {
            NowNext shown{programmes[i], std::nullopt};
            if (i + 1 < programmes.size())
                shown.next = programmes[i + 1];
            return shown;
        }
    }
    return std::nullopt;
}

QVariantMap ChannelGuide::nowNextMap(const QString &streamId)
{
    const std::optional<NowNext> shown = nowNext(streamId);
    if (!shown)
        return {};
    // The clock is read again here, so the programme may just have ended; progressAt then stays at
    // 1.
    QVariantMap map{{QStringLiteral("now"), shown->now.title},
                    {QStringLiteral("nowTime"), shown->now.hoursText()},
                    {QStringLiteral("progress"), shown->progressAt(now())}};
    if (shown->next) {
        map.insert(QStringLiteral("next"), shown->next->title);
        map.insert(QStringLiteral("nextTime"), viewerClock(shown->next->start));
    }
    return map;
}

QString ChannelGuide::chipText(const QString &streamId)
{
    const std::optional<NowNext> shown = nowNext(streamId);
    if (!shown)
        return {};
    QString text = viewerClock(shown->now.start) + u' ' + shown->now.title;
    if (shown->next)
        text += QStringLiteral(" → ") + viewerClock(shown->next->start) + u' ' + shown->next->title;
    return text;
}

void ChannelGuide::setStoredLookup(StoredLookup lookup)
{
    stored_ = std::move(lookup);
    // Stored programmes end too: the tick keeps the views moving on.
    if (stored_ && !tick_.isActive())
        tick_.start();
    bump();
}

void ChannelGuide::release(const QString &streamId)
{
    wanted_.removeAll(streamId);
}

void ChannelGuide::want(const QString &streamId)
{
    if (asking_.contains(streamId))
        return;
    // Removing first keeps each id in the queue once and moves it to the end: with a, b queued,
    // wanting a again gives b, a, and a is asked first.
    wanted_.removeAll(streamId);
    wanted_.append(streamId);
    if (askScheduled_)
        return;
    askScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        askScheduled_ = false;
        askWanted();
    });
}

void ChannelGuide::askWanted()
{
    while (asking_.size() < maxInFlight && !wanted_.isEmpty()) {
        const QString streamId = wanted_.takeLast();
        // Entered before the call, because ask runs at once up to its first wait and takes the id
        // out itself when it ends.
        asking_.insert(streamId);
        ask(streamId);
    }
}

QCoro::Task<> ChannelGuide::ask(QString streamId)
{
    // The guide may be destroyed during the wait, so no member is touched after it until this
    // pointer is checked.
    const QPointer<ChannelGuide> self(this);
    QList<Programme> programmes;
    bool failed = false;
    try {
        if (client_)
            programmes = co_await client_->shortEpg(streamId);
    } catch (const std::exception &error) {
        // A missing guide is no error to the user; the log says why.
        qCInfo(lcApi) << "no guide for channel" << streamId << ":" << error.what();
        failed = true;
    } catch (...) {
        // An escaping exception would skip the removal below, and the id would hold one of the
        // maxInFlight places for good.
        failed = true;
    }
    if (!self)
        co_return;
    asking_.remove(streamId);
    if (failed)
        keep(streamId, {}, now().addSecs(failedSeconds));
    else
        keep(streamId, std::move(programmes));
    bump();
    askWanted();
}

void ChannelGuide::keep(const QString &streamId, QList<Programme> programmes, std::optional<QDateTime> askAgain)
{
    const QDateTime at = now();
    // Asked again when the programme on now ends (or the first one starts).
    QDateTime until = askAgain.value_or(at.addSecs(noGuideSeconds));
    // The first programme not yet over, which relies on the list being in time order. At 20:15,
    // one running until 21:00 gives 21:00; one that starts at 20:40 gives 20:40.
    const auto running = std::find_if(programmes.cbegin(), programmes.cend(),
                                      [&](const Programme &programme) { return programme.end > at; });
    if (running != programmes.cend())
        until = running->start > at ? running->start : running->end;
    // At least a second ahead, so that the bump after a new answer does not make the views ask for
    // it again at once.
    until = std::clamp(until, at.addSecs(1), at.addSecs(longestSeconds));
    known_.insert(streamId, {std::move(programmes), until});
    if (!tick_.isActive())
        tick_.start();
}

void ChannelGuide::bump()
{
    ++revision_;
    emit revisionChanged();
}

void ChannelGuide::dropExpired()
{
    // Long expired answers are of channels no view asks for any more.
    const QDateTime before = now().addSecs(-longestSeconds);
    // An entry due at 21:00 goes at the first tick after 01:00.
    known_.removeIf([&](const auto &entry) { return entry.value().until < before; });
    if (known_.isEmpty() && !stored_)
        tick_.stop();
}

#include "screens/player/live_timeshift.h"

#include "player/mpv_engine.h"
#include "screens/player/player_controls.h"

#include <algorithm>
#include <cmath>

LiveTimeshift::LiveTimeshift(MpvEngine *engine, QObject *parent)
    : QObject(parent)
    , engine_(engine)
{
    connect(engine, &MpvEngine::positionChanged, this, [this] { update_(); });
    connect(engine, &MpvEngine::cachedSecondsChanged, this, [this] { update_(); });
    connect(engine, &MpvEngine::pausedChanged, this, [this] {
        // A pause leaves the edge behind; the cache fills on meanwhile.
        if (engine_->paused())
            following_ = false;
        update_();
    });
    paused_ = engine->paused();
}

void LiveTimeshift::reset()
{
    following_ = true;
    lagSeen_ = 0;
    pending_ = -1;
    emit changed();
}

double LiveTimeshift::behindSeconds() const
{
    if (following_)
        return 0;
    const double behind = engine_->cachedSeconds() - engine_->positionSeconds() - lagSeen_;
    return std::max(0.0, behind);
}

QString LiveTimeshift::markText() const
{
    if (atEdge())
        return QStringLiteral("CANLI");
    return QStringLiteral("-") + PlayerControls::timeText(std::round(behindSeconds()));
}

double LiveTimeshift::seekTarget(double position, double cacheEnd, double lag, int seconds)
{
    // Back is bounded by the start alone: the cache's end reads 0 for a moment after a seek.
    if (seconds <= 0)
        return std::max(0.0, position + seconds);
    const double edge = std::max(0.0, cacheEnd - lag);
    return std::min(position + seconds, std::max(position, edge));
}

double LiveTimeshift::seekBy(int seconds)
{
    // Forward as far as the engine can seek, which may be nearer the newest data than the
    // viewer followed it before.
    const double base = pending_ >= 0 ? pending_ : engine_->positionSeconds();
    const double edge = std::max(0.0, engine_->cachedSeconds() - lag_());
    const double target = seekTarget(base, engine_->cachedSeconds(), edgeMargin, seconds);
    if (seconds < 0)
        following_ = false;
    pending_ = target;
    engine_->seekTo(target);
    emit changed();
    return std::max(0.0, edge - target);
}

void LiveTimeshift::goLive()
{
    const double edge = std::max(0.0, engine_->cachedSeconds() - lag_());
    pending_ = edge;
    engine_->seekTo(edge);
    if (engine_->paused())
        engine_->setPaused(false);
    following_ = true;
    emit changed();
}

void LiveTimeshift::update_()
{
    paused_ = engine_->paused();
    const double position = engine_->positionSeconds();
    if (pending_ >= 0 && std::abs(position - pending_) < 1.0)
        pending_ = -1;
    const double behind = engine_->cachedSeconds() - position;
    if (following_ && !paused_ && pending_ < 0) {
        // The cache runs this far ahead of the picture when it keeps up.
        lagSeen_ = std::max(0.0, behind);
    } else if (!following_ && !paused_ && pending_ < 0 && behind - lag_() < edgeSlack) {
        following_ = true; // caught up by moving forward
    }
    emit changed();
}

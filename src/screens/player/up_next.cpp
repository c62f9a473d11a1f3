/*
 * Counts down on a timer from start() to playNow(), which emits due(), unless hide() or cancel()
 * stops it; after cancel(), start() does nothing until reset().
 */
#include "up_next.h"

UpNext::UpNext(QObject *parent)
    : QObject(parent)
{
    timer_.setInterval(std::chrono::seconds(1));
    connect(&timer_, &QTimer::timeout, this, &UpNext::tick);
}

void UpNext::setCountdown(int seconds, std::chrono::milliseconds tick)
{
    // Applies from the next start(); a count already running keeps its secondsLeft_.
    countdown_ = std::max(1, seconds);
    timer_.setInterval(tick);
}

void UpNext::start(const QString &nextTitle)
{
    if (shown_ || cancelled_)
        return;
    shown_ = true;
    secondsLeft_ = countdown_;
    nextTitle_ = nextTitle;
    timer_.start();
    emit changed();
}

void UpNext::hide()
{
    timer_.stop();
    if (!shown_)
        return;
    shown_ = false;
    emit changed();
}

void UpNext::reset()
{
    cancelled_ = false;
    hide();
}

void UpNext::tick()
{
    if (!shown_)
        return;
    secondsLeft_ = std::max(0, secondsLeft_ - 1);
    emit changed();
    if (secondsLeft_ == 0)
        playNow();
}

void UpNext::playNow()
{
    if (!shown_)
        return;
    // Hidden before the signal, so a second call does nothing.
    hide();
    emit due();
}

void UpNext::cancel()
{
    if (!shown_)
        return;
    cancelled_ = true;
    hide();
}

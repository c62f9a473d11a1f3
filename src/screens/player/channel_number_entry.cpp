/*
 * Turns digit presses into a channel choice: digit collects them, and finish, called by the timer,
 * by the last digit or directly, emits chosen or unknown. recall depends on moved being told when
 * the item changes.
 */
#include "screens/player/channel_number_entry.h"

using namespace std::chrono_literals;

ChannelNumberEntry::ChannelNumberEntry(QList<int> numbers, QObject *parent)
    : QObject(parent)
    , numbers_(std::move(numbers))
{
    pause_.setSingleShot(true);
    pause_.setInterval(1500ms);
    connect(&pause_, &QTimer::timeout, this, &ChannelNumberEntry::finish);
}

void ChannelNumberEntry::digit(int value)
{
    if (value < 0 || value > 9)
        return;
    typed_ += QChar(u'0' + value);
    emit typedChanged();
    if (typed_.size() >= maxDigits)
        finish();
    else
        pause_.start();
}

void ChannelNumberEntry::finish()
{
    pause_.stop();
    if (typed_.isEmpty())
        return;
    // Leading zeros drop out: "007" asks for channel 7.
    const int number = typed_.toInt();
    typed_.clear();
    emit typedChanged();
    const int index = indexOf(number);
    if (index < 0)
        emit unknown(number);
    else
        emit chosen(index);
}

void ChannelNumberEntry::moved(int index)
{
    if (index == current_)
        return;
    previous_ = current_;
    current_ = index;
}

bool ChannelNumberEntry::recall()
{
    if (previous_ < 0 || previous_ >= numbers_.size())
        return false;
    emit chosen(previous_);
    return true;
}

int ChannelNumberEntry::indexOf(int number) const
{
    // 0 marks items without a number, so typing it must not find one of them.
    if (number <= 0)
        return -1;
    return int(numbers_.indexOf(number));
}

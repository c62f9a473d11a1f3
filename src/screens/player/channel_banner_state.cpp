/*
 * Holds a snapshot of the current channel and its guide entry, and the timer that closes the
 * banner. streamId_ names the channel asked of the guide, so refresh can release it when the
 * channel changes and hide when the banner closes.
 */
#include "screens/player/channel_banner_state.h"

#include "api/channel_guide.h"
#include "screens/player/player_controller.h"

ChannelBannerState::ChannelBannerState(PlayerController *screen)
    : QObject(screen)
    , screen_(screen)
{
    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, &ChannelBannerState::hide);
    if (ChannelGuide *guide = screen->guide())
        connect(guide, &ChannelGuide::revisionChanged, this, [this] {
            // A refresh while hidden would ask the guide again for a channel that hide has
            // released.
            if (shown_)
                refresh();
        });
}

void ChannelBannerState::show()
{
    // Filled before shownChanged, so the banner does not open with the previous channel's data.
    refresh();
    // Starting a running timer restarts it, so showing again gives the full time.
    hideTimer_.start(screen_->timings().bannerTime);
    if (!shown_) {
        shown_ = true;
        emit shownChanged();
    }
}

void ChannelBannerState::hide()
{
    hideTimer_.stop();
    ChannelGuide *guide = screen_->guide();
    if (guide && !streamId_.isEmpty())
        guide->release(streamId_);
    streamId_.clear();
    if (shown_) {
        shown_ = false;
        emit shownChanged();
    }
}

void ChannelBannerState::refresh()
{
    const PlayItem *item = screen_->item();
    ChannelGuide *guide = screen_->guide();
    const QString streamId = item ? item->id : QString();
    if (guide && !streamId_.isEmpty() && streamId_ != streamId)
        guide->release(streamId_);
    streamId_ = streamId;
    number_ = item ? item->number : 0;
    logo_ = item ? item->logo : QString();
    name_ = item ? item->title : QString();
    const QVariantMap onNow = guide && !streamId.isEmpty() ? guide->nowNextMap(streamId) : QVariantMap();
    now_ = onNow.value(QStringLiteral("now")).toString();
    nowTime_ = onNow.value(QStringLiteral("nowTime")).toString();
    next_ = onNow.value(QStringLiteral("next")).toString();
    nextTime_ = onNow.value(QStringLiteral("nextTime")).toString();
    progress_ = onNow.value(QStringLiteral("progress"), -1.0).toDouble();
    emit changed();
}

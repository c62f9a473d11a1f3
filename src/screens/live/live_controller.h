#pragma once
// The channels of one category as a logo grid. Playing a channel hands the player every
// channel shown (after the search), so zapping moves through exactly those; every channel
// played, at the start or by zapping, goes to the top of the history.

#include "api/models.h"
#include "core/release_later.h"
#include "screens/catalogue/catalogue_controller.h"
#include "screens/player/play_item.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

class Navigator;

class LiveController : public CatalogueController
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr ScreenView view{"LiveScreen", "live"};

    LiveController(XtreamApi *client, Category category, QObject *parent = nullptr);

    QString emptyText() const override;
    const QList<LiveStream> &channels() const { return channels_; }

    // `position`: the channel's 1-based place in its list, its number when the panel gives none.
    static PlayItem liveItem(const XtreamApi &client, const LiveStream &channel, int position);
    // Plays channels[index] with the whole list as the playlist; completes when the player
    // has closed, with the index of the channel last watched (zapping moves it). The
    // history writes are not waited for. Channels without a panel number are numbered by
    // their place in `channels`.
    static QCoro::Task<int> playLive(ScreenController *caller, XtreamApi *client, QList<LiveStream> channels,
                                     int index);
    // Opens the archive of shown row `row` when its channel has catch-up; completes when
    // the archive screen has closed.
    Q_INVOKABLE QCoro::QmlTask openArchive(int row);
    // "Yayın Akışı" of the channels shown.
    Q_INVOKABLE void openGuide();

protected:
    ContentKind kind() const override { return ContentKind::Live; }
    QCoro::Task<> fetch() override;
    void readSavedFavorites() override;
    void adoptPending() override { releaseLater(std::exchange(channels_, std::move(pending_))); }
    EntryMaker entryMaker() const override;
    QCoro::Task<int> openRow(int row) override;

private:
    QCoro::Task<> openArchive_(int row);

    QList<LiveStream> channels_;
    QList<LiveStream> pending_;
};

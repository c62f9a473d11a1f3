#pragma once
// What the desktop's media controls (MPRIS) see of the player screen the navigator shows,
// and what they may ask of it. It only reads and drives that screen's controller: every
// rule (what a zap skips, how a seek ends, how leaving goes) stays there. Without a shown
// player it reports "Stopped", no metadata and no capability.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class Navigator;
class PlayerController;

class MprisBridge : public QObject
{
    Q_OBJECT

public:
    // `raise` brings the window to the front, `quit` closes it.
    MprisBridge(Navigator &navigator, std::function<void()> raise, std::function<void()> quit,
                QObject *parent = nullptr);

    // The object path of the current item ("/app/zarvio/Player/Track/<n>"), or the
    // interface's "no track" path.
    QString trackId() const;
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qint64 positionMicros() const;
    double volume() const; // 0..1
    bool canControl() const;
    bool canPlay() const { return canControl(); }
    bool canPause() const { return canControl(); }
    bool canSeek() const;
    bool canGoNext() const;
    bool canGoPrevious() const;

    void raise() const { raise_(); }
    void quit() const { quit_(); }
    void playPause();
    void play();
    void pause();
    void stop();
    void next();
    void previous();
    // Returns the position sought to, or -1 when nothing was sought.
    qint64 seekBy(qint64 offsetMicros);
    qint64 setPosition(const QString &trackId, qint64 positionMicros);
    void setVolume(double volume);

    // An address the desktop may fetch as the item's picture: http(s), with no user name or
    // password in it and not the stream's own; "" otherwise.
    static QString publicArtUrl(const QString &address, const QString &streamUrl);
    // "Dizi — 2. Sezon 5. Bölüm" for an episode of a known place, else `title`.
    static QString episodeTitle(const QString &title, const QString &seriesName, int season, int episode);

signals:
    // Names of the Player interface's properties whose values changed.
    void changed(const QStringList &properties);

private:
    void follow_(PlayerController *player);
    void unfollow_();
    void onShownChanged_();
    void onItemChanged_();
    PlayerController *shown_() const;
    qint64 seekTo_(qint64 targetMicros);

    std::function<void()> raise_;
    std::function<void()> quit_;
    QPointer<PlayerController> player_;
    QList<QMetaObject::Connection> subs_;
    quint64 track_ = 0; // counts the items shown, so each has a track id of its own
};

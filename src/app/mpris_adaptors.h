/*
 * Translates calls and property reads from the session bus into calls on the bridge, and answers
 * with what the bridge reports at that moment. Neither adaptor stores playback state, so there is
 * no copy here to go stale; fixed answers such as the rate and the identity are constants. Seeking
 * is the one path that also talks back: the bridge returns where it landed, and the player adaptor
 * emits that position as a signal.
 */
#pragma once
// The two MPRIS 2 interfaces on the desktop's session bus, as thin adaptors over the
// bridge: member names are the interfaces' own, so they stay capitalised.

#include "app/mpris_bridge.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

// Qt exports an adaptor under the interface named in Q_CLASSINFO, and its properties and slots
// under their C++ names, so renaming one changes what desktops can call.
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    MprisRootAdaptor(QObject *object, MprisBridge *bridge);

    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Zarvio Player"); }
    QString desktopEntry() const { return QStringLiteral("app.zarvio.Player"); }
    // Nothing is opened from outside: items come from the signed-in account's lists.
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public slots:
    void Raise() { bridge_->raise(); }
    void Quit() { bridge_->quit(); }

private:
    // Not owned; it must outlive the adaptor, since the slots use it unchecked.
    MprisBridge *bridge_;
};

class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    MprisPlayerAdaptor(QObject *object, MprisBridge *bridge);

    QString playbackStatus() const { return bridge_->playbackStatus(); }
    // Always normal speed.
    double rate() const { return 1.0; }
    // Accepts the write and drops it: MinimumRate and MaximumRate are both 1.0, which leaves no
    // other speed to choose.
    void setRate(double) {}
    QVariantMap metadata() const { return bridge_->metadata(); }
    double volume() const { return bridge_->volume(); }
    void setVolume(double volume) { bridge_->setVolume(volume); }
    // Microseconds, as the interface counts time: 90 seconds reads as 90000000.
    qlonglong position() const { return bridge_->positionMicros(); }
    bool canGoNext() const { return bridge_->canGoNext(); }
    bool canGoPrevious() const { return bridge_->canGoPrevious(); }
    bool canPlay() const { return bridge_->canPlay(); }
    bool canPause() const { return bridge_->canPause(); }
    bool canSeek() const { return bridge_->canSeek(); }
    bool canControl() const { return bridge_->canControl(); }

public slots:
    void Next() { bridge_->next(); }
    void Previous() { bridge_->previous(); }
    void Pause() { bridge_->pause(); }
    void PlayPause() { bridge_->playPause(); }
    void Stop() { bridge_->stop(); }
    void Play() { bridge_->play(); }
    // `Offset` is relative and in microseconds; a negative one goes back.
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath &TrackId, qlonglong Position);
    // No address is opened from outside (SupportedUriSchemes is empty).
    void OpenUri(const QString &Uri) { Q_UNUSED(Uri) }

signals:
    // Position is not among the properties the bridge announces as changed, so a desktop running
    // its own clock learns of a jump from this.
    void Seeked(qlonglong Position);

private:
    MprisBridge *bridge_;
};

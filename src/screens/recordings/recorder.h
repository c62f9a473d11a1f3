#pragma once
// Records the channel being watched as it arrives, with no re-encoding (the engine's
// stream-record, MPEG-TS), until the programme on now ends when the guide knows it, else
// until stopped. It never takes the disk below its safety margin: checked before it starts
// and every few seconds while it runs; a disk that fills or a write that fails stops it with
// a message, and what was written stays playable. Beside each file a small ".json" keeps
// what the recordings screen lists (channel, title, start, length).

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class MpvEngine;

class Recorder : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(int seconds READ seconds NOTIFY secondsChanged)
    Q_PROPERTY(QString path READ path NOTIFY activeChanged)

public:
    // How often the disk and the clock are looked at while recording.
    static constexpr std::chrono::milliseconds checkInterval{2000};

    explicit Recorder(MpvEngine *engine, QObject *parent = nullptr);
    ~Recorder() override;

    bool active() const { return active_; }
    int seconds() const;
    QString path() const { return path_; }

    // Starts into `folder`; `end` (UTC, may be invalid) stops it by itself. False with the
    // reason told through finished() when it cannot start.
    bool start(const QString &folder, const QString &channel, const QString &title, const QDateTime &end);
    // Stops; `message` is what the viewer is told ("" for none).
    void stop(const QString &message = {});

    // The recordings being made now, by their files.
    static Recorder *writing(const QString &path);

signals:
    void activeChanged();
    void secondsChanged();
    // A recording ended or could not start: the sentence for the viewer.
    void finished(const QString &message);

private:
    void check_();
    void writeInfo_() const;

    QPointer<MpvEngine> engine_;
    QTimer timer_;
    bool active_ = false;
    QString path_;
    QString folder_;
    QString channel_;
    QString title_;
    QDateTime started_;
    QDateTime end_;
    double cacheAtStart_ = 0;
    int seconds_ = 0;
};

#pragma once
// What the channel banner shows over a live picture for a few seconds after a channel
// opens, or when asked again: the channel's number, logo and name and, when the server has
// a guide for it, what is on now and next. ChannelBanner.qml draws it.

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class PlayerController;

class ChannelBannerState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(int number READ number NOTIFY changed)
    Q_PROPERTY(QString logo READ logo NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    // From the guide; "" (and a progress below 0) when it knows nothing of the channel.
    Q_PROPERTY(QString now READ now NOTIFY changed)
    Q_PROPERTY(QString nowTime READ nowTime NOTIFY changed)
    Q_PROPERTY(QString next READ next NOTIFY changed)
    Q_PROPERTY(QString nextTime READ nextTime NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)

public:
    explicit ChannelBannerState(PlayerController *screen);

    bool shown() const { return shown_; }
    int number() const { return number_; }
    QString logo() const { return logo_; }
    QString name() const { return name_; }
    QString now() const { return now_; }
    QString nowTime() const { return nowTime_; }
    QString next() const { return next_; }
    QString nextTime() const { return nextTime_; }
    double progress() const { return progress_; }

    // Shows the current channel for the banner's time, from now on.
    void show();
    void hide();

signals:
    void shownChanged();
    void changed();

private:
    void refresh();

    PlayerController *screen_;
    QTimer hideTimer_;
    bool shown_ = false;
    QString streamId_; // the channel whose guide is asked for while shown
    int number_ = 0;
    QString logo_;
    QString name_;
    QString now_;
    QString nowTime_;
    QString next_;
    QString nextTime_;
    double progress_ = -1;
};

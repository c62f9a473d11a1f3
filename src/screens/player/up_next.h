#pragma once
// The card that announces the next episode near the end of one: "Şimdi oynat" goes on at
// once, "İptal" stays with the episode; otherwise it counts down and then goes on. The
// player decides when it shows and what follows; this keeps the count.

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class UpNext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player's own")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // Whole seconds until the next episode starts.
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY changed)
    Q_PROPERTY(QString nextTitle READ nextTitle NOTIFY changed)

public:
    explicit UpNext(QObject *parent = nullptr);

    // How long it counts, and how long one of its seconds lasts (tests shorten it).
    void setCountdown(int seconds, std::chrono::milliseconds tick);

    bool shown() const { return shown_; }
    int secondsLeft() const { return secondsLeft_; }
    QString nextTitle() const { return nextTitle_; }
    // "İptal" was chosen for this item: nothing follows it by itself.
    bool cancelled() const { return cancelled_; }

    void start(const QString &nextTitle);
    // Hidden without going on; it may show again for the same item.
    void hide();
    // A new item: hidden, not cancelled.
    void reset();

    Q_INVOKABLE void playNow();
    Q_INVOKABLE void cancel();

signals:
    void changed();
    // The count ran out, or "Şimdi oynat": the player goes on.
    void due();

private:
    void tick();

    QTimer timer_;
    int countdown_ = 10;
    bool shown_ = false;
    bool cancelled_ = false;
    int secondsLeft_ = 0;
    QString nextTitle_;
};

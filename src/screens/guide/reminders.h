#pragma once
// Programmes the viewer asked to be told of: kept in the account's store, and `due` when
// one starts (while it still runs), so that the program can offer to switch to it.

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

struct Reminder
{
    QString streamId;
    QString channel; // the channel's name
    QString title;
    qint64 start = 0; // UTC ms
    qint64 stop = 0;

    friend bool operator==(const Reminder &, const Reminder &) = default;
};

class Reminders : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<qint64()>; // UTC ms

    explicit Reminders(QObject *parent = nullptr);

    // Reads the current account's reminders, dropping the ones that have ended.
    void load();
    bool has(const QString &streamId, qint64 start) const;
    // Sets the reminder, or removes it when set; true when it is set afterwards.
    bool toggle(const Reminder &reminder);
    const QList<Reminder> &all() const { return list_; }

    void setClockForTesting(Clock clock);

signals:
    void due(const Reminder &reminder);
    void changed();

private:
    qint64 now() const;
    void schedule();
    void fire();
    void save();

    QList<Reminder> list_; // by start
    QTimer timer_;
    Clock clock_;
};

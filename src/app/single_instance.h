#pragma once
// One running program per user data folder: two would each keep their own copy of the
// store in memory and overwrite each other's accounts. A second start hands its arguments
// to the first over a local socket, which raises its window, and ends.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QStringList>

#include <memory>

class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        First,      // this process is the one: go on starting
        HandedOver, // the running one has the arguments: end quietly
        Unanswered, // another holds the lock but does not answer
    };

    // `folder`: the user's data folder; the lock file lives there and the socket's name is
    // derived from it, so another user (or a test's own home) is another instance.
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    Claim claim(const QStringList &arguments);

signals:
    // A later start's arguments (without the program path).
    void activated(const QStringList &arguments);

private:
    void listen();
    bool handOver(const QStringList &arguments);

    QString serverName_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
};

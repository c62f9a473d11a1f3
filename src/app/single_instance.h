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
    ~SingleInstance() override; // the socket goes with the instance

    Claim claim(const QStringList &arguments);

    // The socket of the instance for `folder`: the same at every start, in the user's
    // private runtime folder (XDG_RUNTIME_DIR) when there is one, else in the temporary
    // folder, where a socket a killed run left is reused by the next start, not added to.
    static QString serverNameFor(const QString &folder);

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

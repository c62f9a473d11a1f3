#include "single_instance.h"

#include "core/logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

constexpr int answerTimeoutMs = 2000;
constexpr qint64 maximumMessageBytes = 1 << 20;

// Without a private runtime folder the socket sits in the shared temporary folder, where
// another user could be listening under our name first: arguments (a playlist link carries
// a password) are only handed to, and taken from, a process of this same user.
bool peerIsThisUser(const QLocalSocket &socket)
{
#ifdef Q_OS_UNIX
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::geteuid();
#else
    Q_UNUSED(socket);
    return true; // the pipe is made for this user only
#endif
}

} // namespace

QString SingleInstance::serverNameFor(const QString &folder)
{
    const QString name = QStringLiteral("zarvio-player-")
        + QString::fromLatin1(
              QCryptographicHash::hash(QDir(folder).absolutePath().toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
#ifdef Q_OS_UNIX
    // Private to the user and emptied at log-out; a bare name lands in the temporary folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(name);
#endif
    return name;
}

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent)
    , serverName_(serverNameFor(folder))
    , lock_(QDir(folder).filePath(QStringLiteral("instance.lock")))
{
    QDir().mkpath(folder);
    lock_.setStaleLockTime(0); // stale only when its process is gone
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim(const QStringList &arguments)
{
    QElapsedTimer waited;
    waited.start();
    // The first one may be between taking the lock and listening: ask again for a while.
    do {
        if (lock_.tryLock(0)) {
            listen();
            return Claim::First;
        }
        if (lock_.error() != QLockFile::LockFailedError) {
            // No lock can be made here at all (read-only disk...): nobody else has one
            // either, and the store's own checks decide whether the program can start.
            qCWarning(lcApp) << "the instance lock cannot be made here";
            return Claim::First;
        }
        if (handOver(arguments))
            return Claim::HandedOver;
        QThread::msleep(100);
    } while (waited.elapsed() < answerTimeoutMs);
    qCWarning(lcApp) << "another instance holds the lock but does not answer";
    return Claim::Unanswered;
}

void SingleInstance::listen()
{
    // A socket under this name with the lock ours is one a killed run left, unless something
    // still answers on it: that one is not ours to take away.
    QLocalSocket probe;
    probe.connectToServer(serverName_);
    if (probe.waitForConnected(answerTimeoutMs / 4)) {
        probe.abort();
        qCWarning(lcApp) << "something else answers on this instance's socket; later starts cannot reach this one";
        return;
    }
    QLocalServer::removeServer(serverName_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(serverName_)) {
        qCWarning(lcApp) << "later starts cannot reach this one:" << server_->errorString();
        return;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerIsThisUser(*socket)) {
                qCWarning(lcApp) << "a process of another user tried to reach this instance";
                socket->abort();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->bytesAvailable() > maximumMessageBytes) {
                    socket->abort();
                    return;
                }
                // One message: the arguments, each ending in a zero byte, then a newline.
                if (!socket->peek(socket->bytesAvailable()).endsWith('\n'))
                    return;
                QByteArray message = socket->readAll();
                message.chop(1);
                QStringList arguments;
                for (const QByteArray &argument : message.split('\0'))
                    if (!argument.isEmpty())
                        arguments << QString::fromUtf8(argument);
                socket->disconnectFromServer();
                emit activated(arguments);
            });
        }
    });
}

bool SingleInstance::handOver(const QStringList &arguments)
{
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(answerTimeoutMs / 4))
        return false;
    if (!peerIsThisUser(socket)) {
        qCWarning(lcApp) << "the instance socket belongs to another user: nothing is handed over";
        socket.abort();
        return false;
    }
    QByteArray message;
    for (const QString &argument : arguments)
        message += argument.toUtf8() + '\0';
    message += '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(answerTimeoutMs / 4))
        return false;
    socket.waitForDisconnected(answerTimeoutMs / 4);
    return true;
}

#include "single_instance.h"

#include "core/logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

namespace {

constexpr int answerTimeoutMs = 2000;
constexpr qint64 maximumMessageBytes = 1 << 20;

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent)
    , serverName_(QStringLiteral("zarvio-player-")
                  + QString::fromLatin1(QCryptographicHash::hash(QDir(folder).absolutePath().toUtf8(),
                                                                 QCryptographicHash::Sha256)
                                            .toHex()
                                            .left(24)))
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
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(serverName_); // left by a crashed run; the lock is ours now
    if (!server_->listen(serverName_)) {
        qCWarning(lcApp) << "later starts cannot reach this one:" << server_->errorString();
        return;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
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

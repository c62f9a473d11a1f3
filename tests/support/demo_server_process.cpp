/*
 * Runs the demo server as a child process and learns its address from the first line it prints.
 * base() and port() describe the server once start() has returned true. stop() may be called
 * repeatedly, and the destructor calls it too.
 */
#include "demo_server_process.h"

#include <QUrl>

DemoServerProcess::~DemoServerProcess()
{
    stop();
}

bool DemoServerProcess::start(const QStringList &arguments, QString *error)
{
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->setReadChannel(QProcess::StandardOutput);
    // Port 0 lets the system pick a free port; the announced address tells which.
    process_->start(QStringLiteral(ZARVIO_DEMO_SERVER_BINARY), QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    if (!process_->waitForStarted()) {
        *error = process_->errorString();
        return false;
    }
    // Media are made before the port is announced; small media take seconds, the cap is generous.
    while (!process_->canReadLine()) {
        // Also returns false when the child exits, so an early crash ends the wait. The limit
        // applies to each wait, not to the whole start.
        if (!process_->waitForReadyRead(180000)) {
            *error = QStringLiteral("no address announced: ") + QString::fromLocal8Bit(process_->readAllStandardError());
            return false;
        }
    }
    base_ = QString::fromUtf8(process_->readLine()).trimmed();
    port_ = QUrl(base_).port();
    // QUrl::port() is -1 when the line holds no port.
    if (port_ <= 0) {
        *error = QStringLiteral("unexpected first line: ") + base_;
        return false;
    }
    return true;
}

void DemoServerProcess::stop()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(30000)) {
            process_->kill();
            process_->waitForFinished();
        }
    }
    process_.reset();
}

#pragma once
// The demo server as a child process on a free loopback port, for the screens' tests.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class DemoServerChild
{
public:
    ~DemoServerChild() { stop(); }

    // Starts with --port 0 and small media; false with the reason on failure.
    bool start(const QString &mediaDir, QString *error)
    {
        process_ = std::make_unique<QProcess>();
        process_->setReadChannel(QProcess::StandardOutput);
        process_->start(QStringLiteral(ZARVIO_DEMO_SERVER_BINARY),
                        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--small"),
                         QStringLiteral("--media-dir"), mediaDir});
        if (!process_->waitForStarted()) {
            *error = process_->errorString();
            return false;
        }
        // The address is announced once the media are ready.
        while (!process_->canReadLine()) {
            if (!process_->waitForReadyRead(180000)) {
                *error = QStringLiteral("no address: ") + QString::fromLocal8Bit(process_->readAllStandardError());
                return false;
            }
        }
        base_ = QString::fromUtf8(process_->readLine()).trimmed();
        if (QUrl(base_).port() <= 0) {
            *error = QStringLiteral("unexpected first line: ") + base_;
            return false;
        }
        return true;
    }

    void stop()
    {
        if (!process_)
            return;
        process_->terminate();
        if (!process_->waitForFinished(10000)) {
            process_->kill();
            process_->waitForFinished();
        }
        process_.reset();
    }

    // "http://127.0.0.1:<port>"
    const QString &base() const { return base_; }

private:
    std::unique_ptr<QProcess> process_;
    QString base_;
};

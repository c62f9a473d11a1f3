#pragma once
// The demo server as a child process on a free loopback port, for tests that need a whole
// Xtream Codes server with real media.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class DemoServerProcess
{
public:
    ~DemoServerProcess();
    // Starts the server with --port 0 and the given options; false with the reason on failure.
    bool start(const QStringList &arguments, QString *error);
    void stop();
    QString base() const { return base_; }
    int port() const { return port_; }

private:
    std::unique_ptr<QProcess> process_;
    QString base_;
    int port_ = 0;
};

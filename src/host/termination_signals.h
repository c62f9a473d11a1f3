#pragma once
// A desktop's log-out, `kill` and Ctrl+C end the program the way closing its window does:
// the event loop ends, the store's last writes land and the instance socket is removed.
// Without this the process just dies on SIGTERM, leaving the socket and any half-written
// temporary file behind.

#include <QObject>

#include <memory>

class QSocketNotifier;

class TerminationSignals : public QObject
{
public:
    // Catches SIGTERM, SIGINT and SIGHUP from now on (nothing to catch on Windows).
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

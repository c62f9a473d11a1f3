#pragma once
// One run of the real program (ZarvioPlayer) with a test's home, its log collected. It is
// stopped, if still running, when the run goes.

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class ProgramRun : public QObject
{
public:
    ProgramRun(const QString &program, const QString &home, const QStringList &arguments = {});
    ~ProgramRun() override;

    // Waits until the log holds `line` or the program has ended.
    bool waitFor(const char *line, int ms = 60000);
    bool running() const { return process_.state() != QProcess::NotRunning; }
    bool finishesWithin(int ms) { return process_.waitForFinished(ms); }
    int exitCode() const { return process_.exitCode(); }
    qint64 pid() const { return process_.processId(); }
    const QByteArray &log() const { return log_; }
    // Asks the program to end (SIGTERM), as a desktop's log-out does; killed after 10 s.
    void stop();
    // Ends it at once (SIGKILL), as a crash or the out-of-memory killer would.
    void kill();
    // Ended by returning from main, not by a signal.
    bool endedNormally() const { return process_.exitStatus() == QProcess::NormalExit; }

private:
    QProcess process_;
    QByteArray log_;
};

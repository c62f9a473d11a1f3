/*
 * Starts the program as a child process in the constructor and gathers its standard error into
 * log_, which waitFor searches for a line. Destruction goes through stop, so a run cannot outlive
 * its object.
 */
#include "program_run.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTest>

ProgramRun::ProgramRun(const QString &program, const QString &home, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(); // carries the test home
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zarvio.app.info=true"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process_.setProcessEnvironment(environment);
    connect(&process_, &QProcess::readyReadStandardError, this, [this] { log_ += process_.readAllStandardError(); });
    process_.start(program, arguments);
}

ProgramRun::~ProgramRun()
{
    stop();
}

bool ProgramRun::waitFor(const char *line, int ms)
{
    QElapsedTimer waited;
    waited.start();
    // QTest::qWait keeps events flowing; without them neither the log nor the process state would
    // move on. A program that ends early breaks the loop at once.
    while (!log_.contains(line) && process_.state() != QProcess::NotRunning && waited.elapsed() < ms)
        QTest::qWait(50);
    return log_.contains(line);
}

void ProgramRun::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished();
    }
}

void ProgramRun::kill()
{
    process_.kill();
    process_.waitForFinished();
}

/*
 * Appends Qt log messages to a size-limited file and passes them on to the message handler that
 * was installed before. start opens the file and installs write, which formats a message with
 * lineOf and hands it to append, where the size limit is checked. All threads share one Sink,
 * whose lock guards the file, its path and its limit. stop puts the earlier handler back before it
 * closes the file.
 */
#include "log_file.h"

#include "logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

#include <atomic>

namespace {

struct Sink
{
    QMutex lock;
    QFile file;
    QString path;
    qint64 limit = logfile::defaultLimit;
    // Read by every thread that logs, outside the lock.
    std::atomic<QtMessageHandler> previous = nullptr;
};

Sink &sink()
{
    static Sink instance;
    return instance;
}

// A message raised while one is being written (the file's own warnings) goes only to the
// console, so the handler never waits on itself.
thread_local bool writing = false;

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

char levelLetter(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 'D';
    case QtInfoMsg:
        return 'I';
    case QtWarningMsg:
        return 'W';
    case QtCriticalMsg:
        return 'C';
    case QtFatalMsg:
        return 'F';
    }
    return '?';
}

bool openFresh(Sink &s)
{
    s.file.setFileName(s.path);
    // Append keeps what an earlier run wrote, so the size checks count those bytes too.
    if (!s.file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    s.file.setPermissions(ownerOnly);
    return true;
}

void rotate(Sink &s)
{
    s.file.close();
    const QString older = s.path + QStringLiteral(".1");
    // QFile::rename does not overwrite an existing file, so the older log has to go first.
    QFile::remove(older);
    QFile::rename(s.path, older);
    openFresh(s);
}

// "2027-01-02T23:50:47.123 W zarvio.api: text", the text masked.
QByteArray lineOf(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    return (QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + QLatin1Char(levelLetter(type))
            + QLatin1Char(' ') + QLatin1String(context.category ? context.category : "default") + QStringLiteral(": ")
            + logsafe::redacted(message) + QLatin1Char('\n'))
        .toUtf8();
}

void append(Sink &s, const QByteArray &line)
{
    const QMutexLocker locker(&s.lock);
    if (!s.file.isOpen())
        return;
    // With a limit of 100 and 90 bytes written, a 10-byte line still fits and an 11-byte one
    // rotates first. An empty file is never rotated, even for a line longer than the limit.
    if (s.file.size() > 0 && s.file.size() + line.size() > s.limit)
        rotate(s);
    // Checked again because rotate may have failed to reopen the file.
    if (s.file.isOpen()) {
        s.file.write(line);
        s.file.flush();
    }
}

void write(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    Sink &s = sink();
    // The flag is per thread and covers formatting too; the lock is not recursive, so a nested
    // append would deadlock.
    if (!writing) {
        writing = true;
        append(s, lineOf(type, context, message));
        writing = false;
    }
    if (const QtMessageHandler previous = s.previous.load())
        previous(type, context, message);
}

} // namespace

namespace logfile {

QString defaultFolder()
{
#ifdef Q_OS_WIN
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
    // Qt 6.4 knows no state location; the XDG rule: an absolute XDG_STATE_HOME, else ~/.local/state.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset variable reads as empty text, which is not absolute either.
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
#endif
    return QDir::cleanPath(base + QStringLiteral("/zarvio-player"));
}

QString defaultPath()
{
    return QDir(defaultFolder()).filePath(QStringLiteral("zarvio.log"));
}

bool start(const QString &folder, qint64 limit)
{
    Sink &s = sink();
    {
        const QMutexLocker locker(&s.lock);
        if (s.file.isOpen())
            return false;
        if (!QDir().mkpath(folder))
            return false;
        QFile::setPermissions(folder, ownerOnly | QFileDevice::ExeOwner);
        s.path = QDir(folder).filePath(QStringLiteral("zarvio.log"));
        s.limit = limit;
        if (!openFresh(s))
            return false;
        // A file left full by an earlier run is moved aside before the first message.
        if (s.file.size() >= limit)
            rotate(s);
    }
    s.previous = qInstallMessageHandler(write);
    return true;
}

void stop()
{
    Sink &s = sink();
    // A stored handler also marks logging as started, so a second stop does nothing.
    const QtMessageHandler previous = s.previous.load();
    if (!previous)
        return;
    qInstallMessageHandler(previous);
    s.previous = nullptr;
    const QMutexLocker locker(&s.lock);
    s.file.close();
}

} // namespace logfile

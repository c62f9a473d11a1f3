#include "fuzz_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> &scratch()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

QString &scratchPath()
{
    static QString path;
    return path;
}

void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Fatal messages abort after this returns; they are the only ones worth a line.
    if (type == QtFatalMsg)
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
}

} // namespace

namespace fuzz {

void setUp()
{
    if (scratch())
        return;
    scratch() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1String("/zarvio-fuzz-XXXXXX"));
    if (!scratch()->isValid()) {
        std::fprintf(stderr, "fuzz: no temporary folder: %s\n", qPrintable(scratch()->errorString()));
        std::abort();
    }
    scratchPath() = scratch()->path();
    // The protection key and every store file land here, never in the user's data.
    qputenv("XDG_DATA_HOME", scratchPath().toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QCoreApplication::setOrganizationName(QStringLiteral("Zarvio"));
    QCoreApplication::setApplicationName(QStringLiteral("zarvio-fuzz"));
    // The folder goes with the process's static objects at a normal exit; a crash leaves it.
    qInstallMessageHandler(quiet);
}

const QString &scratchFolder()
{
    return scratchPath();
}

void fail(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

} // namespace fuzz

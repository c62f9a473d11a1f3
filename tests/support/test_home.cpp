#include "test_home.h"

#include "app/app_identity.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <dlfcn.h>
#include <sys/stat.h>

namespace {

// Mesa's software GL driver keeps a few bytes for good, and a window's last GL context
// may unload it before the leak check runs; the report then names no module and no
// suppression can match it. Kept loaded, the report names swrast_dri.so (lsan.supp).
void keepGraphicsDriverLoaded()
{
#if defined(__SANITIZE_ADDRESS__)
    static void *driver = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
    Q_UNUSED(driver);
#endif
}

} // namespace

TestHome::TestHome()
{
    keepGraphicsDriverLoaded();
    setApplicationIdentity();
    qputenv("XDG_DATA_HOME", (dir_.path() + QLatin1String("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (dir_.path() + QLatin1String("/config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (dir_.path() + QLatin1String("/cache")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", (dir_.path() + QLatin1String("/state")).toLocal8Bit()); // the log file
    // The user's runtime folder holds the instance sockets: the tests' ones stay here.
    const QString runtime = dir_.path() + QLatin1String("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

QString TestHome::dataFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

int unixMode(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

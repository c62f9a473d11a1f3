#include "test_home.h"

#include "app/app_identity.h"

#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

TestHome::TestHome()
{
    setApplicationIdentity();
    qputenv("XDG_DATA_HOME", (dir_.path() + QLatin1String("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (dir_.path() + QLatin1String("/config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (dir_.path() + QLatin1String("/cache")).toLocal8Bit());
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

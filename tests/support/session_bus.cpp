/*
 * Runs a private dbus-daemon from a configuration written into a temporary folder, and at most one
 * secret service on it at a time. The constructor leaves address_ empty when a step fails, which
 * is how callers learn that there is no bus. Both start methods first stop the previous service,
 * launch the new one with this bus in its environment, then poll the bus until the secrets name
 * has an owner.
 */
#include "session_bus.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace {

const QString secretsName = QStringLiteral("org.freedesktop.secrets");
const QString keyringPassword = QStringLiteral("anahtar-parolasi");

// No <servicedir>: a name nobody owns is an error at once, never a daemon started.
const char config[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>%2
  </policy>
</busconfig>
)";

} // namespace

// The bus's socket lives in the folder: its name must need no escaping in a bus address.
SessionBus::SessionBus(const QStringList &refused)
    : dir_(QDir::tempPath() + QStringLiteral("/session-bus-XXXXXX"))
{
    const QString configPath = dir_.filePath(QStringLiteral("bus.conf"));
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // In a bus policy the last matching rule wins, so the denials are placed after the general
    // permission to own names. Refusing a.b puts a deny rule for a.b directly below it.
    QString denials;
    for (const QString &name : refused)
        denials += QStringLiteral("\n    <deny own=\"%1\"/>").arg(name);
    file.write(QString::fromLatin1(config).arg(dir_.path(), denials).toUtf8());
    // The daemon is a separate process, so the text must have left the file's buffer before it
    // starts.
    file.close();
    // Without forking, the daemon stays our direct child, so terminate() in the destructor reaches
    // it. It prints its address on standard output, where the constructor reads it.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(10000))
        return;
    // Output may arrive in pieces, so this waits for a whole line. If the daemon exits or stays
    // silent for 10 s the loop ends without one.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

SessionBus::~SessionBus()
{
    // The service goes first, because stopService still asks the bus whether the name is free.
    stopService();
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        daemon_.waitForFinished(10000);
    }
}

QProcessEnvironment SessionBus::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    return environment;
}

bool SessionBus::hasOwner(const QString &name) const
{
    QProcess ask;
    ask.setProcessEnvironment(environment());
    ask.start(QStringLiteral("dbus-send"),
              {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
               QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
               QStringLiteral("string:") + name});
    // A failed or timed-out query counts as not owned, the same as a reply of false.
    return ask.waitForFinished(10000) && ask.readAllStandardOutput().contains("boolean true");
}

bool SessionBus::waitForSecrets()
{
    // Polled: the services say nothing when they are ready.
    const QDeadlineTimer deadline(30000);
    // A service that exits early ends the polling before the 30 s are over.
    while (!deadline.hasExpired() && service_->state() == QProcess::Running) {
        if (hasOwner(secretsName))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool SessionBus::startSilentSecretService()
{
    stopService();
    service_ = std::make_unique<QProcess>();
    service_->setProcessEnvironment(environment());
    service_->start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(ZARVIO_SILENT_SECRET_SERVICE)});
    return service_->waitForStarted(10000) && waitForSecrets();
}

bool SessionBus::startKeyring()
{
    stopService();
    QProcessEnvironment environment = this->environment();
    const QString home = dir_.filePath(QStringLiteral("keyring-home"));
    const QString runtime = dir_.filePath(QStringLiteral("keyring-run"));
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    service_ = std::make_unique<QProcess>();
    service_->setProcessEnvironment(environment);
    // --unlock reads the login keyring's password from standard input (made with it on
    // the first start).
    service_->start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!service_->waitForStarted(10000))
        return false;
    service_->write(keyringPassword.toUtf8());
    service_->waitForBytesWritten(10000); // no event loop runs here to write it
    // Closing the channel gives the daemon end of input, which marks the password as complete.
    service_->closeWriteChannel();
    return waitForSecrets();
}

void SessionBus::stopService()
{
    if (!service_)
        return;
    if (service_->state() != QProcess::NotRunning) {
        service_->terminate();
        if (!service_->waitForFinished(10000)) {
            service_->kill();
            service_->waitForFinished(10000);
        }
    }
    service_.reset();
    // The next service may take the name only once this one let it go.
    const QDeadlineTimer deadline(10000);
    // If the bus itself has gone, hasOwner returns false and the wait ends at once.
    while (!deadline.hasExpired() && hasOwner(secretsName))
        QThread::msleep(50);
}

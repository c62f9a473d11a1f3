#pragma once
// A D-Bus session bus of a test's own (dbus-daemon) that starts nothing on demand, so only
// the services a test runs on it answer, and the Secret Services a test puts there: one
// that never answers, or a real gnome-keyring-daemon unlocked with a known password.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class SessionBus
{
public:
    // `refused`: names the bus lets nobody own.
    explicit SessionBus(const QStringList &refused = {});
    ~SessionBus();
    bool running() const { return !address_.isEmpty(); }
    const QString &address() const { return address_; }
    // The test's environment with this bus as the session bus.
    QProcessEnvironment environment() const;
    bool hasOwner(const QString &name) const;

    // Each returns once the service owns org.freedesktop.secrets; false when it could not.
    bool startSilentSecretService();
    bool startKeyring(); // gnome-keyring-daemon, its keyrings in this bus's folder
    void stopService();

private:
    bool waitForSecrets();

    QTemporaryDir dir_;
    QProcess daemon_;
    std::unique_ptr<QProcess> service_;
    QString address_;
};

/*
 * Keeps the display on while a DisplayAwake is held. The constructor takes one backend, from the
 * installed factory if there is one and otherwise by platform, and setHeld() passes it only real
 * changes of state. Destroying the object lets go of the hold.
 */
#include "display_awake.h"

#include <QCoreApplication>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(ZARVIO_HAVE_DBUS)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#endif

namespace {

#if defined(Q_OS_WIN)

// The execution state belongs to the calling thread, so inhibit() and release() must run on the
// same one. ES_CONTINUOUS keeps the flags in force until the next such call; on its own it clears
// them.
class ExecutionStateBackend : public DisplayAwake::Backend
{
public:
    void inhibit() override { SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED); }
    void release() override { SetThreadExecutionState(ES_CONTINUOUS); }
};

#elif defined(ZARVIO_HAVE_DBUS)

// The freedesktop screen saver interface. Calls are asynchronous so a slow or absent
// service never stalls the UI thread; a release that comes before the cookie is answered
// is carried out when the cookie arrives.
class ScreenSaverBackend : public QObject, public DisplayAwake::Backend
{
public:
    void inhibit() override
    {
        wanted_ = true;
        // At most one request is open: after inhibit, release, inhibit before the answer, wanted_
        // is true again and the first cookie is simply kept.
        if (cookie_ || asking_)
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Inhibit"));
        call << QCoreApplication::applicationName() << QStringLiteral("Video playback");
        asking_ = true;
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
            done->deleteLater();
            asking_ = false;
            QDBusPendingReply<uint> reply = *done;
            // The cookie stays 0, so a later inhibit() asks again.
            if (reply.isError())
                return;
            cookie_ = reply.value();
            if (!wanted_)
                release();
        });
    }

    void release() override
    {
        wanted_ = false;
        if (!cookie_)
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("UnInhibit"));
        call << cookie_;
        QDBusConnection::sessionBus().asyncCall(call);
        // 0 means no cookie, which makes a second release(), such as the destructor's, do nothing.
        cookie_ = 0;
    }

    ~ScreenSaverBackend() override { release(); }

private:
    static inline const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
    static inline const QString interface = QStringLiteral("org.freedesktop.ScreenSaver");
    uint cookie_ = 0;
    bool asking_ = false;
    bool wanted_ = false;
};

#endif

class NoBackend : public DisplayAwake::Backend
{
public:
    void inhibit() override {}
    void release() override {}
};

DisplayAwake::BackendFactory &factory()
{
    static DisplayAwake::BackendFactory instance;
    return instance;
}

std::unique_ptr<DisplayAwake::Backend> platformBackend()
{
#if defined(Q_OS_WIN)
    return std::make_unique<ExecutionStateBackend>();
#elif defined(ZARVIO_HAVE_DBUS)
    return std::make_unique<ScreenSaverBackend>();
#else
    return std::make_unique<NoBackend>();
#endif
}

} // namespace

DisplayAwake::DisplayAwake(QObject *parent)
    : QObject(parent), backend_(factory() ? factory()() : platformBackend())
{
    if (!backend_)
        backend_ = std::make_unique<NoBackend>();
}

DisplayAwake::~DisplayAwake()
{
    setHeld(false);
}

void DisplayAwake::setHeld(bool held)
{
    if (held == held_)
        return;
    // Stored before the signal, so a slot that calls setHeld() with the same value returns at
    // once.
    held_ = held;
    if (held)
        backend_->inhibit();
    else
        backend_->release();
    emit heldChanged();
}

// Affects only objects constructed afterwards; an empty factory brings the platform's backend
// back.
void DisplayAwake::setBackendFactory(BackendFactory factory)
{
    ::factory() = std::move(factory);
}

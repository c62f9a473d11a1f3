/*
 * Puts the bridge on the session bus and tells the desktop when its values change. Start-up goes
 * in strict order: connect on a worker thread, register the object, then ask for the name; a
 * failure at any step logs a line and ends the attempt. Two flags record how far it got, and the
 * destructor undoes just that much. Once the name is held, changed property names collect in a
 * set, and a zero-delay timer sends them with their current values in one signal.
 */
#include "mpris_service.h"

#include "app/mpris_adaptors.h"
#include "core/logging.h"

#include <QCoro/QCoroFuture>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// RequestName's flag and answers (the values D-Bus defines).
constexpr uint doNotQueue = 4;
// Just these two answers mean the name is held; any other counts as a refusal.
constexpr uint primaryOwner = 1;
constexpr uint alreadyOwner = 4;

QDBusMessage busCall(const QString &method)
{
    return QDBusMessage::createMethodCall(busService, busPath, busService, method);
}

} // namespace

MprisService::MprisService(Navigator &navigator, std::function<void()> raise, std::function<void()> quit,
                           QObject *parent)
    : QObject(parent)
    , bridge_(navigator, std::move(raise), std::move(quit))
{
    // Not leaked: an adaptor is a child of the object it is given, so `exported_` deletes both.
    // That object is declared after `bridge_` and so is destroyed before it, which keeps the
    // adaptors' bridge pointer valid.
    new MprisRootAdaptor(&exported_, &bridge_);
    player_ = new MprisPlayerAdaptor(&exported_, &bridge_);
    flushTimer_.setSingleShot(true);
    // Zero delay fires when control returns to the event loop, after the code that caused the
    // changes has finished.
    flushTimer_.setInterval(0);
    connect(&flushTimer_, &QTimer::timeout, this, &MprisService::flush_);
    connect(&bridge_, &MprisBridge::changed, this, &MprisService::queue_);
}

MprisService::~MprisService()
{
    // Also true after a refused name, which has already withdrawn the object.
    if (!registered_)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(objectPath);
    // Not awaited: the bus hands the name on whenever it reads this.
    if (published_)
        bus.send(busCall(QStringLiteral("ReleaseName")) << serviceName);
}

void MprisService::start()
{
    start_();
}

QCoro::Task<> MprisService::start_()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        qCInfo(lcApp) << "no session bus: no media keys or desktop media controls";
        co_return;
    }
    // The service may be destroyed while the coroutine is suspended, so no member may be touched
    // after the wait until this has been checked.
    const QPointer<MprisService> self(this);
    // The first use of the session bus connects to it and waits for its greeting.
    const bool connected = co_await QtConcurrent::run([] { return QDBusConnection::sessionBus().isConnected(); });
    if (!self)
        co_return;
    if (!connected) {
        qCInfo(lcApp) << "the session bus cannot be reached: no media keys or desktop media controls";
        co_return;
    }
    // The interfaces answer before the name is ours: a desktop asks as soon as it shows up.
    if (!QDBusConnection::sessionBus().registerObject(objectPath, &exported_, QDBusConnection::ExportAdaptors)) {
        qCInfo(lcApp) << "the media controls' object could not be registered on the session bus";
        co_return;
    }
    // Set before the name is asked for, so a service destroyed while the answer is pending still
    // withdraws its object.
    registered_ = true;
    requestName_();
}

void MprisService::requestName_()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // With doNotQueue, a name held by another program is refused at once instead of being handed
    // over whenever that program quits. The watcher is a child of this service, so no answer
    // arrives after its destruction.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(busCall(QStringLiteral("RequestName"))
                                                              << serviceName << doNotQueue),
                                                this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        const QDBusPendingReply<uint> reply = *done;
        if (!reply.isError() && (reply.value() == primaryOwner || reply.value() == alreadyOwner)) {
            published_ = true;
            qCInfo(lcApp).noquote() << "media controls published on the session bus as" << serviceName;
            return;
        }
        // Without the name the object serves no purpose; clearing the flag keeps the destructor
        // from withdrawing it a second time.
        QDBusConnection::sessionBus().unregisterObject(objectPath);
        registered_ = false;
        const QString why = reply.isError() ? reply.error().name() : QStringLiteral("owned by another program");
        qCInfo(lcApp).noquote() << QStringLiteral(
                                       "the session bus refused %1 (%2): no media keys or desktop media controls")
                                       .arg(serviceName, why);
    });
}

void MprisService::queue_(const QStringList &properties)
{
    // Nothing is lost by dropping changes before the name is held, since the getters read current
    // state whenever a desktop asks.
    if (!published_)
        return;
    for (const QString &name : properties)
        pending_.insert(name);
    // Restarting a pending single-shot timer does not add a second timeout, so several calls in a
    // row lead to one flush.
    flushTimer_.start();
}

void MprisService::flush_()
{
    QVariantMap changed;
    // Values are read now, not when queued: two quick zaps send one Metadata entry, for the last
    // item. The names must match the adaptor's Q_PROPERTY names exactly, or property() returns an
    // invalid value.
    for (const QString &name : std::as_const(pending_))
        changed.insert(name, player_->property(name.toLatin1().constData()));
    pending_.clear();
    if (!published_ || changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, propertiesInterface,
                                                     QStringLiteral("PropertiesChanged"));
    // The signal carries the interface, the new values, and the names of properties changed
    // without a value; that last list stays empty because every value is sent.
    signal << playerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

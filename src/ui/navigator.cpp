#include "navigator.h"

#include "core/logging.h"
#include "ui/screen_controller.h"

#include <QFile>
#include <QQmlEngine>
#include <QTimer>

#include <coroutine>

namespace {

std::function<bool(const QString &)> &screenCheck()
{
    static std::function<bool(const QString &)> check;
    return check;
}

} // namespace

Navigator::Navigator(QObject *parent)
    : QObject(parent)
{
}

QUrl Navigator::screenUrl(const QString &screen)
{
    if (screen.contains(QLatin1Char(':'))) // a full address, e.g. a test page
        return QUrl(screen);
    return QUrl(QStringLiteral("qrc:/qt/qml/Zarvio/Screens/%1.qml").arg(screen));
}

bool Navigator::hasScreen(const QString &screen)
{
    if (screenCheck())
        return screenCheck()(screen);
    const QUrl url = screenUrl(screen);
    if (url.scheme() == QLatin1String("qrc"))
        return QFile::exists(QLatin1Char(':') + url.path());
    if (url.isLocalFile())
        return QFile::exists(url.toLocalFile());
    return true; // elsewhere the stack view finds out by itself
}

void Navigator::setScreenCheckForTesting(std::function<bool(const QString &)> check)
{
    screenCheck() = std::move(check);
}

void Navigator::push(const QString &screen, const QVariantMap &properties)
{
    place(screen, properties, nullptr, Placement::onTop);
}

void Navigator::replaceAll(const QString &screen, const QVariantMap &properties)
{
    place(screen, properties, nullptr, Placement::alone);
}

bool Navigator::place(const QString &screen, const QVariantMap &properties, QObject *held, Placement placement)
{
    if (!hasScreen(screen)) {
        emit screenUnavailable(unavailableMessage);
        return false;
    }
    if (placement == Placement::alone) {
        screens_ = {screen};
        release(0);
        ++stackGeneration_;
    } else {
        screens_.append(screen);
    }
    held_.append(held);
    qCInfo(lcApp).noquote() << "screen opened:" << screen;
    if (placement == Placement::alone)
        emit replaceAllRequested(screenUrl(screen), properties);
    else
        emit pushRequested(screenUrl(screen), properties);
    emit depthChanged();
    return true;
}

void Navigator::show(ScreenView view, ScreenController *controller, Placement placement)
{
    // Held here, and kept from QML's collector, until the view takes it over.
    controller->setParent(this);
    QQmlEngine::setObjectOwnership(controller, QQmlEngine::CppOwnership);
    const QVariantMap properties{{QString::fromLatin1(view.controller), QVariant::fromValue(controller)}};
    if (!place(QString::fromLatin1(view.screen), properties, controller, placement))
        delete controller;
}

void Navigator::release(qsizetype from)
{
    while (held_.size() > from) {
        const QPointer<QObject> controller = held_.takeLast();
        if (controller && controller->parent() == this)
            controller->deleteLater();
    }
}

void Navigator::pop()
{
    if (screens_.size() <= 1)
        return; // the first screen stays
    screens_.removeLast();
    release(screens_.size());
    emit popRequested();
    emit depthChanged();
}

void Navigator::popToFirst()
{
    if (screens_.size() <= 1)
        return;
    screens_ = {screens_.first()};
    release(1);
    emit popToFirstRequested();
    emit depthChanged();
}

// Waits until the stack is back below a depth or was replaced. QCoro's signal awaiter is
// not used: it resumes through a queued call per emission, and two changes in one turn of
// the event loop (a push and a pop) would reach an awaiter that is gone.
class Navigator::LeaveAwaiter
{
public:
    LeaveAwaiter(Navigator *navigator, int below, quint64 generation)
        : navigator_(navigator), below_(below), generation_(generation)
    {
    }
    bool await_ready() const { return left(); }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        connection_ = QObject::connect(navigator_, &Navigator::depthChanged, navigator_, [this, waiting] {
            if (!left())
                return;
            QObject::disconnect(connection_);
            // Resumed after the navigator's own change is complete, not inside it.
            QTimer::singleShot(0, navigator_, [waiting] { waiting.resume(); });
        });
    }
    void await_resume() const {}

private:
    bool left() const
    {
        return navigator_->stackGeneration_ != generation_ || navigator_->depth() <= below_;
    }

    Navigator *navigator_;
    int below_;
    quint64 generation_;
    QMetaObject::Connection connection_;
};

QCoro::Task<> Navigator::pushAndWait(QString screen, QVariantMap properties)
{
    const int below = depth();
    const quint64 generation = stackGeneration_;
    push(screen, properties);
    co_await LeaveAwaiter(this, below, generation);
}

QCoro::Task<> Navigator::showAndWait(ScreenView view, ScreenController *controller)
{
    const int below = depth();
    const quint64 generation = stackGeneration_;
    show(view, controller, Placement::onTop);
    co_await LeaveAwaiter(this, below, generation);
}

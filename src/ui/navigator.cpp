#include "navigator.h"

#include <QCoro/QCoroSignal>
#include <QFile>
#include <QPointer>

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
    if (!hasScreen(screen)) {
        emit screenUnavailable(unavailableMessage);
        return;
    }
    screens_.append(screen);
    emit pushRequested(screenUrl(screen), properties);
    emit depthChanged();
}

void Navigator::pop()
{
    if (screens_.size() <= 1)
        return; // the first screen stays
    screens_.removeLast();
    emit popRequested();
    emit depthChanged();
}

void Navigator::replaceAll(const QString &screen, const QVariantMap &properties)
{
    if (!hasScreen(screen)) {
        emit screenUnavailable(unavailableMessage);
        return;
    }
    screens_ = {screen};
    ++stackGeneration_;
    emit replaceAllRequested(screenUrl(screen), properties);
    emit depthChanged();
}

void Navigator::popToFirst()
{
    if (screens_.size() <= 1)
        return;
    screens_ = {screens_.first()};
    emit popToFirstRequested();
    emit depthChanged();
}

QCoro::Task<> Navigator::pushAndWait(QString screen, QVariantMap properties)
{
    const int below = depth();
    const quint64 generation = stackGeneration_;
    push(screen, properties);
    QPointer<Navigator> self(this);
    while (self && self->stackGeneration_ == generation && self->depth() > below)
        co_await qCoro(self.data(), &Navigator::depthChanged);
}

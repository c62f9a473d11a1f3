#pragma once
// The one navigation stack. Screens ask it to push, pop, replace everything (sign-in,
// logout) or go back to the first screen (the home button); the QML StackView of the
// root shows what it asks for. Screens are named by their QML type, e.g. "LoginScreen".

#include "core/provided_singleton.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class Navigator : public QObject, public ProvidedSingleton<Navigator>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(QStringList screens READ screens NOTIFY depthChanged)

public:
    explicit Navigator(QObject *parent);

    int depth() const { return int(screens_.size()); }
    const QStringList &screens() const { return screens_; }

    Q_INVOKABLE void push(const QString &screen, const QVariantMap &properties = {});
    Q_INVOKABLE void pop();
    Q_INVOKABLE void replaceAll(const QString &screen, const QVariantMap &properties = {});
    Q_INVOKABLE void popToFirst();
    // Pushes the screen and completes once it has left the stack (popped, or everything
    // replaced); at once when the screen is missing.
    QCoro::Task<> pushAndWait(QString screen, QVariantMap properties = {});

    static QUrl screenUrl(const QString &screen);
    // Whether this build has the screen; a missing one would leave the stack showing
    // nothing while the navigator counts it.
    static bool hasScreen(const QString &screen);
    static void setScreenCheckForTesting(std::function<bool(const QString &)> check);

    static inline const QString unavailableMessage = QStringLiteral("Bu ekran açılamadı.");

signals:
    void pushRequested(const QUrl &url, const QVariantMap &properties);
    void popRequested();
    void replaceAllRequested(const QUrl &url, const QVariantMap &properties);
    void popToFirstRequested();
    void depthChanged();
    // A push or replace named a screen this build does not have; nothing changed.
    void screenUnavailable(const QString &message);

private:
    class LeaveAwaiter;

    QStringList screens_;
    quint64 stackGeneration_ = 0; // counts replaceAll: a new stack, whatever its depth
};

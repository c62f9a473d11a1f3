#pragma once
// The one navigation stack. Screens ask it to push, pop, replace everything (sign-in,
// logout) or go back to the first screen (the home button); the QML StackView of the
// root shows what it asks for. Screens are named by their QML type, e.g. "LoginScreen".
// A screen is opened through its controller's class: open<LiveController>(client,
// category) makes the controller with its inputs and pushes the view that class names;
// the navigator holds the controller until the view takes it over, and frees it when the
// screen is missing or leaves the stack without having taken it.

#include "core/provided_singleton.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <utility>

class ScreenController;

// The QML type of a controller's screen and the view's required property that takes it.
struct ScreenView
{
    const char *screen;
    const char *controller;
};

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
    // Pushes the screen and completes once it has left the stack (popped, or everything
    // replaced); at once when the screen is missing.
    QCoro::Task<> pushAndWait(QString screen, QVariantMap properties = {});
    Q_INVOKABLE void pop();
    Q_INVOKABLE void replaceAll(const QString &screen, const QVariantMap &properties = {});
    Q_INVOKABLE void popToFirst();

    template<typename Controller, typename... Inputs>
    void open(Inputs &&...inputs)
    {
        show(Controller::view, new Controller(std::forward<Inputs>(inputs)...), Placement::onTop);
    }
    // Opens the screen as the only one of a new stack (sign-in, logout).
    template<typename Controller, typename... Inputs>
    void openAlone(Inputs &&...inputs)
    {
        show(Controller::view, new Controller(std::forward<Inputs>(inputs)...), Placement::alone);
    }
    // Completes once the opened screen has left the stack; at once when it is missing.
    template<typename Controller, typename... Inputs>
    QCoro::Task<> openAndWait(Inputs &&...inputs)
    {
        return showAndWait(Controller::view, new Controller(std::forward<Inputs>(inputs)...));
    }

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
    enum class Placement { onTop, alone };

    void show(ScreenView view, ScreenController *controller, Placement placement);
    QCoro::Task<> showAndWait(ScreenView view, ScreenController *controller);
    // False when the screen is missing; then nothing changed.
    bool place(const QString &screen, const QVariantMap &properties, QObject *held, Placement placement);
    // Frees the controllers of screens that left the stack if their views never took them.
    void release(qsizetype from);

    QStringList screens_;
    QList<QPointer<QObject>> held_; // one per entry of screens_, null for a plain push
    quint64 stackGeneration_ = 0; // counts replaceAll: a new stack, whatever its depth
};

#pragma once
// What every screen's controller shares. Screen.qml opens it once its view is complete and
// closes it when the view leaves the stack or goes away; in between the screen is shown.
// It talks to the navigator and the prompts the root provides, unless a test hands it its
// own. A coroutine keeps a StillShown from before an await and tests it after: false means
// the screen has closed (or is gone) and the coroutine must not touch it again.

#include "ui/navigator.h"
#include "ui/prompts.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

class ScreenController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of each screen's own controller")

public:
    class StillShown
    {
    public:
        explicit StillShown(ScreenController *screen) : screen_(screen) {}
        explicit operator bool() const { return screen_ && screen_->isShown(); }

    private:
        QPointer<ScreenController> screen_;
    };

    explicit ScreenController(QObject *parent = nullptr);
    ~ScreenController() override;

    // With the navigator and the prompts the root provides.
    Q_INVOKABLE void open(QQuickItem *view = nullptr);
    // With the given ones; either may be absent, and then the screen does without. A
    // controller the navigator made and holds becomes its view's child here.
    void open(QQuickItem *view, Navigator *navigator, Prompts *prompts);
    // A closed screen does not open again.
    Q_INVOKABLE void close();
    bool isShown() const { return opened_ && !closed_; }

    Navigator *navigator() const { return navigator_; }
    Prompts *prompts() const { return prompts_; }

protected:
    // What the screen does once shown; the view may be absent (tests without a window).
    virtual void onOpened(QQuickItem *view);
    // What the screen does once closed, isShown() already false; at most once.
    virtual void onClosed();
    // Opened at some time, closed since or not.
    bool hasOpened() const { return opened_; }

private:
    bool opened_ = false;
    bool closed_ = false;
    QPointer<Navigator> navigator_;
    QPointer<Prompts> prompts_;
};

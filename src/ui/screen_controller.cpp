/*
 * Takes a screen through one opening and one closing, and calls the subclass's hook at each step.
 * Repeated calls do nothing, and a close() that comes first rules out any later open().
 */
#include "screen_controller.h"

#include <QQuickItem>

ScreenController::ScreenController(QObject *parent)
    : QObject(parent)
{
}

ScreenController::~ScreenController() = default;

void ScreenController::open(QQuickItem *view)
{
    open(view, Navigator::provided(), Prompts::provided());
}

void ScreenController::open(QQuickItem *view, Navigator *navigator, Prompts *prompts)
{
    if (opened_ || closed_)
        return;
    opened_ = true;
    // A controller the navigator made belongs to its view from now on.
    if (view && navigator && parent() == navigator)
        setParent(view);
    navigator_ = navigator;
    prompts_ = prompts;
    onOpened(view);
}

void ScreenController::close()
{
    if (closed_)
        return;
    // Set before the hook, which also runs for a screen that never opened.
    closed_ = true;
    onClosed();
}

void ScreenController::onOpened(QQuickItem *)
{
}

void ScreenController::onClosed()
{
}

/*
 * Takes a screen through one open and one close; flags keep each subclass hook from running twice.
 */
#include "screen_controller.h"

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
    navigator_ = navigator;
    prompts_ = prompts;
    onOpened(view);
}

void ScreenController::close()
{
    // A screen never opened still gets onClosed() here, and can no longer open.
    if (closed_)
        return;
    closed_ = true;
    onClosed();
}

void ScreenController::onOpened(QQuickItem *)
{
}

void ScreenController::onClosed()
{
}

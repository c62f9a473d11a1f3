#pragma once
// After an await, a screen may have been closed or deleted. Keep one of these before the
// await and test it after: false means the coroutine must not touch the screen again.

#include <QPointer>

template<class Screen>
class StillShown
{
public:
    explicit StillShown(Screen *screen) : screen_(screen) {}
    explicit operator bool() const { return screen_ && screen_->isShown(); }

private:
    QPointer<Screen> screen_;
};

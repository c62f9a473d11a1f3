#pragma once
// Lets go of a large value on a worker thread. Freeing a list of 250,000 records takes
// longer than a frame; the UI thread only hands its share over, and whichever thread
// holds the last share frees it.

#include <QThreadPool>

#include <type_traits>
#include <utility>

template<class T>
void releaseLater(T &&value)
{
    using Value = std::decay_t<T>;
    QThreadPool::globalInstance()->start([held = Value(std::forward<T>(value))]() mutable { held = Value(); });
}

#pragma once
// Running a coroutine to its end from a test: `awaitTask` hands back its value or the text
// of what it threw; `runToEnd` rethrows it.

#include "api/xtream_exception.h"

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QEventLoop>
#include <QString>

#include <exception>
#include <optional>

template<class T>
struct Outcome
{
    std::optional<T> value;
    std::optional<QString> error; // the message of an XtreamException
    std::optional<QString> other; // the text of any other exception
    bool ok() const { return value.has_value(); }
};

template<class T>
Outcome<T> awaitTask(QCoro::Task<T> task)
{
    QEventLoop loop;
    bool done = false;
    Outcome<T> outcome;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            outcome.value.emplace(co_await std::move(task));
        } catch (const XtreamException &e) {
            outcome.error = e.message();
        } catch (const std::exception &e) {
            outcome.other = QString::fromUtf8(e.what());
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done)
        loop.exec();
    return outcome;
}

// Runs a task to its end on this thread's events; what it threw is rethrown. (Not
// QCoro::waitFor: with the QCoro here it never returns from a task that throws.)
inline void runToEnd(QCoro::Task<> task)
{
    bool done = false;
    std::exception_ptr failure;
    auto watch = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    auto watching = watch();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (failure)
        std::rethrow_exception(failure);
}

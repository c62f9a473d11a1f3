#pragma once
// Runs a coroutine of the service client to its end on a local event loop and hands back
// its value or the text of what it threw.

#include "api/xtream_exception.h"

#include <QCoro/QCoroTask>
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

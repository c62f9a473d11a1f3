/*
 * Turns a dialog into an answer a coroutine can await. A request gets a number and a pending
 * promise, a signal carries the number to the view, and answer() with that number lets the
 * coroutine go on. Messages are plain signals that nobody waits for.
 */
#include "prompts.h"

#include "core/logging.h"

#include <QCoro/QCoroFuture>

Prompts::Prompts(QObject *parent)
    : QObject(parent)
{
}

// Requests still open are answered with false, so that no future is left unfinished.
Prompts::~Prompts()
{
    for (QPromise<bool> *promise : std::as_const(pending_)) {
        promise->addResult(false);
        promise->finish();
        delete promise;
    }
}

QFuture<bool> Prompts::open(int &request)
{
    request = nextRequest_++;
    auto *promise = new QPromise<bool>;
    promise->start();
    pending_.insert(request, promise);
    return promise->future();
}

QCoro::Task<bool> Prompts::askPin(QString title)
{
    int request = 0;
    QFuture<bool> answer = open(request);
    // Sent after open() has stored the promise, so even an answer given inside the signal's
    // handler finds it.
    emit pinRequested(request, title);
    co_return co_await answer;
}

QCoro::Task<bool> Prompts::confirm(QString title, QString text, QString confirmText, bool destructive,
                                   QString cancelText)
{
    int request = 0;
    QFuture<bool> answer = open(request);
    if (!cancelText.isEmpty())
        cancelTexts_.insert(request, cancelText);
    emit confirmRequested(request, title, text, confirmText, destructive);
    co_return co_await answer;
}

QString Prompts::cancelTextOf(int request) const
{
    return cancelTexts_.value(request, QStringLiteral("Vazgeç"));
}

void Prompts::answer(int request, bool result)
{
    cancelTexts_.remove(request);
    // take() also removes the entry: a second answer to the same number gets null and is ignored.
    QPromise<bool> *promise = pending_.take(request);
    if (!promise)
        return;
    promise->addResult(result);
    promise->finish();
    delete promise;
}

void Prompts::notice(const QString &text)
{
    emit messageShown(text, noticeMs);
}

void Prompts::error(const QString &text)
{
    // A message may quote what a server or Qt said, addresses included.
    qCInfo(lcApp).noquote() << "error shown:" << logsafe::redacted(text);
    emit messageShown(text, errorMs);
}

void Prompts::inform(const QString &title, const QString &text)
{
    emit informRequested(title, text);
}

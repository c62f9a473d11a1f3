/*
 * Turns a termination signal into an ordinary end of the event loop. On Unix the constructor opens
 * a socket pair, watches one end with a notifier and only then installs the handler. The handler
 * writes the signal's number as one byte to the other end; the notifier's slot reads it and quits
 * the application. A handler receives nothing but that number, so the pair lives in the global
 * `pipeEnds`, which allows one live object at a time.
 */
#include "termination_signals.h"

#include "core/logging.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int caught[] = {SIGTERM, SIGINT, SIGHUP};
int pipeEnds[2] = {-1, -1};

// Only a write is safe in a signal handler: the event loop reads it.
void onSignal(int number)
{
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0) {
        qCWarning(lcApp) << "termination signals cannot be caught; they end the program at once";
        return;
    }
    ::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [] {
        char byte = 0;
        if (::read(pipeEnds[1], &byte, 1) == 1)
            qCInfo(lcApp) << "ending on signal" << int(byte);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : caught)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // No notifier means the pair was never opened and no handler was installed.
    if (!notifier_)
        return;
    // From here a signal ends the process at once again, as nothing would read it.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : caught)
        ::sigaction(number, &action, nullptr);
    // The notifier goes before the descriptor it watches is closed.
    notifier_.reset();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

#else

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
}

TerminationSignals::~TerminationSignals() = default;

#endif

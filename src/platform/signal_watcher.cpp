// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/signal_watcher.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace kesto::platform {

namespace {

// Carries signals from a handler to the event loop through a non-blocking pipe. The handler notes
// the first signal and writes a byte; the notifier then runs readPipe(), which emits caught(). The
// state is file-wide because a signal handler has no object to reach it through.
constexpr std::array kWatchedSignals{SIGINT, SIGTERM, SIGHUP};

int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t firstSignal = 0;
volatile std::sig_atomic_t endAtOnce = 1;

extern "C" void onSignal(int signalNumber)
{
    // SIGINT (2) gives status 130. _exit() may be called in a signal handler, exit() may not.
    if (endAtOnce != 0)
        ::_exit(128 + signalNumber);
    // The interrupted code may be about to read errno, which write() can change.
    const int savedErrno = errno;
    if (firstSignal == 0)
        firstSignal = signalNumber;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

SignalWatcher::SignalWatcher(QObject* parent) : QObject(parent)
{
    endAtOnce = 1;
    // Non-blocking, so that a full pipe cannot hang the handler and the loop in readPipe() ends
    // once the pipe is empty.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SignalWatcher::readPipe);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kWatchedSignals)
        sigaction(signalNumber, &action, nullptr);
    m_active = true;
}

SignalWatcher::~SignalWatcher()
{
    if (!m_active)
        return;
    // The default actions return before the pipe closes, so the handler cannot write to a closed
    // descriptor.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kWatchedSignals)
        sigaction(signalNumber, &action, nullptr);
    m_notifier.reset();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void SignalWatcher::reportFromNowOn()
{
    endAtOnce = 0;
}

int SignalWatcher::caughtSignal()
{
    return firstSignal;
}

void SignalWatcher::readPipe()
{
    unsigned char byte = 0;
    int last = 0;
    // Waiting signals merge into one: SIGINT then SIGTERM emits caught(15), while caughtSignal()
    // stays 2.
    while (::read(signalPipe[0], &byte, 1) == 1)
        last = byte;
    if (last != 0)
        Q_EMIT caught(last);
}

}  // namespace kesto::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/interruptible_channel.h"

#include "cli/signal_watcher.h"

#include <QElapsedTimer>
#include <QThread>

#include <csignal>

namespace kesto::cli {

bool InterruptibleChannel::start(const QString& tool, const QStringList& arguments, QString* errorText)
{
    if (SignalWatcher::caughtSignal() != 0) {
        if (errorText)
            *errorText = QStringLiteral("interrupted");
        return false;
    }
    return m_channel.start(tool, arguments, errorText);
}

bool InterruptibleChannel::waitForExit(int msecs)
{
    // The callers wait in short slices, so an interrupt is seen within one of them.
    if (SignalWatcher::caughtSignal() != 0) {
        m_channel.kill();
        return true;
    }
    const bool ended = m_channel.waitForExit(msecs);
    if (!ended && SignalWatcher::caughtSignal() != 0) {
        m_channel.kill();
        return true;
    }
    return ended;
}

void InterruptibleChannel::kill()
{
    const pid_t pid = m_channel.pid();
    if (pid > 0 && m_channel.isRunning()) {
        ::kill(-pid, SIGTERM);
        QElapsedTimer clock;
        clock.start();
        // Its output is left in the pipe for the caller; the pipe holds far more than a tool says
        // while it stops.
        while (m_channel.isRunning() && !clock.hasExpired(kStopGraceMs))
            QThread::msleep(20);
    }
    m_channel.kill();
}

}  // namespace kesto::cli

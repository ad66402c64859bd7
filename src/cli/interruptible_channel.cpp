// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/interruptible_channel.h"

#include "platform/signal_watcher.h"

#include <QCoreApplication>

namespace kesto::cli {

using platform::SignalWatcher;

bool InterruptibleChannel::start(const QString& tool, const QStringList& arguments, QString* errorText)
{
    if (SignalWatcher::caughtSignal() != 0) {
        if (errorText)
            *errorText = QCoreApplication::translate("kesto-convert", "interrupted");
        return false;
    }
    return m_channel.start(tool, arguments, errorText);
}

bool InterruptibleChannel::waitForExit(int msecs)
{
    // The callers wait in short slices, so an interrupt is seen within one of them.
    if (SignalWatcher::caughtSignal() != 0) {
        kill();
        return true;
    }
    const bool ended = m_channel.waitForExit(msecs);
    if (!ended && SignalWatcher::caughtSignal() != 0) {
        kill();
        return true;
    }
    return ended;
}

}  // namespace kesto::cli

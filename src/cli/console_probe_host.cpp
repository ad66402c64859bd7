// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console_probe_host.h"

#include "platform/signal_watcher.h"

#include <cstdio>

namespace kesto::cli {

using platform::SignalWatcher;

ConsoleProbeHost::ConsoleProbeHost(const QString& profileName, int qualityIndex, const QString& destinationText)
    : m_profileName(profileName), m_qualityIndex(qualityIndex), m_destinationText(destinationText)
{
}

void ConsoleProbeHost::showStartFailure(const QString& text)
{
    printMessage(text);
}

void ConsoleProbeHost::showRefusal(const QString& text)
{
    printMessage(text);
}

void ConsoleProbeHost::printMessage(const QString& text)
{
    // A probe cut short by the user is no verdict on the file.
    if (SignalWatcher::caughtSignal() != 0)
        return;
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace kesto::cli

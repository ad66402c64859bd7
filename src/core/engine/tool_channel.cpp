// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tool_channel.h"

#include <QElapsedTimer>
#include <QThread>

namespace kesto::engine {

// Ends a running child in steps: terminate, a look every 10 ms until it has ended or graceMs is
// over, then kill.
void stopTool(ToolChannel& tool, int graceMs)
{
    if (!tool.isRunning())
        return;
    tool.terminate();
    QElapsedTimer clock;
    clock.start();
    while (tool.isRunning() && !clock.hasExpired(graceMs))
        QThread::msleep(10);
    tool.kill();
}

}  // namespace kesto::engine

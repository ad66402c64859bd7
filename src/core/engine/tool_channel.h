// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace kesto::engine {

// One kind of child (the prober or the converter): its output pipe and its latest process. The
// platform layer gives the real one; tests may stand in for it.
class ToolChannel {
public:
    virtual ~ToolChannel() = default;

    // Starts the tool (a name, found in the program folder first) with the arguments that follow its
    // name. Output still waiting from an earlier child is dropped first. False when it cannot be
    // started; errorText then says why.
    virtual bool start(const QString& tool, const QStringList& arguments, QString* errorText) = 0;

    // The newest output by the last-chunk rule; "" when nothing waits. Never waits.
    virtual QString readToolOutput() = 0;
    // Every byte waiting. Never waits.
    virtual QByteArray drainOutput() = 0;

    // Whether the latest child still runs; an ended child is reaped here.
    virtual bool isRunning() = 0;
    // Waits at most msecs for the child to end; returns false early when output is waiting.
    virtual bool waitForExit(int msecs) = 0;
    // Exit code of a child that ended by itself; -1 otherwise.
    virtual int exitStatus() const = 0;
    // Asks the latest child (and what it started) to end, SIGTERM-like; returns at once.
    virtual void terminate() = 0;
    // Ends the latest child (and what it started) outright and reaps it.
    virtual void kill() = 0;

    // Has ended called from this thread's event loop as soon as a child started from now on has
    // ended, once for each, so that the end is seen without waiting for the next poll. A channel
    // that cannot tell never calls it; polling isRunning() still sees every end. An empty function
    // stops the calls.
    virtual void setEndedHandler(std::function<void()> ended) { static_cast<void>(ended); }
};

// How long a tool asked to end may take to clean up (topDecoder removes its unfinished file)
// before it is killed.
inline constexpr int kToolStopGraceMs = 3000;

// Ends the tool's latest child the way every tool is ended: asked first, killed only when it is
// still running after graceMs, then reaped. Waits meanwhile; what the tool prints stays in its pipe.
void stopTool(ToolChannel& tool, int graceMs = kToolStopGraceMs);

}  // namespace kesto::engine

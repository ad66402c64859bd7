// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/tool_channel.h"
#include "platform/pipe_tool_channel.h"

namespace kesto::cli {

// A tool channel that gives up at once when the user interrupts: the probe waits for its tool
// outside the event loop, so the interrupt has to reach it through the waiting itself. Once a
// signal has been caught, the running child is ended and no new one starts.
//
// Ending a child asks it first (SIGTERM), so that topDecoder removes its unfinished output file
// itself; only a child that is still there after a grace period is killed outright.
class InterruptibleChannel : public engine::ToolChannel {
public:
    static constexpr int kStopGraceMs = engine::kToolStopGraceMs;

    explicit InterruptibleChannel(platform::PipeToolChannel& channel) : m_channel(channel) {}

    bool start(const QString& tool, const QStringList& arguments, QString* errorText) override;
    QString readToolOutput() override { return m_channel.readToolOutput(); }
    QByteArray drainOutput() override { return m_channel.drainOutput(); }
    bool isRunning() override { return m_channel.isRunning(); }
    bool waitForExit(int msecs) override;
    int exitStatus() const override { return m_channel.exitStatus(); }
    void terminate() override { m_channel.terminate(); }
    void kill() override { engine::stopTool(m_channel, kStopGraceMs); }
    void setEndedHandler(std::function<void()> ended) override { m_channel.setEndedHandler(std::move(ended)); }

private:
    platform::PipeToolChannel& m_channel;
};

}  // namespace kesto::cli

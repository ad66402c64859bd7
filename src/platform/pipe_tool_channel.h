// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/tool_channel.h"
#include "platform/child_process.h"
#include "platform/tool_pipe.h"

#include <functional>
#include <memory>

class QSocketNotifier;

namespace kesto::platform {

// One kind of child with its merged output pipe, created once and kept for the program's life.
class PipeToolChannel : public engine::ToolChannel {
public:
    enum class Input {
        SilentPipe,  // a pipe that nobody writes to: reading it waits, never ends
        Null,        // /dev/null
    };

    PipeToolChannel(const QString& programFolder, Input input);
    ~PipeToolChannel() override;
    PipeToolChannel(const PipeToolChannel&) = delete;
    PipeToolChannel& operator=(const PipeToolChannel&) = delete;

    // False when a pipe could not be created; every start then fails.
    bool isValid() const;
    pid_t pid() const { return m_child.pid(); }
    ToolPipe& outputPipe() { return m_output; }

    bool start(const QString& tool, const QStringList& arguments, QString* errorText) override;
    QString readToolOutput() override;
    QByteArray drainOutput() override;
    bool isRunning() override;
    bool waitForExit(int msecs) override;
    int exitStatus() const override;
    void terminate() override;
    void kill() override;
    void setEndedHandler(std::function<void()> ended) override;

private:
    // Follows the new child's end through a process file descriptor, which becomes readable when
    // the child ends.
    void watchForEnd();
    void stopWatching();

    QString m_programFolder;
    ToolPipe m_output;
    std::unique_ptr<ToolPipe> m_input;
    ChildProcess m_child;
    std::function<void()> m_ended;
    int m_endFd = -1;
    QSocketNotifier* m_endNotifier = nullptr;
};

// The prober's and the converter's channels.
struct ToolPipes {
    std::unique_ptr<PipeToolChannel> prober;
    std::unique_ptr<PipeToolChannel> converter;
};

ToolPipes createToolPipes(const QString& programFolder);

}  // namespace kesto::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pipe_tool_channel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>

#include <sys/syscall.h>
#include <unistd.h>

namespace kesto::platform {

// Runs one tool at a time and gathers its output in a pipe that outlives each child. start() finds
// the program, empties the pipe, launches the child and then watches for its end; the caller reads
// the output while it polls or waits. When an ended handler is set, a process descriptor and its
// notifier, renewed at each successful start, call it from the event loop.
PipeToolChannel::PipeToolChannel(const QString& programFolder, Input input)
    : m_programFolder(programFolder)
{
    // With Input::Null m_input stays null; isValid() accepts that, and start() passes -1 for it.
    if (input == Input::SilentPipe)
        m_input = std::make_unique<ToolPipe>(ToolPipe::ReadEnd::Blocking);
}

PipeToolChannel::~PipeToolChannel()
{
    // Deleted directly, not through deleteLater() as in stopWatching(), and before the descriptor
    // it watches is closed.
    delete m_endNotifier;
    if (m_endFd >= 0)
        ::close(m_endFd);
}

bool PipeToolChannel::isValid() const
{
    return m_output.isValid() && (!m_input || m_input->isValid());
}

bool PipeToolChannel::start(const QString& tool, const QStringList& arguments, QString* errorText)
{
    if (!isValid()) {
        if (errorText)
            *errorText = QCoreApplication::translate("ToolChannel", "the tool's pipe could not be created");
        return false;
    }
    const QString program = findTool(m_programFolder, tool);
    if (program.isEmpty()) {
        if (errorText) {
            // findTool() gives an empty path for a missing file and for one that cannot be
            // executed; this second look just picks the message.
            const QFileInfo local(m_programFolder + u'/' + tool);
            *errorText = local.exists()
                ? QCoreApplication::translate("ToolChannel", "%1 in %2 is not an executable file")
                      .arg(tool, m_programFolder)
                : QCoreApplication::translate("ToolChannel", "%1 is missing from %2").arg(tool, m_programFolder);
        }
        return false;
    }
    // Words an earlier child left behind must not be taken for this one's.
    m_output.discardWaiting();
    ChildStreams streams;
    streams.input = m_input ? m_input->readEnd() : -1;
    streams.output = m_output.writeEnd();
    QString why;
    if (m_child.start(program, arguments, streams, &why)) {
        watchForEnd();
        return true;
    }
    if (errorText)
        *errorText = QCoreApplication::translate("ToolChannel", "%1 cannot be run (%2)").arg(program, why);
    return false;
}

QString PipeToolChannel::readToolOutput()
{
    return m_output.readToolOutput();
}

QByteArray PipeToolChannel::drainOutput()
{
    return m_output.readAll();
}

bool PipeToolChannel::isRunning()
{
    return m_child.isRunning();
}

bool PipeToolChannel::waitForExit(int msecs)
{
    // Output waiting in the pipe ends the wait early, so false does not mean that msecs have
    // passed. Drain the pipe before waiting again, or the next call returns at once.
    return m_child.waitForExit(msecs, m_output.readEnd());
}

int PipeToolChannel::exitStatus() const
{
    return m_child.exitStatus();
}

void PipeToolChannel::terminate()
{
    m_child.terminate();
}

void PipeToolChannel::kill()
{
    m_child.kill();
}

void PipeToolChannel::setEndedHandler(std::function<void()> ended)
{
    // A child started while no handler was set is not watched, so a first handler takes effect
    // from the next start.
    m_ended = std::move(ended);
}

void PipeToolChannel::watchForEnd()
{
    stopWatching();
    if (!m_ended)
        return;
    // Linux 5.3 and later; without it the caller's polling sees the end.
    m_endFd = static_cast<int>(syscall(SYS_pidfd_open, m_child.pid(), 0));
    if (m_endFd < 0)
        return;
    m_endNotifier = new QSocketNotifier(m_endFd, QSocketNotifier::Read);
    QObject::connect(m_endNotifier, &QSocketNotifier::activated, m_endNotifier, [this] {
        // Once for each child: the descriptor stays readable until it is closed.
        m_endNotifier->setEnabled(false);
        // The handler may start the next child, which replaces m_endNotifier and m_endFd, so
        // nothing here may use them after the call.
        if (m_ended)
            m_ended();
    });
}

void PipeToolChannel::stopWatching()
{
    if (m_endNotifier) {
        // Disabled now, because the object lives on until the event loop deletes it, while its
        // descriptor is closed below.
        m_endNotifier->setEnabled(false);
        // It may be the one whose call is running now (a handler that starts the next child).
        m_endNotifier->deleteLater();
        m_endNotifier = nullptr;
    }
    if (m_endFd >= 0) {
        ::close(m_endFd);
        m_endFd = -1;
    }
}

ToolPipes createToolPipes(const QString& programFolder)
{
    ToolPipes pipes;
    pipes.prober = std::make_unique<PipeToolChannel>(programFolder, PipeToolChannel::Input::SilentPipe);
    pipes.converter = std::make_unique<PipeToolChannel>(programFolder, PipeToolChannel::Input::Null);
    return pipes;
}

}  // namespace kesto::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pipe_tool_channel.h"

#include <QFileInfo>

namespace kesto::platform {

// Runs one tool at a time with its output going into a pipe that is kept from one start to the
// next. With SilentPipe the tool's input is a second pipe that no method here writes to; otherwise
// m_input stays null and the tool reads /dev/null. After start() the caller alternates between
// waitForExit() and reading the output, since a tool that fills the pipe stops until someone
// reads.
PipeToolChannel::PipeToolChannel(const QString& programFolder, Input input)
    : m_programFolder(programFolder)
{
    if (input == Input::SilentPipe)
        m_input = std::make_unique<ToolPipe>(ToolPipe::ReadEnd::Blocking);
}

bool PipeToolChannel::isValid() const
{
    return m_output.isValid() && (!m_input || m_input->isValid());
}

bool PipeToolChannel::start(const QString& tool, const QStringList& arguments, QString* errorText)
{
    if (!isValid()) {
        if (errorText)
            *errorText = QStringLiteral("the tool's pipe could not be created");
        return false;
    }
    const QString program = findTool(m_programFolder, tool);
    if (program.isEmpty()) {
        if (errorText) {
            // findTool() has searched PATH too by now; the folder is looked at again only to tell
            // a file that cannot be run from a missing one.
            const QFileInfo local(m_programFolder + u'/' + tool);
            *errorText = local.exists()
                             ? QStringLiteral("%1 in %2 is not an executable file").arg(tool, m_programFolder)
                             : QStringLiteral("%1 is missing from %2").arg(tool, m_programFolder);
        }
        return false;
    }
    // Words an earlier child left behind must not be taken for this one's.
    m_output.discardWaiting();
    ChildStreams streams;
    streams.input = m_input ? m_input->readEnd() : -1;
    streams.output = m_output.writeEnd();
    QString why;
    if (m_child.start(program, arguments, streams, &why))
        return true;
    if (errorText)
        *errorText = QStringLiteral("%1 cannot be run (%2)").arg(program, why);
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
    // The output pipe serves as wakeFd, so false can mean waiting output as well as the end of
    // msecs: read it, then call again.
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

ToolPipes createToolPipes(const QString& programFolder)
{
    // Nothing is started here, and a pipe that could not be created shows only in isValid() or
    // when start() fails.
    ToolPipes pipes;
    pipes.prober = std::make_unique<PipeToolChannel>(programFolder, PipeToolChannel::Input::SilentPipe);
    pipes.converter = std::make_unique<PipeToolChannel>(programFolder, PipeToolChannel::Input::Null);
    return pipes;
}

}  // namespace kesto::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tool_command.h"

namespace kesto::engine {

// Builds the argument list and its one-line text side by side; quotes go into the text only, and
// add and addPath return the object for chaining.
ToolCommand::ToolCommand(const QString& tool) : m_tool(tool), m_text(tool) {}

ToolCommand& ToolCommand::add(const QString& argument)
{
    m_arguments << argument;
    m_text += u' ' + argument;
    return *this;
}

ToolCommand& ToolCommand::addPath(const QString& path)
{
    m_arguments << path;
    m_text += QStringLiteral(" \"") + path + u'"';
    return *this;
}

}  // namespace kesto::engine

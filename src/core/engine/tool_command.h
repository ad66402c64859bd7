// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace kesto::engine {

// A tool's command: the argument vector that is started, and the same command as one line of text
// for the log and the tests, with paths in double quotes. The text is never parsed or run.
class ToolCommand {
public:
    explicit ToolCommand(const QString& tool);

    ToolCommand& add(const QString& argument);
    ToolCommand& addPath(const QString& path);

    const QString& tool() const { return m_tool; }
    const QStringList& arguments() const { return m_arguments; }
    const QString& text() const { return m_text; }

private:
    QString m_tool;
    QStringList m_arguments;
    QString m_text;
};

}  // namespace kesto::engine

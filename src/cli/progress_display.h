// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdio>

namespace kesto::cli {

// How the running job shows on standard output. On a terminal one line per job is redrawn in place:
// name, percentage, bar and speed. Elsewhere (a pipe, a file) only a plain line per finished job.
class ProgressDisplay {
public:
    ProgressDisplay(std::FILE* out, bool terminal);

    bool isTerminal() const { return m_terminal; }

    void beginJob(const QString& name);
    // percent is -1 while unknown; speed as the converter prints it ("45.6"), "" while unknown.
    void showProgress(int percent, const QString& speed);
    // The job's last line: its result, such as "converted -> /music/clip.mp3".
    void endJob(int percent, const QString& speed, const QString& result);
    // Ends a line left open by a job that will not finish (the batch was interrupted).
    void closeLine();

    // The line as it is drawn, fitted into columns characters.
    static QString progressLine(const QString& name, int percent, const QString& speed, int columns);

private:
    int columns() const;
    void redraw(const QString& line);

    std::FILE* m_out;
    bool m_terminal;
    bool m_lineOpen = false;
    QString m_name;
};

}  // namespace kesto::cli

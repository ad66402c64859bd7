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
    // percent is -1 while unknown; speed as the converter prints it ("45.6"), "" while unknown;
    // timeLeft the batch's ("02:13 left · 41× realtime"), shown in place of speed when known.
    void showProgress(int percent, const QString& speed, const QString& timeLeft = {});
    // The job's last line: its result, such as "converted -> /music/clip.mp3".
    void endJob(int percent, const QString& speed, const QString& result);

    // Several files at once: the redrawn line is the batch's (caption such as "3 running, 5 of 40
    // done", its percentage), and each file's result is a line of its own above it.
    void showBatch(const QString& caption, int percent, const QString& timeLeft);
    void printResult(const QString& name, const QString& result);
    // Ends a line left open by a job that will not finish (the batch was interrupted).
    void closeLine();

    // The line as it is drawn, fitted into columns characters.
    static QString progressLine(const QString& name, int percent, const QString& speed, int columns,
                                const QString& timeLeft = {});

private:
    int columns() const;
    void redraw(const QString& line);

    std::FILE* m_out;
    bool m_terminal;
    bool m_lineOpen = false;
    QString m_name;
};

}  // namespace kesto::cli

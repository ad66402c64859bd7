// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/workspace.h"
#include "cli/command_line.h"

#include <QObject>
#include <QString>

#include <vector>

namespace kesto::joblist {
class JobList;
}

namespace kesto::engine {
class ToolChannel;
}

namespace kesto::platform {
class SignalWatcher;
}

namespace kesto::cli {

using platform::SignalWatcher;

// One run of kesto-convert: the files are probed and become jobs as the desktop program adds
// them, then the batch converts them one after the other; a summary ends it.
class ConvertSession : public QObject {
    Q_OBJECT
public:
    // Exit statuses besides 128 + the signal's number after an interrupt.
    static constexpr int kAllConverted = 0;
    static constexpr int kNotAllConverted = 1;
    static constexpr int kUsageError = 2;

    ConvertSession(CommandLine commandLine, QString programFolder, SignalWatcher& signalWatcher);

    // Runs on the application's thread, with an event loop of its own for the batch; gives the
    // exit status.
    int run();

private:
    struct Outcome {
        enum class State { Pending, Converted, Skipped, Refused, Failed, Interrupted };
        QString source;
        State state = State::Pending;
        QString output;
        QString reason;
    };

    int listProfiles(const app::WorkspacePaths& paths);
    void addFiles(joblist::JobList& jobs, const QString& profileName, int profilePosition,
                  const QString& destination, const app::WorkspacePaths& paths);
    // Applies the span, volume and output name of the command line to the job just added;
    // false (and the job is taken out) when the span does not fit the source.
    bool applyOptions(joblist::JobList& jobs, int row, const QString& destination);
    // Splits the job just added into its chapters when the command line asks; false (and the job
    // is taken out) when its chapter list is refused.
    bool splitIntoChapters(joblist::JobList& jobs, int row, engine::ToolChannel& tool);
    int convert(joblist::JobList& jobs);
    void printSummary(int interruptSignal) const;
    int exitStatus() const;

    CommandLine m_commandLine;
    QString m_programFolder;
    SignalWatcher& m_signals;
    QStringList m_sources;     // the files to probe, the folders' files in place of their folders
    QStringList m_notMedia;    // found below a folder
    QStringList m_unreadable;  // found below a folder
    bool m_foundFolder = false;
    std::vector<Outcome> m_outcomes;
    std::vector<std::size_t> m_outcomeOfRow;
};

}  // namespace kesto::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/workspace.h"
#include "engine/tool_command.h"

#include <QString>

namespace kesto::joblist {
class JobList;
}

namespace kesto::engine {

class ProbeHost;
class ToolChannel;

// Runs the prober on each added source and turns the sources it can read into jobs.
class SourceProber {
public:
    enum class Result { Added, NotStarted, Refused };

    // A source that keeps the prober busy this long (a FIFO, a stalled mount) is refused; the GUI
    // thread waits for the prober, so the wait must end.
    static constexpr int kDefaultTimeLimitMs = 60000;

    SourceProber(ProbeHost& host, ToolChannel& prober, joblist::JobList& jobs, const app::WorkspacePaths& paths);

    void setTimeLimit(int msecs) { m_timeLimitMs = msecs; }

    // fileName as the open dialog or the drop gives it; settingsFile holds the selected profile.
    Result probeSource(const QString& fileName, const QString& settingsFile);

    static ToolCommand probeCommand(const QString& fullPath, const QString& temporaryWavFile);

    // Whole megabytes with digit grouping, nothing under one half, then " MB".
    static QString fileSizeText(qint64 bytes);

private:
    // False when no output name fits in the destination folder; nothing is added then.
    bool addJob(const QString& fullPath, const QString& durationText, const QString& exactDurationText,
                const QString& settingsFile);

    ProbeHost& m_host;
    ToolChannel& m_prober;
    joblist::JobList& m_jobs;
    const app::WorkspacePaths& m_paths;
    int m_timeLimitMs = kDefaultTimeLimitMs;
};

}  // namespace kesto::engine

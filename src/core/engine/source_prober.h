// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/workspace.h"
#include "engine/tool_command.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <optional>

namespace kesto::joblist {
class JobList;
}

namespace kesto::engine {

class ProbeHost;
class ToolChannel;

// How a source found below an added folder becomes a job.
struct SourceOptions {
    // Folders below the destination for the output ("album/disc 1"), each made as needed; "" for
    // the destination itself.
    QString subfolder;
    // A refusal goes to the log only: the caller counts it and tells of all of them at once.
    bool quiet = false;
    // An output of the job's name that already holds the source's whole length makes the job
    // finished ("100%") without converting it; the log says so.
    bool skipExisting = false;
};

// Runs the prober on each added source and turns the sources it can read into jobs.
//
// A probe is either run to its end in one call (probeSource, which waits) or in steps: beginProbe
// starts the tool and continueProbe, called again and again, waits a little each time, so that a
// window can go on between the steps. One probe runs at a time.
class SourceProber {
public:
    // Skipped: added as a finished job, its output being there already (SourceOptions::skipExisting).
    enum class Result { Added, Skipped, NotStarted, Refused };

    // A source that keeps the prober busy this long (a FIFO, a stalled mount) is refused.
    static constexpr int kDefaultTimeLimitMs = 60000;

    SourceProber(ProbeHost& host, ToolChannel& prober, joblist::JobList& jobs, const app::WorkspacePaths& paths);

    void setTimeLimit(int msecs) { m_timeLimitMs = msecs; }

    // fileName as the open dialog or the drop gives it; settingsFile holds the selected profile.
    // The job takes the profile, quality and destination selected when the probe begins.
    // Waits for the tool.
    Result probeSource(const QString& fileName, const QString& settingsFile, const SourceOptions& options = {});

    // Starts the tool on fileName. False when it could not be started: the message has been shown
    // and the probe is over (Result::NotStarted).
    bool beginProbe(const QString& fileName, const QString& settingsFile, const SourceOptions& options = {});
    // Waits at most msecs for the running probe. Once the tool has ended (or the time limit has
    // passed) the source is added or refused, with the refusal's message shown before it returns,
    // and the result is given; until then nothing.
    std::optional<Result> continueProbe(int msecs);
    bool isProbing() const { return m_running.has_value(); }
    // Why the last probe that could not start its tool did not (Result::NotStarted).
    const QString& whyNotStarted() const { return m_whyNotStarted; }

    static ToolCommand probeCommand(const QString& fullPath, const QString& temporaryWavFile);

    // Whole megabytes with digit grouping, nothing under one half, then " MB".
    static QString fileSizeText(qint64 bytes);

private:
    // What a new job takes from the window, all read when its probe begins, so that the profile,
    // its settings file, the quality and the destination belong together whatever the user
    // chooses while the tool runs.
    struct NewJobSettings {
        QString settingsFile;
        QString profileText;
        QString profileItem;
        int qualityIndex = -1;
        QString destinationText;
        SourceOptions options;
    };

    // A job held back while the output already there is probed for its length.
    struct WaitingJob {
        QString durationText;
        QString exactDurationText;
        QString existingOutput;
    };

    struct RunningProbe {
        QString fullPath;
        NewJobSettings settings;
        QByteArray output;
        QElapsedTimer clock;
        std::optional<WaitingJob> waitingJob;  // set while the tool reads the existing output
    };

    // The result, or nothing when a second run of the tool has begun (on an existing output).
    std::optional<Result> finishProbe(RunningProbe& probe, bool timedOut);
    Result finishOutputCheck(const RunningProbe& probe, bool timedOut);
    void refuse(const NewJobSettings& settings, const QString& text);
    // The folder the job's output goes to, made as needed; "" when it cannot be made inside the
    // destination.
    QString outputFolderFor(const NewJobSettings& settings, QString& destination);
    // False when no output name fits in the destination folder; nothing is added then.
    // existingOutput, when given, is the finished output the job takes as it is.
    bool addJob(const QString& fullPath, const QString& durationText, const QString& exactDurationText,
                const NewJobSettings& settings, const QString& existingOutput = QString());

    ProbeHost& m_host;
    ToolChannel& m_prober;
    joblist::JobList& m_jobs;
    const app::WorkspacePaths& m_paths;
    int m_timeLimitMs = kDefaultTimeLimitMs;
    std::optional<RunningProbe> m_running;
    QString m_whyNotStarted;
};

}  // namespace kesto::engine

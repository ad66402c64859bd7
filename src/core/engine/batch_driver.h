// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/tool_channel.h"
#include "engine/convert_command.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace kesto::joblist {
class JobList;
}

namespace kesto::engine {

class BatchView;

// Converts the job list one job after the other. Event-driven on the GUI thread: start() begins a
// batch and returns at once; the conversion tick follows the running converter; finished() is
// emitted when the batch is over and the after-done action is due. Jobs added while a batch runs
// join its end, and a batch that has run out of jobs while sources are still on their way to the
// list (see setJobsPending) waits for them.
class BatchDriver : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 100;
    // A converter that prints nothing for this long is taken for hung: it is ended, its job failed.
    static constexpr int kDefaultStallLimitMs = 120000;
    // A converter that has printed its last word ("global" or an error) must end within this.
    static constexpr int kDefaultEndGraceMs = 5000;

    BatchDriver(joblist::JobList& jobs, ToolChannel& converter, BatchView& view, const QString& programFolder,
                QObject* parent = nullptr);
    ~BatchDriver() override;

    void setStallLimit(int msecs) { m_stallLimitMs = msecs; }
    void setEndGrace(int msecs) { m_endGraceMs = msecs; }
    // How long an ended converter may take to clean up before it is killed.
    void setStopGrace(int msecs) { m_stopGraceMs = msecs; }
    // The tick's period (kTickMs); a converter's end is seen at once whatever it is, where the
    // channel can tell.
    void setTickInterval(int msecs) { m_timer.setInterval(msecs); }
    // Whether sources are still on their way to the list (a probe pending): jobs that may yet join
    // the running batch. Once it turns false, call jobsMayHaveArrived().
    void setJobsPending(std::function<bool()> pending) { m_jobsPending = std::move(pending); }
    // Jobs have come, or the sources on their way are all in: a batch waiting for them goes on or ends.
    void jobsMayHaveArrived();

    // The start button. Does nothing while a batch runs.
    void start();
    // The conversion tick; the timer calls it every 100 ms while a job runs, and the converter's
    // channel as soon as the converter ends.
    void tick();
    // The user's Stop: the running converter is ended (asked first, killed after a grace), its job
    // gets back the status it had before, and the batch ends as a finished one does, with
    // stopped() in place of finished(). Returns at once; the end comes with a later tick.
    void stop();
    // The close button: ends the converter at once (waiting for it), gives its job back the status
    // it had and ends the batch as stop() does; no further job starts.
    void abandon();

    // Set while no converter runs.
    bool isIdle() const { return m_idle; }
    // From start() until finished().
    bool isBatchRunning() const { return m_batchRunning; }
    // The conversion tick is on: a job is being converted.
    bool isConverting() const { return m_timer.isActive(); }
    int currentJob() const { return m_currentJob; }
    // The running job's trimmed length in seconds; -1 when it is not a time.
    int currentJobSeconds() const { return m_currentJobSeconds; }

Q_SIGNALS:
    void jobStarted(int row, const QString& commandText);
    // The converter could not be started: the job has failed and the batch goes on.
    void jobNotStarted(int row, const QString& errorText);
    void jobEnded(int row, bool converted);
    void finished();
    // The batch ended by stop(): no after-done action is due.
    void stopped();

private:
    // Stopping: the converter has been asked to end and is given its grace.
    enum class Phase { Idle, Converting, Ending, Stopping };

    void startNextJob();
    void endBatch(bool stoppedByUser = false);
    void beginStopping();
    void finishStopping();
    void follow(const QString& text);
    void setStatus(int row, const QString& status);
    void showProgress(int seconds);
    void endJob(bool converted);
    // The running job is over with this status: the start button and the progress bar rest, the driver idles.
    void settleJob(const QString& status);

    joblist::JobList& m_jobs;
    ToolChannel& m_converter;
    BatchView& m_view;
    QString m_programFolder;
    int m_stallLimitMs = kDefaultStallLimitMs;
    int m_endGraceMs = kDefaultEndGraceMs;
    int m_stopGraceMs = kToolStopGraceMs;

    OutputReservation m_reservation;  // the running job's output name
    QTimer m_timer;
    QTimer m_nextJobTimer;
    bool m_idle = true;
    bool m_batchRunning = false;
    std::function<bool()> m_jobsPending;
    bool m_waitingForJobs = false;  // out of jobs, waiting for those still on their way
    int m_nextRow = 0;
    int m_currentJob = -1;
    int m_currentJobSeconds = 0;

    Phase m_phase = Phase::Idle;
    bool m_sawDone = false;
    bool m_sawError = false;
    QElapsedTimer m_sinceOutput;
    QElapsedTimer m_sinceLastWord;
    QElapsedTimer m_sinceStopAsked;
    bool m_stopRequested = false;
    QString m_statusBefore;  // the running job's status when it started
};

}  // namespace kesto::engine

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/convert_command.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

namespace kesto::joblist {
class JobList;
}

namespace kesto::engine {

class BatchView;
class ToolChannel;

// Converts the job list one job after the other. Event-driven on the GUI thread: start() begins a
// batch and returns at once; the conversion tick follows the running converter; finished() is
// emitted when the batch is over and the after-done action is due.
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

    void setStallLimit(int msecs) { m_stallLimitMs = msecs; }
    void setEndGrace(int msecs) { m_endGraceMs = msecs; }

    // The start button. Does nothing while a batch runs.
    void start();
    // The conversion tick; the timer calls it every 100 ms while a job runs.
    void tick();
    // The close button: ends the converter and leaves the batch; no further job starts.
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
    // The converter could not be started; the job keeps its status and the batch goes on.
    void jobNotStarted(int row, const QString& errorText);
    void jobEnded(int row, bool converted);
    void finished();

private:
    enum class Phase { Idle, Converting, Ending };

    void startNextJob();
    void endBatch();
    void follow(const QString& text);
    void setStatus(int row, const QString& status);
    void showProgress(int seconds);
    void endJob(bool converted);

    joblist::JobList& m_jobs;
    ToolChannel& m_converter;
    BatchView& m_view;
    QString m_programFolder;
    int m_stallLimitMs = kDefaultStallLimitMs;
    int m_endGraceMs = kDefaultEndGraceMs;

    OutputReservation m_reservation;  // the running job's output name
    QTimer m_timer;
    QTimer m_nextJobTimer;
    bool m_idle = true;
    bool m_batchRunning = false;
    int m_batchRows = 0;
    int m_nextRow = 0;
    int m_currentJob = -1;
    int m_currentJobSeconds = 0;

    Phase m_phase = Phase::Idle;
    bool m_sawDone = false;
    bool m_sawError = false;
    QElapsedTimer m_sinceOutput;
    QElapsedTimer m_sinceLastWord;
};

}  // namespace kesto::engine

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/batch_clock.h"
#include "engine/tool_channel.h"
#include "engine/convert_command.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace kesto::joblist {
class JobList;
}

namespace kesto::engine {

class BatchView;

// The processors this process may run on (its affinity), at least 1.
int usableProcessors();

// Converts the job list in its order, one job at a time on each converter's channel (one, unless
// more are added). Event-driven on the GUI thread: start() begins a batch and returns at once; the
// conversion tick follows the running converters; finished() is emitted when the batch is over and
// the after-done action is due. Jobs added while a batch runs join its end, and a batch that has
// run out of jobs while sources are still on their way to the list (see setJobsPending) waits for
// them. Each converter keeps its own job, reservation, stall and linger limits: the end of one,
// whatever it is, leaves the others running.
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
    // The user's Stop: every running converter is ended (asked first, killed after a grace), its
    // job gets back the status it had before, and the batch ends, once the last has, as a finished
    // one does, with stopped() in place of finished(). Returns at once; the end comes with a later tick.
    void stop();
    // The close button: ends the converters at once (all asked together, then waited for), gives
    // their jobs back the status they had and ends the batch as stop() does; no further job starts.
    void abandon();

    // Another converter's channel: up to as many jobs run at once as there are channels, within
    // setSimultaneous(). The channel must outlive the driver.
    void addConverter(ToolChannel& converter);
    int converterCount() const { return int(m_slots.size()); }
    // At most this many converters at once (at least 1); takes effect as jobs start.
    void setSimultaneous(int count);
    int simultaneous() const;
    // The processors the converters share (0: those this process may run on). A converter started
    // while others run, or will start with it, gets its share of them as MP3 encoders (-threads);
    // one alone gets them all.
    void setProcessors(int count) { m_processors = count; }
    int processors() const;

    // Set while no converter runs.
    bool isIdle() const { return busySlots() == 0; }
    // From start() until finished().
    bool isBatchRunning() const { return m_batchRunning; }
    // The conversion tick is on: a job is being converted.
    bool isConverting() const { return m_timer.isActive(); }
    // The job started last.
    int currentJob() const { return m_currentJob; }
    // The rows being converted, in the order they started.
    QList<int> runningJobs() const;
    // The jobs of the running batch not over yet: running and waiting.
    int jobsLeft() const { return busySlots() + (m_batchRunning ? waitingJobs() : 0); }
    // The channel converting row; nullptr when none does.
    ToolChannel* converterOf(int row) const;
    // The batch's audio, in seconds: all of it and what has been converted (jobs over count whole).
    double batchSeconds() const;
    double batchSecondsDone() const;
    // "02:13 left · 41× realtime"; "" until the batch's speed is known.
    QString timeLeftText() const;
    // The last started job's trimmed length in seconds; -1 when it is not a time.
    int currentJobSeconds() const { return m_currentJobSeconds; }

Q_SIGNALS:
    void jobStarted(int row, const QString& commandText);
    // The converter could not be started: the job has failed and the batch goes on.
    void jobNotStarted(int row, const QString& errorText);
    void jobEnded(int row, bool converted);
    // What the converter of row printed (as it goes to the view's log).
    void jobOutput(int row, const QString& text);
    // The batch's figures changed (a tick with progress, a job that started or ended).
    void progressChanged();
    void finished();
    // The batch ended by stop(): no after-done action is due.
    void stopped();

private:
    // Stopping: the converter has been asked to end and is given its grace.
    enum class Phase { Idle, Converting, Ending, Stopping };

    // One converter and the job it runs.
    struct Slot {
        ToolChannel* channel = nullptr;
        OutputReservation reservation;  // the running job's output name
        Phase phase = Phase::Idle;
        int row = -1;
        int seconds = 0;   // the job's trimmed length; -1 when it is not a time
        int position = 0;  // seconds converted
        bool sawDone = false;
        bool sawError = false;
        QElapsedTimer sinceOutput;
        QElapsedTimer sinceLastWord;
        QElapsedTimer sinceStopAsked;
        QString statusBefore;  // the job's status when it started
        qint64 startOrder = 0;
    };

    void startNextJob();
    // Starts the job at row on slot; false when it could not start (the job has failed).
    bool startJob(Slot& slot, int row);
    void endBatch(bool stoppedByUser = false);
    void tickSlot(Slot& slot);
    void beginStopping(Slot& slot);
    void finishStopping(Slot& slot);
    void follow(Slot& slot, const QString& text);
    void setStatus(int row, const QString& status);
    void showProgress(Slot& slot, int seconds);
    void showBatchProgress();
    void endJob(Slot& slot, bool converted);
    // The slot's job is over with this status: with no other converter running, the start button
    // and the progress bar rest and the driver idles.
    void settleJob(Slot& slot, const QString& status);
    // A stopped batch ends once its last converter has.
    void endStoppedBatchWhenIdle();
    int busySlots() const;
    Slot* freeSlot();
    // The converters that run together with the one about to start: those running, and the jobs
    // waiting that start with it, within the limit.
    int convertersAtOnce() const;
    int jobSeconds(int row) const;
    int waitingJobs() const;
    bool showsWholeBatch() const { return m_wholeBatchBar; }

    joblist::JobList& m_jobs;
    BatchView& m_view;
    QString m_programFolder;
    int m_stallLimitMs = kDefaultStallLimitMs;
    int m_endGraceMs = kDefaultEndGraceMs;
    int m_stopGraceMs = kToolStopGraceMs;

    std::vector<std::unique_ptr<Slot>> m_slots;
    int m_simultaneous = 0;  // 0: as many as there are channels
    int m_processors = 0;
    bool m_wholeBatchBar = false;  // several converters: the bar follows the whole batch
    QTimer m_timer;
    QTimer m_nextJobTimer;
    bool m_batchRunning = false;
    std::function<bool()> m_jobsPending;
    bool m_waitingForJobs = false;  // out of jobs, waiting for those still on their way
    int m_nextRow = 0;
    int m_currentJob = -1;
    int m_currentJobSeconds = 0;
    qint64 m_startCount = 0;
    bool m_stopRequested = false;

    // The batch's audio: of the jobs started so far, and of those over.
    double m_startedSeconds = 0;
    double m_endedSeconds = 0;
    QElapsedTimer m_batchClockBase;
    BatchClock m_clock;
};

}  // namespace kesto::engine

// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/batch_driver.h"

#include "app/time_text.h"
#include "engine/batch_view.h"
#include "engine/convert_command.h"
#include "engine/tool_channel.h"
#include "engine/tool_output.h"
#include "joblist/job_list.h"

#include <QCoreApplication>

namespace kesto::engine {

BatchDriver::BatchDriver(joblist::JobList& jobs, ToolChannel& converter, BatchView& view,
                         const QString& programFolder, QObject* parent)
    : QObject(parent), m_jobs(jobs), m_converter(converter), m_view(view), m_programFolder(programFolder)
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &BatchDriver::tick);
    m_nextJobTimer.setSingleShot(true);
    m_nextJobTimer.setInterval(0);
    connect(&m_nextJobTimer, &QTimer::timeout, this, &BatchDriver::startNextJob);
    connect(&m_jobs, &QAbstractItemModel::rowsInserted, this, &BatchDriver::jobsMayHaveArrived);
    // The next job starts when the converter ends, not up to a tick later.
    m_converter.setEndedHandler([this] { tick(); });
}

BatchDriver::~BatchDriver()
{
    m_converter.setEndedHandler({});
}

void BatchDriver::start()
{
    if (m_batchRunning)
        return;
    m_batchRunning = true;
    m_stopRequested = false;
    m_view.setProgressCaptionVisible(true);
    m_view.setListButtonsEnabled(false);
    m_view.setProgressEditVisible(false);
    m_nextRow = 0;
    startNextJob();
}

void BatchDriver::startNextJob()
{
    if (!m_batchRunning)
        return;
    // Rows are only ever added at the end while a batch runs (the list buttons rest), so the rows
    // added meanwhile are the ones from m_nextRow on.
    while (m_nextRow < m_jobs.count()) {
        const int row = m_nextRow++;
        if (m_jobs.job(row).status == joblist::statusDone())
            continue;
        m_idle = false;
        m_currentJob = row;
        const std::optional<ToolCommand> command = buildConvertCommand(m_jobs, row, m_reservation);
        QString whyNot = QCoreApplication::translate("BatchDriver", "no free output file name");
        m_statusBefore = m_jobs.job(row).status;
        if (!command || !m_converter.start(command->tool(), command->arguments(), &whyNot)) {
            m_reservation.release();
            m_idle = true;
            setStatus(row, joblist::statusFailed());
            Q_EMIT jobNotStarted(row, whyNot);
            continue;
        }

        m_waitingForJobs = false;
        m_timer.start();
        m_view.setStartButtonDisabledPicture(m_programFolder + QStringLiteral("/skin/start-e.bmp"));
        m_view.setStartButtonEnabled(false);
        try {
            m_currentJobSeconds = app::timeToSeconds(m_jobs.record(row).trimLength);
        } catch (const app::ConversionError&) {
            m_currentJobSeconds = -1;  // "--:--:--": converted without a percentage
        }
        m_view.showProgressBar(std::max(m_currentJobSeconds, 0));
        m_jobs.setStatus(row, joblist::statusStarted());
        m_view.showLogButton();

        m_phase = Phase::Converting;
        m_sawDone = false;
        m_sawError = false;
        m_sinceOutput.start();
        Q_EMIT jobStarted(row, command->text());
        return;
    }
    // Sources still being probed become jobs of this batch: it waits for them, idle, and the start
    // button shows that it is still at work (a click on it asks to stop).
    if (m_jobsPending && m_jobsPending()) {
        if (!m_waitingForJobs) {
            m_waitingForJobs = true;
            m_view.setStartButtonDisabledPicture(m_programFolder + QStringLiteral("/skin/start-e.bmp"));
            m_view.setStartButtonEnabled(false);
        }
        return;
    }
    endBatch();
}

void BatchDriver::jobsMayHaveArrived()
{
    // Between two jobs the next one is due anyway; while a job runs its end takes the batch on.
    if (m_batchRunning && !m_stopRequested && m_phase == Phase::Idle)
        m_nextJobTimer.start();
}

void BatchDriver::endBatch(bool stoppedByUser)
{
    if (m_waitingForJobs) {
        m_waitingForJobs = false;
        m_view.setStartButtonEnabled(true);
    }
    m_view.setStartButtonDisabledPicture(m_programFolder + QStringLiteral("/skin/start-a.bmp"));
    m_view.setListButtonsEnabled(true);
    m_view.setProgressEditVisible(true);
    m_view.setProgressCaptionVisible(false);
    m_batchRunning = false;
    m_stopRequested = false;
    if (stoppedByUser)
        Q_EMIT stopped();
    else
        Q_EMIT finished();
}

void BatchDriver::tick()
{
    if (m_phase == Phase::Idle)
        return;
    follow(m_converter.readToolOutput());
    if (!m_converter.isRunning()) {
        // What it printed before it ended still counts.
        for (QString rest = m_converter.readToolOutput(); !rest.isEmpty(); rest = m_converter.readToolOutput())
            follow(rest);
        if (m_phase == Phase::Stopping)
            finishStopping();
        else  // a conversion counts only when the tool said so and its exit status agrees
            endJob(m_sawDone && !m_sawError && m_converter.exitStatus() == 0);
        return;
    }
    if (m_phase == Phase::Stopping) {
        if (m_sinceStopAsked.hasExpired(m_stopGraceMs)) {
            m_converter.kill();
            finishStopping();
        }
        return;
    }
    const bool stalled = m_phase == Phase::Converting && m_sinceOutput.hasExpired(m_stallLimitMs);
    const bool lingering = m_phase == Phase::Ending && m_sinceLastWord.hasExpired(m_endGraceMs);
    if (stalled || lingering)
        beginStopping();
}

void BatchDriver::beginStopping()
{
    // Asked, not killed: the converter removes its unfinished file as it ends.
    m_converter.terminate();
    m_phase = Phase::Stopping;
    m_sinceStopAsked.start();
}

void BatchDriver::finishStopping()
{
    if (!m_stopRequested) {
        endJob(false);  // a stalled or lingering converter: the job has failed
        return;
    }
    const int row = m_currentJob;
    m_reservation.release();
    settleJob(m_statusBefore);
    Q_EMIT jobEnded(row, false);
    endBatch(true);
}

void BatchDriver::stop()
{
    if (!m_batchRunning)
        return;
    m_stopRequested = true;
    if (m_phase == Phase::Idle) {  // between two jobs
        m_nextJobTimer.stop();
        endBatch(true);
    } else if (m_phase == Phase::Converting) {
        beginStopping();
    }
    // Ending: the converter has said its last word and is finishing; the batch ends with it.
}

void BatchDriver::follow(const QString& text)
{
    if (text.isEmpty())
        return;
    m_sinceOutput.start();
    m_view.appendToLog(text);
    if (m_phase == Phase::Stopping)
        return;  // what it says as it ends changes nothing: the stop decides the job's status
    if (m_phase == Phase::Converting) {
        if (const std::optional<int> seconds = progressSecondsOf(text))
            showProgress(*seconds);
    }
    if (reportsFailure(text) && !m_sawError) {
        m_sawError = true;
        setStatus(m_currentJob, joblist::statusFailed());
    } else if (reportsDone(text)) {
        m_sawDone = true;
    } else {
        return;
    }
    if (m_phase == Phase::Converting) {
        m_phase = Phase::Ending;
        m_sinceLastWord.start();
    }
}

void BatchDriver::setStatus(int row, const QString& status)
{
    if (row >= 0 && row < m_jobs.count())
        m_jobs.setStatus(row, status);
}

void BatchDriver::showProgress(int seconds)
{
    if (seconds < 0)
        return;
    m_view.setProgressPosition(seconds);
    if (m_currentJobSeconds <= 0)
        return;  // no length to take a share of
    // "100%" stays for a job the tool has reported done.
    const int percent = std::min(progressPercent(seconds, m_currentJobSeconds), 99);
    setStatus(m_currentJob, QString::number(percent) + u'%');
}

void BatchDriver::endJob(bool converted)
{
    const int row = m_currentJob;
    if (converted)
        m_reservation.forget();
    else
        m_reservation.release();
    settleJob(converted ? joblist::statusDone() : joblist::statusFailed());
    Q_EMIT jobEnded(row, converted);
    if (m_stopRequested)
        endBatch(true);
    else
        m_nextJobTimer.start();
}

void BatchDriver::settleJob(const QString& status)
{
    setStatus(m_currentJob, status);
    m_view.setStartButtonEnabled(true);
    m_timer.stop();
    m_view.setProgressPosition(0);
    m_phase = Phase::Idle;
    m_idle = true;
}

void BatchDriver::abandon()
{
    m_nextJobTimer.stop();
    if (m_phase != Phase::Idle) {
        stopTool(m_converter, m_stopGraceMs);
        m_reservation.release();
        // Given up, not failed: the job is as it was before the batch, as after a stop.
        settleJob(m_statusBefore);
    }
    if (m_batchRunning)
        endBatch(true);
}

}  // namespace kesto::engine

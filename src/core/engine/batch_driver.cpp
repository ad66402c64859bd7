// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/batch_driver.h"

#include "app/time_text.h"
#include "engine/batch_view.h"
#include "engine/convert_command.h"
#include "engine/tool_channel.h"
#include "engine/tool_output.h"
#include "joblist/job_list.h"

#include <algorithm>
#include <thread>

#include <sched.h>

#include <QCoreApplication>

namespace kesto::engine {

int usableProcessors()
{
    cpu_set_t usable;
    if (sched_getaffinity(0, sizeof usable, &usable) == 0)
        return std::max(CPU_COUNT(&usable), 1);
    return int(std::max(std::thread::hardware_concurrency(), 1u));
}

BatchDriver::BatchDriver(joblist::JobList& jobs, ToolChannel& converter, BatchView& view,
                         const QString& programFolder, QObject* parent)
    : QObject(parent), m_jobs(jobs), m_view(view), m_programFolder(programFolder)
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &BatchDriver::tick);
    m_nextJobTimer.setSingleShot(true);
    m_nextJobTimer.setInterval(0);
    connect(&m_nextJobTimer, &QTimer::timeout, this, &BatchDriver::startNextJob);
    connect(&m_jobs, &QAbstractItemModel::rowsInserted, this, &BatchDriver::jobsMayHaveArrived);
    addConverter(converter);
}

BatchDriver::~BatchDriver()
{
    for (const std::unique_ptr<Slot>& slot : m_slots)
        slot->channel->setEndedHandler({});
}

void BatchDriver::addConverter(ToolChannel& converter)
{
    auto slot = std::make_unique<Slot>();
    slot->channel = &converter;
    // The next job starts when a converter ends, not up to a tick later.
    converter.setEndedHandler([this] { tick(); });
    m_slots.push_back(std::move(slot));
    if (m_batchRunning && !m_stopRequested)
        m_nextJobTimer.start();
}

void BatchDriver::setSimultaneous(int count)
{
    m_simultaneous = std::max(count, 1);
    if (m_batchRunning && !m_stopRequested)
        m_nextJobTimer.start();  // a higher limit starts more at once
}

int BatchDriver::simultaneous() const
{
    const int channels = int(m_slots.size());
    return m_simultaneous > 0 ? std::min(m_simultaneous, channels) : channels;
}

int BatchDriver::processors() const
{
    return m_processors > 0 ? m_processors : usableProcessors();
}

void BatchDriver::start()
{
    if (m_batchRunning)
        return;
    m_batchRunning = true;
    m_stopRequested = false;
    m_wholeBatchBar = simultaneous() > 1;
    m_startedSeconds = 0;
    m_endedSeconds = 0;
    m_batchClockBase.start();
    m_clock.begin(0);
    m_view.setProgressCaptionVisible(true);
    m_view.setListButtonsEnabled(false);
    m_view.setProgressEditVisible(false);
    m_nextRow = 0;
    startNextJob();
}

int BatchDriver::busySlots() const
{
    return int(std::count_if(m_slots.begin(), m_slots.end(),
                             [](const std::unique_ptr<Slot>& slot) { return slot->phase != Phase::Idle; }));
}

BatchDriver::Slot* BatchDriver::freeSlot()
{
    for (const std::unique_ptr<Slot>& slot : m_slots) {
        if (slot->phase == Phase::Idle)
            return slot.get();
    }
    return nullptr;
}

int BatchDriver::jobSeconds(int row) const
{
    try {
        return app::timeToSeconds(m_jobs.record(row).trimLength);
    } catch (const app::ConversionError&) {
        return -1;  // "--:--:--": converted without a percentage
    }
}

int BatchDriver::waitingJobs() const
{
    int waiting = 0;
    for (int row = m_nextRow; row < m_jobs.count(); ++row) {
        if (m_jobs.job(row).status != joblist::statusDone())
            ++waiting;
    }
    return waiting;
}

int BatchDriver::convertersAtOnce() const
{
    return std::min(simultaneous(), busySlots() + 1 + waitingJobs());
}

void BatchDriver::startNextJob()
{
    if (!m_batchRunning || m_stopRequested)
        return;
    // Rows are only ever added at the end while a batch runs (the list buttons rest), so the rows
    // added meanwhile are the ones from m_nextRow on.
    while (m_nextRow < m_jobs.count() && busySlots() < simultaneous()) {
        Slot* slot = freeSlot();
        if (!slot)
            break;
        const int row = m_nextRow++;
        if (m_jobs.job(row).status == joblist::statusDone())
            continue;
        startJob(*slot, row);
    }
    if (busySlots() > 0)
        return;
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

bool BatchDriver::startJob(Slot& slot, int row)
{
    m_currentJob = row;
    // Converters that run together share the processors: one alone is left its default (an MP3
    // encoder on every processor), several get an equal share each.
    const int atOnce = convertersAtOnce();
    const int threads = atOnce > 1 ? std::max(processors() / atOnce, 1) : 0;
    const std::optional<ToolCommand> command = buildConvertCommand(m_jobs, row, slot.reservation, threads);
    QString whyNot = QCoreApplication::translate("BatchDriver", "no free output file name");
    const QString statusBefore = m_jobs.job(row).status;
    const int seconds = jobSeconds(row);
    if (!command || !slot.channel->start(command->tool(), command->arguments(), &whyNot)) {
        slot.reservation.release();
        setStatus(row, joblist::statusFailed());
        // Nothing of it is left to convert.
        m_startedSeconds += std::max(seconds, 0);
        m_endedSeconds += std::max(seconds, 0);
        Q_EMIT jobNotStarted(row, whyNot);
        return false;
    }

    m_waitingForJobs = false;
    m_timer.start();
    m_view.setStartButtonDisabledPicture(m_programFolder + QStringLiteral("/skin/start-e.bmp"));
    m_view.setStartButtonEnabled(false);
    slot.row = row;
    slot.seconds = seconds;
    slot.position = 0;
    slot.statusBefore = statusBefore;
    slot.startOrder = ++m_startCount;
    m_currentJobSeconds = seconds;
    m_startedSeconds += std::max(seconds, 0);
    if (showsWholeBatch())
        m_view.showProgressBar(int(batchSeconds()));
    else
        m_view.showProgressBar(std::max(seconds, 0));
    m_jobs.setStatus(row, joblist::statusStarted());
    m_view.showLogButton();

    slot.phase = Phase::Converting;
    slot.sawDone = false;
    slot.sawError = false;
    slot.sinceOutput.start();
    Q_EMIT jobStarted(row, command->text());
    showBatchProgress();
    return true;
}

void BatchDriver::jobsMayHaveArrived()
{
    // Between two jobs the next one is due anyway; a converter free meanwhile takes one at once.
    if (m_batchRunning && !m_stopRequested && busySlots() < simultaneous())
        m_nextJobTimer.start();
}

void BatchDriver::endBatch(bool stoppedByUser)
{
    if (m_waitingForJobs) {
        m_waitingForJobs = false;
        m_view.setStartButtonEnabled(true);
    }
    if (showsWholeBatch())
        m_view.setProgressPosition(0);
    m_view.showTimeLeft({});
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
    // A slot's end may start the next job on another; each is looked at once.
    for (std::size_t index = 0; index < m_slots.size(); ++index) {
        Slot& slot = *m_slots[index];
        if (slot.phase != Phase::Idle)
            tickSlot(slot);
    }
    if (m_batchRunning && busySlots() > 0) {
        m_clock.record(m_batchClockBase.elapsed(), batchSecondsDone());
        showBatchProgress();
    }
}

void BatchDriver::tickSlot(Slot& slot)
{
    ToolChannel& converter = *slot.channel;
    follow(slot, converter.readToolOutput());
    if (!converter.isRunning()) {
        // What it printed before it ended still counts.
        for (QString rest = converter.readToolOutput(); !rest.isEmpty(); rest = converter.readToolOutput())
            follow(slot, rest);
        if (slot.phase == Phase::Stopping)
            finishStopping(slot);
        else  // a conversion counts only when the tool said so and its exit status agrees
            endJob(slot, slot.sawDone && !slot.sawError && converter.exitStatus() == 0);
        return;
    }
    if (slot.phase == Phase::Stopping) {
        if (slot.sinceStopAsked.hasExpired(m_stopGraceMs)) {
            converter.kill();
            finishStopping(slot);
        }
        return;
    }
    const bool stalled = slot.phase == Phase::Converting && slot.sinceOutput.hasExpired(m_stallLimitMs);
    const bool lingering = slot.phase == Phase::Ending && slot.sinceLastWord.hasExpired(m_endGraceMs);
    if (stalled || lingering)
        beginStopping(slot);
}

void BatchDriver::beginStopping(Slot& slot)
{
    // Asked, not killed: the converter removes its unfinished file as it ends.
    slot.channel->terminate();
    slot.phase = Phase::Stopping;
    slot.sinceStopAsked.start();
}

void BatchDriver::finishStopping(Slot& slot)
{
    if (!m_stopRequested) {
        endJob(slot, false);  // a stalled or lingering converter: the job has failed
        return;
    }
    const int row = slot.row;
    slot.reservation.release();
    settleJob(slot, slot.statusBefore);
    Q_EMIT jobEnded(row, false);
    endStoppedBatchWhenIdle();
}

void BatchDriver::endStoppedBatchWhenIdle()
{
    if (m_batchRunning && busySlots() == 0)
        endBatch(true);
}

void BatchDriver::stop()
{
    if (!m_batchRunning)
        return;
    m_stopRequested = true;
    if (busySlots() == 0) {  // between two jobs
        m_nextJobTimer.stop();
        endBatch(true);
        return;
    }
    for (const std::unique_ptr<Slot>& slot : m_slots) {
        if (slot->phase == Phase::Converting)
            beginStopping(*slot);
    }
    // Ending: the converter has said its last word and is finishing; the batch ends with the last.
}

void BatchDriver::follow(Slot& slot, const QString& text)
{
    if (text.isEmpty())
        return;
    slot.sinceOutput.start();
    m_view.appendToLog(text);
    Q_EMIT jobOutput(slot.row, text);
    if (slot.phase == Phase::Stopping)
        return;  // what it says as it ends changes nothing: the stop decides the job's status
    if (slot.phase == Phase::Converting) {
        if (const std::optional<int> seconds = progressSecondsOf(text))
            showProgress(slot, *seconds);
    }
    if (reportsFailure(text) && !slot.sawError) {
        slot.sawError = true;
        setStatus(slot.row, joblist::statusFailed());
    } else if (reportsDone(text)) {
        slot.sawDone = true;
    } else {
        return;
    }
    if (slot.phase == Phase::Converting) {
        slot.phase = Phase::Ending;
        slot.sinceLastWord.start();
    }
}

void BatchDriver::setStatus(int row, const QString& status)
{
    // m_currentJob is -1 before the first job, and a row may lie past the end of a list that has
    // become shorter.
    if (row >= 0 && row < m_jobs.count())
        m_jobs.setStatus(row, status);
}

void BatchDriver::showProgress(Slot& slot, int seconds)
{
    if (seconds < 0)
        return;
    slot.position = seconds;
    if (!showsWholeBatch())
        m_view.setProgressPosition(seconds);
    if (slot.seconds <= 0)
        return;  // no length to take a share of
    // "100%" stays for a job the tool has reported done.
    const int percent = std::min(progressPercent(seconds, slot.seconds), 99);
    setStatus(slot.row, QString::number(percent) + u'%');
}

void BatchDriver::showBatchProgress()
{
    if (showsWholeBatch())
        m_view.setProgressPosition(int(batchSecondsDone()));
    m_view.showTimeLeft(timeLeftText());
    Q_EMIT progressChanged();
}

double BatchDriver::batchSeconds() const
{
    double waiting = 0;
    if (m_batchRunning) {
        for (int row = m_nextRow; row < m_jobs.count(); ++row) {
            if (m_jobs.job(row).status != joblist::statusDone())
                waiting += std::max(jobSeconds(row), 0);
        }
    }
    return m_startedSeconds + waiting;
}

double BatchDriver::batchSecondsDone() const
{
    double running = 0;
    for (const std::unique_ptr<Slot>& slot : m_slots) {
        if (slot->phase != Phase::Idle && slot->seconds > 0)
            running += std::min(slot->position, slot->seconds);
    }
    return m_endedSeconds + running;
}

QString BatchDriver::timeLeftText() const
{
    return m_clock.text(batchSeconds() - batchSecondsDone());
}

QList<int> BatchDriver::runningJobs() const
{
    std::vector<const Slot*> running;
    for (const std::unique_ptr<Slot>& slot : m_slots) {
        if (slot->phase != Phase::Idle)
            running.push_back(slot.get());
    }
    std::sort(running.begin(), running.end(), [](const Slot* a, const Slot* b) { return a->startOrder < b->startOrder; });
    QList<int> rows;
    for (const Slot* slot : running)
        rows << slot->row;
    return rows;
}

ToolChannel* BatchDriver::converterOf(int row) const
{
    for (const std::unique_ptr<Slot>& slot : m_slots) {
        if (slot->phase != Phase::Idle && slot->row == row)
            return slot->channel;
    }
    return nullptr;
}

void BatchDriver::endJob(Slot& slot, bool converted)
{
    const int row = slot.row;
    if (converted)
        slot.reservation.forget();
    else
        slot.reservation.release();
    m_endedSeconds += std::max(slot.seconds, 0);
    settleJob(slot, converted ? joblist::statusDone() : joblist::statusFailed());
    Q_EMIT jobEnded(row, converted);
    if (m_stopRequested)
        endStoppedBatchWhenIdle();
    else
        m_nextJobTimer.start();
}

void BatchDriver::settleJob(Slot& slot, const QString& status)
{
    setStatus(slot.row, status);
    slot.phase = Phase::Idle;
    slot.position = 0;
    if (busySlots() > 0)
        return;  // the others go on
    m_view.setStartButtonEnabled(true);
    m_timer.stop();
    if (!showsWholeBatch())
        m_view.setProgressPosition(0);
}

void BatchDriver::abandon()
{
    m_nextJobTimer.stop();
    m_stopRequested = true;
    // Several are all asked at once, so that they clean up side by side within one grace.
    if (busySlots() > 1) {
        for (const std::unique_ptr<Slot>& slot : m_slots) {
            if (slot->phase != Phase::Idle)
                slot->channel->terminate();
        }
    }
    for (const std::unique_ptr<Slot>& slot : m_slots) {
        if (slot->phase == Phase::Idle)
            continue;
        stopTool(*slot->channel, m_stopGraceMs);
        slot->reservation.release();
        // Given up, not failed: the job is as it was before the batch, as after a stop.
        settleJob(*slot, slot->statusBefore);
    }
    if (m_batchRunning)
        endBatch(true);
}

}  // namespace kesto::engine

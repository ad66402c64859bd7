// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/batch_driver.h"
#include "joblist/job_list.h"
#include "support/engine_stand_ins.h"
#include "support/qstring_print.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kesto;
using namespace kesto::engine;

namespace {

// Drives a BatchDriver by hand through a whole batch, with no real converter behind it. A test
// fills m_jobs and calls start(), which launches a converter on m_channel; print() then supplies
// the tool's words and end() its exit code, and nothing of either reaches a job's status before
// the next tick(). Once a job is over, its successor is started from the event loop, so
// processEvents() has to follow the tick. The job list, the channel and the recording view are
// shared with the driver, and the checks read the results from them.
const QString progress = QStringLiteral("size=     %1kB time=%2 bitrate= 128.0kbits/s speed=40.0x\r");
const QString summary =
    QStringLiteral("\nvideo:0kB audio:80kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 0.3%\n");
const QString failure = QStringLiteral("Error: Unable to open the input: Invalid data found when processing input\n");

// Counts a signal's emissions.
struct Count {
    // The signal's type is deduced, and the slot takes no parameters, so Qt drops whatever
    // arguments a signal carries. The slot holds this object's address, so a Count has to stay
    // where it was built.
    template <typename Signal>
    Count(BatchDriver& batch, Signal signal)
    {
        // Both objects live in the test's thread, so the slot runs during the emission itself.
        // Tests that expect a count right after start() or stop(), without processEvents(), rely
        // on that.
        QObject::connect(&batch, signal, &context, [this] { ++value; });
    }
    int size() const { return value; }
    int value = 0;
    QObject context;  // disconnects when the count goes
};

// The time is given as bare seconds, even past a minute: at("120.00") is two minutes. The size is
// the same 64 kB in each line, as the tests look at the time alone.
QString at(const char* seconds)
{
    return progress.arg(64).arg(QString::fromLatin1(seconds));
}

class Batch : public ::testing::Test {
protected:
    Batch() { test::coreApplication(); }

    void SetUp() override
    {
        // This check sits here and not in the constructor because a fatal GoogleTest assertion
        // returns from its function, which a constructor does not allow.
        ASSERT_TRUE(m_folder.isValid());
        // Keeps the converter running after its start until the test calls end() or the driver
        // stops it, so that the states in between can be looked at.
        m_channel.endsAtOnce = false;
    }

    // The length serves both as the source's duration and as the span to convert, so percentages
    // are counted against it: the default 00:02:00 makes 120 s the full 100%. The status decides
    // whether a batch takes the job up, as done ones are passed over.
    int addJob(const QString& name, const QString& length = QStringLiteral("00:02:00"),
               const QString& status = joblist::statusReady())
    {
        joblist::Job job;
        job.caption = name + QStringLiteral(".flv");
        job.destination = name + QStringLiteral(".mp3");
        job.status = status;
        job.record.sourcePath = m_folder.filePath(name + QStringLiteral(".flv"));
        job.record.durationText = length;
        job.record.trimLength = length;
        job.record.setOutputExtension(QStringLiteral(".mp3"));
        job.record.setOutputPath(m_folder.filePath(name + QStringLiteral(".mp3")));
        return m_jobs.addJob(job);
    }

    QString status(int row) const { return m_jobs.job(row).status; }

    QTemporaryDir m_folder;
    joblist::JobList m_jobs;
    test::FakeToolChannel m_channel;
    test::RecordingBatchView m_view;
    // Declared last because it is built from the three members above it. Members go in reverse
    // order, so the driver is destroyed while the list, channel and view still exist.
    BatchDriver m_batch{m_jobs, m_channel, m_view, QStringLiteral("/opt/kesto")};
};

}  // namespace

TEST_F(Batch, JobsRunInOrderFromReadyThroughPercentagesToDone)
{
    addJob(QStringLiteral("a"));
    // Eight seconds make one second worth 12.5%, which puts the odd seconds used below exactly
    // between two whole percentages.
    addJob(QStringLiteral("b"), QStringLiteral("00:00:08"));
    Count finished(m_batch, &BatchDriver::finished);

    m_batch.start();
    EXPECT_FALSE(m_view.listButtonsEnabled);
    EXPECT_FALSE(m_view.progressEditVisible);
    EXPECT_TRUE(m_view.captionVisible);
    EXPECT_FALSE(m_view.startEnabled);
    EXPECT_EQ(m_view.disabledPicture, QStringLiteral("/opt/kesto/skin/start-e.bmp"));
    EXPECT_TRUE(m_view.logButtonShown);
    // The bar counts whole seconds of the job's length, so 00:02:00 gives 120. Its position is in
    // seconds too, unlike the status text, which is a percentage.
    EXPECT_EQ(m_view.progressMaximum, 120);
    EXPECT_TRUE(m_batch.isConverting());
    EXPECT_FALSE(m_batch.isIdle());
    EXPECT_EQ(status(0), QStringLiteral("0%"));
    EXPECT_EQ(status(1), QStringLiteral("ready"));
    EXPECT_EQ(m_channel.arguments.value(0).last(), m_folder.filePath(QStringLiteral("a.mp3")));

    m_batch.tick();  // nothing printed yet
    EXPECT_EQ(status(0), QStringLiteral("0%"));
    // 30.52 of 120 s is 25.4%, shown as 25%. The bar's position drops the fraction and stands at
    // 30.
    m_channel.print(at("30.52"));
    m_batch.tick();
    EXPECT_EQ(status(0), QStringLiteral("25%"));
    EXPECT_EQ(m_view.progressPosition, 30);
    EXPECT_TRUE(m_view.log.endsWith(at("30.52")));

    m_channel.print(at("120.00") + summary);
    m_batch.tick();
    EXPECT_EQ(status(0), QStringLiteral("99%"));  // done only once the tool has ended well
    m_channel.end(0);
    m_batch.tick();
    EXPECT_EQ(status(0), QStringLiteral("100%"));
    // Between two jobs the driver is idle although the batch goes on: the second job is still to
    // be started by the event loop. Code that wants to know whether the batch is over has to ask
    // isBatchRunning() instead.
    EXPECT_TRUE(m_batch.isIdle());
    EXPECT_FALSE(m_batch.isConverting());
    EXPECT_TRUE(m_view.startEnabled);
    EXPECT_EQ(m_view.progressPosition, 0);

    QCoreApplication::processEvents();  // the next job starts from the event loop
    EXPECT_EQ(status(1), QStringLiteral("0%"));
    EXPECT_EQ(m_batch.currentJob(), 1);
    EXPECT_EQ(m_view.progressMaximum, 8);
    // Halves go to the even neighbour: 1/8 is 12.5% and shows 12, 3/8 is 37.5% and shows 38, 5/8
    // is 62.5% and shows 62. Plain rounding up would give 13 and 63.
    for (const auto& [seconds, shown] : {std::pair{"1.00", "12%"}, {"3.00", "38%"}, {"5.00", "62%"}}) {
        m_channel.print(at(seconds));
        m_batch.tick();
        EXPECT_EQ(status(1), QString::fromLatin1(shown));
    }
    m_channel.print(summary);
    m_channel.end(0);
    m_batch.tick();
    EXPECT_EQ(status(1), QStringLiteral("100%"));
    // The last tick marks the job done, but the batch finds out that nothing is left only when the
    // event loop runs, so finished comes one step after the 100%.
    EXPECT_EQ(finished.size(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(m_channel.starts, 2);
    EXPECT_TRUE(m_view.listButtonsEnabled);
    EXPECT_TRUE(m_view.progressEditVisible);
    EXPECT_FALSE(m_view.captionVisible);
    EXPECT_EQ(m_view.disabledPicture, QStringLiteral("/opt/kesto/skin/start-a.bmp"));
    EXPECT_FALSE(m_batch.isBatchRunning());
}

TEST_F(Batch, ProgressIgnoresHeaderBitrateAndOddTimes)
{
    addJob(QStringLiteral("a"));
    m_batch.start();
    m_channel.print(QStringLiteral("Output #0, mp3:\n  Stream #0:0: Audio: mp3, 44100 Hz, stereo, 128 kb/s\n")
                    + at("9.00"));
    m_batch.tick();
    EXPECT_EQ(status(0), QStringLiteral("8%"));  // 7.5 goes to the even 8
    // Header and progress line arrive in one read. Its 60.00 would be 50% of the two minutes, but
    // the read is passed over as a whole and the old percentage stays.
    m_channel.print(QStringLiteral("  Duration: 00:02:00.00, start: 0.000000, bitrate: 64 kb/s\n") + at("60.00"));
    m_batch.tick();  // the header's "bitrate" comes before "time="
    EXPECT_EQ(status(0), QStringLiteral("8%"));
    m_channel.print(QStringLiteral("size= 1kB time=N/A bitrate=N/A\r"));
    m_batch.tick();
    EXPECT_EQ(status(0), QStringLiteral("8%"));
    // One position for three reads that carried a time field: the two that gave no usable time did
    // not move the bar, not even back to 0.
    EXPECT_EQ(m_view.positions, QList<int>({9}));
}

TEST_F(Batch, ErrorWordFailsTheJobAndTheNextStillRuns)
{
    addJob(QStringLiteral("a"));
    addJob(QStringLiteral("b"));
    m_batch.start();
    m_channel.print(failure);
    m_batch.tick();
    // The mark appears as soon as the error word is read, while the tool is still running. The
    // next job has to wait for the tool's end, which is why end(1) and another tick come before
    // its start.
    EXPECT_EQ(status(0), QStringLiteral(" -  -  -  "));
    m_channel.end(1);
    m_batch.tick();
    EXPECT_EQ(status(0), QStringLiteral(" -  -  -  "));
    QCoreApplication::processEvents();
    EXPECT_EQ(status(1), QStringLiteral("0%"));
}

TEST_F(Batch, EndOfTheToolDecidesWhatItsWordsLeaveOpen)
{
    struct Case {
        const char* what;
        QString output;
        int exit;
        const char* status;
    };
    // A job is done only if three things meet: the summary was printed, no error word was, and the
    // exit code is 0. Each failing row breaks at least one of them, and the order of summary and
    // error makes no difference.
    const Case cases[] = {
        {"summary and exit 0", summary, 0, "100%"},
        {"error wins over the summary", summary + failure, 1, " -  -  -  "},
        {"error wins even with exit 0", failure + summary, 0, " -  -  -  "},
        {"summary but a failed exit", summary, 1, " -  -  -  "},
        {"ended silently with 0", at("10.00"), 0, " -  -  -  "},
        {"killed by a signal", at("10.00"), -1, " -  -  -  "},
    };
    for (const Case& c : cases) {
        // The driver is the same in all rounds, so the list is emptied to make the new job row 0
        // again. The processEvents() at the end of a round closes the batch, which lets the next
        // start() begin a fresh one.
        m_jobs.clearJobs();
        addJob(QStringLiteral("a"));
        m_batch.start();
        // The last words arrive together with the end: they are read before the end is judged.
        m_channel.print(c.output);
        m_channel.end(c.exit);
        m_batch.tick();
        EXPECT_EQ(status(0), QString::fromLatin1(c.status)) << c.what;
        EXPECT_TRUE(m_batch.isIdle()) << c.what;
        QCoreApplication::processEvents();
        EXPECT_FALSE(m_batch.isBatchRunning()) << c.what;
    }
}

TEST_F(Batch, DoneJobsAreSkippedAndAllDoneStartsNothing)
{
    addJob(QStringLiteral("a"), QStringLiteral("00:02:00"), joblist::statusDone());
    addJob(QStringLiteral("b"), QStringLiteral("00:02:00"), joblist::statusDone());
    Count finished(m_batch, &BatchDriver::finished);
    m_batch.start();
    EXPECT_EQ(m_channel.starts, 0);
    // With nothing to convert, finished is emitted inside start() itself, without a turn of the
    // event loop, and the buttons are back at once.
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(m_view.listButtonsEnabled);
    EXPECT_TRUE(m_view.progressEditVisible);
    EXPECT_TRUE(m_batch.isIdle());

    // A failed job counts as open and is tried again, unlike a done one. The batch steps over rows
    // 0 and 1 and takes row 2.
    addJob(QStringLiteral("c"), QStringLiteral("00:02:00"), joblist::statusFailed());
    m_batch.start();
    EXPECT_EQ(m_channel.starts, 1);
    EXPECT_EQ(m_batch.currentJob(), 2);
}

TEST_F(Batch, ConverterThatCannotStartFailsItsJobAndTheBatchGoesOn)
{
    addJob(QStringLiteral("a"));
    addJob(QStringLiteral("b"));
    // The set holds the numbers of the starts that are to fail, counted from 0, so here the first
    // job's converter does not come up.
    m_channel.failingStarts = {0};
    QStringList reasons;
    QObject::connect(&m_batch, &BatchDriver::jobNotStarted, &m_batch,
                     [&](int row, const QString& why) { reasons << QString::number(row) + u' ' + why; });
    m_batch.start();
    EXPECT_EQ(reasons, QStringList{QStringLiteral("0 No such file or directory")});
    EXPECT_EQ(status(0), QStringLiteral(" -  -  -  "));
    // The second job is already running here without processEvents(): after a failed start the
    // driver goes on to the next row within the same call.
    EXPECT_EQ(status(1), QStringLiteral("0%"));
    EXPECT_EQ(m_batch.currentJob(), 1);

    // The last job failing to start still ends the batch idle.
    m_jobs.clearJobs();
    // Job b's converter is still running from the first half, and its row has just been cleared.
    // The batch has to be given up before start() can begin a new one.
    m_batch.abandon();
    addJob(QStringLiteral("c"));
    m_channel.failingStarts = {m_channel.starts};
    Count finished(m_batch, &BatchDriver::finished);
    m_batch.start();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(m_batch.isIdle());
}

TEST_F(Batch, RowsAddedDuringABatchJoinItsEnd)
{
    // Sources still being probed when the batch runs out of jobs: it waits for them, idle.
    bool pending = true;
    // The driver asks this function when it finds no open job. True makes it wait with the batch
    // still running, false lets it finish.
    m_batch.setJobsPending([&] { return pending; });
    Count finished(m_batch, &BatchDriver::finished);
    // Takes the running job to its end, and the closing processEvents() lets the driver start the
    // next row, wait, or finish.
    const auto convertRunningJob = [&] {
        m_channel.print(summary);
        m_channel.end(0);
        m_batch.tick();
        QCoreApplication::processEvents();
    };
    addJob(QStringLiteral("a"));
    m_batch.start();
    addJob(QStringLiteral("late"));
    convertRunningJob();
    EXPECT_EQ(m_channel.starts, 2);
    EXPECT_EQ(m_batch.currentJob(), 1);
    convertRunningJob();
    EXPECT_TRUE(m_batch.isBatchRunning());
    EXPECT_TRUE(m_batch.isIdle());
    EXPECT_FALSE(m_view.startEnabled);  // still at work
    EXPECT_EQ(finished.size(), 0);

    // A row added while the batch waits is enough to wake it: the event loop starts the third
    // converter with no call to jobsMayHaveArrived().
    addJob(QStringLiteral("probed"));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_channel.starts, 3);
    convertRunningJob();
    EXPECT_TRUE(m_batch.isBatchRunning());
    pending = false;
    // A changed answer of the pending function adds no row that could wake the driver. This call
    // makes it look again, and it finds neither an open job nor a pending one.
    m_batch.jobsMayHaveArrived();
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_batch.isBatchRunning());
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(m_view.startEnabled);
    EXPECT_EQ(status(0), QStringLiteral("100%"));
    EXPECT_EQ(status(1), QStringLiteral("100%"));
    EXPECT_EQ(status(2), QStringLiteral("100%"));
    EXPECT_EQ(m_channel.starts, 3);

    // Stopped while it waits: over at once, with the start button back.
    pending = true;
    Count stopped(m_batch, &BatchDriver::stopped);
    // All three rows are done, but the pending sources keep start() from finishing. It goes
    // straight into waiting, and the count of starts stays at 3.
    m_batch.start();
    EXPECT_FALSE(m_view.startEnabled);
    m_batch.stop();
    EXPECT_FALSE(m_batch.isBatchRunning());
    EXPECT_EQ(stopped.size(), 1);
    EXPECT_TRUE(m_view.startEnabled);
    EXPECT_EQ(m_channel.starts, 3);
}

TEST_F(Batch, ZeroLengthAndUnknownLengthEndCleanly)
{
    // Neither text gives a length to divide by, so the maximum is 0 and the percentage stays at 0%
    // whatever time is printed. Success is still judged by summary and exit code.
    for (const QString& length : {QStringLiteral("00:00:00"), QStringLiteral("--:--:--")}) {
        m_jobs.clearJobs();
        addJob(QStringLiteral("a"), length);
        m_batch.start();
        EXPECT_EQ(m_view.progressMaximum, 0);
        m_channel.print(at("3.00"));
        m_batch.tick();
        EXPECT_EQ(status(0), QStringLiteral("0%")) << length.toStdString();
        m_channel.print(summary);
        m_channel.end(0);
        m_batch.tick();
        EXPECT_EQ(status(0), QStringLiteral("100%")) << length.toStdString();
        QCoreApplication::processEvents();
    }
}

TEST_F(Batch, SilentConverterIsAskedToEndAfterTheStallLimit)
{
    addJob(QStringLiteral("a"));
    addJob(QStringLiteral("b"));
    // Far from the limit at first, however busy the machine; then past a short one for sure.
    m_batch.setStallLimit(60000);
    m_batch.start();
    m_batch.tick();
    EXPECT_EQ(m_channel.terminations, 0);
    // The new limit applies to the converter already running. The sleep of 80 ms exceeds 50 ms, so
    // the next tick finds the silence too long.
    m_batch.setStallLimit(50);
    QThread::msleep(80);
    m_batch.tick();
    // Asked (SIGTERM) so that it can remove its unfinished file; its end is seen by the next tick.
    EXPECT_EQ(m_channel.terminations, 1);
    EXPECT_EQ(m_channel.kills, 0);
    m_batch.tick();
    EXPECT_EQ(status(0), QStringLiteral(" -  -  -  "));
    QCoreApplication::processEvents();
    EXPECT_EQ(status(1), QStringLiteral("0%"));
}

TEST_F(Batch, ConverterLingeringAfterItsLastWordIsEnded)
{
    addJob(QStringLiteral("a"));
    m_batch.setEndGrace(50);
    m_batch.start();
    // The summary has been printed but no exit follows. The first tick reads it, the second finds
    // the grace of 50 ms used up and asks the tool to end, and the third sees that end. The job
    // fails despite its summary, as the tool did not finish by itself.
    m_channel.print(summary);
    m_batch.tick();
    QThread::msleep(80);
    m_batch.tick();
    m_batch.tick();
    EXPECT_EQ(m_channel.terminations, 1);
    EXPECT_EQ(m_channel.kills, 0);
    EXPECT_EQ(status(0), QStringLiteral(" -  -  -  "));
}

TEST_F(Batch, ConverterDeafToTheRequestIsKilledAfterTheGrace)
{
    addJob(QStringLiteral("a"));
    m_channel.endsOnTerminate = false;
    m_batch.setStallLimit(20);
    // The grace begins with the request to end. It is long at first, so that the second tick shows
    // a deaf converter being left alone, and is then cut to 50 ms so that the third tick has to
    // kill it.
    m_batch.setStopGrace(60000);
    m_batch.start();
    QThread::msleep(40);
    m_batch.tick();
    EXPECT_EQ(m_channel.terminations, 1);
    m_batch.tick();
    EXPECT_EQ(m_channel.kills, 0);
    EXPECT_TRUE(m_batch.isConverting());
    m_batch.setStopGrace(50);
    QThread::msleep(80);
    m_batch.tick();
    EXPECT_EQ(m_channel.kills, 1);
    EXPECT_EQ(status(0), QStringLiteral(" -  -  -  "));
}

TEST_F(Batch, AbandonEndsTheConverterAndStartsNothingMore)
{
    addJob(QStringLiteral("a"));
    addJob(QStringLiteral("b"));
    m_batch.start();
    m_batch.abandon();
    // No tick comes between: abandon() sees to the end of the converter before it returns, whereas
    // stop() leaves a running one to later ticks.
    EXPECT_EQ(m_channel.terminations, 1);  // asked first, and it ended
    EXPECT_FALSE(m_channel.running);
    EXPECT_TRUE(m_batch.isIdle());
    EXPECT_FALSE(m_batch.isConverting());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_channel.starts, 1);
    EXPECT_EQ(status(1), QStringLiteral("ready"));
}

TEST_F(Batch, StopEndsTheBatchAndGivesTheRunningJobItsStatusBack)
{
    const struct {
        const char* name;
        bool deaf;  // ignores SIGTERM: killed once the grace is over
        const char* before;
    } cases[] = {{"ready job", false, "ready"}, {"failed before", false, " -  -  -  "}, {"deaf converter", true, "ready"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_jobs.clearJobs();
        addJob(QStringLiteral("done"), QStringLiteral("00:02:00"), joblist::statusDone());
        addJob(QStringLiteral("a"), QStringLiteral("00:02:00"), QString::fromLatin1(c.before));
        addJob(QStringLiteral("b"));
        m_channel.endsOnTerminate = !c.deaf;
        // The channel outlives the round, so its counters are set back for the exact counts below.
        // The two Count objects belong to one round and start at 0 by themselves.
        m_channel.kills = m_channel.terminations = m_channel.starts = 0;
        m_batch.setStopGrace(60000);
        Count finished(m_batch, &BatchDriver::finished);
        Count stopped(m_batch, &BatchDriver::stopped);
        m_batch.start();
        m_channel.print(at("30.00"));
        m_batch.tick();
        ASSERT_EQ(status(1), QStringLiteral("25%"));
        EXPECT_FALSE(m_view.listButtonsEnabled);

        // The driver asks the converter to end and the batch is wound up by a tick that sees it
        // gone. Until then a deaf converter keeps the batch running, as the check below shows.
        m_batch.stop();
        EXPECT_EQ(m_channel.terminations, 1);
        if (c.deaf) {
            m_batch.tick();
            EXPECT_TRUE(m_batch.isBatchRunning());
            m_batch.setStopGrace(50);
            QThread::msleep(80);
        }
        m_batch.tick();
        EXPECT_EQ(m_channel.kills, c.deaf ? 1 : 0);
        EXPECT_EQ(status(0), QStringLiteral("100%"));
        // The 25% must not stay behind: the row gets back the text it had before start(), so a
        // ready job is ready again and a failed one still shows as failed.
        EXPECT_EQ(status(1), QString::fromLatin1(c.before));
        EXPECT_EQ(status(2), QStringLiteral("ready"));
        EXPECT_FALSE(m_batch.isBatchRunning());
        EXPECT_TRUE(m_batch.isIdle());
        EXPECT_EQ(stopped.size(), 1);
        EXPECT_EQ(finished.size(), 0);  // no after-done action
        EXPECT_TRUE(m_view.listButtonsEnabled && m_view.startEnabled && m_view.progressEditVisible);
        EXPECT_FALSE(m_view.captionVisible);
        EXPECT_EQ(m_view.disabledPicture, QStringLiteral("/opt/kesto/skin/start-a.bmp"));
        QCoreApplication::processEvents();
        EXPECT_EQ(m_channel.starts, 1);
    }
}

TEST_F(Batch, StopBetweenTwoJobsStartsNoMore)
{
    addJob(QStringLiteral("a"));
    addJob(QStringLiteral("b"));
    Count stopped(m_batch, &BatchDriver::stopped);
    m_batch.start();
    m_channel.print(summary);
    m_channel.end(0);
    m_batch.tick();  // the first job is done; the next one waits for the event loop
    // The start of job b is already waiting in the event loop. stop() has to make it void, or
    // processEvents() would launch a converter for a batch that is over. With no tool running,
    // there is nothing to terminate.
    m_batch.stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(stopped.size(), 1);
    EXPECT_EQ(m_channel.starts, 1);
    EXPECT_EQ(status(0), QStringLiteral("100%"));
    EXPECT_EQ(status(1), QStringLiteral("ready"));
    EXPECT_EQ(m_channel.terminations, 0);

    m_batch.stop();  // no batch: nothing happens
    EXPECT_EQ(stopped.size(), 1);
}

TEST_F(Batch, ProgressAboveTheLengthShowsAtMost99)
{
    addJob(QStringLiteral("a"), QStringLiteral("00:00:10"));
    m_batch.start();
    // 12 of 10 s would be 120%. The status is held at 99%, since 100% is the mark of a done job,
    // which a batch skips; the bar gets the seconds as they are.
    m_channel.print(at("12.00"));
    m_batch.tick();
    EXPECT_EQ(status(0), QStringLiteral("99%"));
    EXPECT_EQ(m_view.progressPosition, 12);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The engine with the real topDecoder through the real pipes, on media that ffmpeg generates here.
#include "engine/batch_driver.h"
#include "engine/source_prober.h"
#include "joblist/job_list.h"
#include "platform/pipe_tool_channel.h"
#include "support/engine_stand_ins.h"
#include "support/held_process.h"
#include "support/qstring_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>

#include <sys/stat.h>

using namespace kesto;
using namespace kesto::engine;

namespace {

// Clips are probed into a job list, BatchDriver converts the list's jobs one after another, and
// ffprobe measures the files that come out. The RealTool fixture ties prober, batch and both tool
// channels to one list and notes each status change, job start and batch end. Probing blocks until
// it has a result, but a batch reports through signals, so a test has to run an event loop until
// it ends. Sources are often swapped between probe and batch, because a bad one would not get into
// the list. The last test puts shell scripts in the tool's place to make it flood its pipe or
// hang.
const QString programFolder = QStringLiteral(KESTO_PROGRAM_DIR);

// Error output is merged into the text. A program that cannot start, or is not done within 60 s,
// is not reported as such: the callers notice it by a missing clip or by facts left at their
// defaults.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAll());
}

// A video with a sine tone, seconds long.
void makeClip(const QString& path, double seconds)
{
    // The number is written with a decimal point whatever the locale, so 5.6 becomes "5.6" as
    // ffmpeg expects.
    const QString length = QString::number(seconds);
    run(QStringLiteral("ffmpeg"),
        {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=" + length, "-f",
         "lavfi", "-i", "color=c=blue:s=160x120:d=" + length, "-shortest", "-c:v", "flv1", "-c:a", "libmp3lame", "-ar",
         "44100", "-f", "flv", path});
    // On failure this leaves only makeClip. The calling test goes on and fails again at its probe,
    // with this message as the first clue.
    ASSERT_TRUE(QFileInfo(path).size() > 0) << path.toStdString();
}

// The defaults double as the answer for a missing or unreadable file: no codec and 0 seconds,
// which fails the checks on length.
struct AudioFacts {
    QString codec;
    double seconds = 0;
};

// ffprobe prints one "key=value" pair per line. The prefix "codec_name=" has 11 characters and
// "duration=" has 9, so cutting them off leaves the value. The duration is that of the whole file,
// not of the audio stream.
AudioFacts audioOf(const QString& path)
{
    const QString text = run(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                         "stream=codec_name:format=duration", "-of",
                                                         "default=noprint_wrappers=1", path});
    AudioFacts facts;
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(QStringLiteral("codec_name=")))
            facts.codec = line.mid(11);
        if (line.startsWith(QStringLiteral("duration=")))
            facts.seconds = line.mid(9).toDouble();
    }
    return facts;
}

// Members are built in the order of their declaration and before SetUp runs, so m_prober is
// constructed while m_paths is still empty. They are destroyed in reverse order, so the temporary
// folder goes last.
class RealTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::coreApplication();
        // Stops here when the tool has not been built, instead of failing later with refused
        // probes that hide the cause.
        ASSERT_TRUE(QFileInfo(programFolder + QStringLiteral("/topDecoder")).isExecutable());
        ASSERT_TRUE(m_root.isValid());
        m_paths.programFolder = programFolder;
        m_paths.mainSettingsFile = programFolder + QStringLiteral("/Config/config.ini");
        m_paths.userDataDirectory = m_root.filePath(QStringLiteral("data"));
        m_paths.temporaryWavFile = m_paths.userDataDirectory + QStringLiteral("/inadd.wav");
        m_paths.defaultDestination = m_root.filePath(QStringLiteral("KESTO"));
        for (const char* folder : {"data", "out", "clips"})
            QDir().mkpath(m_root.filePath(QString::fromLatin1(folder)));
        m_host.destination = m_root.filePath(QStringLiteral("out"));

        // Looks only at the first cell of the changed range, so a status is noted only when the
        // change starts in the status column. The new text is fetched from the list, as the signal
        // carries just the position.
        const auto statusChanged = [this](const QModelIndex& from, const QModelIndex&) {
            if (from.column() == joblist::JobList::StatusColumn)
                m_history[from.row()] << m_jobs.job(from.row()).status;
        };
        // A lambda connected without a context object runs directly inside the signal, so each
        // status is read before the next one can replace it.
        QObject::connect(&m_jobs, &QAbstractItemModel::dataChanged, statusChanged);
        QObject::connect(&m_batch, &BatchDriver::jobStarted, [this](int row, const QString&) { m_started << row; });
        QObject::connect(&m_batch, &BatchDriver::finished, [this] { m_batchEnded = true; });
    }

    QString clip(const QString& name) const { return m_root.filePath(QStringLiteral("clips/") + name); }
    QString out(const QString& name) const { return m_root.filePath(QStringLiteral("out/") + name); }

    void probe(const QString& path, SourceProber::Result expected = SourceProber::Result::Added)
    {
        EXPECT_EQ(m_prober.probeSource(path, m_paths.mainSettingsFile), expected) << path.toStdString();
    }

    // The flag is cleared before start(), not after it, so that an end reported during start() is
    // kept and one from an earlier batch does not count.
    bool runBatch(int timeoutMs = 120000)
    {
        m_batchEnded = false;
        m_batch.start();
        return waitForBatchEnd(timeoutMs);
    }

    bool waitForBatchEnd(int timeoutMs = 120000)
    {
        // A batch that ended before the wait has already sent its signal, and the loop below would
        // then sit out the whole timeout.
        if (m_batchEnded)
            return true;
        QEventLoop loop;
        const QMetaObject::Connection connection = QObject::connect(&m_batch, &BatchDriver::finished, &loop, &QEventLoop::quit);
        // The end of the batch and the timeout both quit the loop, so the flag tells which it was.
        // With the loop as its receiver, a timer that fires after the loop is gone does nothing.
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(connection);
        return m_batchEnded;
    }

    QTemporaryDir m_root;
    app::WorkspacePaths m_paths;
    joblist::JobList m_jobs;
    test::RecordingProbeHost m_host;
    test::RecordingBatchView m_view;
    // Must stand before m_prober and m_batch, whose initializers dereference its two channels.
    platform::ToolPipes m_pipes = platform::createToolPipes(programFolder);
    SourceProber m_prober{m_host, *m_pipes.prober, m_jobs, m_paths};
    BatchDriver m_batch{m_jobs, *m_pipes.converter, m_view, programFolder};
    std::map<int, QStringList> m_history;
    QList<int> m_started;
    bool m_batchEnded = false;
};

// "42%" is accepted, "ready" and "-5%" are not. A failed toInt returns 0, which would pass the
// comparison, so ok has to be tested as well, and after the call that sets it.
bool isPercentage(const QString& status)
{
    bool ok = false;
    return status.endsWith(u'%') && status.chopped(1).toInt(&ok) >= 0 && ok;
}

}  // namespace

TEST_F(RealTool, BatchConvertsEveryJobInOrderThroughPercentagesToDone)
{
    makeClip(clip(QStringLiteral("long.flv")), 90);
    makeClip(clip(QStringLiteral("short.flv")), 3);
    makeClip(clip(QStringLiteral("third.flv")), 5.6);
    probe(clip(QStringLiteral("long.flv")));
    probe(clip(QStringLiteral("short.flv")));
    probe(clip(QStringLiteral("third.flv")));
    ASSERT_EQ(m_jobs.count(), 3);
    EXPECT_EQ(m_jobs.job(0).durationText, QStringLiteral("00:01:30"));
    EXPECT_EQ(m_jobs.job(1).durationText, QStringLiteral("00:00:03"));
    EXPECT_EQ(m_jobs.job(2).status, QStringLiteral("ready"));
    EXPECT_TRUE(m_host.log.contains(QStringLiteral("Duration: 00:01:30")));

    // The long one's converter is held (held_process.h) so that its way in between shows however fast
    // the machine. topDecoder prints progress at most every 250 ms; held still longer than that once
    // it is about to encode, it prints at its first progress point, which lies mid-file.
    std::unique_ptr<test::HeldProcess> held;
    // The process is caught from within the signal, before the test's own loop gets its turn
    // again. Only row 0 is held, so the two short jobs run freely.
    QObject::connect(&m_batch, &BatchDriver::jobStarted, [&](int row, const QString&) {
        if (row == 0)
            held = std::make_unique<test::HeldProcess>(m_pipes.converter->pid());
    });
    // Runs the event loop for about 20 ms. The batch lives in this thread and would read no output
    // while the test merely waits.
    const auto handleEvents = [] {
        QEventLoop events;
        QTimer::singleShot(20, &events, &QEventLoop::quit);
        events.exec();
    };
    // 0% and 100% are left out because even a conversion too quick to report progress would show
    // them.
    const auto inBetween = [this] {
        return std::any_of(m_history[0].begin(), m_history[0].end(), [](const QString& status) {
            return isPercentage(status) && status != QStringLiteral("0%") && status != QStringLiteral("100%");
        });
    };
    m_batch.start();
    // At 20 ms a round, 3000 rounds give the converter about a minute to start.
    for (int wait = 0; wait < 3000 && !held; ++wait)
        handleEvents();
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->runUntil([this] { return m_view.log.contains(QStringLiteral("Output #0")); }, 60000, handleEvents));
    // Longer than the 250 ms between two progress lines, so the next one is due as soon as the
    // converter runs on.
    QThread::msleep(300);
    EXPECT_TRUE(held->runUntil(inBetween, 60000, handleEvents)) << m_history[0].join(u'|');
    // The converter must be let go before the wait, or the batch could not reach its end.
    held->release();
    ASSERT_TRUE(waitForBatchEnd());
    EXPECT_EQ(m_started, QList<int>({0, 1, 2}));
    for (int row = 0; row < 3; ++row) {
        const QStringList& history = m_history[row];
        ASSERT_FALSE(history.isEmpty()) << row;
        EXPECT_EQ(history.first(), QStringLiteral("0%")) << row;
        EXPECT_EQ(history.last(), QStringLiteral("100%")) << history.join(u'|');
        // Starts below zero so that the first status, 0%, passes the comparison. Equal neighbours
        // are allowed, but a step back is not.
        int previous = -1;
        for (const QString& status : history.mid(0, history.size() - 1)) {
            ASSERT_TRUE(isPercentage(status)) << status;
            EXPECT_GE(status.chopped(1).toInt(), previous) << history.join(u'|');
            previous = status.chopped(1).toInt();
        }
    }
    // At least 0%, one value in between and 100%.
    EXPECT_GE(m_history[0].size(), 3) << m_history[0].join(u'|');
    const AudioFacts facts = audioOf(out(QStringLiteral("long.mp3")));
    EXPECT_EQ(facts.codec, QStringLiteral("mp3"));
    EXPECT_NEAR(facts.seconds, 90.0, 0.5);
    EXPECT_NEAR(audioOf(out(QStringLiteral("short.mp3"))).seconds, 3.0, 0.3);
    // Untrimmed, to the end: the last fraction of a second is kept.
    EXPECT_NEAR(audioOf(out(QStringLiteral("third.mp3"))).seconds, 5.6, 0.1);
    EXPECT_TRUE(m_view.log.contains(QStringLiteral("global")));
    EXPECT_TRUE(m_batch.isIdle());
    EXPECT_TRUE(m_view.startEnabled);
    EXPECT_TRUE(m_view.listButtonsEnabled);
}

// The batch goes on as soon as a converter ends: with a tick that never comes while the batch runs,
// the ends can only be seen from the converter's channel.
TEST_F(RealTool, EachConverterEndIsSeenWithoutWaitingForTheTick)
{
    // 24 hours are 86400000 ms, which still fits an int. runBatch gives up after 120 s, so a batch
    // that depended on the tick fails the test.
    m_batch.setTickInterval(24 * 3600 * 1000);
    makeClip(clip(QStringLiteral("one.flv")), 2);
    makeClip(clip(QStringLiteral("two.flv")), 2);
    probe(clip(QStringLiteral("one.flv")));
    probe(clip(QStringLiteral("two.flv")));
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(m_jobs.job(0).status, QStringLiteral("100%"));
    EXPECT_EQ(m_jobs.job(1).status, QStringLiteral("100%"));
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("one.mp3"))));
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("two.mp3"))));
}

TEST_F(RealTool, CorruptSourceFailsAndASecondBatchRedoesOnlyIt)
{
    makeClip(clip(QStringLiteral("a.flv")), 3);
    makeClip(clip(QStringLiteral("b.flv")), 3);
    probe(clip(QStringLiteral("a.flv")));
    probe(clip(QStringLiteral("b.flv")));
    // Swapped only after both probes, since the prober would refuse the corrupt file and there
    // would be no job to fail.
    QFile::rename(clip(QStringLiteral("a.flv")), clip(QStringLiteral("a.good")));
    {
        QFile corrupt(clip(QStringLiteral("a.flv")));
        ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
        corrupt.write(QByteArray(4000, '\x5a'));
    }

    ASSERT_TRUE(runBatch());
    // The dashes are the status of a failed job. The job after it must still be converted.
    EXPECT_EQ(m_jobs.job(0).status, QStringLiteral(" -  -  -  "));
    EXPECT_EQ(m_jobs.job(1).status, QStringLiteral("100%"));
    EXPECT_TRUE(m_view.log.contains(QStringLiteral("Error: Unable")));

    // What a failed run may leave behind is never overwritten: the redo gets "-1".
    QFile::remove(clip(QStringLiteral("a.flv")));
    QFile::rename(clip(QStringLiteral("a.good")), clip(QStringLiteral("a.flv")));
    {
        QFile leftover(out(QStringLiteral("a.mp3")));
        // The failed run may or may not have left a file. One is made if needed, so that the redo
        // meets a taken name either way.
        if (!leftover.exists()) {
            ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
            leftover.write("partial");
        }
    }
    const QByteArray leftoverBytes = [&] {
        QFile file(out(QStringLiteral("a.mp3")));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // An unchanged time stamp shows at the end that the finished job was not converted again.
    const QDateTime bWritten = QFileInfo(out(QStringLiteral("b.mp3"))).lastModified();
    // runBatch does not clear this list, and the rows of the first batch would otherwise still be
    // in it.
    m_started.clear();

    ASSERT_TRUE(runBatch());
    EXPECT_EQ(m_started, QList<int>({0}));
    EXPECT_EQ(m_jobs.job(0).status, QStringLiteral("100%"));
    // The batch avoids a taken name with "-1", unlike the prober with its "(new)". Both the list
    // column and the record's path must follow the change.
    EXPECT_EQ(m_jobs.job(0).destination, QStringLiteral("a-1.mp3"));
    EXPECT_EQ(m_jobs.record(0).outputPath(), out(QStringLiteral("a-1.mp3")));
    EXPECT_NEAR(audioOf(out(QStringLiteral("a-1.mp3"))).seconds, 3.0, 0.3);
    QFile leftover(out(QStringLiteral("a.mp3")));
    ASSERT_TRUE(leftover.open(QIODevice::ReadOnly));
    EXPECT_EQ(leftover.readAll(), leftoverBytes);
    EXPECT_EQ(QFileInfo(out(QStringLiteral("b.mp3"))).lastModified(), bWritten);
}

TEST_F(RealTool, AwkwardFileNameConverts)
{
    // The tool's words in the name count for nothing: the tool never prints names.
    const QString name = QStringLiteral("-x \"quoted\" 'single'  Error global Unknown Ünïcödé $HOME;*");
    // The name reaches ffmpeg as one argument without a shell, so quotes, $HOME and * stay
    // literal. The folder in front keeps the leading "-x" from being read as an option.
    makeClip(clip(name + QStringLiteral(".flv")), 2);
    probe(clip(name + QStringLiteral(".flv")));
    ASSERT_EQ(m_jobs.count(), 1);
    EXPECT_EQ(m_jobs.job(0).destination, name + QStringLiteral(".mp3"));
    ASSERT_TRUE(runBatch());
    EXPECT_EQ(m_jobs.job(0).status, QStringLiteral("100%"));
    EXPECT_NEAR(audioOf(out(name + QStringLiteral(".mp3"))).seconds, 2.0, 0.3);
    // Exactly one file shows that the name was not split up or expanded into further outputs.
    EXPECT_EQ(QDir(m_root.filePath(QStringLiteral("out"))).entryList(QDir::Files).size(), 1);
}

TEST_F(RealTool, SourceThatHangsTheToolHangsNeitherProbeNorBatch)
{
    const QString fifo = clip(QStringLiteral("stream.flv"));
    // Opening a FIFO for reading blocks until somebody opens it for writing. Nobody does here, so
    // a tool that opens it waits forever.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    m_prober.setTimeLimit(1500);
    QElapsedTimer clock;
    clock.start();
    probe(fifo, SourceProber::Result::Refused);
    // Well short of forever, however busy the machine: a bound, not a measure of the limit.
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(m_host.refusals.size(), 1);
    // The same prober goes on to probe two normal clips, for which the short limit might be too
    // tight on a busy machine.
    m_prober.setTimeLimit(SourceProber::kDefaultTimeLimitMs);

    // A job whose source became a FIFO after it was added: ended as failed, the next one converts.
    makeClip(clip(QStringLiteral("was.flv")), 2);
    makeClip(clip(QStringLiteral("next.flv")), 2);
    probe(clip(QStringLiteral("was.flv")));
    probe(clip(QStringLiteral("next.flv")));
    // The path stays the same, so the job already in the list now points at the FIFO.
    QFile::remove(clip(QStringLiteral("was.flv")));
    ASSERT_EQ(mkfifo(QFile::encodeName(clip(QStringLiteral("was.flv"))).constData(), 0600), 0);
    // Long enough for the real tool to show its first words on a busy machine.
    m_batch.setStallLimit(5000);
    clock.restart();
    ASSERT_TRUE(runBatch(60000));
    EXPECT_LT(clock.elapsed(), 40000);
    EXPECT_EQ(m_jobs.job(0).status, QStringLiteral(" -  -  -  "));
    EXPECT_EQ(m_jobs.job(1).status, QStringLiteral("100%"));
}

TEST(StandInTool, HangingAndChattyProbersThroughTheRealPipes)
{
    test::coreApplication();
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program"));
    QDir().mkpath(program);
    const QString tool = program + QStringLiteral("/topDecoder");
    // Replaces the script under the same path, so the prober and the converter both pick it up at
    // their next start. The file is closed before it is run because Linux refuses to execute a
    // file that is open for writing.
    const auto writeTool = [&](const QByteArray& body) {
        QFile file(tool);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    app::WorkspacePaths paths;
    paths.programFolder = program;
    paths.userDataDirectory = root.path();
    paths.temporaryWavFile = root.filePath(QStringLiteral("inadd.wav"));
    const QString source = root.filePath(QStringLiteral("clip.flv"));
    // Creates an empty file, which is enough because the scripts never read their input.
    QFile(source).open(QIODevice::WriteOnly);
    const QString settings = QStringLiteral(KESTO_PROGRAM_DIR) + QStringLiteral("/Config/config.ini");

    platform::ToolPipes pipes = platform::createToolPipes(program);
    joblist::JobList jobs;
    test::RecordingProbeHost host;
    host.destination = root.path();
    SourceProber prober(host, *pipes.prober, jobs, paths);
    // Far more than a pipe holds, then the length: it must be drained while it runs.
    writeTool("#!/bin/sh\nhead -c 300000 /dev/zero | tr '\\000' x\n"
              "printf '\\n  Duration: 00:00:07.00, start: 0.000000, bitrate: 64 kb/s\\n'\n");
    // The script writes 300000 bytes, while a Linux pipe usually holds 65536. If nobody read
    // along, it would block before it got to the length, and the probe would run into its limit.
    EXPECT_EQ(prober.probeSource(source, settings), SourceProber::Result::Added);
    EXPECT_EQ(jobs.job(0).durationText, QStringLiteral("00:00:07"));

    // A tool that never ends: refused after the limit, and ended.
    writeTool("#!/bin/sh\necho '  Duration: 00:00:07.00'\nexec sleep 600\n");
    prober.setTimeLimit(1000);
    QElapsedTimer clock;
    clock.start();
    // The script prints a valid length before it hangs, and is refused all the same. Its exec
    // turns the shell into sleep, so ending the tool leaves no child behind that keeps the pipe
    // open.
    EXPECT_EQ(prober.probeSource(source, settings), SourceProber::Result::Refused);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_FALSE(pipes.prober->isRunning());
    EXPECT_EQ(jobs.count(), 1);

    // The same tool as converter: the batch ends the job and goes on.
    test::RecordingBatchView view;
    // Works on the one job added by the first probe. The script ignores its arguments, so it can
    // serve as the converter without change.
    BatchDriver batch(jobs, *pipes.converter, view, program);
    // The script prints one line and then falls silent, so the job must be given up after about
    // 800 ms.
    batch.setStallLimit(800);
    QEventLoop loop;
    QObject::connect(&batch, &BatchDriver::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    batch.start();
    loop.exec();
    // The loop also quits after 60 s, so this tells a batch that ended from one that was merely no
    // longer waited for.
    EXPECT_FALSE(batch.isBatchRunning());
    EXPECT_EQ(jobs.job(0).status, QStringLiteral(" -  -  -  "));
    EXPECT_FALSE(pipes.converter->isRunning());
}

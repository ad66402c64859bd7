// SPDX-License-Identifier: GPL-3.0-or-later
// Several converters at once: the batch with three real topDecoders through real pipes, on media
// that ffmpeg generates here, converters held mid-file where a test needs them there.
#include "engine/batch_clock.h"
#include "engine/batch_driver.h"
#include "engine/source_prober.h"
#include "joblist/job_list.h"
#include "platform/pipe_tool_channel.h"
#include "support/engine_stand_ins.h"
#include "support/held_process.h"
#include "support/qstring_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

#include <sys/stat.h>

using namespace kesto;
using namespace kesto::engine;

namespace {

const QString programFolder = QStringLiteral(KESTO_PROGRAM_DIR);
constexpr int kBoundMs = 60000;

void handleEvents()
{
    QEventLoop events;
    QTimer::singleShot(20, &events, &QEventLoop::quit);
    events.exec();
}

bool waitFor(const std::function<bool()>& done, int timeoutMs = kBoundMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(timeoutMs))
            return false;
        handleEvents();
    }
    return true;
}

void makeClip(const QString& path, int seconds)
{
    const QString length = QString::number(seconds);
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
                  {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=" + length,
                   "-f", "lavfi", "-i", "color=c=blue:s=160x120:d=" + length, "-shortest", "-c:v", "flv1", "-c:a",
                   "libmp3lame", "-ar", "44100", "-f", "flv", path});
    process.waitForFinished(60000);
    ASSERT_GT(QFileInfo(path).size(), 0) << path.toStdString();
}

// A real converter's channel that cannot start the converter for the sources named in noStart,
// as when topDecoder has gone missing between two jobs.
class MissingForSome : public ToolChannel {
public:
    explicit MissingForSome(platform::PipeToolChannel& channel) : m_channel(channel) {}
    QStringList noStart;
    platform::PipeToolChannel& channel() { return m_channel; }

    bool start(const QString& tool, const QStringList& arguments, QString* errorText) override
    {
        for (const QString& name : std::as_const(noStart)) {
            if (arguments.contains(name)) {
                *errorText = QStringLiteral("No such file or directory");
                return false;
            }
        }
        return m_channel.start(tool, arguments, errorText);
    }
    QString readToolOutput() override { return m_channel.readToolOutput(); }
    QByteArray drainOutput() override { return m_channel.drainOutput(); }
    bool isRunning() override { return m_channel.isRunning(); }
    bool waitForExit(int msecs) override { return m_channel.waitForExit(msecs); }
    int exitStatus() const override { return m_channel.exitStatus(); }
    void terminate() override { m_channel.terminate(); }
    void kill() override { m_channel.kill(); }
    void setEndedHandler(std::function<void()> ended) override { m_channel.setEndedHandler(std::move(ended)); }

private:
    platform::PipeToolChannel& m_channel;
};

class TimeLeftView : public test::RecordingBatchView {
public:
    QStringList timeLeft;
    void showTimeLeft(const QString& text) override { timeLeft << text; }
};

class ThreeAtOnce : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::coreApplication();
        ASSERT_TRUE(QFileInfo(programFolder + QStringLiteral("/topDecoder")).isExecutable());
        ASSERT_TRUE(m_root.isValid());
        m_paths.programFolder = programFolder;
        m_paths.mainSettingsFile = programFolder + QStringLiteral("/Config/config.ini");
        m_paths.userDataDirectory = m_root.filePath(QStringLiteral("data"));
        m_paths.temporaryWavFile = m_paths.userDataDirectory + QStringLiteral("/inadd.wav");
        for (const char* folder : {"data", "out", "clips"})
            QDir().mkpath(m_root.filePath(QString::fromLatin1(folder)));
        m_host.destination = m_root.filePath(QStringLiteral("out"));

        m_channels.push_back(std::move(m_pipes.converter));
        for (int index = 1; index < 3; ++index)
            m_channels.push_back(std::make_unique<platform::PipeToolChannel>(programFolder,
                                                                             platform::PipeToolChannel::Input::Null));
        for (const auto& channel : m_channels)
            m_converters.push_back(std::make_unique<MissingForSome>(*channel));
        m_batch = std::make_unique<BatchDriver>(m_jobs, *m_converters[0], m_view, programFolder);
        m_batch->addConverter(*m_converters[1]);
        m_batch->addConverter(*m_converters[2]);
        m_batch->setProcessors(6);

        QObject::connect(m_batch.get(), &BatchDriver::jobStarted, [this](int row, const QString& command) {
            m_started << row;
            m_commands[row] = command;
            m_mostAtOnce = std::max(m_mostAtOnce, int(m_batch->runningJobs().size()));
            if (m_hold.contains(row))
                m_held[row] = std::make_unique<test::HeldProcess>(pidOf(row));
        });
        QObject::connect(m_batch.get(), &BatchDriver::jobNotStarted,
                         [this](int row, const QString& why) { m_notStarted[row] = why; });
        QObject::connect(m_batch.get(), &BatchDriver::jobEnded, [this](int row, bool) { m_ended << row; });
        QObject::connect(m_batch.get(), &BatchDriver::jobOutput,
                         [this](int row, const QString& text) { m_logs[row] += text; });
        QObject::connect(m_batch.get(), &BatchDriver::finished, [this] { ++m_finished; });
        QObject::connect(m_batch.get(), &BatchDriver::stopped, [this] { ++m_stopped; });
    }

    QString clip(const QString& name) const { return m_root.filePath(QStringLiteral("clips/") + name); }
    QString out(const QString& name) const { return m_root.filePath(QStringLiteral("out/") + name); }
    QString statuses() const
    {
        QString text;
        for (int row = 0; row < m_jobs.count(); ++row)
            text += QString::number(row) + u'=' + m_jobs.job(row).status + u' ';
        for (const int row : m_ended)
            text += QStringLiteral("ended ") + QString::number(row) + u' ';
        return text;
    }
    QStringList outFiles() const { return QDir(m_root.filePath(QStringLiteral("out"))).entryList(QDir::Files); }

    void addClip(const QString& name, int seconds)
    {
        makeClip(clip(name), seconds);
        EXPECT_EQ(m_prober.probeSource(clip(name), m_paths.mainSettingsFile), SourceProber::Result::Added);
    }

    pid_t pidOf(int row) const
    {
        const ToolChannel* channel = m_batch->converterOf(row);
        for (const auto& converter : m_converters) {
            if (converter.get() == channel)
                return converter->channel().pid();
        }
        return -1;
    }

    bool converterAt(int row, const QString& text)
    {
        return waitFor([&] { return m_held.count(row) > 0; })
            && m_held[row]->runUntil([&] { return m_logs[row].contains(text); }, kBoundMs, handleEvents)
            && test::processRuns(pidOf(row));
    }

    QTemporaryDir m_root;
    app::WorkspacePaths m_paths;
    joblist::JobList m_jobs;
    test::RecordingProbeHost m_host;
    TimeLeftView m_view;
    platform::ToolPipes m_pipes = platform::createToolPipes(programFolder);
    SourceProber m_prober{m_host, *m_pipes.prober, m_jobs, m_paths};
    std::vector<std::unique_ptr<platform::PipeToolChannel>> m_channels;
    std::vector<std::unique_ptr<MissingForSome>> m_converters;
    std::unique_ptr<BatchDriver> m_batch;

    QList<int> m_hold;  // rows whose converter is held from its start
    std::map<int, std::unique_ptr<test::HeldProcess>> m_held;
    QList<int> m_started;
    QList<int> m_ended;
    std::map<int, QString> m_commands;
    std::map<int, QString> m_logs;
    std::map<int, QString> m_notStarted;
    int m_mostAtOnce = 0;
    int m_finished = 0;
    int m_stopped = 0;
};

}  // namespace

// While one converter is held mid-file, the others go through every way a job can end: a corrupt
// source fails, a converter that cannot start fails its job, another converts; the held one then
// converts, and the batch ends once.
TEST_F(ThreeAtOnce, EveryWayAJobEndsLeavesTheOthersGoingOn)
{
    addClip(QStringLiteral("held.flv"), 30);
    addClip(QStringLiteral("corrupt.flv"), 3);
    addClip(QStringLiteral("nostart.flv"), 3);
    addClip(QStringLiteral("good.flv"), 3);
    ASSERT_EQ(m_jobs.count(), 4);
    {
        QFile corrupt(clip(QStringLiteral("corrupt.flv")));
        ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly | QIODevice::Truncate));
        corrupt.write(QByteArray(4000, '\x5a'));
    }
    for (const auto& converter : m_converters)
        converter->noStart << clip(QStringLiteral("nostart.flv"));
    m_hold << 0;

    m_batch->start();
    ASSERT_TRUE(converterAt(0, QStringLiteral("Output #0")));
    // Everything else is over while the held one is still mid-file.
    ASSERT_TRUE(waitFor([&] { return m_ended.size() == 2 && m_notStarted.size() == 1; }))
        << statuses().toStdString() << m_view.log.toStdString();
    EXPECT_TRUE(m_jobs.job(0).status.endsWith(u'%')) << m_jobs.job(0).status;
    EXPECT_NE(m_jobs.job(0).status, QStringLiteral("100%"));
    EXPECT_TRUE(test::processRuns(pidOf(0)));
    EXPECT_TRUE(m_batch->isBatchRunning());
    EXPECT_EQ(m_finished, 0);
    EXPECT_FALSE(m_view.startEnabled);  // still busy: a click asks to stop
    EXPECT_FALSE(m_view.listButtonsEnabled);
    EXPECT_EQ(m_jobs.job(1).status, joblist::statusFailed());
    EXPECT_EQ(m_jobs.job(2).status, joblist::statusFailed());
    EXPECT_EQ(m_notStarted[2], QStringLiteral("No such file or directory"));
    EXPECT_EQ(m_jobs.job(3).status, QStringLiteral("100%"));

    m_held[0]->release();
    ASSERT_TRUE(waitFor([&] { return m_finished == 1; }));
    EXPECT_EQ(m_jobs.job(0).status, QStringLiteral("100%"));
    EXPECT_EQ(m_started, QList<int>({0, 1, 3}));
    EXPECT_EQ(m_mostAtOnce, 3);
    EXPECT_EQ(m_stopped, 0);
    EXPECT_TRUE(m_batch->isIdle());
    EXPECT_TRUE(m_view.startEnabled);
    EXPECT_TRUE(m_view.listButtonsEnabled);
    // Three at once on six processors: two MP3 encoders each.
    EXPECT_TRUE(m_commands[0].contains(QStringLiteral(" -threads 2 "))) << m_commands[0];
    // Only the finished files: no part file, no reservation of a failed job.
    QStringList files = outFiles();
    files.sort();
    EXPECT_EQ(files, QStringList({QStringLiteral("good.mp3"), QStringLiteral("held.mp3")}));
    // The whole batch on the bar: it ends where it began, at rest.
    EXPECT_GT(m_view.progressMaximum, 30);
    EXPECT_EQ(m_view.progressPosition, 0);
    for (const auto& channel : m_channels)
        EXPECT_FALSE(channel->isRunning());
}

// A converter that hangs on its source is ended as stalled and fails its job; the jobs beside it
// and after it convert.
TEST_F(ThreeAtOnce, StalledConverterFailsItsJobOnly)
{
    addClip(QStringLiteral("hangs.flv"), 3);
    for (const char* name : {"a.flv", "b.flv", "c.flv"})
        addClip(QString::fromLatin1(name), 3);
    QFile::remove(clip(QStringLiteral("hangs.flv")));
    ASSERT_EQ(mkfifo(QFile::encodeName(clip(QStringLiteral("hangs.flv"))).constData(), 0600), 0);
    // Long enough for the real tool to show its first words on a busy machine.
    m_batch->setStallLimit(5000);
    m_batch->start();
    ASSERT_TRUE(waitFor([&] { return m_finished == 1; }));
    EXPECT_EQ(m_jobs.job(0).status, joblist::statusFailed());
    for (int row = 1; row < 4; ++row)
        EXPECT_EQ(m_jobs.job(row).status, QStringLiteral("100%")) << row;
    EXPECT_EQ(m_ended.size(), 4);
    QStringList files = outFiles();
    files.sort();
    EXPECT_EQ(files, QStringList({QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}));
}

// Stop and close with three converters held mid-file: each is ended, its job is as before, no part
// file and no reservation stays, no converter is left running, and the batch ends once, stopped.
TEST_F(ThreeAtOnce, StopAndCloseEndEveryRunningConverter)
{
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "stop");
        m_jobs.clearJobs();
        m_held.clear();
        m_started.clear();
        m_logs.clear();
        m_stopped = 0;
        for (const QString& file : outFiles())
            QFile::remove(out(file));
        for (const char* name : {"one.flv", "two.flv", "three.flv", "four.flv"})
            addClip(QString::fromLatin1(name), 20);
        m_hold = {0, 1, 2};

        m_batch->start();
        // Each has its output open and is about to encode.
        for (int row = 0; row < 3; ++row)
            ASSERT_TRUE(converterAt(row, QStringLiteral("Output #0"))) << row << m_logs[row].toStdString();
        EXPECT_EQ(m_started, QList<int>({0, 1, 2}));
        EXPECT_EQ(outFiles().size(), 6) << outFiles().join(u' ').toStdString();  // three reservations, three part files
        std::vector<pid_t> pids;
        for (int row = 0; row < 3; ++row)
            pids.push_back(pidOf(row));

        if (close) {
            m_batch->abandon();
        } else {
            m_batch->stop();
            ASSERT_TRUE(waitFor([&] { return m_stopped == 1; }));
        }
        EXPECT_EQ(m_stopped, 1);
        EXPECT_EQ(m_finished, 0);
        EXPECT_EQ(m_started, QList<int>({0, 1, 2}));  // no further job started
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(m_jobs.job(row).status, joblist::statusReady()) << row;
        EXPECT_TRUE(outFiles().isEmpty()) << outFiles().join(u' ').toStdString();
        for (const pid_t pid : pids)
            EXPECT_FALSE(test::processRuns(pid)) << pid;
        EXPECT_TRUE(m_batch->isIdle());
        EXPECT_FALSE(m_batch->isBatchRunning());
        EXPECT_TRUE(m_view.startEnabled);
        EXPECT_TRUE(m_view.timeLeft.last().isEmpty());
    }
}

// The batch tells its time left once it has seen its speed, and hides it when it is over.
TEST_F(ThreeAtOnce, TimeLeftShowsWhileTheBatchRuns)
{
    // Long enough that neither converter can be through before a second has passed, however fast the
    // machine: the speed is measured over whole seconds.
    addClip(QStringLiteral("a.flv"), 400);
    addClip(QStringLiteral("b.flv"), 400);
    m_hold << 0 << 1;
    m_batch->start();
    ASSERT_TRUE(converterAt(0, QStringLiteral("Output #0")));
    ASSERT_TRUE(converterAt(1, QStringLiteral("Output #0")));
    const QRegularExpression shape(QStringLiteral("^(\\d+:)?\\d\\d:\\d\\d left \u00b7 [\\d.]+\u00d7 realtime$"));
    const auto shown = [&] { return !m_view.timeLeft.isEmpty() && shape.match(m_view.timeLeft.last()).hasMatch(); };
    // Both let on in turns until the batch has a speed.
    ASSERT_TRUE(waitFor([&] {
        for (const int row : {0, 1})
            m_held[row]->runUntil([&] { return shown(); }, 200, handleEvents);
        return shown();
    })) << m_view.timeLeft.join(u'|');
    EXPECT_EQ(m_batch->timeLeftText(), m_view.timeLeft.last());
    m_held[0]->release();
    m_held[1]->release();
    ASSERT_TRUE(waitFor([&] { return m_finished == 1; }));
    EXPECT_TRUE(m_view.timeLeft.last().isEmpty());
    EXPECT_EQ(m_jobs.job(0).status, QStringLiteral("100%"));
    EXPECT_EQ(m_jobs.job(1).status, QStringLiteral("100%"));
}

// One converter of several: the command is today's, with no -threads (an encoder on every processor).
TEST_F(ThreeAtOnce, OneJobAloneGetsEveryProcessor)
{
    addClip(QStringLiteral("alone.flv"), 2);
    m_batch->start();
    ASSERT_TRUE(waitFor([&] { return m_finished == 1; }));
    EXPECT_FALSE(m_commands[0].contains(QStringLiteral("-threads"))) << m_commands[0];
    EXPECT_EQ(m_jobs.job(0).status, QStringLiteral("100%"));
}

TEST(BatchClock, SmoothsTheSpeedAndCountsDown)
{
    BatchClock clock;
    clock.begin(0);
    clock.record(500, 20);
    EXPECT_FALSE(clock.speed());  // a span of at least a second first
    EXPECT_EQ(clock.text(100), QString());
    clock.record(1000, 40);
    ASSERT_TRUE(clock.speed());
    EXPECT_DOUBLE_EQ(*clock.speed(), 40.0);
    EXPECT_EQ(clock.text(5320), QStringLiteral("02:13 left \u00b7 40\u00d7 realtime"));
    // A span four times as fast moves the figure a quarter of the way.
    clock.record(2000, 40 + 160);
    EXPECT_DOUBLE_EQ(*clock.speed(), 70.0);
    // A stall lowers it gently; it never gives a negative time.
    clock.record(3000, 200);
    EXPECT_DOUBLE_EQ(*clock.speed(), 52.5);
    EXPECT_EQ(clock.secondsLeft(-5), 0);
    EXPECT_EQ(clock.text(10), QStringLiteral("00:01 left \u00b7 53\u00d7 realtime"));
    clock.record(4000, 203);
    EXPECT_EQ(clock.text(0), QStringLiteral("00:00 left \u00b7 40\u00d7 realtime"));
    clock.begin(0);
    EXPECT_FALSE(clock.speed());

    const std::pair<int, const char*> cases[] = {{0, "00:00"}, {59, "00:59"}, {133, "02:13"}, {3599, "59:59"},
                                                 {3600, "1:00:00"}, {36000 + 61, "10:01:01"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(timeLeftText(seconds), QString::fromLatin1(text)) << seconds;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// What the trim and effect dialogs store reaches the conversion: a job trimmed to 00:01:00 + 00:00:30
// at 250 % converts, with the real engine and topDecoder, to those 30 seconds at 2.5 times the level.
#include "engine/batch_driver.h"
#include "engine/source_prober.h"
#include "joblist/job_list.h"
#include "platform/pipe_tool_channel.h"
#include "preview/trim_span_editor.h"
#include "support/engine_stand_ins.h"
#include "support/qstring_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <vector>

using namespace kesto;

namespace {

const QString programFolder = QStringLiteral(KESTO_PROGRAM_DIR);

QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return process.readAllStandardOutput();
}

// 100 seconds of a 440 Hz tone at amplitude 0.02, and at 0.12 from second 60 to second 90, so that
// a wrong span shows in the level as well as in the length.
void makeSource(const QString& path)
{
    run(QStringLiteral("ffmpeg"),
        {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
         "aevalsrc=(0.02+0.1*between(t\\,60\\,90))*sin(2*PI*440*t):s=44100:d=100", "-f", "lavfi", "-i",
         "color=c=blue:s=160x120:r=10:d=100", "-shortest", "-c:v", "flv1", "-c:a", "libmp3lame", "-b:a", "192k",
         "-f", "flv", path});
}

struct Level {
    double seconds = 0;
    double rms = 0;
    std::vector<double> rmsPerSecond;
};

// Decoded with the ffmpeg CLI to mono floats: the length, and the RMS level of the whole file and
// of each second.
Level levelOf(const QString& path)
{
    // The samples are read straight into their array: no copy out of a byte array, whose empty
    // state points at a one-byte placeholder that the optimiser sees a copy of whole floats from.
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-v", "error", "-i", path, "-ac", "1", "-ar", "44100", "-f", "f32le", "-"});
    ffmpeg.waitForFinished(120000);
    std::vector<float> samples(static_cast<std::size_t>(ffmpeg.bytesAvailable()) / sizeof(float));
    const auto bytes = static_cast<qint64>(samples.size() * sizeof(float));
    if (ffmpeg.read(reinterpret_cast<char*>(samples.data()), bytes) != bytes)
        samples.clear();
    double sum = 0;
    double second = 0;
    Level level;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double square = double(samples[i]) * double(samples[i]);
        sum += square;
        second += square;
        if ((i + 1) % 44100 == 0) {
            level.rmsPerSecond.push_back(std::sqrt(second / 44100.0));
            second = 0;
        }
    }
    level.seconds = double(samples.size()) / 44100.0;
    level.rms = samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
    return level;
}

}  // namespace

TEST(PreviewConversion, TrimmedSpanAtTwoHundredFiftyPercent)
{
    test::coreApplication();
    ASSERT_TRUE(QFileInfo(programFolder + QStringLiteral("/topDecoder")).isExecutable());
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const char* folder : {"data", "out", "clips"})
        QDir().mkpath(root.filePath(QString::fromLatin1(folder)));
    app::WorkspacePaths paths;
    paths.programFolder = programFolder;
    paths.mainSettingsFile = programFolder + QStringLiteral("/Config/config.ini");
    paths.userDataDirectory = root.filePath(QStringLiteral("data"));
    paths.temporaryWavFile = paths.userDataDirectory + QStringLiteral("/inadd.wav");
    paths.defaultDestination = root.filePath(QStringLiteral("KESTO"));

    const QString source = root.filePath(QStringLiteral("clips/tone.flv"));
    makeSource(source);
    ASSERT_GT(QFileInfo(source).size(), 0);

    joblist::JobList jobs;
    test::RecordingProbeHost host;
    host.destination = root.filePath(QStringLiteral("out"));
    test::RecordingBatchView view;
    platform::ToolPipes pipes = platform::createToolPipes(programFolder);
    engine::SourceProber prober(host, *pipes.prober, jobs, paths);
    ASSERT_EQ(prober.probeSource(source, paths.mainSettingsFile), engine::SourceProber::Result::Added);
    ASSERT_EQ(prober.probeSource(source, paths.mainSettingsFile), engine::SourceProber::Result::Added);
    ASSERT_EQ(jobs.count(), 2);
    ASSERT_EQ(jobs.record(0).durationText, QStringLiteral("00:01:40"));

    // What the trim dialog hands the job on OK after Set Start Point at 60 and Set End Point at 90,
    // and what the effect dialog hands it after the slider went to 250; the second job keeps 100 %.
    preview::TrimSpanEditor span;
    span.activate(jobs.record(0).durationText, jobs.record(0).trimStart, jobs.record(0).trimLength);
    ASSERT_TRUE(span.setStartPoint(60));
    ASSERT_TRUE(span.setEndPoint(90));
    for (int row = 0; row < 2; ++row) {
        jobs.record(row).trimStart = span.startText();
        jobs.record(row).trimLength = span.lengthText();
    }
    EXPECT_EQ(jobs.record(0).trimStart, QStringLiteral("00:01:00"));
    EXPECT_EQ(jobs.record(0).trimLength, QStringLiteral("00:00:30"));
    jobs.record(0).volumePercent = 250;

    engine::BatchDriver batch(jobs, *pipes.converter, view, programFolder);
    QStringList commands;
    QObject::connect(&batch, &engine::BatchDriver::jobStarted,
                     [&](int, const QString& command) { commands << command; });
    QEventLoop loop;
    QObject::connect(&batch, &engine::BatchDriver::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    batch.start();
    loop.exec();

    ASSERT_EQ(commands.size(), 2);
    EXPECT_TRUE(commands.at(0).contains(QStringLiteral(" -ss 00:01:00 -t 00:00:30 "))) << commands.at(0);
    EXPECT_TRUE(commands.at(0).contains(QStringLiteral(" -vol 250 "))) << commands.at(0);
    EXPECT_TRUE(commands.at(1).contains(QStringLiteral(" -vol 100 "))) << commands.at(1);
    ASSERT_EQ(jobs.job(0).status, QStringLiteral("100%"));
    ASSERT_EQ(jobs.job(1).status, QStringLiteral("100%"));

    const Level loud = levelOf(jobs.record(0).outputPath());
    const Level plain = levelOf(jobs.record(1).outputPath());
    EXPECT_NEAR(loud.seconds, 30.0, 0.1);
    EXPECT_NEAR(plain.seconds, 30.0, 0.1);
    // The span is the loud part of the source, every second of it: the quiet part's RMS is about
    // 0.014, the loud part's about 0.08.
    ASSERT_EQ(plain.rmsPerSecond.size(), 30u);
    for (std::size_t at = 0; at < plain.rmsPerSecond.size(); ++at)
        EXPECT_GT(plain.rmsPerSecond[at], 0.05) << "second " << at;
    EXPECT_NEAR(loud.rms / plain.rms, 2.5, 0.03);
}

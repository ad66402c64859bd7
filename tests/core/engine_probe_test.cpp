// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/source_prober.h"
#include "joblist/job_list.h"
#include "support/engine_stand_ins.h"
#include "support/qstring_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace kesto;
using namespace kesto::engine;

namespace {

const QByteArray goodOutput = "Input #0, flv:\n  Duration: 00:03:25.50, start: 0.000000, bitrate: 64 kb/s\n"
                              "    Stream #0:1: Audio: mp3, 44100 Hz, stereo, fltp, 64 kb/s\n";

// GoogleTest builds a new fixture for each test, so rows start at 0 and the recorded lists start
// without entries from other tests.
class Probe : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_paths.programFolder = m_root.filePath(QStringLiteral("program"));
        m_paths.userDataDirectory = m_root.filePath(QStringLiteral("data"));
        m_paths.temporaryWavFile = m_paths.userDataDirectory + QStringLiteral("/inadd.wav");
        m_paths.defaultDestination = m_root.filePath(QStringLiteral("home/KESTO"));
        QDir().mkpath(m_paths.userDataDirectory);
        // Only the parent of the default destination is made. MissingDestinationFolderIsReplaced
        // needs home/KESTO itself to be absent, so that finding it afterwards proves the probe
        // created it.
        QDir().mkpath(m_root.filePath(QStringLiteral("home")));
        QDir().mkpath(m_root.filePath(QStringLiteral("out")));
        QDir().mkpath(m_root.filePath(QStringLiteral("clips")));
        m_settings = m_root.filePath(QStringLiteral("config.ini"));
        // The rate and channel count differ from the 44100 Hz stereo of goodOutput, so a record
        // that copied the source's format would be noticed. The three bit rates differ from each
        // other to show which key was read.
        write(m_settings, "[MP3 - MPEG Layer-3(*.mp3)]\nfilename=/Config/mp3.lib\nAudioCodec=mp3\nAC=1 Channel Mono\n"
                          "ASR=22050 Hz\nABRH=192 kbps\nABRN=128 kbps\nABRL=64 kbps\n");
        m_source = m_root.filePath(QStringLiteral("clips/clip.flv"));
        // 1572864 bytes are 1.5 times 1048576. The expected size text is "2 MB", so the size is
        // rounded; cutting it off would give 1.
        write(m_source, QByteArray(1572864, 'x'));
        m_host.destination = m_root.filePath(QStringLiteral("out"));
        m_channel.probeOutput = goodOutput;
    }

    // Opening with WriteOnly empties an existing file, which lets a test replace the settings. The
    // file is closed when the function returns, so the bytes are on hand for the next probe. A
    // failed ASSERT leaves only this function, not the calling test.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Each call uses a new prober, so whatever carries over between two calls does so through the
    // host, the channel, the job list or the disk. The 300 ms limit keeps a tool that never ends
    // from holding up the test.
    SourceProber::Result probe(const QString& source)
    {
        SourceProber prober(m_host, m_channel, m_jobs, m_paths);
        prober.setTimeLimit(300);
        return prober.probeSource(source, m_settings);
    }

    QTemporaryDir m_root;
    app::WorkspacePaths m_paths;
    QString m_settings;
    QString m_source;
    test::RecordingProbeHost m_host;
    test::FakeToolChannel m_channel;
    joblist::JobList m_jobs;
};

}  // namespace

TEST_F(Probe, AcceptedSourceBecomesAJobWithEveryField)
{
    const QString before = QDir::currentPath();
    // The source is given by its bare name, which can be found only from the clips folder. The
    // tool's arguments and the record must nevertheless hold the absolute path.
    QDir::setCurrent(m_root.filePath(QStringLiteral("clips")));
    const SourceProber::Result result = probe(QStringLiteral("clip.flv"));
    // Restored before the ASSERT, which would leave the test on failure and keep the whole process
    // in a folder that is about to be deleted.
    QDir::setCurrent(before);
    ASSERT_EQ(result, SourceProber::Result::Added);

    EXPECT_EQ(m_channel.tools, QStringList({"topDecoder"}));
    EXPECT_EQ(m_channel.arguments.value(0),
              QStringList({"kesto-tool", "-y", "-i", m_source, "-t", "0.001", m_paths.temporaryWavFile}));
    EXPECT_EQ(m_host.log, QString::fromUtf8(goodOutput));
    ASSERT_EQ(m_jobs.count(), 1);
    const joblist::Job& job = m_jobs.job(0);
    EXPECT_EQ(job.caption, QStringLiteral("clip.flv"));
    EXPECT_EQ(job.fileSizeText, QStringLiteral("2 MB"));
    // The tool reported 00:03:25.50: the fraction is dropped, as rounding would give 00:03:26.
    EXPECT_EQ(job.durationText, QStringLiteral("00:03:25"));
    // The list shows the bare file name, while the record's outputPath() below holds the whole
    // path.
    EXPECT_EQ(job.destination, QStringLiteral("clip.mp3"));
    EXPECT_EQ(job.status, QStringLiteral("ready"));
    const joblist::JobRecord& record = job.record;
    EXPECT_EQ(record.sourcePath, m_source);
    EXPECT_EQ(record.durationText, QStringLiteral("00:03:25"));
    EXPECT_EQ(record.trimStart, QStringLiteral("00:00:00"));
    EXPECT_EQ(record.trimLength, QStringLiteral("00:03:25"));
    EXPECT_EQ(record.profileName(), QStringLiteral("MP3 - MPEG Layer-3(*.mp3)"));
    EXPECT_EQ(record.outputExtension(), QStringLiteral(".mp3"));
    EXPECT_EQ(record.sampleRateText(), QStringLiteral("22050 Hz"));
    EXPECT_EQ(record.channelsText(), QStringLiteral("1 Channel Mono"));
    EXPECT_EQ(record.encoder(), QStringLiteral("mp3"));
    // 128 kbps is the ABRN value. The host's quality is left as it starts out here, and it picks
    // the same key as quality 1 in the next test.
    EXPECT_EQ(record.bitRateText(), QStringLiteral("128 kbps"));
    EXPECT_EQ(record.volumePercent, 100);
    EXPECT_EQ(record.outputPath(), m_root.filePath(QStringLiteral("out/clip.mp3")));
    EXPECT_EQ(m_host.firstJobEnablings, QList<bool>({true}));
    EXPECT_TRUE(m_host.refusals.isEmpty());
}

TEST_F(Probe, BitRateKeyFollowsTheQuality)
{
    // Quality 0 reads ABRH, 1 reads ABRN and 2 reads ABRL. The -1 case shows that a value outside
    // these ends up at ABRL too.
    const QList<QPair<int, QString>> cases = {
        {0, "192 kbps"}, {1, "128 kbps"}, {2, "64 kbps"}, {-1, "64 kbps"}};
    for (const auto& [quality, bitRate] : cases) {
        m_host.quality = quality;
        m_channel.probeOutput = goodOutput;
        ASSERT_EQ(probe(m_source), SourceProber::Result::Added);
        // The same source is added once per case and no duplicate is turned away, so the newest
        // job is the last row.
        EXPECT_EQ(m_jobs.record(m_jobs.count() - 1).bitRateText(), bitRate) << quality;
    }
}

TEST_F(Probe, OutputNameIsMadeUniqueAndOnlyTheFirstJobEnablesButtons)
{
    // Empty files are enough to take a name. The name goes from clip.mp3 to clip(new).mp3 to
    // clip(new)(new).mp3, gaining one suffix for each name that is taken.
    write(m_root.filePath(QStringLiteral("out/clip.mp3")), {});
    write(m_root.filePath(QStringLiteral("out/clip(new).mp3")), {});
    m_host.batch = true;
    ASSERT_EQ(probe(m_source), SourceProber::Result::Added);
    m_channel.probeOutput = goodOutput;
    ASSERT_EQ(probe(m_source), SourceProber::Result::Added);

    EXPECT_EQ(m_jobs.job(0).destination, QStringLiteral("clip(new)(new).mp3"));
    EXPECT_EQ(m_jobs.record(0).outputPath(), m_root.filePath(QStringLiteral("out/clip(new)(new).mp3")));
    // The name is checked against files, not against other jobs.
    EXPECT_EQ(m_jobs.job(1).destination, QStringLiteral("clip(new)(new).mp3"));
    // During a batch the start button stays as it is.
    EXPECT_EQ(m_host.firstJobEnablings, QList<bool>({false}));
}

TEST_F(Probe, MissingDestinationFolderIsReplaced)
{
    // This folder was never created. The prober falls back to the user data directory and also
    // writes that choice back to the host.
    m_host.destination = m_root.filePath(QStringLiteral("music"));
    ASSERT_EQ(probe(m_source), SourceProber::Result::Added);
    EXPECT_EQ(m_host.destination, m_paths.userDataDirectory);
    EXPECT_EQ(m_jobs.record(0).outputPath(), m_paths.userDataDirectory + QStringLiteral("/clip.mp3"));

    // A missing default destination is treated differently from other missing folders: it is
    // created and kept.
    m_host.destination = m_paths.defaultDestination;
    m_channel.probeOutput = goodOutput;
    ASSERT_EQ(probe(m_source), SourceProber::Result::Added);
    EXPECT_TRUE(QFileInfo(m_paths.defaultDestination).isDir());
    EXPECT_EQ(m_jobs.record(1).outputPath(), m_paths.defaultDestination + QStringLiteral("/clip.mp3"));
}

TEST_F(Probe, RefusedSourcesLeaveNoJob)
{
    // Four grounds for refusal: a length of 0.04 s, which is zero in whole seconds; a good length
    // followed by a codec complaint; output without a length; and an error message.
    const QByteArray outputs[] = {
        "  Duration: 00:00:00.04, start: 0.000000\n",
        goodOutput + "Unsupported codec id\n",
        "Input #0, flv:\n",
        "Error: Unable to open the input: Invalid data found when processing input\n",
    };
    for (const QByteArray& output : outputs) {
        m_channel.probeOutput = output;
        EXPECT_EQ(probe(m_source), SourceProber::Result::Refused) << output.constData();
    }
    EXPECT_EQ(m_jobs.count(), 0);
    // An ASSERT, because first() below must not be called on an empty list.
    ASSERT_EQ(m_host.refusals.size(), 4);
    EXPECT_EQ(m_host.refusals.first(),
              QStringLiteral("Video or audio file: \"") + m_source
                  + QStringLiteral("\"  is not valid and fails to load. "));
    EXPECT_TRUE(m_host.log.contains(QStringLiteral("Unsupported codec id")));
    EXPECT_TRUE(m_host.firstJobEnablings.isEmpty());
}

// No output at all is not the same as output without a length, which is refused. The job is added
// with dashes for its length, and the trim length takes them over.
TEST_F(Probe, SilentToolAcceptsWithoutALength)
{
    m_channel.probeOutput.clear();
    ASSERT_EQ(probe(m_source), SourceProber::Result::Added);
    EXPECT_EQ(m_jobs.job(0).durationText, QStringLiteral("--:--:--"));
    EXPECT_EQ(m_jobs.record(0).trimLength, QStringLiteral("--:--:--"));
    EXPECT_TRUE(m_host.log.isEmpty());
}

TEST_F(Probe, OnlyTheLastChunkOfALongOutputIsMatched)
{
    // 3048 bytes of noise and then the stream information: the last chunk holds the length.
    m_channel.probeOutput = QByteArray(3048, '.') + goodOutput;
    EXPECT_EQ(probe(m_source), SourceProber::Result::Added);
    // The length in a chunk that is dropped counts for nothing.
    m_channel.probeOutput = goodOutput + QByteArray(3048 * 2 - goodOutput.size(), '.') + "tail\n";
    // The filler brings the output to 6096 bytes, two chunks of 3048, so "tail\n" is a chunk of
    // its own. It is not empty and has no length, hence refused and not accepted as silence.
    EXPECT_EQ(probe(m_source), SourceProber::Result::Refused);
}

TEST_F(Probe, ToolThatCannotStart)
{
    // Starts are counted from 0, so this makes the first one fail.
    m_channel.failingStarts = {0};
    EXPECT_EQ(probe(m_source), SourceProber::Result::NotStarted);
    // The file was never looked at: the tool is named as the fault, with why, in the message and the log.
    EXPECT_EQ(m_host.startFailures,
              QStringList({"The converter cannot be started: No such file or directory. clip.flv was not added."}));
    EXPECT_EQ(m_host.log, QStringLiteral("\nThe converter could not be started for clip.flv: No such file or directory.\n"));
    EXPECT_EQ(m_jobs.count(), 0);
}

TEST_F(Probe, HangingToolIsEndedAndTheSourceRefused)
{
    m_channel.endsAtOnce = false;
    // The output holds a perfectly good length, yet it must not count when the tool had to be
    // killed.
    m_channel.probeOutput = goodOutput;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(probe(m_source), SourceProber::Result::Refused);
    // Well before the default minute, however busy the machine: a bound, not a measure of the limit.
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(m_channel.kills, 1);
    EXPECT_EQ(m_host.refusals.size(), 1);
    EXPECT_EQ(m_jobs.count(), 0);
}

TEST_F(Probe, StepsWaitNoLongerThanAskedAndEndWithTheResult)
{
    SourceProber prober(m_host, m_channel, m_jobs, m_paths);
    // A limit far beyond what the steps take on a busy machine, so that a step that waited for it shows.
    prober.setTimeLimit(120000);
    // Without a probe under way a step gives no result, and it must not be mistaken for a refusal.
    EXPECT_FALSE(prober.continueProbe(10).has_value());  // nothing runs

    // A tool that is still running: each step returns empty-handed after about the time asked.
    m_channel.endsAtOnce = false;
    ASSERT_TRUE(prober.beginProbe(m_source, m_settings));
    EXPECT_TRUE(prober.isProbing());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(prober.continueProbe(0).has_value());
    EXPECT_FALSE(prober.continueProbe(20).has_value());
    // Half the limit of 120000 ms, so a step that waited for the whole limit fails here.
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_EQ(m_jobs.count(), 0);
    m_channel.end(0);
    // An empty optional never equals a value, so this also checks that the step did return a
    // result.
    EXPECT_EQ(prober.continueProbe(20), SourceProber::Result::Added);
    EXPECT_FALSE(prober.isProbing());
    EXPECT_EQ(m_jobs.count(), 1);

    // One that never ends is refused once its time is up, however small the steps (and however long
    // a busy machine makes each).
    prober.setTimeLimit(2000);
    ASSERT_TRUE(prober.beginProbe(m_source, m_settings));
    std::optional<SourceProber::Result> result;
    int steps = 0;
    // 1000 steps of 5 ms ask for 5000 ms, well over the limit of 2000, so the count only stops a
    // prober that never gives up.
    while (!result && steps < 1000) {
        result = prober.continueProbe(5);
        ++steps;
    }
    EXPECT_EQ(result, SourceProber::Result::Refused);
    // A single step that used up the limit would leave the count at 1. More than 10 still allows
    // steps stretched to nearly 200 ms each.
    EXPECT_GT(steps, 10);
    EXPECT_EQ(m_channel.kills, 1);
    EXPECT_EQ(m_host.refusals.size(), 1);
    // The one job is the one accepted above; the refused probe added none.
    EXPECT_EQ(m_jobs.count(), 1);

    // A tool that cannot start ends the probe at once.
    m_channel.failingStarts = {m_channel.starts};
    // The channel's count of starts so far is also the number of the next start, so exactly this
    // one fails.
    EXPECT_FALSE(prober.beginProbe(m_source, m_settings));
    EXPECT_FALSE(prober.isProbing());
    EXPECT_EQ(m_host.startFailures.size(), 1);
}

TEST_F(Probe, ProfileKeyAsksForId3v23)
{
    ASSERT_EQ(probe(m_source), SourceProber::Result::Added);
    EXPECT_FALSE(m_jobs.record(0).id3v23);
    // Replaces the whole file. The second probe must see the new key, and it is accepted although
    // the profile has lost its bit rate, sample rate and channel keys.
    write(m_settings, "[MP3 - MPEG Layer-3(*.mp3)]\nAudioCodec=mp3\nID3v2=3\n");
    m_channel.probeOutput = goodOutput;
    ASSERT_EQ(probe(m_source), SourceProber::Result::Added);
    EXPECT_TRUE(m_jobs.record(1).id3v23);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_harness.h"
#include "profiles/ini_file.h"
#include "profiles/library_file.h"
#include "profiles/profile_store.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace kesto::test {
namespace {

// The sources are made once and shared by the whole suite, and the tests rely on their exact
// lengths: late.flv lasts 8 seconds, clip.mp4 5, stereo.flv 4 and odd.wav 132423 samples. Changing
// a recipe here means changing the expected seconds, frames and error texts in the tests that use
// it. Where a test needs a source under another name or in another folder, it copies it and leaves
// the shared one alone.
class KestoConvertTest : public SharedMediaTest<KestoConvertTest> {
protected:
    // GoogleTest calls this once, before the first test of the suite, so it has to be static and
    // can reach the shared box only through s_media.
    static void SetUpTestSuite()
    {
        s_media = new CliSandbox;
        // Four seconds of silence, then four of a 440 Hz tone: where a span starts shows in its level.
        s_media->makeMedia(QStringLiteral("late.flv"),
                           {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("aevalsrc=if(gte(t\\,4)\\,0.25*sin(2*PI*440*t)\\,0):s=44100:d=8"),
                            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("color=c=black:s=32x32:r=5:d=8"), QStringLiteral("-shortest"),
                            QStringLiteral("-c:v"), QStringLiteral("flv1"), QStringLiteral("-c:a"),
                            QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k")});
        // AAC sound cannot be put into an MP3 file as it is, so this source has to go through the
        // encoder. The test with an unknown encoder depends on that: a source that could be copied
        // might never reach the encoder.
        s_media->makeMedia(QStringLiteral("clip.mp4"),
                           {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("sine=f=330:d=5"), QStringLiteral("-c:a"), QStringLiteral("aac")});
        // What the default profile asks for already: stereo MP3 at 128 kbit/s and 44100 Hz.
        s_media->makeMedia(QStringLiteral("stereo.flv"),
                           {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("aevalsrc=0.2*sin(2*PI*(300+50*t)*t)|0.2*sin(2*PI*500*t):s=44100:d=4"),
                            QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                            QStringLiteral("128k")});
        // A few samples past whole hundredths of a second: the probe's length falls short of its end.
        s_media->makeMedia(QStringLiteral("odd.wav"),
                           {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("aevalsrc=0.2*sin(2*PI*(200+300*t)*t)|0.2*sin(2*PI*500*t):s=44100:d=4"),
                            QStringLiteral("-af"), QStringLiteral("atrim=end_sample=132423"), QStringLiteral("-c:a"),
                            QStringLiteral("pcm_s16le")});
        // The file opens like an FLV, so neither its name nor its first bytes give it away, and it
        // has to be refused for what follows. The literal is read up to its first zero byte, so a
        // \x00 added to it would cut the text short there.
        QByteArray garbage("FLV\x01\x05");
        // A fixed formula instead of random bytes gives the same file on each run. The values go
        // 0, 138, 25 and so on, and repeat after 251 bytes because 251 is prime and does not
        // divide 7919.
        for (int i = 0; i < 4096; ++i)
            garbage.append(char((i * 7919) % 251));
        CliSandbox::writeFile(s_media->media(QStringLiteral("corrupt.flv")), garbage);
    }
};

// The corrupt file stands between two good ones, so the test shows both that the file before it is
// kept and that the batch goes on after it.
TEST_F(KestoConvertTest, BatchWithACorruptFileConvertsTheOthersAndSaysSo)
{
    // One at a time, so that the lines come in the list's order.
    const CliResult result = m_box.run({QStringLiteral("-j"), QStringLiteral("1"), media(QStringLiteral("late.flv")),
                                        media(QStringLiteral("corrupt.flv")), media(QStringLiteral("clip.mp4"))});

    EXPECT_FALSE(result.crashed);
    // Status 1 says that the run took place but some file was not converted. Wrong arguments end
    // with 2 instead, as the usage test checks.
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    // The probe's refusal, word for word, and nothing about the files that were fine.
    EXPECT_EQ(result.err, QStringLiteral("Video or audio file: \"") + media(QStringLiteral("corrupt.flv"))
                              + QStringLiteral("\"  is not valid and fails to load. \n"));
    // Without --dest the outputs go to the default folder, which is created for them.
    const QString late = m_box.defaultDestination() + QStringLiteral("/late.mp3");
    const QString clip = m_box.defaultDestination() + QStringLiteral("/clip.mp3");
    EXPECT_TRUE(result.out.contains(QStringLiteral("Converted: 2, refused: 1, failed: 0\n")))
        << result.out.toStdString();
    // The state is padded to 15 columns, so "converted" is followed by six blanks, "refused" by
    // eight and "failed" by nine. A change of that width breaks the expected texts in several
    // tests here.
    EXPECT_TRUE(result.out.contains(QStringLiteral("converted      ") + media(QStringLiteral("late.flv"))
                                    + QStringLiteral(" -> ") + late));
    EXPECT_TRUE(result.out.contains(QStringLiteral("converted      ") + media(QStringLiteral("clip.mp4"))
                                    + QStringLiteral(" -> ") + clip));
    EXPECT_TRUE(result.out.contains(QStringLiteral("refused        ") + media(QStringLiteral("corrupt.flv"))));
    // Not a terminal: one plain line per finished job.
    EXPECT_TRUE(result.out.startsWith(QStringLiteral("late.flv: converted -> ") + late
                                      + QStringLiteral("\nclip.mp4: converted -> ")))
        << result.out.toStdString();

    const AudioFacts lateFacts = measureAudio(late);
    // An assertion rather than an expectation, since the other facts mean nothing for a file that
    // could not be read.
    ASSERT_TRUE(lateFacts.readable);
    EXPECT_EQ(lateFacts.codec, "mp3");
    // An MP3 frame holds 1152 samples, about 26 ms at 44100 Hz, so a tenth of a second leaves room
    // for a few frames of padding but not for a wrongly chosen span.
    EXPECT_NEAR(lateFacts.seconds(), 8.0, 0.1);
    // The default profile at the default quality: stereo, 44100 Hz, "Normal" is 128 kbps.
    EXPECT_EQ(lateFacts.channels, 2);
    EXPECT_EQ(lateFacts.sampleRate, 44100);
    EXPECT_EQ(lateFacts.bitRate, 128000);
    EXPECT_NEAR(measureAudio(clip).seconds(), 5.0, 0.1);
    // The probes' scratch file does not stay behind.
    EXPECT_FALSE(QFileInfo::exists(m_box.workspace().temporaryWavFile));
}

// Five files go to three jobs, so some have to wait for a free place, and the order in which they
// finish is not known. The checks therefore look for each progress line by its content and compare
// positions only inside the summary.
TEST_F(KestoConvertTest, SeveralAtOnceConvertEveryFileAndListThemInOrder)
{
    const CliResult result =
        m_box.run({QStringLiteral("--jobs"), QStringLiteral("3"), media(QStringLiteral("late.flv")),
                   media(QStringLiteral("corrupt.flv")), media(QStringLiteral("clip.mp4")), media(QStringLiteral("stereo.flv")),
                   media(QStringLiteral("odd.wav"))});
    EXPECT_FALSE(result.crashed);
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    // A line per file as it finishes, whichever comes first; the summary in the list's order.
    const QString summary = QStringLiteral("Converted: 4, refused: 1, failed: 0\n");
    ASSERT_TRUE(result.out.contains(summary)) << result.out.toStdString();
    // What stands before the summary is the progress output. The assertion above makes sure that
    // there is a summary to cut at.
    const QString lines = result.out.left(result.out.indexOf(summary));
    // Four lines for five files: the corrupt one is refused when probed, never becomes a job, and
    // so has no line of its own here.
    EXPECT_EQ(lines.count(u'\n'), 4) << lines.toStdString();
    QString previous;
    for (const char* name : {"late", "clip", "stereo", "odd"}) {
        const QString output = m_box.defaultDestination() + u'/' + QLatin1String(name) + QStringLiteral(".mp3");
        EXPECT_TRUE(lines.contains(QStringLiteral(": converted -> ") + output + u'\n')) << name;
        // The two leading blanks belong to the summary's entries and keep the search from matching
        // a progress line, which has the form "late.flv: converted -> ...". The source's path is
        // built without its extension, as that differs from file to file.
        const qsizetype at = result.out.indexOf(QStringLiteral("  converted      ") + media(QString()) + QLatin1String(name));
        EXPECT_GT(at, result.out.indexOf(summary)) << name;
        EXPECT_TRUE(measureAudio(output).readable) << name;
    }
    // late.flv is given first and odd.wav last, so their entries must stand in this order even if
    // odd.wav, the shorter one, was finished earlier.
    EXPECT_LT(result.out.indexOf(QStringLiteral("  converted      ") + media(QStringLiteral("late.flv"))),
              result.out.indexOf(QStringLiteral("  converted      ") + media(QStringLiteral("odd.wav"))));
}

TEST_F(KestoConvertTest, EveryFileRefusedEndsWithStatusOne)
{
    // A file that does not exist is refused in the same words as one that cannot be read, hence
    // the two equal messages expected below.
    const CliResult result = m_box.run({media(QStringLiteral("corrupt.flv")), media(QStringLiteral("missing.flv"))});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.contains(QStringLiteral("Converted: 0, refused: 2, failed: 0")));
    EXPECT_EQ(result.err.count(QStringLiteral("is not valid and fails to load.")), 2);
    // The list is also empty when the folder does not exist, so this holds whether or not a run
    // without any output creates it.
    EXPECT_TRUE(QDir(m_box.defaultDestination()).entryList(QDir::Files).isEmpty());
}

TEST_F(KestoConvertTest, SpanAndVolumeReachTheFile)
{
    // A marker for the table, not a level that is expected to be measured. It is copied unchanged
    // into the cases, so comparing it with == below is exact.
    constexpr double kSilence = -200.0;
    struct Case {
        QStringList options;
        double seconds;
        double levelDb;  // against the first case, the tone at its own volume; kSilence for silence
    };
    // The first case must stay the plain tone at its own volume, because its level becomes the
    // reference for the later ones. Volume is a factor on the amplitude: 50 percent gives
    // 20*log10(0.5) = -6.02 dB and 200 percent +6.02 dB. The tone's peak of 0.25 becomes 0.5 when
    // doubled, which still does not clip. Where neither --end nor --length is given, the span runs
    // to the source's end, so a start at 5 leaves 3 of the 8 seconds.
    const Case cases[] = {
        {{QStringLiteral("--start"), QStringLiteral("00:00:04"), QStringLiteral("--length"),
          QStringLiteral("00:00:03")},
         3.0, 0.0},
        {{QStringLiteral("--start"), QStringLiteral("00:00:04"), QStringLiteral("--end"), QStringLiteral("00:00:07"),
          QStringLiteral("--volume"), QStringLiteral("50")},
         3.0, -6.02},
        {{QStringLiteral("--start"), QStringLiteral("00:00:05"), QStringLiteral("--volume"), QStringLiteral("200")},
         3.0, 6.02},
        // Without --start the span begins at the source's start: silence here.
        {{QStringLiteral("--length"), QStringLiteral("00:00:02")}, 2.0, kSilence},
        {{QStringLiteral("--start"), QStringLiteral("00:00:04"), QStringLiteral("--volume"), QStringLiteral("0")},
         4.0, kSilence},
    };
    int number = 0;
    double toneDb = 0;
    for (const Case& test : cases) {
        // A new name for each case, since they share one destination: a repeated name would be
        // changed to one with "(new)" and the measurement would read the earlier case's file.
        const QString name = QStringLiteral("case%1").arg(++number);
        SCOPED_TRACE(test.options.join(u' ').toStdString());
        const CliResult result = m_box.run(test.options + QStringList{QStringLiteral("--output"), name,
                                                                      media(QStringLiteral("late.flv"))});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString() << result.out.toStdString();
        const AudioFacts facts = measureAudio(m_box.defaultDestination() + u'/' + name + QStringLiteral(".mp3"));
        ASSERT_TRUE(facts.readable);
        EXPECT_NEAR(facts.seconds(), test.seconds, 0.1);
        // A sine with a peak of 0.25 has a level of about -15 dB against full scale. A span taken
        // from the silent first half would fall far below the bound of -25, and all later
        // comparisons would then rest on a wrong reference.
        if (number == 1) {
            toneDb = facts.rmsDb();
            EXPECT_GT(toneDb, -25.0);  // the tone, not the silence before it
        }
        // Silence is tested against a fixed ceiling, because a difference from the tone's level
        // has no useful value there. The other cases may differ by 0.3 dB, which allows for the
        // loss in MP3 encoding.
        if (test.levelDb == kSilence)
            EXPECT_LT(facts.rmsDb(), -60.0);
        else
            EXPECT_NEAR(facts.rmsDb() - toneDb, test.levelDb, 0.3);
    }
}

TEST_F(KestoConvertTest, SpanPastTheSourcesEndRefusesThatFileOnly)
{
    // The same span is applied to both sources. Second 6 lies within late.flv's 8 seconds, which
    // gives an output of 6 - 2 = 4 seconds, but past the end of clip.mp4, which has 5.
    const CliResult result = m_box.run({QStringLiteral("--start"), QStringLiteral("00:00:02"), QStringLiteral("--end"),
                                        QStringLiteral("00:00:06"), media(QStringLiteral("late.flv")),
                                        media(QStringLiteral("clip.mp4"))});
    EXPECT_EQ(result.exitCode, 1);
    // The message has to name the refused file and its real length, so that the user can tell
    // which limit was passed.
    EXPECT_TRUE(result.err.contains(media(QStringLiteral("clip.mp4")))
                && result.err.contains(QStringLiteral("00:00:05")))
        << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("Converted: 1, refused: 1, failed: 0")));
    EXPECT_NEAR(measureAudio(m_box.defaultDestination() + QStringLiteral("/late.mp3")).seconds(), 4.0, 0.1);
    EXPECT_FALSE(QFileInfo::exists(m_box.defaultDestination() + QStringLiteral("/clip.mp3")));
}

TEST_F(KestoConvertTest, SpanToTheSourcesEndKeepsItsLastSample)
{
    // The MP3's gapless header has decoders give back exactly the samples encoded.
    struct Case {
        QStringList options;
        int64_t frames;
    };
    // The source is 132423 / 44100 = 3.0028 seconds long, 123 samples more than 3 whole seconds.
    // An --end of 00:00:03 is therefore expected to mean the source's end and to keep those 123
    // samples: 132423 - 44100 = 88323 frames, the same as with no --end. A length of 2 seconds
    // stops well before the end and is cut exactly, at 88200.
    const Case cases[] = {
        {{}, 132423},
        {{QStringLiteral("--start"), QStringLiteral("00:00:01")}, 132423 - 44100},
        {{QStringLiteral("--start"), QStringLiteral("00:00:01"), QStringLiteral("--end"), QStringLiteral("00:00:03")},
         132423 - 44100},
        {{QStringLiteral("--length"), QStringLiteral("00:00:02")}, 2 * 44100},
    };
    int number = 0;
    for (const Case& test : cases) {
        const QString name = QStringLiteral("whole%1").arg(++number);
        SCOPED_TRACE(test.options.join(u' ').toStdString());
        const CliResult result =
            m_box.run(test.options + QStringList{QStringLiteral("--output"), name, media(QStringLiteral("odd.wav"))});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString() << result.out.toStdString();
        const AudioFacts facts = measureAudio(m_box.defaultDestination() + u'/' + name + QStringLiteral(".mp3"));
        ASSERT_TRUE(facts.readable);
        // Compared exactly, not within a tolerance: losing the 123 samples changes the length by
        // less than 3 ms, which a check in seconds like those of the other tests would let pass.
        EXPECT_EQ(facts.frames, test.frames);
    }
}

TEST_F(KestoConvertTest, UserProfileSavedByTheDesktopStore)
{
    // The profile is written through the store's own functions into the paths of this box, and
    // then read back by the command line program. So the test fails if the two sides stop agreeing
    // on the place or the form of the user profiles.
    const app::WorkspacePaths paths = m_box.workspace();
    profiles::LibrarySelectors selectors = profiles::defaultLibrarySelectors();
    // Sets the index and the text together, so that a selector never shows one choice and names
    // another. A text that is not among the items gives index -1 and fails the assertion; that
    // leaves only the lambda, and the test goes on but counts as failed.
    const auto choose = [&](profiles::LibrarySelector selector, const QString& text) {
        profiles::SelectorState& state = selectors[selector];
        state.itemIndex = int(state.items.indexOf(text));
        state.text = text;
        ASSERT_GE(state.itemIndex, 0) << text.toStdString();
    };
    choose(profiles::ChannelSelector, QStringLiteral("1 Channel Mono"));
    choose(profiles::SampleRateSelector, QStringLiteral("22050 Hz"));
    choose(profiles::BitRateSelector, QStringLiteral("64 kbps"));
    ASSERT_TRUE(
        profiles::saveUserProfile(QStringLiteral("Voice"), profiles::defaultProfileName(), 0, selectors, paths));

    const CliResult list = m_box.run({QStringLiteral("--list-profiles")});
    EXPECT_EQ(list.exitCode, 0);
    // The shipped profile comes first, then the user's. The store was given "Voice", but the
    // listed name, with its file pattern, is the one that --profile expects.
    EXPECT_EQ(list.out, profiles::defaultProfileName() + QStringLiteral("\nVoice (*.mp3)\n"));

    // The name matches without regard to case; the quality level picks the profile's own ABRL,
    // which the store copied from the default profile.
    const CliResult result = m_box.run({QStringLiteral("--profile"), QStringLiteral("VOICE (*.MP3)"),
                                        QStringLiteral("--quality"), QStringLiteral("low"), QStringLiteral("--dest"),
                                        QStringLiteral("out"), media(QStringLiteral("clip.mp4"))});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // A relative --dest counts from the current directory; its missing last level is made.
    const AudioFacts facts = measureAudio(m_box.media(QStringLiteral("out/clip.mp3")));
    ASSERT_TRUE(facts.readable) << result.out.toStdString();
    EXPECT_EQ(facts.channels, 1);
    EXPECT_EQ(facts.sampleRate, 22050);
    // The profile was saved with 64 kbps, yet 96 is expected: --quality low replaces that choice
    // with the profile's ABRL value, which the next check reads from the file. The channel count
    // and the sample rate still come from what was chosen above.
    EXPECT_EQ(facts.bitRate, 96000);
    EXPECT_EQ(profiles::readProfileValue(paths.userProfileListFile, QStringLiteral("Voice (*.mp3)"),
                                         QStringLiteral("ABRL")),
              QStringLiteral("96 kbps"));
}

TEST_F(KestoConvertTest, CopyingIsTheDefaultAndReencodeOrTheProfileTurnItOff)
{
    const QByteArray source = CliSandbox::readFile(media(QStringLiteral("stereo.flv")));
    // A copy holds the source's own MP3 frames; a new encoding shares no run of bytes with them.
    const auto holdsSourceFrames = [&](const QString& output) {
        const QByteArray bytes = CliSandbox::readFile(output);
        for (int tenth = 2; tenth <= 8; ++tenth) {
            const QByteArray piece = bytes.mid(bytes.size() * tenth / 10, 48);
            // The size is checked first because an empty piece is contained in any data: without
            // it, an empty output would pass for a copy.
            if (piece.size() == 48 && source.contains(piece))
                return true;
        }
        return false;
    };
    const QString profile = QStringLiteral("Plain (*.mp3)");
    // This profile has the default profile's settings, and just StreamCopy is then set to 0 in it.
    // A new encoding in the third case can therefore come from nothing but that value.
    ASSERT_TRUE(profiles::saveUserProfile(QStringLiteral("Plain"), profiles::defaultProfileName(), 0,
                                          profiles::defaultLibrarySelectors(), m_box.workspace()));
    ASSERT_TRUE(profiles::writeIniValue(m_box.workspace().userProfileListFile, profile, QStringLiteral("StreamCopy"),
                                        QStringLiteral("0")));
    // Each row has a destination of its own, so the output is called stereo.mp3 in all three, with
    // no "(new)" from an earlier row.
    const struct {
        QStringList options;
        bool copied;
    } cases[] = {
        {{QStringLiteral("--dest"), QStringLiteral("copied")}, true},
        {{QStringLiteral("--reencode"), QStringLiteral("--dest"), QStringLiteral("reencoded")}, false},
        {{QStringLiteral("--profile"), profile, QStringLiteral("--dest"), QStringLiteral("profile")}, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.options.join(u' ').toStdString());
        const CliResult result = m_box.run(row.options + QStringList{media(QStringLiteral("stereo.flv"))});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // The folder is read from the last option, so --dest and its value must stay at the end of
        // each row.
        const QString output = m_box.media(row.options.constLast() + QStringLiteral("/stereo.mp3"));
        ASSERT_TRUE(measureAudio(output).readable);
        EXPECT_EQ(holdsSourceFrames(output), row.copied);
    }
}

TEST_F(KestoConvertTest, AFailedConversionCountsAsFailedWithTheToolsReason)
{
    // A profile whose encoder the tool does not know: every file probes fine and then fails.
    profiles::LibrarySelectors selectors = profiles::defaultLibrarySelectors();
    // Only the text is replaced, and the index keeps pointing at the default encoder. The tool's
    // message about 'bogus', expected below, shows that it is the text that ends up in the
    // conversion.
    selectors[profiles::EncoderSelector].text = QStringLiteral("bogus");
    ASSERT_TRUE(profiles::saveUserProfile(QStringLiteral("Broken"), profiles::defaultProfileName(), 0, selectors,
                                          m_box.workspace()));
    // The two files fail at different stages, and the summary must keep them apart: corrupt.flv is
    // refused by the probe, while clip.mp4 passes it and fails in the conversion.
    const CliResult result = m_box.run({QStringLiteral("--profile"), QStringLiteral("broken (*.mp3)"),
                                        media(QStringLiteral("clip.mp4")), media(QStringLiteral("corrupt.flv"))});
    EXPECT_EQ(result.exitCode, 1);
    const QString output = m_box.defaultDestination() + QStringLiteral("/clip.mp3");
    EXPECT_TRUE(result.out.contains(QStringLiteral("Converted: 0, refused: 1, failed: 1\n")))
        << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("failed         ") + media(QStringLiteral("clip.mp4"))
                                    + QStringLiteral(" -> ") + output
                                    + QStringLiteral(" (Error: Unknown encoder 'bogus')")))
        << result.out.toStdString();
    // A failed job must leave nothing under the name it was going to write, or the next run would
    // find that name taken.
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(KestoConvertTest, ConverterThatCannotStartIsNotBlamedOnTheFile)
{
    // A program folder of its own: a copy of kesto-convert (a link would lead it back to the build's
    // folder) and the shipped profiles, but no working topDecoder.
    const QString folder = m_box.path(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // QFile::copy also copies the permissions, so the new file can be started without setting
    // them.
    ASSERT_TRUE(QFile::copy(cliProgram(), folder + QStringLiteral("/kesto-convert")));
    ASSERT_TRUE(QFile::link(programFolder() + QStringLiteral("/Config"), folder + QStringLiteral("/Config")));
    // A topDecoder first on PATH that would pass the probe and leaves a mark when it runs.
    const QString onPath = m_box.path(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(onPath));
    const QString mark = onPath + QStringLiteral("/ran");
    // The script creates the mark before it prints anything, so even a run that is broken off
    // early would be noticed. The path stands in single quotes so that blanks in it do no harm.
    CliSandbox::writeFile(onPath + QStringLiteral("/topDecoder"),
                          "#!/bin/sh\n: > '" + QFile::encodeName(mark)
                              + "'\necho '  Duration: 00:00:05.00, start: 0.000000'\n");
    // Without the execute permission a search of PATH would pass over the script, and the missing
    // mark at the end would prove nothing.
    ASSERT_TRUE(QFile::setPermissions(onPath + QStringLiteral("/topDecoder"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment environment = m_box.environment();
    environment.insert(QStringLiteral("PATH"), onPath + u':' + environment.value(QStringLiteral("PATH")));

    const QString tool = folder + QStringLiteral("/topDecoder");
    // The order matters: the first case needs the folder without a topDecoder, and the second
    // writes one there that stays. That file is not given execute permission, which is what the
    // second message is about.
    const struct {
        const char* what;
        bool present;
        QString why;
    } cases[] = {
        {"missing, one on PATH", false, QStringLiteral("topDecoder is missing from ") + folder},
        {"not executable", true, QStringLiteral("topDecoder in ") + folder + QStringLiteral(" is not an executable file")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.present)
            CliSandbox::writeFile(tool, "not a program\n");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_box.path(QStringLiteral("media")));
        process.start(folder + QStringLiteral("/kesto-convert"), {media(QStringLiteral("clip.mp4"))});
        // Closes the program's standard input, so that reading from it would give end of file at
        // once instead of waiting.
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(600000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), 1);
        // The whole error output is compared, so a further complaint that the file is not valid,
        // as a refused source gets, would fail the test.
        EXPECT_EQ(err, QStringLiteral("The converter cannot be started: ") + c.why
                           + QStringLiteral(". clip.mp4 was not added.\n"));
        // Counted as failed and not as refused, because nothing was found out about the file
        // itself.
        EXPECT_TRUE(out.contains(QStringLiteral("Converted: 0, refused: 0, failed: 1\n"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("failed         ") + media(QStringLiteral("clip.mp4"))
                                 + QStringLiteral(" (the converter could not be started: ") + c.why + u')'))
            << out.toStdString();
        // The run is over, and the program on PATH never ran.
        EXPECT_FALSE(QFileInfo::exists(mark));
    }
}

TEST_F(KestoConvertTest, TakenNamesGetNewWhenAddedAndMinusOneWhenConverted)
{
    // Two sources of one name: both are named when added, while neither output exists yet, so both
    // get clip(new).mp3 beside the present clip.mp3; the second finds its name taken by the first
    // when its conversion starts.
    QDir().mkpath(m_box.path(QStringLiteral("one")));
    QDir().mkpath(m_box.path(QStringLiteral("two")));
    QDir().mkpath(m_box.path(QStringLiteral("dest")));
    ASSERT_TRUE(QFile::copy(media(QStringLiteral("clip.mp4")), m_box.path(QStringLiteral("one/clip.mp4"))));
    // late.flv takes on the name clip, and its 8 seconds against the 5 of clip.mp4 show below
    // which output came from which source.
    ASSERT_TRUE(QFile::copy(media(QStringLiteral("late.flv")), m_box.path(QStringLiteral("two/clip.flv"))));
    const QString dest = m_box.path(QStringLiteral("dest"));
    CliSandbox::writeFile(dest + QStringLiteral("/clip.mp3"), "not to be touched");

    const CliResult result = m_box.run({QStringLiteral("--dest"), dest, m_box.path(QStringLiteral("one/clip.mp4")),
                                        m_box.path(QStringLiteral("two/clip.flv"))});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(CliSandbox::readFile(dest + QStringLiteral("/clip.mp3")), QByteArray("not to be touched"));
    EXPECT_NEAR(measureAudio(dest + QStringLiteral("/clip(new).mp3")).seconds(), 5.0, 0.1);
    EXPECT_NEAR(measureAudio(dest + QStringLiteral("/clip(new)-1.mp3")).seconds(), 8.0, 0.1);
    // The summary has to give the name that was really used, not the clip(new).mp3 chosen when the
    // file was added.
    EXPECT_TRUE(result.out.contains(QStringLiteral(" -> ") + dest + QStringLiteral("/clip(new)-1.mp3\n")));
}

TEST_F(KestoConvertTest, OutputNameIsCompletedLikeTheNameEditor)
{
    struct Case {
        QString typed;
        QStringList present;  // files already in the destination
        QString expected;
    };
    // What follows the dot counts as an extension and is replaced, even when it is none: "my.song"
    // becomes my.mp3. An empty name, or one that starts with a blank, falls back to the source's
    // name. Taken names get "(new)" until one is free: song.mp3 and song(new).mp3 are there, so
    // song(new)(new).mp3 is used.
    const Case cases[] = {
        {QStringLiteral("song"), {}, QStringLiteral("song.mp3")},
        {QStringLiteral("song.wav"), {}, QStringLiteral("song.mp3")},
        {QStringLiteral("song.MP3"), {}, QStringLiteral("song.mp3")},
        {QStringLiteral("my.song"), {}, QStringLiteral("my.mp3")},
        {QString(), {}, QStringLiteral("clip.mp3")},
        {QStringLiteral(" anything"), {}, QStringLiteral("clip.mp3")},
        {QStringLiteral("song"), {QStringLiteral("song.mp3"), QStringLiteral("song(new).mp3")},
         QStringLiteral("song(new)(new).mp3")},
    };
    int number = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed.toStdString());
        // A separate folder for each case, since several expect the same song.mp3 or clip.mp3 and
        // would otherwise push each other to "(new)" names.
        const QString dest = m_box.path(QStringLiteral("names%1").arg(++number));
        QDir().mkpath(dest);
        for (const QString& present : test.present)
            CliSandbox::writeFile(dest + u'/' + present, "present");
        const CliResult result = m_box.run({QStringLiteral("--dest"), dest, QStringLiteral("--output"), test.typed,
                                            media(QStringLiteral("clip.mp4"))});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(measureAudio(dest + u'/' + test.expected).readable) << result.out.toStdString();
        for (const QString& present : test.present)
            EXPECT_EQ(CliSandbox::readFile(dest + u'/' + present), QByteArray("present"));
    }
}

TEST_F(KestoConvertTest, UsageErrorsEndWithStatusTwoBeforeAnyWork)
{
    // Arguments separated by blanks; FILE stands for a readable source.
    const char* const cases[] = {
        "",
        "--frobnicate FILE",
        "--quality best FILE",
        "--volume 401 FILE",
        "--volume -1 FILE",
        "--volume loud FILE",
        "--start 24:00:00 FILE",
        "--start 00:60:00 FILE",
        "--end 00:00:60 FILE",
        "--end 0:00:05 FILE",
        "--start 00:00:03 --end 00:00:02 FILE",
        "--length 00:00:01 --end 00:00:02 FILE",
        "--start 23:00:00 --length 01:00:00 FILE",
        "--volume 50 --volume 60 FILE",
        "--output a FILE FILE",
        "--output sub/a FILE",
        "--profile Nothing(*.mp3) FILE",
        "--dest /no-such-top-folder/out FILE",
        "--dest NOPARENT FILE",
        "-j 0 FILE",
        "--jobs 257 FILE",
        "-j many FILE",
        "-j 2 -j 3 FILE",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Skipping empty parts turns the first case, the empty text, into a call without arguments
        // rather than one with a single empty argument.
        QStringList arguments = QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
        // The replacement works inside each argument and regards case, so the "file" in
        // "--profile" is left alone.
        arguments.replaceInStrings(QStringLiteral("FILE"), media(QStringLiteral("clip.mp4")));
        // Several levels of this path are missing, not just the last one. A missing last level
        // would be created, as the test with the relative --dest shows, and would be no error.
        arguments.replaceInStrings(QStringLiteral("NOPARENT"), m_box.path(QStringLiteral("no/such/parent")));
        const CliResult result = m_box.run(arguments);
        EXPECT_FALSE(result.crashed);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("kesto-convert: "))) << result.err.toStdString();
        // Not even a summary may appear: the arguments are judged as a whole before the first file
        // is looked at.
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    }
    // Checked once after the loop, which covers all the cases: none of them may have created the
    // default folder or a part of the missing path.
    EXPECT_FALSE(QFileInfo::exists(m_box.defaultDestination()));
    EXPECT_FALSE(QFileInfo::exists(m_box.path(QStringLiteral("no/such"))));

    const CliResult help = m_box.run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: kesto-convert [options] FILE...\n")));
    for (const char* option : {"--profile", "--list-profiles", "--quality", "--dest", "--start", "--length", "--end",
                               "--volume", "--output", "--reencode", "--jobs", "--version"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
    const CliResult version = m_box.run({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // KESTO_VERSION is joined to the text by the preprocessor's rules for neighbouring literals,
    // so it has to be a string literal itself. Further text may follow the version.
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("kesto-convert " KESTO_VERSION))) << version.out.toStdString();
}

TEST_F(KestoConvertTest, RunsSideBySideNeverShareAnOutput)
{
    // Two sources of the same name in two folders, of different lengths so that each output shows
    // which source it came from; a finished file of that name is in the destination already. Each
    // run has a few more files to probe before it converts anything, so that both have chosen the
    // same name for their talk before either starts converting it.
    const QString folder = m_box.path(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList runs[2];
    for (int run = 0; run < 2; ++run) {
        const QString sub = QStringLiteral("run%1").arg(run);
        ASSERT_TRUE(QDir().mkpath(m_box.media(sub)));
        // The folder is made first, as the media is written into it. The lengths are 40 seconds
        // for run 0 and 50 for run 1.
        m_box.makeMedia(sub + QStringLiteral("/talk.wav"),
                        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("sine=f=440:d=%1").arg(40 + 10 * run)});
        runs[run] << QStringLiteral("--dest") << folder << m_box.media(sub + QStringLiteral("/talk.wav"));
        // The fillers carry the run's number in their names, so talk is the one name that the two
        // runs compete for.
        for (int filler = 0; filler < 4; ++filler) {
            const QString name = sub + QStringLiteral("/more%1-%2.wav").arg(run).arg(filler);
            m_box.makeMedia(name, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("sine=f=220:d=1")});
            runs[run] << m_box.media(name);
        }
    }
    CliSandbox::writeFile(folder + QStringLiteral("/talk.mp3"), "finished before");

    // Both runs are started before either is waited for, otherwise they would not overlap. The
    // pointers own the processes, so if an assertion ends the test early, a run still going is
    // killed with its QProcess.
    std::unique_ptr<QProcess> first = m_box.start(runs[0]);
    std::unique_ptr<QProcess> second = m_box.start(runs[1]);
    for (QProcess* run : {first.get(), second.get()}) {
        ASSERT_TRUE(run->waitForFinished(300000));
        // Losing the race for the name is no error: the slower run also has to end with 0, having
        // written its talk under another name.
        EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
    }

    // Both runs chose talk(new).mp3 when they probed; whichever started converting second found it
    // reserved and took talk(new)-1.mp3. Nothing was replaced, nothing is left over.
    EXPECT_EQ(CliSandbox::readFile(folder + QStringLiteral("/talk.mp3")), QByteArray("finished before"));
    QStringList talks = QDir(folder).entryList({QStringLiteral("talk*")}, QDir::Files | QDir::Hidden, QDir::Name);
    // Sorted by name, "-" comes before "." and "(" before both, which gives this order.
    EXPECT_EQ(talks, (QStringList{"talk(new)-1.mp3", "talk(new).mp3", "talk.mp3"}));
    QList<int> lengths;
    for (const QString& name : {QStringLiteral("talk(new).mp3"), QStringLiteral("talk(new)-1.mp3")})
        lengths << int(std::lround(measureAudio(folder + u'/' + name).seconds()));
    // Either run may get the first name, so the lengths are sorted before comparing. What counts
    // is that both sources are there, 40 and 50 seconds, and neither was written twice or lost.
    std::sort(lengths.begin(), lengths.end());
    EXPECT_EQ(lengths, (QList<int>{40, 50}));
    // Three talk files and two times four fillers make 11. Hidden files are counted as well, so a
    // reservation or partial file left behind under any name would show up here.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3 + 8);
}

}  // namespace
}  // namespace kesto::test

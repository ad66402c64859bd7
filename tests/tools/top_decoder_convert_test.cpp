// SPDX-License-Identifier: GPL-3.0-or-later
// topDecoder converting real media: the settings asked for reach the file, the span is cut where it
// was asked, the volume scales the samples, and what it prints is what the converter program reads.
#include "media_facts.h"
#include "support/held_process.h"
#include "tool_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

using namespace kesto::test;

namespace {

// The words the converter program takes for failure (and "global" for success), anywhere in the text.
const std::vector<std::string> kFailureWords{"Unknown", "no such file", "Incorrect", "incorrect", "no file",
                                             "Unable", "Unsupported", "Could not", "Error"};

// Case matters, and the search goes on one character after each hit, so overlapping hits count
// too: "aa" is found twice in "aaa".
int countOf(const std::string& text, const std::string& word)
{
    int count = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++count;
    }
    return count;
}

// Turns "Duration: 00:01:02.50, " into 62.5 seconds. A line without two digits in every field, or
// without the comma and space after it, gives no value, so the tests check the printed form along
// with the number.
std::optional<double> printedDuration(const std::string& output)
{
    static const std::regex pattern(R"(Duration: (\d\d):(\d\d):(\d\d)\.(\d\d), )");
    std::smatch match;
    if (!std::regex_search(output, match, pattern)) {
        return std::nullopt;
    }
    return std::stoi(match[1]) * 3600.0 + std::stoi(match[2]) * 60.0 + std::stoi(match[3]) + std::stoi(match[4]) / 100.0;
}

// The sources are made once and shared by all tests of the suite, which must leave them unchanged.
// Outputs go to the same folder, and some names, such as cut.wav and whole.wav, are written again
// and again, so a result has to be inspected before the next run replaces it.
class TopDecoderConvert : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_media = new MediaFolder;
        // A failed ASSERT returns from this lambda only, so the other files are still made and
        // each failure is reported with its own ffmpeg output.
        const auto make = [](std::vector<std::string> arguments) {
            const ToolRun run = makeMedia(arguments);
            ASSERT_TRUE(run.exitedWith(0)) << run.output;
        };
        const auto video = [](const char* seconds) { return std::string("testsrc=size=160x120:rate=10:duration=") + seconds; };
        // At 6.5 seconds there is sound on both sides of the span from second 1 to second 4 that
        // the settings test cuts out. The tone has one channel; -ac 2 makes the file stereo.
        make({"-f", "lavfi", "-i", "sine=frequency=440:duration=6.5", "-f", "lavfi", "-i", video("6.5"), "-ac", "2",
              "-c:a", "libmp3lame", "-b:a", "128k", "-c:v", "flv1", file("mp3.flv")});
        make({"-f", "lavfi", "-i", "sine=frequency=330:duration=6.5", "-f", "lavfi", "-i", video("6.5"), "-ac", "2",
              "-c:a", "aac", "-c:v", "flv1", file("aac.flv")});
        // The only one of these sources with 48000 Hz sound in an MP4: asking for 44100 makes the
        // tool resample, asking for 48000 keeps the rate.
        make({"-f", "lavfi", "-i", "sine=frequency=550:duration=5.5:sample_rate=48000", "-f", "lavfi", "-i",
              video("5.5"), "-ac", "2", "-c:a", "aac", "-c:v", "mpeg4", file("clip.mp4")});
        // One channel, 22050 Hz and no video, so settings taken over from the source differ
        // clearly from the usual stereo at 44100. Its 4.5 seconds also let a span of whole seconds
        // end half a second past the end.
        make({"-f", "lavfi", "-i", "sine=frequency=220:duration=4.5:sample_rate=22050", "-c:a", "libmp3lame",
              file("mono.flv")});
        // H.264 video, which topDecoder has no decoder for, beside the audio.
        make({"-f", "lavfi", "-i", "sine=frequency=660:duration=5.5", "-f", "lavfi", "-i", video("5.5"), "-ac", "2",
              "-c:a", "aac", "-c:v", "libx264", "-preset", "ultrafast", file("h264.flv")});
        make({"-f", "lavfi", "-i", "sine=frequency=660:duration=5.5", "-f", "lavfi", "-i", video("5.5"), "-ac", "2",
              "-c:a", "mp2", "-c:v", "libx264", "-preset", "ultrafast", file("clip.ts")});
        // The silent source has no end of its own, so -t gives it one.
        make({"-f", "lavfi", "-i", "anullsrc=channel_layout=stereo:sample_rate=44100", "-t", "3", "-c:a", "libmp3lame",
              file("silent.flv")});
        // A chirp: no two stretches alike, so a cut that is off by one sample shows.
        make({"-f", "lavfi", "-i", "aevalsrc=0.2*sin(2*PI*(200+300*t)*t)|0.2*cos(2*PI*(250+100*t)*t):s=44100:d=4",
              "-c:a", "pcm_s16le", file("quiet.wav")});
        // Four times the peak of 0.8 is 3.2, far over full scale, which the clipping test needs.
        make({"-f", "lavfi", "-i", "aevalsrc=0.8*sin(2*PI*300*t):s=44100:d=2", "-c:a", "pcm_s16le", file("loud.wav")});
        // The chirp again, a few samples past whole hundredths of a second, where a probed length falls short.
        make({"-f", "lavfi", "-i", "aevalsrc=0.2*sin(2*PI*(200+300*t)*t)|0.2*cos(2*PI*(250+100*t)*t):s=44100:d=4",
              "-af", "atrim=end_sample=132423", "-c:a", "pcm_s16le", file("odd.wav")});
        // A tone that rises with time in Ogg, as Vorbis and as Opus: where a stretch came from shows.
        for (const auto& [codec, name] : {std::pair{"libvorbis", "rising.ogg"}, std::pair{"libopus", "rising.opus"}}) {
            // The phase (200+60t)t makes the pitch climb by 120 Hz a second, from 200 Hz at the
            // start to 1160 Hz at 8 seconds, so no two moments sound the same.
            make({"-f", "lavfi", "-i", "aevalsrc=0.3*sin(2*PI*(200+60*t)*t):s=48000:d=8", "-c:a", codec, file(name)});
        }
    }
    static void TearDownTestSuite()
    {
        delete s_media;
        // Back to null, so that a use after the suite fails at once instead of reaching a deleted
        // object.
        s_media = nullptr;
    }

    // Works only between the set-up and tear-down of the suite, while s_media is set.
    static std::string file(const std::string& name) { return s_media->file(name); }

    // Static because GoogleTest makes a new fixture object for each test, while the media has to
    // outlive them all.
    static MediaFolder* s_media;
};

MediaFolder* TopDecoderConvert::s_media = nullptr;

// One row of the settings table: the words passed to the tool, then what the finished file must
// hold. An empty rate or bitRate leaves its option out, whereas an empty encoder or channels is
// still passed, as an empty word.
struct ConvertCase {
    std::string source;
    std::string output;
    std::string encoder;  // as the converter program passes it; may be empty
    std::string channels;
    std::string rate;
    std::string bitRate;
    // Named apart from the encoder, since libmp3lame writes mp3 and an empty encoder leaves the
    // choice to the tool, which has to pick vorbis for the .ogg row.
    std::string expectedCodec;
    int expectedChannels;
    int expectedRate;
    int64_t expectedBitRate;  // 0: not checked exactly
    int slack;                // samples the length may be off: the codec's frame (raw ADTS keeps priming too)
};

TEST_F(TopDecoderConvert, WritesTheSettingsAndSpanAsked)
{
    // Between them the rows cover changes of rate and channel count in both directions, empty
    // settings, and sources with H.264 video whose sound has to convert all the same.
    const std::vector<ConvertCase> cases{
        {"mp3.flv", "a.mp3", "libmp3lame", "2", "44100", "128k", "mp3", 2, 44100, 128000, 1152},
        {"aac.flv", "b.mp3", "libmp3lame", "1", "22050", "64k", "mp3", 1, 22050, 64000, 1152},
        {"mp3.flv", "c.wma", "wmav2", "2", "44100", "128k", "wmav2", 2, 44100, 128000, 2048},
        {"clip.mp4", "d.m4a", "aac", "2", "44100", "192k", "aac", 2, 44100, 0, 1024},
        {"clip.mp4", "e.m4a", "aac", "6", "48000", "320k", "aac", 6, 48000, 0, 1024},
        {"mono.flv", "f.wav", "pcm_s16le", "2", "44100", "", "pcm_s16le", 2, 44100, 0, 1},
        {"mp3.flv", "g.ogg", "", "", "", "96k", "vorbis", 2, 44100, 0, 1024},
        {"aac.flv", "h.flac", "flac", "1", "", "", "flac", 1, 44100, 0, 1},
        {"mono.flv", "i.aac", "aac", "", "", "64k", "aac", 1, 22050, 0, 3 * 1024},
        {"h264.flv", "j.mp3", "libmp3lame", "2", "44100", "128k", "mp3", 2, 44100, 128000, 1152},
        {"clip.ts", "k.opus", "libopus", "2", "48000", "96k", "opus", 2, 48000, 0, 960},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.output);
        const std::string output = file(row.output);
        // Starts at second 1 and lasts three seconds, which even the shortest source used here, of
        // 4.5 seconds, can fill.
        std::vector<std::string> arguments{"-y", "-i", file(row.source), "-ss", "00:00:01", "-t", "00:00:03",
                                           "-acodec", row.encoder, "-ac", row.channels};
        if (!row.rate.empty()) {
            arguments.insert(arguments.end(), {"-ar", row.rate});
        }
        if (!row.bitRate.empty()) {
            arguments.insert(arguments.end(), {"-ab", row.bitRate, "-qscale", "6"});
        }
        arguments.insert(arguments.end(), {"-vol", "100", output});
        const ToolRun run = runDecoder(arguments);
        ASSERT_TRUE(run.exitedWith(0)) << run.output;

        const MediaFacts facts = inspectMedia(output);
        ASSERT_TRUE(facts.readable);
        EXPECT_EQ(facts.codec, row.expectedCodec);
        EXPECT_EQ(facts.channels, row.expectedChannels);
        EXPECT_EQ(facts.sampleRate, row.expectedRate);
        // Zero in the table skips the check, for rows where the rate is variable, is not asked for
        // or is met only roughly.
        if (row.expectedBitRate) {
            EXPECT_EQ(facts.bitRate, row.expectedBitRate);
        }
        // The slack is counted in output samples: 1152 at 44100 Hz allows 0.026 seconds, while the
        // single sample of the WAV and FLAC rows asks for an all but exact length.
        EXPECT_NEAR(facts.seconds(), 3.0, row.slack / static_cast<double>(row.expectedRate));
        // A file of the right length could still be silent; this asks for real sound in it.
        EXPECT_GT(facts.rms(), 0.02);
    }
}

TEST_F(TopDecoderConvert, ConstantBitRateHoldsWhateverTheQualitySetting)
{
    // The two ends of the MP3 range at 44100 Hz. Both go with the same -qscale, which must not
    // turn the output into a variable rate.
    for (const std::string rate : {"320", "32"}) {
        SCOPED_TRACE(rate);
        const std::string output = file("rate" + rate + ".mp3");
        const ToolRun run = runDecoder({"-y", "-i", file("mp3.flv"), "-ss", "0", "-t", "00:00:05", "-acodec", "libmp3lame",
                                        "-ac", "2", "-ar", "44100", "-ab", rate + "k", "-qscale", "6", "-vol", "100", output});
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
        const MediaFacts facts = inspectMedia(output);
        EXPECT_EQ(facts.bitRate, std::stoi(rate) * 1000);
        // Every frame of a constant rate has the same size, give or take its padding byte.
        ASSERT_GT(facts.packetSizes.size(), 100u);
        // More than 100 packets are certain at this point, so both iterators can be dereferenced.
        const auto [smallest, largest] = std::minmax_element(facts.packetSizes.begin(), facts.packetSizes.end());
        // An MP3 frame at 44100 Hz takes 144 * rate / 44100 bytes: 1044.9 at 320 kbit/s, so frames
        // of 1044 and 1045, and 104.5 at 32 kbit/s, so frames of 104 and 105.
        EXPECT_LE(*largest - *smallest, 1);
    }
}

TEST_F(TopDecoderConvert, ProbeReportsTheSourceLength)
{
    for (const std::string source : {"mp3.flv", "aac.flv", "clip.mp4", "mono.flv", "quiet.wav", "h264.flv", "clip.ts"}) {
        SCOPED_TRACE(source);
        // The shape of a probe: a thousandth of a second into a WAV with no codec named. The file
        // hardly matters; the text printed about the source is what counts.
        const ToolRun run = runDecoder({"-y", "-i", file(source), "-t", "0.001", file("probe.wav")});
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
        EXPECT_NE(run.output.find("Input #0, "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Audio: "), std::string::npos) << run.output;
        const auto duration = printedDuration(run.output);
        ASSERT_TRUE(duration) << run.output;
        // The printed length is compared with the length found by inspecting the source itself,
        // not with the number given to ffmpeg, as encoding can lengthen the sound a little.
        const MediaFacts facts = inspectMedia(file(source));
        // Within an audio frame or two: decoders add the encoder's delay to what they give back.
        EXPECT_NEAR(*duration, facts.seconds(), 0.06) << run.output;
    }
}

TEST_F(TopDecoderConvert, ProbeOfAudioBeginningAfterTheVideoHoldsAudio)
{
    // The probe's thousandth of a second lies before the audio's first sample; it begins with that
    // sample rather than holding none, which would fail.
    const ToolRun made = makeMedia({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4", "-itsoffset", "0.3",
                                    "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-map", "0:v", "-map", "1:a",
                                    "-c:v", "mpeg2video", "-c:a", "mp2", file("late-audio.ts")});
    ASSERT_TRUE(made.exitedWith(0)) << made.output;
    const ToolRun run = runDecoder({"-y", "-i", file("late-audio.ts"), "-t", "0.001", file("late-probe.wav")});
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    const MediaFacts probe = inspectMedia(file("late-probe.wav"));
    // 0.001 seconds at 44100 Hz are 44.1 samples, cut to 44.
    EXPECT_EQ(probe.frames(), 44);
    // Silence put in for the missing start would give 44 samples as well; a peak above zero tells
    // the two apart.
    EXPECT_GT(probe.peak(), 0.0);
}

TEST_F(TopDecoderConvert, PrintsProgressAndOneSummary)
{
    const ToolRun run = runDecoder({"-y", "-i", file("quiet.wav"), "-ss", "00:00:00", "-t", "00:00:03", "-acodec",
                                    "libmp3lame", "-ac", "2", "-ar", "44100", "-ab", "128k", "-qscale", "6", "-vol",
                                    "100", file("progress.mp3")});
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    EXPECT_NE(run.output.find("Output #0, mp3:"), std::string::npos) << run.output;

    // The closing carriage return is part of the form: each line overwrites the one before, and it
    // marks the line as complete.
    static const std::regex progress(R"(size=\s*\d+kB time=(\d+\.\d\d) bitrate=[^\r\n]*\r)");
    std::vector<double> times;
    for (std::sregex_iterator match(run.output.begin(), run.output.end(), progress), end; match != end; ++match) {
        times.push_back(std::stod((*match)[1]));
    }
    ASSERT_FALSE(times.empty()) << run.output;
    // A "time=" in a line of some other shape would be counted here without being matched above,
    // and the two numbers would differ.
    EXPECT_EQ(countOf(run.output, "time="), static_cast<int>(times.size())) << "every time= has the caller's form";
    EXPECT_NEAR(times.back(), 3.0, 0.01);

    // This is the word read as success, so it may appear only once, and the search from the
    // summary on shows that it stands there and not in some earlier line.
    EXPECT_EQ(countOf(run.output, "global"), 1) << run.output;
    const auto summary = run.output.rfind("\nvideo:");
    ASSERT_NE(summary, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("global headers", summary), std::string::npos);
    EXPECT_EQ(run.output.back(), '\n');
    // One of these words anywhere would make a good conversion count as failed, so the whole
    // output is searched, not just its end.
    for (const auto& word : kFailureWords) {
        EXPECT_EQ(run.output.find(word), std::string::npos) << word;
    }
}

TEST_F(TopDecoderConvert, ProgressComesSeveralTimesWhileALongFileConverts)
{
    // However fast the machine, the tool is held (held_process.h): it runs only in short slices, so
    // what it prints mid-file is seen before it can finish. It prints progress at most every 250 ms of
    // wall time; held still longer than that, it prints at its next progress point: after the next
    // frame with one encoder. With one encoder per processor it prints as pieces are joined, and
    // pieces end at about the same time on many processors: the first join is sure to come mid-file,
    // the next not.
    const ToolRun made = makeMedia({"-f", "lavfi", "-i",
                                    "anoisesrc=color=pink:amplitude=0.3:duration=180:seed=5:sample_rate=44100",
                                    "-c:a", "pcm_s16le", file("long.wav")});
    ASSERT_TRUE(made.exitedWith(0)) << made.output;
    // Stricter than the pattern of the test before: the bit rate must be a number in kbits/s,
    // followed by a speed.
    static const std::regex progress(R"(size=\s*\d+kB time=(\d+\.\d\d) bitrate=\s*\d+\.\dkbits/s speed=[^\r\n]+\r)");
    // Reads all the text anew at each call. A line still being printed has no carriage return yet
    // and is left out, so a half-written time is never taken for a whole one.
    const auto progressTimes = [](const std::string& text) {
        std::vector<double> times;
        for (std::sregex_iterator match(text.begin(), text.end(), progress), end; match != end; ++match) {
            times.push_back(std::stod((*match)[1]));
        }
        return times;
    };
    for (const auto& [threads, lines] : {std::pair{"1", size_t{3}}, std::pair{"0", size_t{1}}}) {
        SCOPED_TRACE(std::string("-threads ") + threads);
        // A plain variable, because before C++20 a lambda cannot capture a name from a structured
        // binding.
        const size_t kMidFileLines = lines;
        std::vector<double> midFile;
        RunSettings settings;
        // Runs on a second thread beside the reading of the output. runTool joins that thread
        // before it returns, so capturing by reference is fine and midFile is complete when it is
        // checked below.
        settings.whileRunning = [&](pid_t pid, const ToolOutput& output) {
            HeldProcess held(pid);
            // From here on the encoding has not begun.
            held.runUntil([&] { return output.contains("Output #0"); });
            for (size_t line = 1; line <= kMidFileLines; ++line) {
                // Longer than the 250 ms between progress lines, so by the time the tool runs
                // again the next line is already due.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                // A false result leaves the loop early; the count checked after the run then shows
                // how many lines had come.
                if (!held.runUntil([&] { return progressTimes(output.text()).size() >= line; }, 120000, [] {})) {
                    break;
                }
            }
            // Taken before the release, while the tool is still held; afterwards it runs freely
            // and its further lines would mix in.
            midFile = progressTimes(output.text());
            held.release();
        };
        const ToolRun run = runDecoder({"-y", "-i", file("long.wav"), "-acodec", "libmp3lame", "-ac", "1", "-ab", "320k",
                                        "-qscale", "6", "-vol", "100", "-threads", threads, file("long.mp3")},
                                       settings);
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
        ASSERT_EQ(midFile.size(), kMidFileLines) << run.output;
        EXPECT_LT(midFile.back(), 180.0) << "seen while held, before the end";
        const std::vector<double> times = progressTimes(run.output);
        EXPECT_EQ(countOf(run.output, "time="), static_cast<int>(times.size())) << "every time= has the caller's form";
        // At least one more line has to follow the release, which shows that the held lines were
        // not yet the end.
        ASSERT_GT(times.size(), kMidFileLines);
        // What was seen during the run has to be the beginning of the full output, with nothing
        // reordered or changed later.
        EXPECT_TRUE(std::equal(midFile.begin(), midFile.end(), times.begin()));
        EXPECT_GT(midFile.front(), 0.0);
        // Each line held apart comes after more audio was written; the last piece's line and the final
        // one may tell the same time.
        EXPECT_TRUE(std::adjacent_find(midFile.begin(), midFile.end(), std::greater_equal<>()) == midFile.end())
            << run.output;
        // Sorted order lets equal neighbours pass, unlike the check on the held lines, which
        // refuses any pair that does not rise.
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << run.output;
        EXPECT_NEAR(times.back(), 180.0, 0.01);
    }
    // Three minutes of 16-bit mono at 44100 Hz are about 16 MB, not worth keeping for the tests
    // that follow.
    std::filesystem::remove(file("long.wav"));
}

TEST_F(TopDecoderConvert, VolumeScalesTheSamples)
{
    // Keyed by volume. The MP3 runs below replace the entries for 100 and 250, so the WAV checks
    // have to come before them.
    std::map<int, MediaFacts> results;
    for (int volume : {0, 100, 250}) {
        const std::string output = file("volume" + std::to_string(volume) + ".wav");
        const ToolRun run = runDecoder({"-y", "-i", file("quiet.wav"), "-acodec", "pcm_s16le", "-ac", "2", "-vol",
                                        std::to_string(volume), output});
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
        results[volume] = inspectMedia(output);
    }
    EXPECT_EQ(results[100].samples, inspectMedia(file("quiet.wav")).samples) << "100 % leaves the sound as it is";
    // The source peaks at 0.2, so at 250 % it reaches 0.5 and nothing clips; clipping would pull
    // the ratio below 2.5.
    EXPECT_NEAR(results[250].rms() / results[100].rms(), 2.5, 0.01);
    EXPECT_EQ(results[0].peak(), 0.0);

    // Through a lossy encoder the ratio holds too.
    for (int volume : {100, 250}) {
        const ToolRun run = runDecoder({"-y", "-i", file("quiet.wav"), "-acodec", "libmp3lame", "-ab", "192k", "-vol",
                                        std::to_string(volume), file("volume.mp3")});
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
        // Both volumes write the same file, so it is inspected before the next pass overwrites it.
        results[volume] = inspectMedia(file("volume.mp3"));
    }
    // The tolerance is wider than for the WAV files because the encoder changes the samples a
    // little, and not alike at both levels.
    EXPECT_NEAR(results[250].rms() / results[100].rms(), 2.5, 0.05);
}

TEST_F(TopDecoderConvert, LoudVolumeClipsAndNeverWraps)
{
    const ToolRun run = runDecoder({"-y", "-i", file("loud.wav"), "-acodec", "pcm_s16le", "-vol", "400", file("loud400.wav")});
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    const MediaFacts source = inspectMedia(file("loud.wav"));
    const MediaFacts louder = inspectMedia(file("loud400.wav"));
    ASSERT_EQ(source.samples.size(), louder.samples.size());
    size_t clipped = 0;
    for (size_t index = 0; index < source.samples.size(); ++index) {
        // Works out each sample by hand within the limits of 16 bits: 0.5 * 4 = 2 becomes
        // 32767/32768, and -0.5 * 4 = -2 becomes -1.
        const double expected = std::clamp(source.samples[index] * 4, -1.0, 32767.0 / 32768.0);
        // Allows one 16-bit step for rounding. A value that wrapped around would change sign and
        // miss by far more.
        ASSERT_NEAR(louder.samples[index], expected, 1.0 / 32768) << "sample " << index;
        clipped += std::abs(expected) >= 32767.0 / 32768.0 ? 1 : 0;
    }
    // A sample clips once 3.2 * |sin| reaches 1, which is true for about four fifths of a sine
    // wave, so one half is an easy mark.
    EXPECT_GT(clipped, source.samples.size() / 2) << "the test signal must actually clip";
}

TEST_F(TopDecoderConvert, CutsToTheSample)
{
    const MediaFacts source = inspectMedia(file("quiet.wav"));
    // The spans mix plain seconds with the clock form and fractions; the last is as short as a
    // probe. All of them end before the source's 4 seconds.
    const std::vector<std::pair<std::string, std::string>> spans{{"1.5", "2"}, {"00:00:01", "00:00:02.25"}, {"0", "0.001"}};
    for (const auto& [start, length] : spans) {
        SCOPED_TRACE(start + " + " + length);
        const ToolRun run = runDecoder({"-y", "-i", file("quiet.wav"), "-ss", start, "-t", length, "-acodec",
                                        "pcm_s16le", "-ac", "2", "-ar", "44100", "-vol", "100", file("cut.wav")});
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
        const MediaFacts cut = inspectMedia(file("cut.wav"));
        // Gives an index into the interleaved stereo samples. Only the part after the last colon
        // is read, which is enough while hours and minutes are zero: "00:00:02.25" is 2.25 * 44100
        // = 99225 frames, so 198450 samples.
        const auto toSample = [](const std::string& text) {
            const auto colon = text.rfind(':');
            const double seconds = colon == std::string::npos ? std::stod(text) : std::stod(text.substr(colon + 1));
            return static_cast<size_t>(std::llround(seconds * 44100)) * 2;
        };
        const size_t first = toSample(start);
        const size_t count = toSample(length);
        // An ASSERT, because the comparison below takes its length from the cut and would read on
        // in the source if the cut were too long.
        ASSERT_EQ(cut.samples.size(), count);
        EXPECT_TRUE(std::equal(cut.samples.begin(), cut.samples.end(), source.samples.begin() + static_cast<long>(first)));
    }
}

TEST_F(TopDecoderConvert, DefaultsTakeTheWholeSourceAndItsSettings)
{
    // Neither span nor settings: channels, rate and length all have to come from the source, the
    // encoder from the .mp3 ending.
    const ToolRun run = runDecoder({"-y", "-i", file("mono.flv"), file("whole.mp3")});
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    const MediaFacts facts = inspectMedia(file("whole.mp3"));
    EXPECT_EQ(facts.channels, 1);
    EXPECT_EQ(facts.sampleRate, 22050);
    // One MP3 frame at this rate, about 0.052 seconds, is the most the length may be off.
    EXPECT_NEAR(facts.seconds(), inspectMedia(file("mono.flv")).seconds(), 1152.0 / 22050);
}

TEST_F(TopDecoderConvert, SilentSourceStaysSilentAtAnyVolume)
{
    const ToolRun run = runDecoder({"-y", "-i", file("silent.flv"), "-t", "00:00:02", "-acodec", "pcm_s16le", "-vol",
                                    "400", file("silent.wav")});
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    const MediaFacts facts = inspectMedia(file("silent.wav"));
    EXPECT_EQ(facts.channels, 2);
    EXPECT_NEAR(facts.seconds(), 2.0, 1e-3);
    // Exactly zero: four times nothing is still nothing, and conversion may not add noise of its
    // own.
    EXPECT_EQ(facts.peak(), 0.0);
}

TEST_F(TopDecoderConvert, SpanEndingWithinASecondAfterTheSourceIsComplete)
{
    // The converter program passes the probed length cut to whole seconds, or a trim end at the very end.
    const ToolRun run = runDecoder({"-y", "-i", file("mono.flv"), "-ss", "00:00:01", "-t", "00:00:04", "-acodec",
                                    "libmp3lame", file("tail.mp3")});
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    // From second 1 for 4 seconds asks for an end at 5.0 in a source of about 4.5. The run
    // succeeds with the 3.5 seconds there are.
    EXPECT_NEAR(inspectMedia(file("tail.mp3")).seconds(), inspectMedia(file("mono.flv")).seconds() - 1.0, 0.06);
}

TEST_F(TopDecoderConvert, AudioEndingBeforeTheVideoIsNoShortFile)
{
    const ToolRun made = makeMedia({"-f", "lavfi", "-i", "sine=duration=2.5", "-f", "lavfi", "-i",
                                    "testsrc=size=160x120:rate=10:duration=6", "-c:a", "libmp3lame", "-c:v", "flv1",
                                    file("early.flv")});
    ASSERT_TRUE(made.exitedWith(0)) << made.output;
    const ToolRun run = runDecoder({"-y", "-i", file("early.flv"), "-ss", "00:00:00", "-t", "00:00:06", "-acodec",
                                    "libmp3lame", file("early.mp3")});
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    // The span of 6 seconds fits the video but the sound stops at 2.5, so here the end may come
    // well over a second early without counting as a failure.
    EXPECT_NEAR(inspectMedia(file("early.mp3")).seconds(), 2.5, 0.06);
}

TEST_F(TopDecoderConvert, WholeSourceComesOutToItsLastSample)
{
    // No length: to the end of what the source decodes to, whatever its header rounds it to.
    const MediaFacts source = inspectMedia(file("odd.wav"));
    // 132423 samples are 3.0028 seconds. A length printed as 3.00 stands for only 132300 of them,
    // so a tool that stopped there would lose the last 123.
    ASSERT_EQ(source.frames(), 132423);
    struct Case {
        std::string output;
        std::string encoder;
        std::string threads;
        bool lossless;
    };
    // MP3 is run with one thread and with four, as pieces encoded apart and joined could gain or
    // lose samples at the seams.
    const std::vector<Case> cases{{"whole.wav", "pcm_s16le", "1", true},
                                  {"whole.flac", "flac", "1", true},
                                  {"whole1.mp3", "libmp3lame", "1", false},
                                  {"whole4.mp3", "libmp3lame", "4", false}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.output);
        const ToolRun run = runDecoder({"-y", "-i", file("odd.wav"), "-ss", "00:00:00", "-acodec", row.encoder, "-ac", "2",
                                        "-ar", "44100", "-vol", "100", "-threads", row.threads, file(row.output)});
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
        const MediaFacts facts = inspectMedia(file(row.output));
        // MP3 through its gapless header, which the decoder follows.
        EXPECT_EQ(facts.frames(), source.frames());
        // A lossy encoder changes the values, so for MP3 only the number of frames can be
        // compared.
        if (row.lossless) {
            EXPECT_EQ(facts.samples, source.samples);
        }
    }
}

namespace {

// The Ogg pages of a file: where each begins and how long it is.
std::vector<std::pair<size_t, size_t>> oggPages(const std::string& bytes)
{
    std::vector<std::pair<size_t, size_t>> pages;
    // Stops at the first place that does not begin with "OggS" or has fewer than the 27 bytes of a
    // page header left, so other data gives an empty or shortened list.
    for (size_t at = 0; at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0;) {
        const auto segments = static_cast<unsigned char>(bytes[at + 26]);
        // A page is its 27-byte header, a table with one byte per segment, and the segments
        // themselves: two segments of 255 and 10 bytes make 27 + 2 + 265 = 294.
        size_t size = 27 + segments;
        // The second condition keeps the read inside the file when the table of the last page is
        // cut off.
        for (size_t index = 0; index < segments && at + 27 + index < bytes.size(); ++index) {
            size += static_cast<unsigned char>(bytes[at + 27 + index]);
        }
        pages.emplace_back(at, size);
        at += size;
    }
    return pages;
}

// Reads the eight bytes at offset 6, lowest first, by going from the last to the first: E8 03 and
// six zeros give 1000. The result is signed because a page on which no packet ends carries -1.
int64_t granuleOf(const std::string& bytes, size_t page)
{
    uint64_t value = 0;
    for (int index = 7; index >= 0; --index) {
        value = value << 8 | static_cast<unsigned char>(bytes[page + 6 + static_cast<size_t>(index)]);
    }
    return static_cast<int64_t>(value);
}

// Gives the page a new granule position and a checksum that fits it, so that the demuxer believes it.
void setGranule(std::string& bytes, size_t page, size_t size, int64_t granule)
{
    for (size_t index = 0; index < 8; ++index) {
        bytes[page + 6 + index] = static_cast<char>(static_cast<uint64_t>(granule) >> (8 * index) & 0xff);
    }
    // The checksum covers the whole page with its own field taken as zero, so the old value must
    // be cleared before the sum is worked out.
    for (size_t index = 22; index < 26; ++index) {
        bytes[page + index] = 0;
    }
    // Ogg's CRC starts at 0, takes the highest bit first and has no final inversion, so the usual
    // CRC-32 routine, as in zlib, would give another value.
    uint32_t crc = 0;
    for (size_t index = page; index < page + size; ++index) {
        crc ^= static_cast<uint32_t>(static_cast<unsigned char>(bytes[index])) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04c11db7u : crc << 1;
        }
    }
    // Stored lowest byte first, like the granule position, although the sum runs from the highest
    // bit down.
    for (size_t index = 0; index < 4; ++index) {
        bytes[page + 22 + index] = static_cast<char>(crc >> (8 * index) & 0xff);
    }
}

// Whether the audio packets' stamps, read straight through, ever go back.
bool stampsGoBack(const std::string& path)
{
    AVFormatContext* context = nullptr;
    // A file that cannot be opened counts as not going back, which makes the caller's ASSERT_TRUE
    // fail rather than pass unnoticed.
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) {
        return false;
    }
    AVPacket* packet = av_packet_alloc();
    int64_t last = AV_NOPTS_VALUE;
    bool back = false;
    while (!back && av_read_frame(context, packet) >= 0) {
        // Compared with the last stamp that was known: packets without one are passed over and do
        // not break the comparison. Streams are not told apart, which suits files with a single
        // audio stream.
        back = packet->pts != AV_NOPTS_VALUE && last != AV_NOPTS_VALUE && packet->pts < last;
        last = packet->pts != AV_NOPTS_VALUE ? packet->pts : last;
        // Each packet's data has to be released before the next read fills the same packet.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&context);
    return back;
}

}  // namespace

TEST_F(TopDecoderConvert, OggWhoseStampsGoBackIsCutFromItsDecodedSamples)
{
    // Each source with the file whose whole decoding is the reference for it.
    std::vector<std::pair<std::string, std::string>> sources;
    for (const std::string name : {"rising.ogg", "rising.opus"}) {
        // One page in the middle claims to end near the start: a seek lands by it and the packets after
        // it are stamped from there, so a cut placed by the stamps takes its audio from seconds later.
        std::string bytes = readFile(file(name));
        const auto pages = oggPages(bytes);
        // The first pages hold only codec headers, so a file of a few pages would have no audio
        // page in the middle to damage.
        ASSERT_GT(pages.size(), 6u);
        const int64_t total = granuleOf(bytes, pages.back().first);
        // Takes the first page that ends past half of the total, around second 4 of 8. A page
        // holding -1 is never chosen.
        const auto middle = std::find_if(pages.begin(), pages.end(),
                                         [&](const auto& page) { return granuleOf(bytes, page.first) > total / 2; });
        ASSERT_NE(middle, pages.end());
        // 1000 samples at 48000 Hz are about 0.02 seconds, so the stamps jump back by some four
        // seconds.
        setGranule(bytes, middle->first, middle->second, 1000);
        writeFile(file("damaged-" + name), bytes);
        sources.emplace_back(file("damaged-" + name), file(name));
    }
    for (const auto& [codec, extension] : {std::pair {"libvorbis", ".ogg"}, std::pair {"libopus", ".opus"}}) {
        // Two files one after the other, the second's stamps starting again at 0: the tone goes on rising.
        std::string chained;
        // The offset in seconds is added to t in the formula, so the second file begins with the
        // pitch and phase that an unbroken tone has at 4 seconds.
        for (const char* offset : {"0", "4"}) {
            const std::string link = file(std::string("link") + offset + extension);
            const ToolRun made =
                makeMedia({"-f", "lavfi", "-i", std::string("aevalsrc=0.3*sin(2*PI*(200+60*(t+") + offset + "))*(t+" +
                                                    offset + ")):s=48000:d=4",
                           "-c:a", codec, link});
            ASSERT_TRUE(made.exitedWith(0)) << made.output;
            // Ogg files set end to end form a valid chained stream, so joining their bytes is
            // enough.
            chained += readFile(link);
        }
        writeFile(file(std::string("chained") + extension), chained);
        // The chained file is its own reference, as decoding it from the start without a span
        // needs no seek and gives the samples in order.
        sources.emplace_back(file(std::string("chained") + extension), file(std::string("chained") + extension));
    }

    // An empty span decodes the whole source; otherwise the options go between the input and the
    // codec. The WAV output allows comparison sample by sample.
    const auto convert = [](const std::string& source, std::vector<std::string> span, const std::string& output) {
        std::vector<std::string> arguments {"-y", "-i", source};
        arguments.insert(arguments.end(), span.begin(), span.end());
        arguments.insert(arguments.end(), {"-acodec", "pcm_s16le", "-vol", "100", output});
        return runDecoder(arguments);
    };
    for (const auto& [source, reference] : sources) {
        SCOPED_TRACE(source);
        // Makes sure that the source has the fault under test; without it the cuts below would
        // prove nothing.
        ASSERT_TRUE(stampsGoBack(source));
        ASSERT_TRUE(convert(reference, {}, file("whole.wav")).exitedWith(0));
        const MediaFacts whole = inspectMedia(file("whole.wav"));
        // Where two Vorbis files meet, the first one's end padding is decoded too.
        ASSERT_GE(whole.frames(), 8 * 48000);
        ASSERT_LE(whole.frames(), 8 * 48000 + 2048);
        struct Span {
            std::vector<std::string> arguments;
            int64_t first;  // in samples
            int64_t count;
        };
        // Worked out at 48000 samples a second: 4.5 seconds is 192000 + 24000 = 216000, and 1.25
        // seconds is 60000. The third span has no length and runs to the end of whatever the whole
        // decoding gave.
        const std::vector<Span> spans {{{"-ss", "4.5", "-t", "2"}, 4 * 48000 + 24000, 2 * 48000},
                                       {{"-ss", "3", "-t", "1.25"}, 3 * 48000, 60000},
                                       {{"-ss", "00:00:05"}, 5 * 48000, whole.frames() - 5 * 48000},
                                       {{"-ss", "0", "-t", "8"}, 0, 8 * 48000}};
        for (const Span& span : spans) {
            SCOPED_TRACE(span.arguments[1]);
            const ToolRun run = convert(source, span.arguments, file("cut.wav"));
            ASSERT_TRUE(run.exitedWith(0)) << run.output;
            const MediaFacts cut = inspectMedia(file("cut.wav"));
            ASSERT_EQ(cut.frames(), span.count);
            // The sound has one channel, so a position in frames is also the index of the sample,
            // with no doubling as for stereo.
            EXPECT_TRUE(std::equal(cut.samples.begin(), cut.samples.end(), whole.samples.begin() + span.first));
        }
    }
}

TEST_F(TopDecoderConvert, NamesAndTagsWithTheCallersWordsAreNeverPrinted)
{
    // The words are put into the folder, the file names and the tags, so that printing any of them
    // shows up in the checks at the end.
    const std::string folder = file("Error global Unknown Unable");
    std::filesystem::create_directory(folder);
    const std::string source = folder + "/Error report - Unknown artist - global hits.flv";
    // Copies the streams unchanged and adds only the tags.
    const ToolRun made = makeMedia({"-i", file("mp3.flv"), "-c", "copy", "-metadata", "title=Error: Unable to global",
                                    "-metadata", "artist=Unknown Incorrect", source});
    ASSERT_TRUE(made.exitedWith(0)) << made.output;
    const std::string output = folder + "/Unknown global Error.mp3";

    const ToolRun probe = runDecoder({"-y", "-i", source, "-t", "0.001", folder + "/global Error.wav"});
    ASSERT_TRUE(probe.exitedWith(0)) << probe.output;
    EXPECT_TRUE(printedDuration(probe.output));
    const ToolRun run = runDecoder({"-y", "-i", source, "-ss", "00:00:00", "-t", "00:00:06", "-acodec", "libmp3lame",
                                    "-ac", "2", "-ar", "44100", "-ab", "128k", "-qscale", "6", "-vol", "100", output});
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    EXPECT_TRUE(std::filesystem::exists(output));
    // The tags travel into the output file, never onto the screen.
    EXPECT_EQ(inspectMedia(output).tags["title"], "Error: Unable to global");

    for (const auto& text : {probe.output, run.output}) {
        // The one hit is the tool's own summary; a name or tag printed as well would raise the
        // count.
        EXPECT_EQ(countOf(text, "global"), 1) << text;
        for (const auto& word : kFailureWords) {
            EXPECT_EQ(text.find(word), std::string::npos) << word << " in\n" << text;
        }
        // "report" occurs only in the source's file name and is no failure word, so finding it
        // would show that the name was printed.
        EXPECT_EQ(text.find("report"), std::string::npos);
        EXPECT_EQ(text.find(s_media->path()), std::string::npos);
    }
}

}  // namespace

#if KESTO_TOPDECODER_STATIC
// A probe is mostly the tool's start-up: it loads the libraries of audio codecs and compression, never
// those of video codecs, hardware acceleration or network protocols.
TEST(TopDecoderStartUp, LoadsOnlyWhatAudioNeeds)
{
    // With this variable set, the dynamic loader of glibc lists the libraries and ends with code 0
    // before the program's own code runs, so no source or marker handling comes into it.
    const ToolRun run = runDecoder({}, RunSettings{std::chrono::seconds(30), {"LD_TRACE_LOADED_OBJECTS=1"}, {}});
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    // Shows that there really is a list; without this, empty output would pass all the checks for
    // missing names below.
    EXPECT_NE(run.output.find("libmp3lame"), std::string::npos) << run.output;
    for (const char* library : {"libavcodec.so", "libavformat.so", "libx264", "libdav1d", "libva", "libvdpau",
                                "libOpenCL", "libgnutls", "libxml2", "libssh", "libzmq"}) {
        EXPECT_EQ(run.output.find(library), std::string::npos) << library << " is loaded:\n" << run.output;
    }
    // The loader prints one line for each library, so the number of lines limits how many are
    // loaded, whatever their names.
    EXPECT_LT(std::count(run.output.begin(), run.output.end(), '\n'), 40) << run.output;
}
#endif

// SPDX-License-Identifier: GPL-3.0-or-later
// topDecoder remixing 5.1 to stereo: the same matrix for every encoder, which never takes a loud
// source past full scale, with the centre and the surrounds 3 dB below the fronts.
#include "media_facts.h"
#include "tool_process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace kesto::test;

namespace {

constexpr int kRate = 48000;

// Each channel at -3 dBFS. In phase, the fronts, the centre and the surrounds add up to 2.41 times
// that in each output channel when the matrix is not scaled down. Apart, one frequency a channel
// (FL FR FC LFE BL BR), so that each input channel's share of the output can be told from the others.
const std::string kInPhase = "aevalsrc=0.7*sin(2*PI*300*t)|0.7*sin(2*PI*300*t)|0.7*sin(2*PI*300*t)"
                             "|0.7*sin(2*PI*300*t)|0.7*sin(2*PI*300*t)|0.7*sin(2*PI*300*t):c=5.1:s=48000:d=3";
const std::string kApart = "aevalsrc=0.7*sin(2*PI*300*t)|0.7*sin(2*PI*400*t)|0.7*sin(2*PI*500*t)"
                           "|0.7*sin(2*PI*60*t)|0.7*sin(2*PI*700*t)|0.7*sin(2*PI*800*t):c=5.1:s=48000:d=3";

struct Output {
    std::string extension;
    std::string encoder;
};
const std::vector<Output> kOutputs {{".mp3", "libmp3lame"}, {".m4a", "aac"}, {".wav", "pcm_s16le"}};

// Runs of two or more samples in a row of one channel at full scale or past it.
int clippedRuns(const MediaFacts& facts)
{
    const double fullScale = 32767.0 / 32768.0;
    int runs = 0;
    for (int channel = 0; channel < facts.channels; ++channel) {
        int length = 0;
        for (int64_t frame = 0; frame < facts.frames(); ++frame) {
            const double sample = facts.samples[static_cast<size_t>(frame * facts.channels + channel)];
            length = std::abs(sample) >= fullScale ? length + 1 : 0;
            runs += length == 2 ? 1 : 0;
        }
    }
    return runs;
}

// The amplitude of a whole-numbered frequency in one channel, over the second from 0.5 s on (well
// clear of the encoders' delay and padding; a whole number of cycles of every frequency used).
double amplitudeAt(const MediaFacts& facts, int channel, double frequency)
{
    double real = 0;
    double imaginary = 0;
    for (int64_t frame = kRate / 2; frame < kRate / 2 + kRate; ++frame) {
        const double sample = facts.samples[static_cast<size_t>(frame * facts.channels + channel)];
        const double phase = 2 * std::numbers::pi * frequency * static_cast<double>(frame) / kRate;
        real += sample * std::cos(phase);
        imaginary += sample * std::sin(phase);
    }
    return 2 * std::hypot(real, imaginary) / kRate;
}

double decibels(double ratio)
{
    return 20 * std::log10(ratio);
}

class TopDecoderDownmix : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_media = new MediaFolder;
        // A film's track (AC-3, decoded to floating point) and a WAV (decoded to integers).
        for (const auto& [name, signal] : {std::pair {"in-phase", kInPhase}, std::pair {"apart", kApart}}) {
            for (const auto& [extension, codec] : {std::pair {".mkv", "ac3"}, std::pair {".wav", "pcm_s16le"}}) {
                const std::vector<std::string> arguments {"-f", "lavfi", "-i", signal, "-c:a", codec, "-b:a", "640k",
                                                          file(std::string(name) + extension)};
                const ToolRun run = makeMedia(arguments);
                ASSERT_TRUE(run.exitedWith(0)) << run.output;
            }
        }
    }
    static void TearDownTestSuite()
    {
        delete s_media;
        s_media = nullptr;
    }

    static std::string file(const std::string& name) { return s_media->file(name); }

    static MediaFacts stereoOf(const std::string& source, const Output& output)
    {
        const std::string path = file("stereo" + output.extension);
        const ToolRun run = runDecoder({"-y", "-i", file(source), "-acodec", output.encoder, "-ac", "2", "-ab", "192k",
                                        "-qscale", "6", "-vol", "100", path});
        EXPECT_TRUE(run.exitedWith(0)) << run.output;
        MediaFacts facts = inspectMedia(path);
        EXPECT_EQ(facts.channels, 2);
        EXPECT_GE(facts.frames(), 2 * kRate);
        return facts;
    }

    static MediaFolder* s_media;
};

MediaFolder* TopDecoderDownmix::s_media = nullptr;

TEST_F(TopDecoderDownmix, LoudSourceNeverReachesFullScale)
{
    for (const std::string source : {"in-phase.mkv", "in-phase.wav"}) {
        for (const Output& output : kOutputs) {
            SCOPED_TRACE(source + " to " + output.extension);
            const MediaFacts stereo = stereoOf(source, output);
            EXPECT_EQ(clippedRuns(stereo), 0);
            // All five at 0.7 in phase, scaled so that their gains add up to 1: 0.7 again.
            EXPECT_NEAR(stereo.peak(), 0.7, 0.05);
        }
    }
}

TEST_F(TopDecoderDownmix, CentreAndSurroundsStayThreeDecibelsBelowTheFronts)
{
    std::vector<double> frontLevels;
    for (const std::string source : {"apart.mkv", "apart.wav"}) {
        for (const Output& output : kOutputs) {
            SCOPED_TRACE(source + " to " + output.extension);
            const MediaFacts stereo = stereoOf(source, output);
            ASSERT_GE(stereo.frames(), kRate / 2 + kRate);
            // Left: FL 300 Hz, FC 500 Hz, BL 700 Hz. Right: FR 400 Hz, FC, BR 800 Hz. No LFE (60 Hz).
            for (const auto& [channel, front, surround] : {std::tuple {0, 300.0, 700.0}, std::tuple {1, 400.0, 800.0}}) {
                const double frontLevel = amplitudeAt(stereo, channel, front);
                EXPECT_NEAR(decibels(amplitudeAt(stereo, channel, 500) / frontLevel), -3.01, 0.2) << "centre";
                EXPECT_NEAR(decibels(amplitudeAt(stereo, channel, surround) / frontLevel), -3.01, 0.2) << "surround";
                EXPECT_LT(amplitudeAt(stereo, channel, 60), 0.01) << "LFE";
                frontLevels.push_back(frontLevel);
            }
        }
    }
    // One matrix whatever the source's sample format and the encoder: 0.7 over 1 + 2 / sqrt(2) (LAME
    // gives a pure tone back 0.26 dB low, whatever its level).
    for (const double level : frontLevels) {
        EXPECT_NEAR(decibels(level / (0.7 / (1 + std::numbers::sqrt2))), 0.0, 0.35);
    }
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// topDecoder's loudness: the meter against the EBU's stationary test signals, normalised files measured
// by the ffmpeg program's own meter, the limiter where a peak needs it and nowhere else, the length and
// alignment of the samples, and a result it cannot reach reported as a failure.
#include "media_facts.h"
#include "tool_process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <regex>

using namespace kesto::test;

namespace {

struct Figures {
    double integrated = NAN;
    double range = NAN;
    double truePeak = NAN;
};

double levelOf(const std::string& text)
{
    return text == "-inf" ? -INFINITY : std::stod(text);
}

// The figures of the tool's "Loudness: I .. LUFS, LRA .. LU, TP .. dBTP" words; `after` picks the
// "output" part of the normalising line.
std::optional<Figures> printedFigures(const std::string& output, const std::string& after = "Loudness: ")
{
    const auto at = output.find(after);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    static const std::regex pattern(R"(I (-?[0-9.]+|-inf) LUFS, LRA ([0-9.]+) LU, TP (-?[0-9.]+|-inf) dBTP)");
    std::smatch match;
    const std::string rest = output.substr(at + after.size());
    if (!std::regex_search(rest, match, pattern)) {
        return std::nullopt;
    }
    return Figures{levelOf(match[1]), levelOf(match[2]), levelOf(match[3])};
}

// The ffmpeg program's ebur128 filter, an independent meter.
Figures ffmpegFigures(const std::string& path)
{
    const ToolRun run = runTool("/usr/bin/ffmpeg", {"-nostdin", "-hide_banner", "-nostats", "-i", path, "-af",
                                                    "ebur128=peak=true:framelog=verbose", "-f", "null", "-"},
                                RunSettings{std::chrono::seconds(300), {}, {}});
    Figures figures;
    std::smatch match;
    if (std::regex_search(run.output, match, std::regex(R"(Integrated loudness:\s+I:\s+(-?[0-9.]+) LUFS)"))) {
        figures.integrated = std::stod(match[1]);
    }
    if (std::regex_search(run.output, match, std::regex(R"(Loudness range:\s+LRA:\s+([0-9.]+) LU)"))) {
        figures.range = std::stod(match[1]);
    }
    if (std::regex_search(run.output, match, std::regex(R"(True peak:\s+Peak:\s+(-?[0-9.]+) dBFS)"))) {
        figures.truePeak = std::stod(match[1]);
    }
    return figures;
}

// A stereo 32-bit float WAV of the given frames (the same sample in both channels).
void writeFloatWav(const std::string& path, const std::vector<float>& mono, int rate)
{
    const auto dataBytes = static_cast<uint32_t>(mono.size() * 2 * sizeof(float));
    std::string bytes;
    const auto put32 = [&bytes](uint32_t value) { bytes.append(reinterpret_cast<const char*>(&value), 4); };
    const auto put16 = [&bytes](uint16_t value) { bytes.append(reinterpret_cast<const char*>(&value), 2); };
    bytes += "RIFF";
    put32(36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(16);
    put16(3);  // IEEE float
    put16(2);
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate) * 8);
    put16(8);
    put16(32);
    bytes += "data";
    put32(dataBytes);
    for (const float sample : mono) {
        bytes.append(reinterpret_cast<const char*>(&sample), sizeof sample);
        bytes.append(reinterpret_cast<const char*>(&sample), sizeof sample);
    }
    writeFile(path, bytes);
}

// Stereo 1 kHz sines, the same in both channels, at the levels (dBFS per channel) and for the seconds given.
std::string steppedSine(const std::vector<std::pair<double, double>>& steps)
{
    // if(lt(t,end1),a1,if(lt(t,end2),a2,...,aN)), built from the last step back.
    std::vector<double> ends;
    double total = 0;
    for (const auto& step : steps) {
        total += step.second;
        ends.push_back(total);
    }
    std::string amplitude = "pow(10\\," + std::to_string(steps.back().first) + "/20)";
    for (size_t index = steps.size() - 1; index-- > 0;) {
        amplitude = "if(lt(t\\," + std::to_string(ends[index]) + ")\\,pow(10\\," + std::to_string(steps[index].first) +
                    "/20)\\," + amplitude + ")";
    }
    const std::string channel = amplitude + "*sin(2*PI*1000*t)";
    return "aevalsrc=" + channel + "|" + channel + ":s=48000:d=" + std::to_string(total);
}

class TopDecoderLoudness : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_media = new MediaFolder;
        // Speech-like: syllables with pauses, phrases of changing level, and a click every two seconds
        // above full scale once the gain is applied. Music-like: a slow swell of a chord and drum hits.
        const std::string speech =
            "(0.05+0.6*gt(sin(2*PI*0.07*t)\\,0.3)+0.15*gt(sin(2*PI*0.031*t+1)\\,0))*pow(abs(sin(2*PI*3.7*t))\\,3)"
            "*(sin(2*PI*140*t)+0.5*sin(2*PI*280*t)+0.3*sin(2*PI*1200*t))+0.9*gt(sin(2*PI*0.5*t)\\,0.9995)";
        const std::string music =
            "(0.1+0.9*pow(0.5+0.5*sin(2*PI*t/40)\\,2))*(0.3*sin(2*PI*220*t)+0.25*sin(2*PI*277*t)+0.2*sin(2*PI*330*t)"
            "+0.1*sin(2*PI*1760*t)+0.05*sin(2*PI*5000*t)+1.2*exp(-30*mod(t\\,0.5))*sin(2*PI*60*t))";
        const auto make = [](const std::string& expression, const std::string& name) {
            const ToolRun run = makeMedia({"-f", "lavfi", "-i",
                                           "aevalsrc=" + expression + "|" + expression + ":s=44100:d=60", "-c:a",
                                           "pcm_s16le", file(name)});
            ASSERT_TRUE(run.exitedWith(0)) << run.output;
        };
        make("0.1*(" + speech + ")", "speech.wav");
        make("0.4*(" + music + ")", "music.wav");
    }
    static void TearDownTestSuite()
    {
        delete s_media;
        s_media = nullptr;
    }
    static std::string file(const std::string& name) { return s_media->file(name); }

    static MediaFolder* s_media;
};

MediaFolder* TopDecoderLoudness::s_media = nullptr;

TEST_F(TopDecoderLoudness, MeasuresTheStationaryTestSignals)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> steps;  // dBFS, seconds
        double integrated;
        double range;     // NAN: not stated
        double truePeak;  // the loudest step's peak
    };
    const std::vector<Case> cases{
        {"3341-1", {{-23, 20}}, -23, NAN, -23},
        {"3341-2", {{-33, 20}}, -33, NAN, -33},
        {"3341-3", {{-36, 10}, {-23, 60}, {-36, 10}}, -23, NAN, -23},
        {"3341-4", {{-72, 10}, {-36, 10}, {-23, 60}, {-36, 10}, {-72, 10}}, -23, NAN, -23},
        {"3341-5", {{-26, 20}, {-20, 20.1}, {-26, 20}}, -23, NAN, -20},
        {"3342-1", {{-20, 20}, {-30, 20}}, NAN, 10, -20},
        {"3342-2", {{-20, 20}, {-15, 20}}, NAN, 5, -15},
        {"3342-3", {{-40, 20}, {-20, 20}}, NAN, 20, -20},
        {"3342-4", {{-50, 20}, {-35, 20}, {-20, 20}, {-35, 20}, {-50, 20}}, NAN, 15, -20},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string source = file(std::string(row.name) + ".wav");
        const ToolRun made = makeMedia({"-f", "lavfi", "-i", steppedSine(row.steps), "-c:a", "pcm_f32le", source});
        ASSERT_TRUE(made.exitedWith(0)) << made.output;
        const ToolRun run = runDecoder({"-i", source, "-measure"});
        std::filesystem::remove(source);
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
        EXPECT_EQ(run.output.find("global"), std::string::npos) << "a measurement is no conversion";
        const auto figures = printedFigures(run.output);
        ASSERT_TRUE(figures) << run.output;
        if (!std::isnan(row.integrated)) {
            EXPECT_NEAR(figures->integrated, row.integrated, 0.1);
        }
        if (!std::isnan(row.range)) {
            EXPECT_NEAR(figures->range, row.range, 1.0);
        }
        EXPECT_LE(figures->truePeak, row.truePeak + 0.2);
        EXPECT_GE(figures->truePeak, row.truePeak - 0.4);
    }
}

// The meter oversamples only blocks whose sample peak could hide a higher true peak: a quarter of the
// sample rate at 45 degrees has its samples 3 dB under its true peak, after a louder sample peak.
TEST_F(TopDecoderLoudness, FindsATruePeakBetweenTheSamples)
{
    const std::string source = file("between.wav");
    const std::string channel = "if(lt(t\\,10)\\,pow(10\\,-6/20)*sin(2*PI*1000*t)\\,pow(10\\,-5/20)*sin(2*PI*12000*t+PI/4))";
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "aevalsrc=" + channel + "|" + channel + ":s=48000:d=20", "-c:a",
                           "pcm_f32le", source})
                    .exitedWith(0));
    const ToolRun run = runDecoder({"-i", source, "-measure"});
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    const auto figures = printedFigures(run.output);
    ASSERT_TRUE(figures) << run.output;
    EXPECT_LE(figures->truePeak, -5 + 0.2);
    EXPECT_GE(figures->truePeak, -5 - 0.4);
}

TEST_F(TopDecoderLoudness, MeasuresOnlyTheSpanAsked)
{
    const std::string source = file("steps.wav");
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", steppedSine({{-30, 10}, {-20, 10}}), "-c:a", "pcm_f32le", source})
                    .exitedWith(0));
    const ToolRun run = runDecoder({"-i", source, "-ss", "11", "-t", "5", "-measure"});
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    const auto figures = printedFigures(run.output);
    ASSERT_TRUE(figures) << run.output;
    EXPECT_NEAR(figures->integrated, -20, 0.1);
    EXPECT_NEAR(figures->range, 0, 0.5);
}

// The meter against the ffmpeg program's on signals of several rates and layouts: low and high tones
// through both filters, a 5.1 whose LFE must not count and whose surrounds count +1.5 dB. Normalising
// measures the same span in stretches on several processors, each run in on the audio before it:
// its figures of the source are those of one pass.
TEST_F(TopDecoderLoudness, AgreesWithAnIndependentMeterInOnePassAndInStretches)
{
    struct Case {
        const char* name;
        std::string source;  // lavfi, or empty for the fixture of that name
    };
    const std::string alternating = "0.4*sin(2*PI*60*t)*gt(sin(2*PI*0.3*t)\\,0)+0.3*sin(2*PI*9000*t)*lt(sin(2*PI*0.3*t)\\,0)";
    const std::string swell = "(0.05+0.5*pow(sin(2*PI*t/25)\\,2))";
    const std::vector<Case> cases{
        {"music.wav", ""},
        {"speech.wav", ""},
        {"mono48.wav", "aevalsrc=" + alternating + ":s=48000:d=60"},
        {"stereo32.wav", "aevalsrc=" + swell + "*sin(2*PI*440*t)|" + alternating + ":s=32000:d=60"},
        {"surround48.wav", "aevalsrc=" + swell + "*sin(2*PI*500*t)|0.2*sin(2*PI*3000*t)|0.3*sin(2*PI*1000*t)|"
                               "0.9*sin(2*PI*50*t)|" + swell + "*sin(2*PI*700*t)|0.1*sin(2*PI*7000*t)"
                               ":s=48000:d=60:c=5.1(side)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string source = file(row.name);
        if (!row.source.empty()) {
            const ToolRun made = makeMedia({"-f", "lavfi", "-i", row.source, "-c:a", "pcm_f32le", source});
            ASSERT_TRUE(made.exitedWith(0)) << made.output;
        }
        const ToolRun measured = runDecoder({"-i", source, "-measure"});
        ASSERT_TRUE(measured.exitedWith(0)) << measured.output;
        const auto figures = printedFigures(measured.output);
        ASSERT_TRUE(figures) << measured.output;
        const Figures reference = ffmpegFigures(source);
        EXPECT_NEAR(figures->integrated, reference.integrated, 0.1);
        EXPECT_NEAR(figures->range, reference.range, 0.2);
        EXPECT_NEAR(figures->truePeak, reference.truePeak, 0.2);

        const ToolRun normalised =
            runDecoder({"-y", "-i", source, "-acodec", "pcm_f32le", "-loudness", "-30", file("stretched.wav")});
        ASSERT_TRUE(normalised.exitedWith(0)) << normalised.output;
        const auto stretched = printedFigures(normalised.output, "Loudness: source ");
        ASSERT_TRUE(stretched) << normalised.output;
        EXPECT_EQ(stretched->integrated, figures->integrated);
        EXPECT_EQ(stretched->range, figures->range);
        EXPECT_EQ(stretched->truePeak, figures->truePeak);
    }
}

// Both signals have a loudness range over 10 LU and peaks over the ceiling once gained: the MP3 written
// (on the parallel encoders and on one) measures, by the ffmpeg program's meter, the target within
// 0.5 LU, a true peak at most 0.3 dB over the ceiling and the source's loudness range within 1 LU, and
// decodes to as many samples as the same conversion without normalising.
TEST_F(TopDecoderLoudness, NormalisedMp3MeetsTheTargetByAnIndependentMeter)
{
    struct Case {
        const char* source;
        const char* target;
        const char* threads;
    };
    for (const Case row : {Case{"speech.wav", "-16", "0"}, Case{"music.wav", "-14", "1"}}) {
        SCOPED_TRACE(row.source);
        const Figures before = ffmpegFigures(file(row.source));
        ASSERT_GT(before.range, 10);
        const std::string output = file(std::string(row.source) + ".mp3");
        const ToolRun run = runDecoder({"-y", "-i", file(row.source), "-acodec", "libmp3lame", "-ab", "128k",
                                        "-qscale", "6", "-threads", row.threads, "-loudness", row.target, output});
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
        EXPECT_NE(run.output.find("global"), std::string::npos);
        const auto printed = printedFigures(run.output, "; output ");
        ASSERT_TRUE(printed) << run.output;
        EXPECT_NE(run.output.find("limiter down to"), std::string::npos) << run.output;

        const Figures after = ffmpegFigures(output);
        const double target = std::stod(row.target);
        EXPECT_NEAR(after.integrated, target, 0.5);
        EXPECT_LE(after.truePeak, -1.0 + 0.3);
        EXPECT_NEAR(after.range, before.range, 1.0);
        EXPECT_NEAR(printed->integrated, after.integrated, 0.15) << "the tool's own check of its file";

        const std::string plain = file(std::string(row.source) + ".plain.mp3");
        ASSERT_TRUE(runDecoder({"-y", "-i", file(row.source), "-acodec", "libmp3lame", "-ab", "128k", "-qscale", "6",
                                "-threads", row.threads, plain})
                        .exitedWith(0));
        EXPECT_EQ(inspectMedia(output).frames(), inspectMedia(plain).frames());
    }
}

// A float source with an exact 0.5 at its start: there the output holds 0.5 × the gain, so the gain is
// known to the bit. Where the limiter is idle every sample is the source's times that gain; around a
// burst that the gain would take over the ceiling the limiter lowers the samples, and only there.
TEST_F(TopDecoderLoudness, LimiterActsOnlyWhereAPeakNeedsIt)
{
    constexpr int kRate = 44100;
    std::vector<float> quiet(static_cast<size_t>(kRate) * 8);
    for (size_t index = 0; index < quiet.size(); ++index) {
        const double t = static_cast<double>(index) / kRate;
        quiet[index] = static_cast<float>(0.05 * (1 + 0.5 * std::sin(2 * M_PI * 0.7 * t)) * std::sin(2 * M_PI * 440 * t));
    }
    quiet[0] = 0.5f;
    std::vector<float> burst = quiet;
    const size_t burstStart = static_cast<size_t>(kRate) * 5;
    const size_t burstEnd = burstStart + kRate / 400;  // about a cycle
    for (size_t index = burstStart; index < burstEnd; ++index) {
        burst[index] = static_cast<float>(0.9 * std::sin(2 * M_PI * 440 * static_cast<double>(index) / kRate));
    }
    struct Case {
        const char* name;
        const std::vector<float>* samples;
        bool limited;
    };
    for (const Case row : {Case{"idle", &quiet, false}, Case{"burst", &burst, true}}) {
        SCOPED_TRACE(row.name);
        const std::string source = file(std::string(row.name) + ".wav");
        writeFloatWav(source, *row.samples, kRate);
        const std::string output = file(std::string(row.name) + ".out.wav");
        // 3 dB up: the 0.5 stays under -1 dBTP, the burst's 0.9 does not.
        const ToolRun measured = runDecoder({"-i", source, "-measure"});
        const auto figures = printedFigures(measured.output);
        ASSERT_TRUE(figures) << measured.output;
        char target[16];
        std::snprintf(target, sizeof target, "%.1f", figures->integrated + 3);
        const ToolRun run = runDecoder({"-y", "-i", source, "-acodec", "pcm_f32le", "-loudness", target, output});
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
        EXPECT_EQ(run.output.find("limiter idle") == std::string::npos, row.limited) << run.output;

        const MediaFacts facts = inspectMedia(output);
        ASSERT_EQ(facts.channels, 2);
        ASSERT_EQ(facts.frames(), static_cast<int64_t>(row.samples->size()));
        const float gain = static_cast<float>(facts.samples[0]) * 2.0f;
        EXPECT_GT(gain, 1.2f);
        int64_t plain = 0;
        int64_t lowered = 0;
        size_t firstLowered = row.samples->size();
        size_t lastLowered = 0;
        for (size_t index = 0; index < row.samples->size(); ++index) {
            const float expected = (*row.samples)[index] * gain;
            const auto got = static_cast<float>(facts.samples[index * 2]);
            ASSERT_EQ(got, static_cast<float>(facts.samples[index * 2 + 1]));
            if (got == expected) {
                ++plain;
            } else {
                ASSERT_LT(std::fabs(got), std::fabs(expected)) << "sample " << index;
                ++lowered;
                firstLowered = std::min(firstLowered, index);
                lastLowered = index;
            }
        }
        if (!row.limited) {
            EXPECT_EQ(lowered, 0);
            continue;
        }
        // Lowered from shortly before the burst (the look-ahead) to its release after it.
        EXPECT_GT(lowered, 0);
        EXPECT_LE(firstLowered, burstStart);
        EXPECT_GE(firstLowered + static_cast<size_t>(kRate) / 20, burstStart);
        EXPECT_GE(lastLowered, burstEnd);
        EXPECT_LE(lastLowered, burstEnd + static_cast<size_t>(kRate) * 2);
        EXPECT_LE(ffmpegFigures(output).truePeak, -1.0 + 0.1);
    }
}

// Cut to a span, the normalised samples are the plain conversion's samples times the gain, sample for
// sample: same length, same alignment.
TEST_F(TopDecoderLoudness, KeepsTheSpanSampleExact)
{
    const std::string plain = file("span.plain.wav");
    const std::string normalised = file("span.loud.wav");
    for (const auto& output : {plain, normalised}) {
        std::vector<std::string> arguments{"-y", "-i", file("music.wav"), "-ss", "1.37", "-t", "7",
                                           "-acodec", "pcm_f32le"};
        if (output == normalised) {
            arguments.insert(arguments.end(), {"-loudness", "-23"});
        }
        arguments.push_back(output);
        const ToolRun run = runDecoder(arguments);
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
    }
    const MediaFacts before = inspectMedia(plain);
    const MediaFacts after = inspectMedia(normalised);
    ASSERT_EQ(before.frames(), 7 * 44100);
    ASSERT_EQ(after.frames(), before.frames());
    size_t loudest = 0;
    for (size_t index = 0; index < before.samples.size(); ++index) {
        loudest = std::fabs(before.samples[index]) > std::fabs(before.samples[loudest]) ? index : loudest;
    }
    const double gain = after.samples[loudest] / before.samples[loudest];
    EXPECT_LT(gain, 1.0) << "the music is louder than -23 LUFS";
    for (size_t index = 0; index < before.samples.size(); ++index) {
        ASSERT_NEAR(after.samples[index], before.samples[index] * gain, 1e-6) << "sample " << index;
    }
}

// Copied MP3 gets ReplayGain 2.0 tags (reference -18 LUFS, the true peak as a linear value) in ID3v2
// TXXX frames, which ffprobe reads back; the audio stays the source's.
TEST_F(TopDecoderLoudness, CopiedMp3GetsReplayGainTags)
{
    const std::string source = file("tagged-source.mp3");
    ASSERT_TRUE(makeMedia({"-i", file("music.wav"), "-t", "20", "-c:a", "libmp3lame", "-b:a", "128k", source})
                    .exitedWith(0));
    const ToolRun measured = runDecoder({"-i", source, "-measure"});
    const auto figures = printedFigures(measured.output);
    ASSERT_TRUE(figures) << measured.output;

    const std::string output = file("tagged.mp3");
    const ToolRun run = runDecoder({"-y", "-i", source, "-acodec", "libmp3lame", "-ab", "128k", "-replaygain", output});
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    EXPECT_NE(run.output.find("audio copied, not re-encoded"), std::string::npos) << run.output;
    const ToolRun probe = runTool("/usr/bin/ffprobe", {"-v", "error", "-show_entries", "format_tags", "-of",
                                                       "default=noprint_wrappers=1", output});
    std::smatch match;
    ASSERT_TRUE(std::regex_search(probe.output, match,
                                  std::regex(R"(TAG:REPLAYGAIN_TRACK_GAIN=(-?[0-9]+\.[0-9]{2}) dB)")))
        << probe.output;
    EXPECT_NEAR(std::stod(match[1]), -18.0 - figures->integrated, 0.02);
    ASSERT_TRUE(std::regex_search(probe.output, match, std::regex(R"(TAG:REPLAYGAIN_TRACK_PEAK=([0-9]\.[0-9]{6}))")))
        << probe.output;
    EXPECT_NEAR(20 * std::log10(std::stod(match[1])), figures->truePeak, 0.01);

    // With -loudness it cannot go: the audio would change.
    EXPECT_TRUE(runDecoder({"-y", "-i", source, "-replaygain", "-loudness", "-16", file("both.mp3")}).exitedWith(2));
}

// Copied AAC in M4A gets them as iTunes-style freeform items, which ffprobe reads back; the file
// decodes without an error to the samples of the same copy without them.
TEST_F(TopDecoderLoudness, CopiedM4aGetsReplayGainItems)
{
    const std::string source = file("tagged-source.m4a");
    ASSERT_TRUE(makeMedia({"-i", file("music.wav"), "-t", "20", "-c:a", "aac", "-b:a", "128k", source}).exitedWith(0));
    const ToolRun measured = runDecoder({"-i", source, "-measure"});
    const auto figures = printedFigures(measured.output);
    ASSERT_TRUE(figures) << measured.output;

    const std::string plain = file("plain.m4a");
    const std::string output = file("tagged.m4a");
    ASSERT_TRUE(runDecoder({"-y", "-i", source, "-acodec", "aac", "-ab", "128k", plain}).exitedWith(0));
    const ToolRun run = runDecoder({"-y", "-i", source, "-acodec", "aac", "-ab", "128k", "-replaygain", output});
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    EXPECT_NE(run.output.find("audio copied, not re-encoded"), std::string::npos) << run.output;
    const ToolRun probe = runTool("/usr/bin/ffprobe", {"-v", "error", "-show_entries", "format_tags", "-of",
                                                       "default=noprint_wrappers=1", output});
    std::smatch match;
    ASSERT_TRUE(std::regex_search(probe.output, match,
                                  std::regex(R"(TAG:replaygain_track_gain=(-?[0-9]+\.[0-9]{2}) dB)")))
        << probe.output;
    EXPECT_NEAR(std::stod(match[1]), -18.0 - figures->integrated, 0.02);
    ASSERT_TRUE(std::regex_search(probe.output, match, std::regex(R"(TAG:replaygain_track_peak=([0-9]\.[0-9]{6}))")))
        << probe.output;
    EXPECT_NEAR(20 * std::log10(std::stod(match[1])), figures->truePeak, 0.01);

    std::string decoded[2];
    for (int index = 0; index < 2; ++index) {
        const std::string samples = file("decoded.f32");
        const ToolRun decode = makeMedia({"-xerror", "-i", index == 0 ? plain : output, "-f", "f32le", samples});
        ASSERT_TRUE(decode.exitedWith(0)) << decode.output;
        decoded[index] = readFile(samples);
    }
    EXPECT_FALSE(decoded[0].empty());
    EXPECT_TRUE(decoded[0] == decoded[1]) << "the tagged copy decodes to other samples";
}

TEST_F(TopDecoderLoudness, RefusesWhatItCannotDo)
{
    // Usage errors: nothing is opened.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-y", "-i", file("speech.wav"), "-vol", "150", "-loudness", "-16", file("x.mp3")},
          std::vector<std::string>{"-y", "-i", file("speech.wav"), "-vol", "100", "-loudness", "-16", file("x.mp3")},
          std::vector<std::string>{"-y", "-i", file("speech.wav"), "-loudness", "-1", file("x.mp3")},
          std::vector<std::string>{"-y", "-i", file("speech.wav"), "-loudness", "-16", "-truepeak", "2", file("x.mp3")},
          std::vector<std::string>{"-i", file("speech.wav"), "-measure", file("x.mp3")}}) {
        const ToolRun run = runDecoder(arguments);
        EXPECT_TRUE(run.exitedWith(2)) << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(file("x.mp3")));

    // A silent span has no loudness to bring anywhere.
    const std::string silent = file("silent.wav");
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "anullsrc=channel_layout=stereo:sample_rate=44100", "-t", "3", silent})
                    .exitedWith(0));
    ToolRun run = runDecoder({"-y", "-i", silent, "-acodec", "libmp3lame", "-loudness", "-16", file("s.mp3")});
    EXPECT_TRUE(run.exitedWith(1)) << run.output;
    EXPECT_NE(run.output.find("Error: Unable to normalise the loudness: the span is silent"), std::string::npos)
        << run.output;
    EXPECT_FALSE(std::filesystem::exists(file("s.mp3")));
    run = runDecoder({"-i", silent, "-measure"});
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    EXPECT_EQ(printedFigures(run.output)->integrated, -INFINITY);

    // Noise whose peaks lie 9 dB over its loudness cannot reach -5 LUFS under a -1 dBTP ceiling with one
    // gain: the limiter takes it well below, and the job fails instead of passing off a quieter file.
    const std::string noise = file("noise.wav");
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "anoisesrc=color=pink:amplitude=0.1:duration=10:seed=7", "-ac", "2",
                           "-c:a", "pcm_s16le", noise})
                    .exitedWith(0));
    run = runDecoder({"-y", "-i", noise, "-acodec", "libmp3lame", "-ab", "128k", "-loudness", "-5", file("n.mp3")});
    EXPECT_TRUE(run.exitedWith(1)) << run.output;
    EXPECT_NE(run.output.find("Error: Unable to normalise the loudness: the file written measures I "),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("not within 0.5 LU of the target -5.00 LUFS"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("global"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file("n.mp3")));
}

}  // namespace

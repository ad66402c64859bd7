// SPDX-License-Identifier: GPL-3.0-or-later
// topDecoder encoding MP3 on several LAME encoders at once: the joined stream has exactly the samples
// of the single encoder's, decodes without an error, passes mp3val, and its joins cost no quality.
#include "media_facts.h"
#include "mp3/mp3_pieces.h"
#include "mp3/mp3_repacker.h"
#include "mp3_stream.h"
#include "processor_count.h"
#include "tool_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <regex>
#include <sched.h>

using namespace kesto::test;

namespace {

// How topDecoder cuts the audio (mp3_pieces.h): a piece's encoder may keep its frames from kRunInFrames
// on (the first piece's from the start) and runs kSpareFrames and LAME's look-ahead past the next
// piece's first possible kept frame; the join lies among the spares. The first piece is the shortest.
using kesto::decoder::mp3_pieces::kFirstFrames;
using kesto::decoder::mp3_pieces::kLookAheadFrames;
using kesto::decoder::mp3_pieces::kRunInFrames;
using kesto::decoder::mp3_pieces::kSpareFrames;

struct Encoded {
    ToolRun run;
    MediaFacts facts;
};

// The decoder's complaints about a file: empty when it decodes cleanly.
std::string decodeErrors(const std::string& path)
{
    return runTool("/usr/bin/ffmpeg", {"-nostdin", "-v", "error", "-i", path, "-f", "null", "-"}).output;
}

// mp3val's warnings and errors about a file: empty when it is clean.
std::string mp3valComplaints(const std::string& path)
{
    const ToolRun run = runTool("/usr/bin/mp3val", {path});
    if (!run.exitedWith(0)) {
        return "mp3val failed: " + run.output;
    }
    std::string complaints;
    static const std::regex complaint("(WARNING|ERROR)[^\n]*");
    for (std::sregex_iterator match(run.output.begin(), run.output.end(), complaint), end; match != end; ++match) {
        complaints += match->str() + "\n";
    }
    return complaints;
}

// The Info header's frame count and its LAME tag's encoder delay and end padding (the 3 bytes 141
// on from "Info"), as hex; empty when the file has no Info header.
std::string infoHeaderCounts(const std::string& path)
{
    const std::string bytes = readFile(path).substr(0, 4096);
    const auto info = bytes.find("Info");
    if (info == std::string::npos || info + 144 > bytes.size()) {
        return "";
    }
    std::string hex;
    for (size_t index : {8, 9, 10, 11, 141, 142, 143}) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(bytes[info + index]));
        hex += digits;
    }
    return hex;
}

// Signal to noise of `coded` against `source` over samples [from, to), in dB (both interleaved, aligned).
double snr(const std::vector<double>& source, const std::vector<double>& coded, size_t from, size_t to)
{
    double signal = 0;
    double noise = 0;
    for (size_t index = from; index < to && index < source.size() && index < coded.size(); ++index) {
        signal += source[index] * source[index];
        noise += (coded[index] - source[index]) * (coded[index] - source[index]);
    }
    return noise > 0 ? 10 * std::log10(signal / noise) : 200.0;
}

class TopDecoderParallelMp3 : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_media = new MediaFolder;
        // Tones that swell and fade over pink noise: something like music, with an SNR that varies.
        const ToolRun made = makeMedia(
            {"-f", "lavfi", "-i", "anoisesrc=color=pink:amplitude=0.15:duration=46:seed=7", "-f", "lavfi", "-i",
             "aevalsrc=0.3*sin(2*PI*440*t)*(0.6+0.4*sin(2*PI*0.3*t))|0.25*sin(2*PI*660*t+1)*(0.6+0.4*cos(2*PI*0.2*t)):"
             "s=44100:d=46",
             "-filter_complex", "[0]aresample=44100,pan=stereo|c0=c0|c1=c0[n];[n][1]amix=inputs=2:normalize=0", "-c:a",
             "pcm_s16le", file("music.wav")});
        ASSERT_TRUE(made.exitedWith(0)) << made.output;
    }
    static void TearDownTestSuite()
    {
        delete s_media;
        s_media = nullptr;
    }

    static std::string file(const std::string& name) { return s_media->file(name); }

    // Ten minutes of noise and a tone, 44100 Hz stereo, made once for the tests that need a long file.
    static std::string longSource()
    {
        const std::string path = file("long.wav");
        if (access(path.c_str(), F_OK) != 0) {
            const ToolRun made = makeMedia({"-f", "lavfi", "-i",
                                            "anoisesrc=color=pink:amplitude=0.15:duration=600:seed=7:sample_rate=44100",
                                            "-f", "lavfi", "-i", "sine=frequency=440:duration=600", "-filter_complex",
                                            "[0][1]amix=inputs=2:normalize=0", "-ac", "2", "-c:a", "pcm_s16le", path});
            EXPECT_TRUE(made.exitedWith(0)) << made.output;
        }
        return path;
    }

    static Encoded encode(const std::string& source, const std::string& output, const std::string& threads,
                          const std::vector<std::string>& settings)
    {
        std::vector<std::string> arguments {"-y", "-i", source};
        arguments.insert(arguments.end(), settings.begin(), settings.end());
        arguments.insert(arguments.end(), {"-acodec", "libmp3lame", "-qscale", "6", "-threads", threads, output});
        Encoded encoded {runDecoder(arguments), {}};
        encoded.facts = inspectMedia(output);
        return encoded;
    }

    static MediaFolder* s_media;
};

MediaFolder* TopDecoderParallelMp3::s_media = nullptr;

struct LengthCase {
    std::string name;
    int rate;
    int channels;
    std::string bitRate;
    int64_t samples;  // of the source
    std::vector<std::string> span;  // -ss/-t/-vol, when any
    bool onePiece;  // then the samples decode exactly as the single encoder's (after a
                    // join they mostly do too, but need not)
};

// A frame of 128 kbit/s at 44100 Hz in stereo (381 bytes of area) with `bytes` of main data that its
// encoder began `back` bytes before the area.
kesto::decoder::Mp3Frame madeFrame(int bytes, int back)
{
    kesto::decoder::Mp3Frame frame;
    frame.header = {true, false, 2, 44100, 128000, 417, 32};
    frame.head.assign(36, 0);
    frame.mainData.assign(static_cast<size_t>(bytes), 0);
    frame.back = back;
    return frame;
}

// A join is one encoder's frames and then another's: the second's borrow from the bit reservoir the
// first left, which need not be what their own encoder left them.
TEST(TopDecoderMp3Repacker, AJoinFitsWhereTheSecondEncodersFramesFindTheirReservoir)
{
    using kesto::decoder::Mp3Repacker;
    const Mp3Repacker::Layout start {1000, 1000};  // no reservoir
    const auto filling = madeFrame(381, 0);  // fills its area: leaves none
    const auto sparing = madeFrame(181, 0);  // leaves 200 bytes
    const auto borrowing = madeFrame(581, 300);  // takes 200 bytes more than its area
    const auto own = madeFrame(381, 0);

    using Frames = std::vector<const kesto::decoder::Mp3Frame*>;
    EXPECT_EQ(Mp3Repacker::fitsJoined(start, Frames {&filling}, Frames {&borrowing, &own}), false);
    EXPECT_EQ(Mp3Repacker::fitsJoined(start, Frames {&sparing}, Frames {&borrowing, &own}), true);
    EXPECT_EQ(Mp3Repacker::fitsJoined(start, Frames {&sparing}, Frames {&borrowing}), std::nullopt) << "not sure yet";
    EXPECT_EQ(Mp3Repacker::fitsJoined(start, Frames {}, Frames {&borrowing}), false);
    // The first encoder's frames must fit too, whatever follows them.
    EXPECT_EQ(Mp3Repacker::fitsJoined(start, Frames {&borrowing}, Frames {&sparing}), false);
}

// Frames of one format through the repacker, taken out as the encoder takes them (whatever is settled
// after each frame), read back with a walk of their own: every back pointer within its bits, every
// frame's data where it says, whole, and the bytes that were put in. Runs of tiny frames leave more
// unused bytes than a back pointer reaches; runs of frames larger than their area then borrow them.
TEST(TopDecoderMp3Repacker, RepackedFramesSayWhereTheirDataIs)
{
    using kesto::decoder::Mp3Repacker;
    struct Format {
        std::string what;
        std::array<uint8_t, 4> header;
    };
    for (const Format& format : {Format {"MPEG-2, 22050 Hz, mono, 32 kbit/s", {0xFF, 0xF3, 0x40, 0xC0}},
                                 Format {"MPEG-2, 24000 Hz, stereo, 160 kbit/s", {0xFF, 0xF3, 0xE4, 0x00}},
                                 Format {"MPEG-1, 48000 Hz, mono, 32 kbit/s", {0xFF, 0xFB, 0x14, 0xC0}},
                                 Format {"MPEG-1, 44100 Hz, stereo, 320 kbit/s", {0xFF, 0xFB, 0xE0, 0x00}}}) {
        SCOPED_TRACE(format.what);
        const auto header = kesto::decoder::parseMp3Header(format.header.data(), format.header.size());
        ASSERT_TRUE(header);
        const int area = header->areaBytes();
        const int reach = header->mpeg1 ? 511 : 255;
        // Each part2_3_length holds at most 4095 bits.
        const int fields = (header->mpeg1 ? 2 : 1) * header->channels;
        const int most = std::min(area + reach, fields * 511);

        Mp3Repacker repacker;
        std::string stream;
        std::vector<std::vector<uint8_t>> data;
        for (int index = 0; index < 400; ++index) {
            const int phase = index / 24 % 3;
            int bytes = phase == 0 ? 7 : phase == 1 ? most - index % 5 : area - index % 3;
            kesto::decoder::Mp3Frame frame;
            frame.header = *header;
            while (true) {
                frame.head.assign(static_cast<size_t>(header->headBytes()), 0);
                std::copy(format.header.begin(), format.header.end(), frame.head.begin());
                std::string side(frame.head.begin(), frame.head.end());
                int left = bytes * 8;
                for (const int field : kesto::test::mp3::detail::lengthFields(header->mpeg1, header->channels)) {
                    kesto::test::mp3::detail::setBits(side, 4, field, 12, std::min(left, 4088));
                    left -= std::min(left, 4088);
                }
                std::copy(side.begin(), side.end(), frame.head.begin());
                frame.mainData.resize(static_cast<size_t>(bytes));
                for (size_t at = 0; at < frame.mainData.size(); ++at) {
                    frame.mainData[at] = static_cast<uint8_t>(index * 31 + static_cast<int>(at) * 7 + 1);
                }
                const kesto::decoder::Mp3Frame* one[] {&frame};
                if (Mp3Repacker::fits(repacker.layout(), one) != false || bytes <= area) {
                    break;
                }
                bytes -= 16;  // as the encoder would, with less reservoir than it hoped for
            }
            data.push_back(frame.mainData);
            repacker.append(frame, static_cast<uint64_t>(index));
            for (const auto& output : repacker.take(index == 399)) {
                stream.append(output.bytes.begin(), output.bytes.end());
            }
        }

        size_t end = 0;
        const auto frames = kesto::test::mp3::walkFrames(stream, &end);
        ASSERT_EQ(frames.size(), data.size());
        EXPECT_EQ(end, stream.size());
        EXPECT_EQ(kesto::test::mp3::layoutFaults(stream, frames), "");
        int deepest = 0;
        std::string areas;  // the frames' areas end to end
        for (const auto& frame : frames) {
            deepest = std::max(deepest, frame.begin);
            areas += stream.substr(frame.offset + static_cast<size_t>(frame.headBytes()),
                                   static_cast<size_t>(frame.areaBytes()));
        }
        EXPECT_EQ(deepest, reach) << "the unused bytes reach further back than a back pointer";
        size_t areaStart = 0;
        for (size_t index = 0; index < frames.size(); ++index) {
            SCOPED_TRACE("frame " + std::to_string(index));
            const auto start = static_cast<std::ptrdiff_t>(areaStart) - frames[index].begin;
            ASSERT_GE(start, 0);
            const std::string found = areas.substr(static_cast<size_t>(start), data[index].size());
            ASSERT_EQ(std::vector<uint8_t>(found.begin(), found.end()), data[index]);
            areaStart += static_cast<size_t>(frames[index].areaBytes());
        }
    }
}

// The pieces given to encoders that each take the next piece once their own is done, all encoding
// equally fast: every piece but the first starts on a whole step, and the encoders finish together,
// within two steps of the least the work allows.
TEST(TopDecoderParallelMp3Plan, EncodersFinishTogether)
{
    using namespace kesto::decoder::mp3_pieces;
    for (const int threads : {2, 3, 4, 8}) {
        for (const int64_t frames : {1300, 4594, 22968, 60000}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(frames) + " frames");
            Plan plan(frames, threads);
            std::vector<int64_t> work(static_cast<size_t>(threads), 0);
            int64_t least = 0;
            for (int64_t start = 0; start < frames;) {
                const int64_t length = plan.next();
                ASSERT_EQ(length % kStep, 0);
                const bool last = start + length >= frames;
                const int64_t cost = length + (start > 0 ? kRunInFrames : 0) + (last ? 0 : kSpareFrames + kLookAheadFrames);
                *std::min_element(work.begin(), work.end()) += cost;
                least = std::max(least, cost);
                start += length;
            }
            int64_t total = 0;
            for (const int64_t done : work) {
                total += done;
            }
            least = std::max(least, (total + threads - 1) / threads);
            EXPECT_LE(*std::max_element(work.begin(), work.end()), least + 2 * kStep);
        }
    }
}

// The first piece's encoder runs a few frames past the piece, so audio that ends there needs no second;
// the second, started when the first one's frames run out, is dropped.

TEST_F(TopDecoderParallelMp3, JoinedStreamHasTheSingleEncodersSamples)
{
    const auto frames = [](int rate, int64_t count) { return count * (rate >= 32000 ? 1152 : 576); };
    const std::vector<LengthCase> cases {
        {"short", 44100, 2, "320k", 44100 * 3 + 17, {}, true},
        {"ends in the second piece's run-in", 22050, 1, "32k", frames(22050, kFirstFrames + kRunInFrames / 2), {}, true},
        {"at the piece boundary", 22050, 1, "32k", frames(22050, kFirstFrames + kRunInFrames), {}, true},
        {"inside the spares", 22050, 1, "32k", frames(22050, kFirstFrames + kRunInFrames + 2) + 7, {}, true},
        {"just past the spares", 22050, 2, "32k", frames(22050, kFirstFrames + kRunInFrames + kSpareFrames + 4) + 300, {},
         false},
        {"several pieces", 44100, 2, "320k", 44100 * 46, {}, false},
        {"span and volume", 44100, 1, "128k", 44100 * 46, {"-ss", "3.3", "-t", "41.7", "-vol", "150"}, false},
        {"mono, 22050 Hz, several pieces", 22050, 1, "32k", 22050 * 46, {}, false},
        {"long enough for pieces longer than the least", 22050, 1, "32k", 22050 * 170, {}, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string source = file("source.wav");
        const ToolRun made =
            makeMedia({"-stream_loop", "3", "-i", file("music.wav"), "-af",
                       "aresample=" + std::to_string(row.rate) + ",atrim=end_sample=" + std::to_string(row.samples),
                       "-ac", std::to_string(row.channels), "-c:a", "pcm_s16le", source});
        ASSERT_TRUE(made.exitedWith(0)) << made.output;
        ASSERT_EQ(inspectMedia(source).frames(), row.samples);

        std::vector<std::string> settings = row.span;
        settings.insert(settings.end(),
                        {"-ac", std::to_string(row.channels), "-ar", std::to_string(row.rate), "-ab", row.bitRate});
        const Encoded single = encode(source, file("single.mp3"), "1", settings);
        const Encoded joined = encode(source, file("joined.mp3"), "3", settings);
        ASSERT_TRUE(single.run.exitedWith(0)) << single.run.output;
        ASSERT_TRUE(joined.run.exitedWith(0)) << joined.run.output;

        EXPECT_EQ(joined.facts.frames(), single.facts.frames());
        EXPECT_NE(infoHeaderCounts(file("single.mp3")), "");
        EXPECT_EQ(infoHeaderCounts(file("joined.mp3")), infoHeaderCounts(file("single.mp3")));
        if (row.span.empty()) {
            // Gapless to the sample but for a quirk of the libraries with MPEG-2 that the single encoder shares.
            EXPECT_NEAR(joined.facts.frames(), row.samples, 576) << "the LAME header's delay and padding hold";
        }
        EXPECT_EQ(joined.facts.bitRate, single.facts.bitRate);
        // Every frame as large as the single encoder's: the pieces' encoders pad the same frames.
        EXPECT_EQ(joined.facts.packetSizes, single.facts.packetSizes);
        if (row.onePiece) {
            EXPECT_TRUE(joined.facts.samples == single.facts.samples);
        }
        EXPECT_EQ(decodeErrors(file("joined.mp3")), "");
        EXPECT_EQ(mp3valComplaints(file("joined.mp3")), "");
    }
}

// Joins where the bit reservoir is at its deepest and its emptiest: bursts of noise and tones between
// near-silent stretches, so that the encoders' reservoirs fill to the brim and drain. After a join the
// repacked stream may hold more unused bytes than its encoder left, so the frames' data would lie
// further back than a back pointer reaches: 255 bytes at MPEG-2 rates, 511 at MPEG-1. At the lowest
// rates a frame's data is several times its area, at the highest a small part of it. Every frame's
// data must still lie where its back pointer says, whole, after the previous frame's and in its own.
TEST_F(TopDecoderParallelMp3, JoinedFramesKeepTheirMainDataInReach)
{
    const std::string source = file("gated.wav");
    const ToolRun made = makeMedia(
        {"-f", "lavfi", "-i", "anoisesrc=color=pink:amplitude=0.4:duration=50:seed=11:sample_rate=48000", "-f", "lavfi",
         "-i", "aevalsrc=0.2*sin(2*PI*523*t)|0.2*sin(2*PI*659*t):s=48000:d=50", "-filter_complex",
         "[0]pan=stereo|c0=c0|c1=c0[n];[n][1]amix=inputs=2:normalize=0,volume='if(lt(mod(t,2.3),1.1),0.001,1)':eval=frame",
         "-c:a", "pcm_s16le", source});
    ASSERT_TRUE(made.exitedWith(0)) << made.output;
    struct Case {
        int rate;
        int channels;
        std::string bitRate;
    };
    for (const Case& row : {Case {22050, 1, "32k"}, Case {24000, 2, "64k"}, Case {22050, 2, "160k"},
                            Case {48000, 1, "32k"}, Case {44100, 2, "32k"}, Case {44100, 2, "320k"}}) {
        SCOPED_TRACE(std::to_string(row.rate) + " Hz, " + std::to_string(row.channels) + " channels, " + row.bitRate);
        const std::vector<std::string> settings {"-ac", std::to_string(row.channels), "-ar", std::to_string(row.rate),
                                                 "-ab", row.bitRate};
        const Encoded single = encode(source, file("single.mp3"), "1", settings);
        const Encoded joined = encode(source, file("joined.mp3"), "3", settings);
        ASSERT_TRUE(single.run.exitedWith(0)) << single.run.output;
        ASSERT_TRUE(joined.run.exitedWith(0)) << joined.run.output;

        const std::string bytes = readFile(file("joined.mp3"));
        size_t end = 0;
        const auto frames = kesto::test::mp3::walkFrames(bytes, &end);
        ASSERT_GT(frames.size(), 1000u) << "several pieces";
        EXPECT_EQ(end, bytes.size());
        EXPECT_EQ(kesto::test::mp3::layoutFaults(bytes, frames), "");
        EXPECT_EQ(frames.size(), kesto::test::mp3::walkFrames(readFile(file("single.mp3"))).size());
        EXPECT_EQ(joined.facts.frames(), single.facts.frames());
        EXPECT_EQ(joined.facts.packetSizes, single.facts.packetSizes);
        EXPECT_EQ(decodeErrors(file("joined.mp3")), "");
        EXPECT_EQ(mp3valComplaints(file("joined.mp3")), "");
    }
}

// Joins where the new encoder comes with far more in its bit reservoir than the joined stream has
// (a new LAME encoder builds up its reservoir over its first frames and keeps the surplus for hundreds
// of frames), and then spends it: noise that swells and falls five times a second at the lowest
// MPEG-2 rates, and the tones over pink noise at 64 and 96 kbit/s. No join among the spares fits
// there; a few frames encoded again without the reservoir lead into the piece instead, and no piece
// is encoded without the reservoir. The stream stays whole, and its quality the single encoder's.
TEST_F(TopDecoderParallelMp3, APieceThatJoinsNowhereAmongTheSparesKeepsTheReservoir)
{
    const std::string swelling = file("swelling.wav");
    const ToolRun made = makeMedia({"-f", "lavfi", "-i", "anoisesrc=color=white:amplitude=0.5:duration=60:seed=1:sample_rate=48000",
                                    "-af", "volume='if(lt(mod(t,0.37),0.185),0.05,1)':eval=frame", "-c:a", "pcm_s16le", swelling});
    ASSERT_TRUE(made.exitedWith(0)) << made.output;
    struct Case {
        std::string source;
        std::vector<std::string> settings;
        std::string threads;
        bool sourceFormat;  // then the samples compare with the source's
    };
    for (const Case& row : {Case {swelling, {"-ac", "1", "-ar", "24000", "-ab", "16k"}, "8", false},
                            Case {file("music.wav"), {"-ab", "64k"}, "3", true},
                            Case {file("music.wav"), {"-ab", "96k"}, "8", true}}) {
        SCOPED_TRACE(row.settings.back() + " on " + row.threads + " encoders");
        const Encoded single = encode(row.source, file("single.mp3"), "1", row.settings);
        const Encoded joined = encode(row.source, file("joined.mp3"), row.threads, row.settings);
        ASSERT_TRUE(single.run.exitedWith(0)) << single.run.output;
        ASSERT_TRUE(joined.run.exitedWith(0)) << joined.run.output;
        EXPECT_EQ(joined.run.output.find("[mp3]"), std::string::npos) << "a piece was encoded without the reservoir";

        const std::string bytes = readFile(file("joined.mp3"));
        size_t end = 0;
        const auto frames = kesto::test::mp3::walkFrames(bytes, &end);
        EXPECT_EQ(end, bytes.size());
        EXPECT_EQ(kesto::test::mp3::layoutFaults(bytes, frames), "");
        EXPECT_EQ(infoHeaderCounts(file("joined.mp3")), infoHeaderCounts(file("single.mp3")));
        EXPECT_EQ(joined.facts.frames(), single.facts.frames());
        EXPECT_EQ(joined.facts.packetSizes, single.facts.packetSizes);
        EXPECT_EQ(decodeErrors(file("joined.mp3")), "");
        EXPECT_EQ(mp3valComplaints(file("joined.mp3")), "");
        if (row.sourceFormat) {
            const MediaFacts source = inspectMedia(row.source);
            ASSERT_EQ(joined.facts.samples.size(), source.samples.size());
            const size_t all = source.samples.size();
            // A bridge costs a few frames; a piece encoded without the reservoir 0.1 to 0.2 dB here.
            EXPECT_NEAR(snr(source.samples, joined.facts.samples, 0, all), snr(source.samples, single.facts.samples, 0, all),
                        0.1);
        }
    }
}

TEST_F(TopDecoderParallelMp3, JoinsCostNoQuality)
{
    const std::vector<std::string> settings {"-ac", "2", "-ar", "44100", "-ab", "128k"};
    const Encoded single = encode(file("music.wav"), file("single.mp3"), "1", settings);
    const Encoded joined = encode(file("music.wav"), file("joined.mp3"), "2", settings);
    ASSERT_TRUE(single.run.exitedWith(0)) << single.run.output;
    ASSERT_TRUE(joined.run.exitedWith(0)) << joined.run.output;
    const MediaFacts source = inspectMedia(file("music.wav"));
    ASSERT_EQ(joined.facts.samples.size(), source.samples.size());
    ASSERT_EQ(single.facts.samples.size(), source.samples.size());

    const double whole = snr(source.samples, joined.facts.samples, 0, source.samples.size());
    EXPECT_NEAR(whole, snr(source.samples, single.facts.samples, 0, source.samples.size()), 0.5);

    // 50 ms windows: the file's own 5th percentile, and every window from 100 ms before the spares of
    // each join to 200 ms after them.
    const size_t window = 2 * 44100 / 20;
    std::vector<double> windows;
    for (size_t from = 0; from + window <= source.samples.size(); from += window) {
        windows.push_back(snr(source.samples, joined.facts.samples, from, from + window));
    }
    std::sort(windows.begin(), windows.end());
    const double fifth = windows[windows.size() / 20];
    const int64_t frames = (static_cast<int64_t>(source.frames()) + 1151) / 1152;
    kesto::decoder::mp3_pieces::Plan plan(frames, 2);
    for (int64_t start = plan.next(); start + kRunInFrames + kSpareFrames + 8 < frames; start += plan.next()) {
        SCOPED_TRACE("join at frame " + std::to_string(start + kRunInFrames));
        // LAME delays its input by 576 samples, so a join lies that far before the frame boundary.
        const size_t join = static_cast<size_t>((start + kRunInFrames) * 1152 - 576) * 2;
        const size_t spares = static_cast<size_t>(kSpareFrames * 1152) * 2;
        for (size_t from = join - 2 * window; from < join + spares + 4 * window; from += window / 2) {
            const double local = snr(source.samples, joined.facts.samples, from, from + window);
            EXPECT_GE(local, fifth) << "window at " << (static_cast<double>(from) - static_cast<double>(join)) / 88.2
                                    << " ms";
        }
    }
    // Finer than the above, and wherever the joins are: an encoder whose state has not settled when
    // its kept frames begin costs about 1 dB over the next 150 ms (as with a run-in of 4 frames);
    // settled encoders differ by a few tenths at most, and mostly not at all.
    const size_t span = 3 * window;
    for (size_t from = 0; from + span <= source.samples.size(); from += window / 2) {
        const double loss = snr(source.samples, joined.facts.samples, from, from + span)
            - snr(source.samples, single.facts.samples, from, from + span);
        ASSERT_GT(loss, -0.4) << "150 ms from " << static_cast<double>(from) / 88.2 << " ms";
    }
    EXPECT_EQ(decodeErrors(file("joined.mp3")), "");
    EXPECT_EQ(mp3valComplaints(file("joined.mp3")), "");
}

// With more than eight threads at work (on a machine with processors enough), an MP3 source is
// decoded in runs of packets on threads of their own, each run after a run-in that settles its
// decoder; the other codecs stay on the one decoder. Either way the samples given to the encoders are
// the one decoder's to the bit (a WAV output shows them), and the MP3 encoded from them has the
// frames, delay and padding of -threads 1's.
TEST_F(TopDecoderParallelMp3, DecodingOnSeveralThreadsGivesTheOneDecodersSamples)
{
    struct Case {
        std::string name;
        std::vector<std::string> make;  // how ffmpeg encodes music.wav into the source
        std::string source;
        std::vector<std::string> span;
    };
    const std::vector<Case> cases {
        {"MP3 in FLV", {"-c:a", "libmp3lame", "-b:a", "128k"}, "mp3.flv", {}},
        // MPEG-2 frames of a few tens of bytes: the reservoir reaches back over many of them.
        {"MP3 at 22050 Hz mono, 24 kbit/s, its LAME header's delay and padding",
         {"-ac", "1", "-ar", "22050", "-c:a", "libmp3lame", "-b:a", "24k"}, "low.mp3", {}},
        {"MP3 in FLV, a span from a seek", {"-c:a", "libmp3lame", "-b:a", "96k"}, "span.flv", {"-ss", "7.5", "-t", "31"}},
        {"AAC in FLV (one decoder)", {"-c:a", "aac", "-b:a", "128k"}, "aac.flv", {}},
        {"AAC in MP4 (one decoder)", {"-c:a", "aac", "-b:a", "96k"}, "aac.mp4", {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> make {"-i", file("music.wav")};
        make.insert(make.end(), row.make.begin(), row.make.end());
        make.push_back(file(row.source));
        const ToolRun made = makeMedia(make);
        ASSERT_TRUE(made.exitedWith(0)) << made.output;

        for (const std::string threads : {"1", "12"}) {
            std::vector<std::string> arguments {"-y", "-i", file(row.source)};
            arguments.insert(arguments.end(), row.span.begin(), row.span.end());
            arguments.insert(arguments.end(), {"-threads", threads, file("decoded-" + threads + ".wav")});
            const ToolRun run = runDecoder(arguments);
            ASSERT_TRUE(run.exitedWith(0)) << run.output;
        }
        const std::string single = readFile(file("decoded-1.wav"));
        ASSERT_GT(single.size(), 44u * 1000);
        EXPECT_TRUE(readFile(file("decoded-12.wav")) == single) << "the decoded samples differ";

        std::vector<std::string> settings = row.span;
        settings.insert(settings.end(), {"-copy", "never", "-ab", "128k"});
        const Encoded one = encode(file(row.source), file("single.mp3"), "1", settings);
        const Encoded several = encode(file(row.source), file("joined.mp3"), "12", settings);
        ASSERT_TRUE(one.run.exitedWith(0)) << one.run.output;
        ASSERT_TRUE(several.run.exitedWith(0)) << several.run.output;
        EXPECT_EQ(several.facts.frames(), one.facts.frames());
        EXPECT_NE(infoHeaderCounts(file("single.mp3")), "");
        EXPECT_EQ(infoHeaderCounts(file("joined.mp3")), infoHeaderCounts(file("single.mp3")));
        EXPECT_EQ(several.facts.packetSizes, one.facts.packetSizes);
        EXPECT_EQ(decodeErrors(file("joined.mp3")), "");
        EXPECT_EQ(mp3valComplaints(file("joined.mp3")), "");
    }
}

TEST_F(TopDecoderParallelMp3, PrintsProgressInOrderAndTheSameWords)
{
    // Progress is printed every 250 ms: ten minutes of audio take long enough for several lines
    // even on a machine a few times faster than the build machine (about 1.6 s there).
    const ToolRun run = runDecoder({"-y", "-i", longSource(), "-ab", "128k", "-acodec", "libmp3lame", "-qscale", "6",
                                    "-threads", "2", file("progress.mp3")});
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    const std::string& output = run.output;
    std::vector<double> times;
    static const std::regex progress(R"(size=\s*\d+kB time=(\d+\.\d\d) bitrate=[^\r\n]*\r)");
    for (std::sregex_iterator match(output.begin(), output.end(), progress), end; match != end; ++match) {
        times.push_back(std::stod((*match)[1]));
    }
    ASSERT_GE(times.size(), 2u) << output;
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << output;
    EXPECT_NEAR(times.back(), 600.0, 0.01);
    EXPECT_NE(output.find("Output #0, mp3:"), std::string::npos) << output;
    const auto summary = output.rfind("\nvideo:");
    ASSERT_NE(summary, std::string::npos) << output;
    EXPECT_NE(output.find("global headers", summary), std::string::npos);
    EXPECT_EQ(output.find("[mp3]"), std::string::npos) << "every join fitted";
    for (const char* word : {"Unknown", "Incorrect", "Unable", "Error", "Could not"}) {
        EXPECT_EQ(output.find(word), std::string::npos) << word;
    }
}

// The audio waits for the encoders in pieces of bounded length, however long the file: ten minutes
// take about the memory that two take, where holding the decoded audio would take 200 MB more. With
// many encoders (as many as there are processors, up to 16) the pieces are shorter and none keeps
// its input whole: ten minutes take about what five take (where all the encoders are at work),
// where pieces kept whole took 40 MB more at 16. An MP3 source is decoded on several threads for
// 16 encoders: the audio they decode ahead of the encoders is bounded too (unbounded, 16 encoders
// took 35 MB more than two).
TEST_F(TopDecoderParallelMp3, MemoryStaysFlatWhateverTheLength)
{
    const std::string wav = longSource();
    const std::string flv = file("long-mp3.flv");
    const ToolRun made = makeMedia({"-i", wav, "-c:a", "libmp3lame", "-b:a", "128k", flv});
    ASSERT_TRUE(made.exitedWith(0)) << made.output;
    const auto peakKilobytes = [&](const std::string& source, const std::string& threads, const std::string& length) {
        RunSettings settings;
        // Freed blocks would wait in the address sanitizer's quarantine and count as used.
        settings.environment = {"ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=0"};
        const ToolRun run = runDecoder({"-y", "-i", source, "-t", length, "-acodec", "libmp3lame", "-ab", "128k",
                                        "-copy", "never", "-threads", threads, file("memory.mp3")},
                                       settings);
        EXPECT_TRUE(run.exitedWith(0)) << run.output;
        return run.peakKilobytes;
    };
    struct Case {
        std::string source;
        std::string threads;
        std::string shorter;
        long growth;  // kB from the shorter span to ten minutes, at most
    };
    struct Source {
        std::string name;
        std::string path;
        long more;  // kB that sixteen encoders take beyond two, at most
    };
    for (const Source& source : {Source {"WAV", wav, 64 * 1024}, Source {"MP3 in FLV", flv, 32 * 1024}}) {
        std::vector<long> tenMinutes;
        for (const Case& row : {Case {source.path, "2", "120", 64 * 1024}, Case {source.path, "16", "300", 32 * 1024}}) {
            SCOPED_TRACE(source.name + ", " + row.threads + " encoders");
            const long shorter = peakKilobytes(row.source, row.threads, row.shorter);
            tenMinutes.push_back(peakKilobytes(row.source, row.threads, "600"));
            ASSERT_GT(shorter, 0);
            EXPECT_LT(tenMinutes.back() - shorter, row.growth)
                << row.shorter << " s: " << shorter << " kB, ten minutes: " << tenMinutes.back() << " kB";
        }
        // Each encoder holds little of the audio: 16 take a few tens of megabytes more than two, where
        // pieces kept whole took over 120 MB more.
        EXPECT_LT(tenMinutes[1] - tenMinutes[0], source.more)
            << source.name << ", two encoders: " << tenMinutes[0] << " kB, sixteen: " << tenMinutes[1] << " kB";
    }
}

// The processors a cgroup's cpu.max grants: its quota over its period, rounded up; no limit for "max"
// or for what does not read as a quota and a period.
TEST(TopDecoderProcessors, CpuMaxReadsAsProcessors)
{
    using kesto::decoder::processorsOfCpuMax;
    struct Case {
        const char* text;
        std::optional<int> processors;
    };
    for (const Case& row : {Case {"max 100000\n", std::nullopt}, Case {"200000 100000\n", 2}, Case {"150000 100000\n", 2},
                            Case {"50000 100000", 1}, Case {"1500000 100000", 15}, Case {"", std::nullopt},
                            Case {"100000", std::nullopt}, Case {"0 100000", std::nullopt}, Case {"x 100000", std::nullopt}}) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(processorsOfCpuMax(row.text), row.processors);
    }
}

// Runs `work` with this thread, and so the tools it starts, on the first `count` of its processors.
bool onProcessors(int count, const std::function<void()>& work)
{
    cpu_set_t all;
    if (sched_getaffinity(0, sizeof all, &all) != 0 || CPU_COUNT(&all) < count) {
        return false;
    }
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &some);
            ++taken;
        }
    }
    if (sched_setaffinity(0, sizeof some, &some) != 0) {
        return false;
    }
    work();
    return sched_setaffinity(0, sizeof all, &all) == 0;
}

// By default one encoder a processor the tool may run on: on one processor the single encoder's file,
// on two the file of two. More encoders than processors asked for cut the audio as asked and take
// turns: the file is the one those encoders make on a machine with processors enough.
TEST_F(TopDecoderParallelMp3, EncodersFitTheProcessors)
{
    const std::vector<std::string> settings {"-ac", "2", "-ar", "44100", "-ab", "128k"};
    const auto encoded = [&](const std::string& name, const std::string& threads) {
        const Encoded result = encode(file("music.wav"), file(name), threads, settings);
        EXPECT_TRUE(result.run.exitedWith(0)) << result.run.output;
        return readFile(file(name));
    };
    const std::string single = encoded("single.mp3", "1");
    const std::string two = encoded("two.mp3", "2");
    const std::string six = encoded("six.mp3", "6");
    ASSERT_NE(single, two);
    ASSERT_NE(two, six);
    std::string defaultOnOne, defaultOnTwo, sixOnTwo;
    if (!onProcessors(1, [&] { defaultOnOne = encoded("default-on-one.mp3", "0"); })) {
        GTEST_SKIP() << "the processors cannot be chosen";
    }
    EXPECT_TRUE(defaultOnOne == single) << "the default on one processor is the single encoder";
    if (onProcessors(2, [&] {
            defaultOnTwo = encoded("default-on-two.mp3", "0");
            sixOnTwo = encoded("six-on-two.mp3", "6");
        })) {
        EXPECT_TRUE(defaultOnTwo == two) << "the default on two processors is two encoders";
        EXPECT_TRUE(sixOnTwo == six) << "six encoders asked for on two processors";
    }
}

}  // namespace

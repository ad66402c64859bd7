// SPDX-License-Identifier: GPL-3.0-or-later
// topDecoder copying audio that already is what was asked: which sources are copied and which
// re-encoded, the copied span against the asked one, MP3 copies that decode cleanly from their first
// frame (bit reservoir), and the tags and cover carried both ways.
#include "media_facts.h"
#include "mp3_stream.h"
#include "tool_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

using namespace kesto::test;

namespace {

// The tool prints one of these two phrases to say which way it took. Neither contains the other,
// so a test can demand one and rule out the other by plain text search.
const std::string kCopied = "audio copied, not re-encoded";
const std::string kReencoded = "audio re-encoded";

// What a decoder says about the file: nothing when it decodes without a single error.
std::string decoderComplaints(const std::string& path)
{
    const ToolRun run = runTool("/usr/bin/ffmpeg", {"-nostdin", "-v", "error", "-i", path, "-f", "null", "-"});
    // A failed run returns text even if the decoder printed nothing, so comparing with an empty
    // string catches both kinds of trouble.
    return run.exitedWith(0) ? run.output : "exit " + std::to_string(run.exitCode) + ": " + run.output;
}

// mp3val's findings other than its notes; empty for a clean file.
std::string mp3valFindings(const std::string& path)
{
    const ToolRun run = runTool("/usr/bin/mp3val", {path});
    std::string findings;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 can match only at the start of the line, so a message that
        // mentions one of these words further on is not taken for a finding.
        if (line.rfind("WARNING", 0) == 0 || line.rfind("PROBLEM", 0) == 0 || line.rfind("ERROR", 0) == 0) {
            findings += line + "\n";
        }
    }
    return run.exitedWith(0) ? findings : "mp3val failed: " + run.output;
}

// ffprobe's flat listing: format tags and each stream's type and picture flag.
std::map<std::string, std::string> probeEntries(const std::string& path)
{
    const ToolRun run = runTool("/usr/bin/ffprobe",
                                {"-v", "error", "-show_entries",
                                 "format_tags:stream=codec_type:stream_disposition=attached_pic", "-of", "flat", path});
    std::map<std::string, std::string> entries;
    // Splits at the first equals sign and drops the quotes that the flat format puts around text:
    // format.tags.album="Album" gives the value Album, and an unquoted flag such as attached_pic=1
    // works as well.
    static const std::regex line(R"re(^([^=]+)="?(.*?)"?$)re");
    std::istringstream lines(run.output);
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        if (std::regex_match(text, match, line)) {
            entries[match[1]] = match[2];
        }
    }
    return entries;
}

// Looks at every stream because the position of the cover differs between containers.
bool hasPicture(const std::map<std::string, std::string>& entries)
{
    for (const auto& [key, value] : entries) {
        if (key.find("disposition.attached_pic") != std::string::npos && value == "1") {
            return true;
        }
    }
    return false;
}

// The key must be given in lower case; the file's own spelling may vary, so "format.tags.TITLE"
// answers to "title". A missing tag and an empty one both give an empty string, which the tests
// use to check that a tag is absent.
std::string tagOf(const std::map<std::string, std::string>& entries, const std::string& key)
{
    for (const auto& [name, value] : entries) {
        const std::string suffix = ".tags." + key;
        if (name.rfind("format.tags.", 0) == 0 && name.size() >= suffix.size()) {
            // "format.tags." has 12 characters, so what remains is the bare tag name. It is
            // compared as a whole, which keeps "artist" from matching "album_artist".
            std::string lower = name.substr(12);
            // tolower is undefined for negative values, which a plain char can hold for bytes
            // above 127, hence the unsigned parameter.
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            if (lower == key) {
                return value;
            }
        }
    }
    return {};
}

// Why the tool re-encoded, from its note; empty when it copied or said nothing.
std::string reencodedBecause(const std::string& output)
{
    const auto at = output.find(kReencoded + ": ");
    if (at == std::string::npos) {
        return "";
    }
    const auto from = at + kReencoded.size() + 2;
    return output.substr(from, output.find_first_of("\r\n", from) - from);
}

// The MP3 file's frames laid out as the format wants them, end to end (an ID3v1 tag aside), and every
// frame of the layer, rate and channels of the first.
std::string mp3Faults(const std::string& path)
{
    const std::string bytes = readFile(path);
    size_t end = 0;
    const auto frames = kesto::test::mp3::walkFrames(bytes, &end);
    if (frames.empty()) {
        return "no frames";
    }
    std::string faults = kesto::test::mp3::layoutFaults(bytes, frames);
    if (end != bytes.size() && !(end + 128 == bytes.size() && bytes.compare(end, 3, "TAG") == 0)) {
        faults += "no frame at byte " + std::to_string(end) + " of " + std::to_string(bytes.size()) + "\n";
    }
    for (const auto& frame : frames) {
        if (frame.layer != frames.front().layer || frame.sampleRate != frames.front().sampleRate
            || frame.channels != frames.front().channels) {
            faults += "a frame of another format at byte " + std::to_string(frame.offset) + "\n";
            break;
        }
    }
    return faults;
}

class TopDecoderCopy : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_media = new MediaFolder;
        const auto make = [](std::vector<std::string> arguments) {
            const ToolRun run = makeMedia(arguments);
            ASSERT_TRUE(run.exitedWith(0)) << run.output;
        };
        // A chirp in each channel: no two stretches alike, so a misplaced or mis-decoded frame shows.
        const std::string chirp = "aevalsrc=0.3*sin(2*PI*(200+300*t)*t)|0.3*cos(2*PI*(250+100*t)*t):s=44100:d=8";
        const std::string video = "testsrc=size=160x120:rate=10:duration=8";
        make({"-f", "lavfi", "-i", chirp, "-f", "lavfi", "-i", video, "-c:a", "libmp3lame", "-b:a", "128k", "-c:v",
              "flv1", file("mp3.flv")});
        make({"-f", "lavfi", "-i", chirp, "-c:a", "libmp3lame", "-q:a", "2", file("vbr.mp3")});
        make({"-f", "lavfi", "-i", chirp, "-ac", "1", "-c:a", "libmp3lame", "-b:a", "128k", file("mono.flv")});
        make({"-f", "lavfi", "-i", chirp, "-f", "lavfi", "-i", video, "-c:a", "aac", "-b:a", "128k", "-c:v", "mpeg4",
              file("aac.mp4")});
        make({"-f", "lavfi", "-i", "sine=frequency=300:sample_rate=22050:duration=8", "-ac", "1", "-c:a", "libmp3lame",
              "-b:a", "32k", file("low.flv")});
        make({"-f", "lavfi", "-i", chirp, "-ar", "48000", "-c:a", "libmp3lame", "-b:a", "128k", file("48k.mp3")});
        make({"-f", "lavfi", "-i", chirp, "-c:a", "aac", "-profile:a", "aac_main", "-b:a", "128k", file("main.mp4")});
        make({"-f", "lavfi", "-i", chirp, "-c:a", "pcm_s16le", file("pcm.wav")});
        // The index first, so that a file cut short in its samples still opens.
        make({"-i", file("aac.mp4"), "-map", "0:a", "-c", "copy", "-movflags", "+faststart", file("faststart.mp4")});
        const std::string whole = readFile(file("faststart.mp4"));
        writeFile(file("cut.mp4"), whole.substr(0, whole.size() - 3000));

        make({"-f", "lavfi", "-i", "testsrc=size=64x64", "-frames:v", "1", file("cover.jpg")});
        const std::vector<std::string> tags {"-metadata", "title=Überschrift – ☃",
                                             "-metadata", "artist=Zoë Ørsted",
                                             "-metadata", "album=Album",
                                             "-metadata", "album_artist=Various",
                                             "-metadata", "date=2021",
                                             "-metadata", "genre=Jazz",
                                             "-metadata", "track=7",
                                             "-metadata", "comment=said so"};
        const auto tagged = [&](std::vector<std::string> arguments, const std::string& name) {
            arguments.insert(arguments.end(), tags.begin(), tags.end());
            arguments.push_back(file(name));
            make(arguments);
        };
        tagged({"-i", file("aac.mp4"), "-i", file("cover.jpg"), "-map", "0:a", "-map", "1", "-c", "copy",
                "-disposition:v", "attached_pic"},
               "tagged.mp4");
        tagged({"-i", file("mp3.flv"), "-i", file("cover.jpg"), "-map", "0:a", "-map", "1", "-c", "copy",
                "-id3v2_version", "3", "-disposition:v", "attached_pic"},
               "tagged.mp3");
        tagged({"-i", file("mp3.flv"), "-map", "0:a", "-c", "copy", "-attach", file("cover.jpg"), "-metadata:s:t",
                "mimetype=image/jpeg"},
               "tagged.mkv");
        tagged({"-i", file("mp3.flv"), "-c", "copy"}, "tagged.flv");
    }
    static void TearDownTestSuite()
    {
        delete s_media;
        s_media = nullptr;
    }

    static std::string file(const std::string& name) { return s_media->file(name); }

    // Four seconds of the chirp as LAME writes them with `settings`, without an ID3 tag or an Info
    // frame, so that two such streams put end to end read as one; made once.
    static std::string rawStream(const std::string& name, const std::vector<std::string>& settings)
    {
        const std::string path = file("raw-" + name);
        if (access(path.c_str(), F_OK) != 0) {
            std::vector<std::string> arguments {"-f", "lavfi", "-i",
                                                "aevalsrc=0.3*sin(2*PI*(200+300*t)*t)|0.3*cos(2*PI*(250+100*t)*t):s=44100:d=4"};
            arguments.insert(arguments.end(), settings.begin(), settings.end());
            if (name.ends_with(".mp2")) {
                arguments.insert(arguments.end(), {"-f", "mp2", path});
            } else {
                arguments.insert(arguments.end(), {"-write_xing", "0", "-id3v2_version", "0", "-f", "mp3", path});
            }
            const ToolRun run = makeMedia(arguments);
            EXPECT_TRUE(run.exitedWith(0)) << run.output;
        }
        return readFile(path);
    }
    static std::string rawMp3(const std::string& name, std::vector<std::string> settings = {})
    {
        settings.insert(settings.begin(), {"-c:a", "libmp3lame", "-b:a", "128k"});
        return rawStream(name, settings);
    }

    // What a refused copy leaves: a re-encoding that decodes cleanly to the length of the source's audio.
    static void expectCleanReencoding(const ToolRun& run, const std::string& output, const std::string& reason,
                                      double seconds)
    {
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
        EXPECT_EQ(reencodedBecause(run.output), reason) << run.output;
        EXPECT_EQ(run.output.find(kCopied), std::string::npos);
        EXPECT_EQ(mp3Faults(output), "");
        EXPECT_EQ(decoderComplaints(output), "");
        EXPECT_EQ(mp3valFindings(output), "");
        EXPECT_NEAR(inspectMedia(output).seconds(), seconds, 2 * 1152.0 / 44100);
    }

    static ToolRun convert(const std::string& source, const std::string& output, std::vector<std::string> extra = {},
                           const std::string& bitRate = "128k", const std::string& encoder = "")
    {
        const bool aac = output.ends_with(".m4a") || output.ends_with(".aac");
        const std::string codec = !encoder.empty() ? encoder : aac ? "aac" : output.ends_with(".wav") ? "pcm_s16le" : "libmp3lame";
        std::vector<std::string> arguments {"-y", "-i", source};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        for (const std::string& item : {std::string("-acodec"), codec, std::string("-ac"), std::string("2"),
                                        std::string("-ar"), std::string("44100")}) {
            arguments.push_back(item);
        }
        if (!bitRate.empty()) {
            arguments.insert(arguments.end(), {"-ab", bitRate, "-qscale", "6"});
        }
        bool volumeGiven = false;
        for (const auto& item : extra) {
            volumeGiven = volumeGiven || item == "-vol";
        }
        if (!volumeGiven) {
            arguments.insert(arguments.end(), {"-vol", "100"});
        }
        arguments.push_back(output);
        return runDecoder(arguments);
    }

    static MediaFolder* s_media;
};

MediaFolder* TopDecoderCopy::s_media = nullptr;

TEST_F(TopDecoderCopy, CopiesOnlyWhatAlreadyIsWhatWasAsked)
{
    struct Case {
        std::string what;
        std::string source;
        std::string output;
        std::vector<std::string> extra;
        std::string bitRate;
        std::string reason;  // why it is re-encoded; empty: copied
        double seconds;  // decoded length the span asks for; below 0: the source's from this many seconds on
    };
    const std::vector<std::string> span {"-ss", "00:00:02.30", "-t", "00:00:03.70"};
    const std::vector<Case> cases {
        {"MP3 in FLV, whole", "mp3.flv", "whole.mp3", {}, "128k", "", -0.0},
        {"MP3 in FLV, a span", "mp3.flv", "span.mp3", span, "128k", "", 3.7},
        {"MP3 in FLV, span from the start", "mp3.flv", "head.mp3", {"-ss", "0", "-t", "1.5"}, "128k", "", 1.5},
        {"MP3 in FLV, span to the end", "mp3.flv", "tail.mp3", {"-ss", "00:00:05"}, "128k", "", -5.0},
        {"another bit rate", "mp3.flv", "rate.mp3", span, "96k", "the source's bit rate is not the one asked for", 3.7},
        {"volume 150",
         "mp3.flv",
         "loud.mp3",
         {"-ss", "00:00:02.30", "-t", "00:00:03.70", "-vol", "150"},
         "128k",
         "the volume is to change",
         3.7},
        {"copying turned off",
         "mp3.flv",
         "never.mp3",
         {"-ss", "00:00:02.30", "-t", "00:00:03.70", "-copy", "never"},
         "128k",
         "copying was turned off",
         3.7},
        {"AAC in MP4 to M4A", "aac.mp4", "aac.m4a", span, "128k", "", 3.7},
        {"AAC in MP4 to MP3", "aac.mp4", "aac.mp3", span, "128k", "the asked codec is not the source's", 3.7},
        {"VBR MP3", "vbr.mp3", "vbr.mp3.mp3", span, "", "the source's bit rate varies", 3.7},
        {"mono asked for stereo", "mono.flv", "mono.mp3", span, "128k", "the channels are not the ones asked for", 3.7},
        {"48000 Hz asked for 44100", "48k.mp3", "rate48.mp3", span, "128k", "the sample rate is not the one asked for",
         3.7},
        {"AAC at another bit rate", "aac.mp4", "aac96.m4a", span, "96k", "the source's bit rate is not the one asked for",
         3.7},
        {"AAC Main", "main.mp4", "main.m4a", span, "128k", "only AAC-LC is copied", 3.7},
        {"AAC in MP4 to ADTS", "aac.mp4", "adts.aac", span, "128k", "AAC is copied into MP4 files only", 3.7},
        {"MP3 in FLV to Matroska", "mp3.flv", "mp3.mka", span, "128k", "MP3 is copied into MP3 files only", 3.7},
        {"PCM in WAV to WAV", "pcm.wav", "pcm.out.wav", span, "", "only MP3 and AAC are copied", 3.7},
        {"AAC in MP4 cut short", "cut.mp4", "cut.m4a", {}, "128k", "the source has damaged packets", -0.0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const std::string output = file(row.output);
        const ToolRun run = convert(file(row.source), output, row.extra, row.bitRate);
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
        if (row.reason.empty()) {
            EXPECT_NE(run.output.find(kCopied), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find(kReencoded), std::string::npos) << run.output;
        } else {
            EXPECT_EQ(reencodedBecause(run.output), row.reason) << run.output;
            EXPECT_EQ(run.output.find(kCopied), std::string::npos) << run.output;
        }
        EXPECT_NE(run.output.find("global"), std::string::npos);

        const MediaFacts facts = inspectMedia(output);
        ASSERT_TRUE(facts.readable);
        EXPECT_EQ(facts.channels, 2);
        EXPECT_EQ(facts.sampleRate, 44100);
        // Less than one packet off: a copy starts exactly unless it starts with the source's first frame,
        // where the header cannot mark fewer than a decoder's own delay. ADTS has no place for the
        // encoder's priming, which decoders then keep: two packets.
        const bool aac = row.output.ends_with(".m4a") || row.output.ends_with(".aac");
        const double packet = (aac ? 1024.0 : 1152.0) * (row.output.ends_with(".aac") ? 2 : 1) / 44100;
        const double seconds =
            std::signbit(row.seconds) ? inspectMedia(file(row.source)).seconds() + row.seconds : row.seconds;
        EXPECT_NEAR(facts.seconds(), seconds, packet);
        EXPECT_EQ(decoderComplaints(output), "");
        if (row.output.ends_with(".mp3")) {
            EXPECT_EQ(mp3valFindings(output), "");
        }
    }
}

// Copying is decided once the output's format is known; without one the tool fails as a re-encoding would.
TEST_F(TopDecoderCopy, AnOutputOfNoKnownFormatFails)
{
    const std::string output = file("unknown.xyz");
    const ToolRun run = convert(file("mp3.flv"), output);
    EXPECT_TRUE(run.exitedWith(1)) << run.output;
    EXPECT_NE(run.output.find("Unable to choose the output format"), std::string::npos) << run.output;
    EXPECT_NE(access(output.c_str(), F_OK), 0);
}

// The reservoir at the cut: every sample of the copied span is the source's, including the first frame's.
TEST_F(TopDecoderCopy, CopiedMp3DecodesToTheSourcesSamples)
{
    const MediaFacts source = inspectMedia(file("mp3.flv"));
    struct Span {
        double start;
        double length;
    };
    // The starts are chosen for their position: one in the middle, one less than two frames after
    // the beginning, one that lies on no whole millisecond, and one whose span reaches the end of
    // the source.
    for (const Span span : {Span {2.3, 3.7}, Span {0.05, 1.0}, Span {4.0261, 0.5}, Span {6.0, 2.0}}) {
        SCOPED_TRACE(std::to_string(span.start));
        const std::string output = file("exact.mp3");
        const ToolRun run =
            convert(file("mp3.flv"), output, {"-ss", std::to_string(span.start), "-t", std::to_string(span.length)});
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
        // Fatal, because a re-encoded file would never match sample for sample and the search
        // below would report the wrong cause.
        ASSERT_NE(run.output.find(kCopied), std::string::npos) << run.output;
        const MediaFacts copy = inspectMedia(output);
        ASSERT_EQ(copy.channels, 2);
        // Counted in frames of one sample per channel: 2.3 s are 101430. The factor 2 for
        // interleaved stereo is applied where samples are indexed.
        const auto wanted = static_cast<long>(std::llround(span.start * 44100));
        // The length is limited to what the source still has after the start, which matters for
        // the span that reaches its end.
        const auto length =
            static_cast<long>(std::llround(std::min(span.length, source.seconds() - span.start) * 44100));
        EXPECT_NEAR(copy.frames(), length, 2);
        // FLV stamps are whole milliseconds: the copy lies where the re-encoding would, within one of them.
        long best = -1;
        // One millisecond is 44.1 samples, rounded up to 45 in both directions. The loop stops at
        // the first shift that matches, as best is then no longer negative.
        for (long shift = -45; shift <= 45 && best < 0; ++shift) {
            const long first = wanted + shift;
            // Skips positions where the window would begin before the source or run past its end.
            // The negative case is tested first, since the cast to an unsigned type would turn it
            // into a huge number.
            if (first < 0 || static_cast<size_t>(first + copy.frames()) * 2 > source.samples.size()) {
                continue;
            }
            bool same = true;
            for (size_t index = 0; index < copy.samples.size() && same; ++index) {
                // The tolerance is far below one 16-bit step of about 0.00003, so it admits
                // rounding in the decoder's arithmetic but no audible difference.
                same = std::abs(copy.samples[index] - source.samples[static_cast<size_t>(first) * 2 + index]) < 1e-6;
            }
            best = same ? first : -1;
        }
        EXPECT_GE(best, 0) << "the copy is not the source's audio sample for sample";
        EXPECT_EQ(decoderComplaints(output), "");
        EXPECT_EQ(mp3valFindings(output), "");
    }
}

TEST_F(TopDecoderCopy, LowRateMp3CopiesOrReencodesCleanly)
{
    // MPEG-2 at 32 kbit/s: small frames, so the bytes a frame borrows reach over many frames.
    for (const std::string start : {"0", "1.3", "4.77"}) {
        SCOPED_TRACE(start);
        const std::string output = file("low.mp3");
        // Calls the tool directly because convert() always asks for stereo at 44100 Hz, which
        // would rule out a copy of this source.
        const ToolRun run = runDecoder({"-y", "-i", file("low.flv"), "-ss", start, "-t", "2", "-acodec", "libmp3lame",
                                        "-ac", "1", "-ar", "22050", "-ab", "32k", "-vol", "100", output});
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
        // A frame has 576 samples at this rate, about 0.026 s. The test accepts either way of
        // producing the file and checks only its length and that it decodes without complaint.
        EXPECT_NEAR(inspectMedia(output).seconds(), 2.0, 576.0 / 22050);
        EXPECT_EQ(decoderComplaints(output), "");
        EXPECT_EQ(mp3valFindings(output), "");
    }
}

TEST_F(TopDecoderCopy, DamagedFramesAreReencoded)
{
    std::string bytes = readFile(file("mp3.flv"));
    // Break the bit-rate field of a few MP3 frame headers in the middle of the file.
    int broken = 0;
    // Begins a third of the way in, past the file's header, and the bound of at + 4 keeps the byte
    // changed below inside the file.
    for (size_t at = bytes.size() / 3; at + 4 < bytes.size() && broken < 3; ++at) {
        // These two bytes begin an MPEG-1 Layer III frame without checksum. The casts are needed
        // because a signed char holding 0xff would compare as -1.
        if (static_cast<unsigned char>(bytes[at]) == 0xff && static_cast<unsigned char>(bytes[at + 1]) == 0xfb) {
            // Sets the upper four bits, the bit-rate index, to 1111, which the standard forbids,
            // and keeps the sampling rate and padding bits below: 0x90 becomes 0xf0.
            bytes[at + 2] = static_cast<char>(0xf0 | (bytes[at + 2] & 0x0f));
            ++broken;
            // A frame at 128 kbit/s has 417 or 418 bytes, so this jumps over most of the current
            // one and lowers the chance of taking its audio data for another header.
            at += 400;
        }
    }
    // With fewer damaged frames than intended the rest of the test would prove little, so it stops
    // here.
    ASSERT_EQ(broken, 3);
    writeFile(file("damaged.flv"), bytes);
    // The span covers 7 of the 8 seconds, so the damaged middle lies inside it. The request
    // otherwise matches the source, which leaves the damage as the only reason to re-encode.
    const ToolRun run = convert(file("damaged.flv"), file("damaged.mp3"), {"-ss", "0", "-t", "00:00:07"});
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    EXPECT_NE(run.output.find(kReencoded), std::string::npos) << run.output;
    EXPECT_EQ(decoderComplaints(file("damaged.mp3")), "");
}

// A copy keeps every frame as it is, so it is refused for a stream that changes its bit rate or its
// format part of the way through; the re-encoding has one format throughout.
TEST_F(TopDecoderCopy, StreamsThatChangeOnTheWayAreReencoded)
{
    struct Case {
        std::string what;
        std::vector<std::string> parts;
        std::string bitRate;  // asked; empty for none
        std::string reason;  // empty: copied
    };
    const std::vector<Case> cases {
        {"one format throughout", {"128k.mp3", "128k.mp3"}, "128k", ""},
        {"128 then 160 kbit/s, none asked", {"128k.mp3", "160k.mp3"}, "", "the source's bit rate varies"},
        {"128 then 160 kbit/s, 128 asked", {"128k.mp3", "160k.mp3"}, "128k", "the source's bit rate varies"},
        {"44100 then 48000 Hz", {"128k.mp3", "48k.mp3"}, "128k", "the source changes its format"},
        {"stereo then mono", {"128k.mp3", "mono.mp3"}, "128k", "the source changes its format"},
        {"layer III then layer II", {"128k.mp3", "layer2.mp2"}, "128k", "the source has damaged frames"},
    };
    const std::map<std::string, std::string> parts {
        {"128k.mp3", rawMp3("128k.mp3")},
        {"160k.mp3", rawStream("160k.mp3", {"-c:a", "libmp3lame", "-b:a", "160k"})},
        {"48k.mp3", rawMp3("48k.mp3", {"-ar", "48000"})},
        {"mono.mp3", rawMp3("mono.mp3", {"-ac", "1"})},
        {"layer2.mp2", rawStream("layer2.mp2", {"-c:a", "mp2", "-b:a", "128k"})},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        std::string bytes;
        double seconds = 0;
        for (const std::string& part : row.parts) {
            bytes += parts.at(part);
            seconds += inspectMedia(file("raw-" + part)).seconds();
        }
        const std::string source = file("changing.mp3");
        writeFile(source, bytes);
        const std::string output = file("changing.out.mp3");
        const ToolRun run = convert(source, output, {}, row.bitRate);
        if (row.reason.empty()) {
            ASSERT_TRUE(run.exitedWith(0)) << run.output;
            EXPECT_NE(run.output.find(kCopied), std::string::npos) << run.output;
            EXPECT_EQ(mp3Faults(output), "");
            EXPECT_EQ(decoderComplaints(output), "");
            EXPECT_NEAR(inspectMedia(output).seconds(), seconds, 2 * 1152.0 / 44100);
        } else {
            expectCleanReencoding(run, output, row.reason, seconds);
        }
    }
}

// Frames damaged in one place each. A copy would carry the damage into the output; the re-encoding
// decodes past it. A stream whose every frame has a CRC that holds is copied with its CRCs.
TEST_F(TopDecoderCopy, DamagedFramesAndWrongCrcsAreNotCopied)
{
    using namespace kesto::test::mp3;
    const std::string plain = rawMp3("128k.mp3");
    const auto frames = walkFrames(plain);
    ASSERT_GT(frames.size(), 150u);
    // Without the bit reservoir every frame's main data lies in its own area, which the rebuilt frames
    // (CRC added, one bit rate up) keep.
    const std::string withoutReservoir = rawMp3("no-reservoir.mp3", {"-reservoir", "0"});
    const std::string protectedStream = withCrcs(withoutReservoir, walkFrames(withoutReservoir));
    ASSERT_EQ(layoutFaults(protectedStream, walkFrames(protectedStream)), "");

    // Bytes between a frame's main data and the previous frame's.
    const auto gapBefore = [&](size_t index) {
        const Frame& previous = frames[index - 1];
        return previous.areaBytes() - frames[index].begin + previous.begin - (previous.dataBits + 7) / 8;
    };
    // A frame in the middle whose main_data_begin can reach 16 bytes into the previous frame's data
    // and still fit in its 9 bits.
    size_t crowded = 0;
    for (size_t index = frames.size() / 2; index < frames.size() && !crowded; ++index) {
        crowded = frames[index].begin + gapBefore(index) + 16 <= 511 ? index : 0;
    }
    ASSERT_NE(crowded, 0u);

    struct Case {
        std::string what;
        std::function<std::string()> source;
        std::vector<std::string> span;
        std::string bitRate;
        std::string reason;  // empty: copied
    };
    const Frame& middle = frames[frames.size() / 2];
    const std::vector<Case> cases {
        {"a CRC on every frame", [&] { return protectedStream; }, {}, "160k", ""},
        {"one CRC wrong",
         [&] {
             std::string bytes = protectedStream;
             bytes[walkFrames(bytes)[frames.size() / 2].offset + 5] ^= 0x10;
             return bytes;
         },
         {}, "160k", "the source has damaged frames"},
        {"a reserved bit-rate index",
         [&] {
             std::string bytes = plain;
             bytes[middle.offset + 2] = static_cast<char>(0xF0 | (bytes[middle.offset + 2] & 0x0F));
             return bytes;
         },
         {}, "128k", "the source has damaged frames"},
        {"a padding bit flipped: the frame one byte off its header's size",
         [&] {
             std::string bytes = plain;
             bytes[middle.offset + 2] ^= 0x02;
             return bytes;
         },
         {}, "128k", "the source has damaged frames"},
        {"main data over the previous frame's",
         [&] {
             std::string bytes = plain;
             setBegin(bytes, frames[crowded], frames[crowded].begin + gapBefore(crowded) + 16);
             return bytes;
         },
         {}, "128k", "the source has damaged frames"},
        // The last frame: in the middle, the next frame's data would lie over it.
        {"main data past the last frame's end",
         [&] {
             std::string bytes = plain;
             setDataLengths(bytes, frames.back(), 4095);
             return bytes;
         },
         {}, "128k", "the source has damaged frames"},
        {"the last frame cut short",
         [&] { return plain.substr(0, frames.back().offset + 100); },
         {}, "128k", "the source has damaged frames"},
        {"the first frame borrowing from before the stream, the span from the second",
         [&] {
             std::string bytes = plain;
             setBegin(bytes, frames[0], 100);
             return bytes;
         },
         {"-ss", "0.03"}, "128k", "the source's bit reservoir reaches further back than expected"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const std::string source = file("damaged-frames.mp3");
        writeFile(source, row.source());
        const std::string output = file("damaged-frames.out.mp3");
        const ToolRun run = convert(source, output, row.span, row.bitRate);
        if (row.reason.empty()) {
            ASSERT_TRUE(run.exitedWith(0)) << run.output;
            EXPECT_NE(run.output.find(kCopied), std::string::npos) << run.output;
            const std::string bytes = readFile(output);
            const auto copied = walkFrames(bytes);
            ASSERT_GT(copied.size(), 2u);
            EXPECT_TRUE(copied.back().crc);
            EXPECT_EQ(mp3Faults(output), "");
            EXPECT_EQ(mp3valFindings(output), "");
            EXPECT_EQ(decoderComplaints(output), "");
        } else {
            // As long as a decoder makes the source, which passes over what it cannot read.
            const double after = row.span.empty() ? 0.0 : std::stod(row.span[1]);
            expectCleanReencoding(run, output, row.reason, inspectMedia(source).seconds() - after);
        }
    }
}

// At 32 kbit/s the bit reservoir reaches back over several frames, and a copy that starts in the
// middle needs them all as its lead-in: more samples than the LAME header's 12 bits let a decoder
// drop. From the start it needs none.
TEST_F(TopDecoderCopy, ALeadInLongerThanTheHeaderMarksIsNotCopied)
{
    const ToolRun made = makeMedia({"-f", "lavfi", "-i", "anoisesrc=color=white:amplitude=0.5:duration=6:seed=3:sample_rate=48000",
                                    "-af", "volume='if(lt(mod(t,1.5),1.2),0.0001,1)':eval=frame", "-ac", "1", "-c:a",
                                    "libmp3lame", "-b:a", "32k", file("deep.mp3")});
    ASSERT_TRUE(made.exitedWith(0)) << made.output;
    const std::string bytes = readFile(file("deep.mp3"));
    const auto frames = kesto::test::mp3::walkFrames(bytes);
    // The frame that reaches back furthest; the span starts in the frame after it.
    size_t deepest = 1;
    for (size_t index = 1; index + 50 < frames.size(); ++index) {
        deepest = frames[index].begin > frames[deepest].begin ? index : deepest;
    }
    ASSERT_GT(frames[deepest].begin, 6 * frames[deepest].areaBytes()) << "a lead-in of over 6 frames, more than 4095 samples";
    ASSERT_GT(deepest, 24u) << "past the seek's preroll";
    const double start = (static_cast<double>(deepest - 1) + 1.5) * 1152 / 48000;  // the Info frame is no audio

    for (const bool fromStart : {true, false}) {
        SCOPED_TRACE(fromStart ? "from the start" : "from the middle");
        const std::string output = file("deep.out.mp3");
        const ToolRun run = runDecoder({"-y", "-i", file("deep.mp3"), "-ss", fromStart ? "0" : std::to_string(start),
                                        "-t", "1", "-acodec", "libmp3lame", "-ac", "1", "-ar", "48000", "-ab", "32k",
                                        "-vol", "100", output});
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
        if (fromStart) {
            EXPECT_NE(run.output.find(kCopied), std::string::npos) << run.output;
        } else {
            EXPECT_EQ(reencodedBecause(run.output), "the lead-in the copy needs is longer than an MP3 header can mark");
        }
        EXPECT_NEAR(inspectMedia(output).seconds(), 1.0, 1152.0 / 48000);
        EXPECT_EQ(mp3Faults(output), "");
        EXPECT_EQ(decoderComplaints(output), "");
        EXPECT_EQ(mp3valFindings(output), "");
    }
}

TEST_F(TopDecoderCopy, TagsAndCoverReachTheOutputEitherWay)
{
    struct Case {
        std::string source;
        bool cover;
    };
    // Every source goes to both extensions. An MP3 source can be copied to .mp3 but must be
    // re-encoded for .m4a, and the AAC source the other way round, so tags and cover are tested on
    // both paths.
    for (const Case& row : {Case {"tagged.mp4", true}, Case {"tagged.mkv", true}, Case {"tagged.mp3", true},
                            Case {"tagged.flv", false}}) {
        for (const std::string extension : {".mp3", ".m4a"}) {
            SCOPED_TRACE(row.source + " to " + extension);
            const std::string output = file("tags" + extension);
            const ToolRun run = convert(file(row.source), output);
            ASSERT_TRUE(run.exitedWith(0)) << run.output;
            const auto entries = probeEntries(output);
            EXPECT_EQ(tagOf(entries, "title"), "Überschrift – ☃");
            EXPECT_EQ(tagOf(entries, "artist"), "Zoë Ørsted");
            if (row.source != "tagged.flv") {  // FLV keeps only what its metadata block names
                EXPECT_EQ(tagOf(entries, "album"), "Album");
                EXPECT_EQ(tagOf(entries, "album_artist"), "Various");
                EXPECT_EQ(tagOf(entries, "date"), "2021");
                EXPECT_EQ(tagOf(entries, "genre"), "Jazz");
                EXPECT_EQ(tagOf(entries, "track"), "7");
                EXPECT_EQ(tagOf(entries, "comment"), "said so");
            }
            // Nothing but user tags: no encoder strings, no container fields.
            for (const char* foreign : {"encoder", "duration", "width", "framerate"}) {
                // tagOf gives an empty string for a tag that isn't there, so this demands their
                // absence.
                EXPECT_EQ(tagOf(entries, foreign), "") << foreign;
            }
            // Checked in both directions: a cover must arrive where the source has one, and none
            // may appear for the FLV source.
            EXPECT_EQ(hasPicture(entries), row.cover);
            if (extension == ".mp3") {
                // The tag has to be the very first thing in the file; the byte after "ID3" is its
                // major version.
                const std::string head = readFile(output).substr(0, 4);
                EXPECT_EQ(head, std::string("ID3\x04", 4)) << "ID3v2.4";
                EXPECT_EQ(mp3valFindings(output), "");
            }
            EXPECT_EQ(decoderComplaints(output), "");
        }
    }
}

TEST_F(TopDecoderCopy, TagTextThatIsNotUtf8BecomesUtf8)
{
    // FLV metadata strings are raw bytes: a Latin-1 "é" in the title.
    const ToolRun made =
        makeMedia({"-i", file("mp3.flv"), "-c", "copy", "-metadata", "title=Caf\xc3\xa9 au lait", file("latin.flv")});
    ASSERT_TRUE(made.exitedWith(0)) << made.output;
    std::string bytes = readFile(file("latin.flv"));
    const auto at = bytes.find("Caf\xc3\xa9");
    ASSERT_NE(at, std::string::npos);
    // Both texts are five bytes long, because "é" takes two bytes in UTF-8 but one in Latin-1 and
    // the exclamation mark fills the gap. With the length unchanged, the sizes recorded in the FLV
    // file still hold.
    bytes.replace(at, 5, "Caf\xe9!");
    writeFile(file("latin.flv"), bytes);
    // "never" forces the re-encoding, while "auto" leaves the choice to the tool for a source that
    // fits the request, so the tag text is checked with either setting.
    for (const std::string extra : {"auto", "never"}) {
        const ToolRun run = convert(file("latin.flv"), file("latin.mp3"), {"-copy", extra});
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
        // The single byte 0xe9 has to come out as the two bytes 0xc3 0xa9, with the text around it
        // unchanged.
        EXPECT_EQ(tagOf(probeEntries(file("latin.mp3")), "title"), "Caf\xc3\xa9! au lait");
    }
}

}  // namespace

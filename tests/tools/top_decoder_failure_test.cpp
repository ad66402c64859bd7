// SPDX-License-Identifier: GPL-3.0-or-later
// topDecoder on bad inputs and bad requests: an error word and a non-zero exit every time, no crash, no
// hang, and never a finished-looking output file. Runs under the sanitizers as well.
#include "media_facts.h"
#include "support/held_process.h"
#include "tool_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sys/stat.h>

using namespace kesto::test;

namespace {

// Runs topDecoder on media made once for the suite, on damaged copies of it and on faulty
// requests, and judges a run by its exit status, the words in its output and the files it leaves.
// The shared sources sit in the folder behind s_media, while SetUp gives each test an output
// folder of its own in m_out, so a listing of that folder shows what that test's runs left there.
// convertArguments and span build the usual requests, and tests edit those lists by position to
// vary them. Two tests hold the running tool and act on it once its .part file appears.
const std::vector<std::string> kErrorWords{"Unknown", "no such file", "Incorrect", "incorrect", "no file",
                                           "Unable", "Unsupported", "Could not"};

// Both parts are needed, in the case given here, but they may stand anywhere in the text: "Error:
// Unknown encoder 'mp3'" passes, while "Unknown encoder" alone or "Error: failed" does not.
bool holdsErrorWord(const std::string& text)
{
    return text.find("Error") != std::string::npos &&
           std::any_of(kErrorWords.begin(), kErrorWords.end(),
                       [&](const std::string& word) { return text.find(word) != std::string::npos; });
}

// Sanitizer reports must not pass for the tool's own failure status.
const RunSettings kSanitizerAware{std::chrono::seconds(120),
                                  {"ASAN_OPTIONS=detect_leaks=1:exitcode=86", "UBSAN_OPTIONS=halt_on_error=1:exitcode=87"},
                                  {}};

// Gives bare names of files and subfolders alike, one level deep. A folder that does not exist
// makes the iterator throw.
std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order, and the tests compare the result with literal
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Whether the tool's unfinished file is there: the conversion has begun writing.
bool holdsPartFile(const std::string& folder)
{
    const std::vector<std::string> names = filesIn(folder);
    // Any .part name counts, whichever output it belongs to. That is precise enough because each
    // test looks only into its own folder.
    return std::any_of(names.begin(), names.end(), [](const std::string& name) { return name.ends_with(".part"); });
}

// Making media takes an encoder run per file, so the sources are shared and the tests must leave
// them unchanged: damage goes into copies under other names, and outputs go to m_out.
class TopDecoderFailure : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_media = new MediaFolder;
        // ASSERT_TRUE returns from the function it stands in, which must return void. Here that is
        // the lambda, so a failure is recorded and the next file is still tried.
        const auto make = [](std::vector<std::string> arguments) {
            const ToolRun run = makeMedia(arguments);
            ASSERT_TRUE(run.exitedWith(0)) << run.output;
        };
        // Six seconds, the default length of convertArguments, so a default request covers the
        // whole file.
        make({"-f", "lavfi", "-i", "sine=frequency=440:duration=6", "-f", "lavfi", "-i",
              "testsrc=size=160x120:rate=10:duration=6", "-ac", "2", "-c:a", "libmp3lame", "-c:v", "flv1", file("good.flv")});
        // The second container for the corruption test, whose requests ask for exactly these three
        // seconds. Another test uses it as a path component that is not a folder.
        make({"-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-f", "lavfi", "-i",
              "testsrc=size=160x120:rate=10:duration=3", "-c:a", "aac", "-c:v", "mpeg4", file("good.mp4")});
        make({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=2", "-c:v", "mpeg4", file("video-only.mp4")});
        // Four seconds, re-encoded as WAV and copied as MP3 (it is what the MP3 arguments ask for).
        make({"-f", "lavfi", "-i", "sine=frequency=440:duration=4", "-ac", "2", "-c:a", "pcm_s16le", file("short.wav")});
        // Stereo at 128k, with the sine source's default rate of 44100 Hz, is the same as the -ac,
        // -ar and -ab values in span. Change one side and the copy rows no longer exercise the
        // copy.
        make({"-f", "lavfi", "-i", "sine=frequency=440:duration=4", "-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k",
              file("short.mp3")});
    }
    static void TearDownTestSuite()
    {
        delete s_media;
        s_media = nullptr;
    }

    void SetUp() override
    {
        // Named after the running test, since the tests share one media folder and would otherwise
        // find each other's results in their listings.
        m_out = file("out-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directory(m_out);
    }

    static std::string file(const std::string& name) { return s_media->file(name); }

    // Static because the suite's set-up runs before any test object exists. Owned from
    // SetUpTestSuite to TearDownTestSuite, and file() must not be called outside that time.
    static MediaFolder* s_media;
    // Starts out empty for each test, so an empty listing after a failed run shows that nothing
    // was left behind.
    std::string m_out;
};

MediaFolder* TopDecoderFailure::s_media = nullptr;

// The order of the list matters to its callers: -y is at index 0, where tests erase it or insert
// -reserved after it, and the start time is at index 4, where one test replaces it.
std::vector<std::string> convertArguments(const std::string& source, const std::string& output,
                                          const std::string& encoder = "libmp3lame", const std::string& length = "00:00:06")
{
    return {"-y", "-i", source, "-ss", "00:00:00", "-t", length, "-acodec", encoder, "-ac", "2", "-ar", "44100",
            "-ab", "128k", "-qscale", "6", "-vol", "100", output};
}

// Like convertArguments, but with a start time to choose and without -qscale. The times go to the
// tool as they are written, so plain seconds such as "4.2" are tried as well as 00:00:04.
std::vector<std::string> span(const std::string& source, const std::string& start, const std::string& length,
                              const std::string& output, const std::string& encoder = "libmp3lame")
{
    return {"-y", "-i", source, "-ss", start, "-t", length, "-acodec", encoder, "-ac", "2", "-ar", "44100", "-ab", "128k",
            "-vol", "100", output};
}

TEST_F(TopDecoderFailure, BadInputsGiveAnErrorWordAndNoFile)
{
    const std::string good = readFile(file("good.flv"));
    writeFile(file("zero.flv"), "");
    // A fixed seed, so that the noise is the same on each run and a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(64 * 1024, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(random());
    }
    writeFile(file("random.flv"), noise);
    writeFile(file("header-only.flv"), good.substr(0, 200));
    // The start of the file still promises six seconds, but only half of the bytes follow.
    writeFile(file("truncated.flv"), good.substr(0, good.size() / 2));
    std::filesystem::create_directory(file("folder.flv"));

    struct Case {
        std::string what;
        std::vector<std::string> arguments;
    };
    const std::string out = m_out + "/result.mp3";
    // Each row is meant to break one thing in a request that is otherwise sound. In the late
    // spans, 4.2 lies 0.2 s past the end of a four-second file. The last two rows ask for six
    // channels and for 1000 Hz, neither of which MP3 has.
    const std::vector<Case> cases{
        {"missing source", convertArguments(file("missing.flv"), out)},
        {"zero bytes", convertArguments(file("zero.flv"), out)},
        {"random bytes named .flv", convertArguments(file("random.flv"), out)},
        {"cut inside the header", convertArguments(file("header-only.flv"), out)},
        {"truncated download", convertArguments(file("truncated.flv"), out)},
        {"a folder as source", convertArguments(file("folder.flv"), out)},
        {"no audio stream", convertArguments(file("video-only.mp4"), out)},
        {"probe without audio", {"-y", "-i", file("video-only.mp4"), "-t", "0.001", m_out + "/probe.wav"}},
        {"unknown encoder", convertArguments(file("good.flv"), out, "mp3")},
        {"encoder of video", convertArguments(file("good.flv"), out, "mpeg4")},
        {"unknown output format", convertArguments(file("good.flv"), m_out + "/result.nosuchformat")},
        {"output folder missing", convertArguments(file("good.flv"), m_out + "/missing/result.mp3")},
        {"output folder is a file", convertArguments(file("good.flv"), file("good.mp4") + "/result.mp3")},
        {"start after the end", {"-y", "-i", file("good.flv"), "-ss", "00:00:30", "-acodec", "libmp3lame", out}},
        // Within a second after the audio's end, where a short span may end, but with nothing of it to write.
        {"span after the end of a WAV", span(file("short.wav"), "4.2", "0.5", out)},
        {"span after the end of a WAV, to WAV", span(file("short.wav"), "4.2", "0.5", m_out + "/result.wav", "pcm_s16le")},
        {"span from the very end of a WAV", span(file("short.wav"), "00:00:04", "0.5", out)},
        {"copied span after the end of an MP3", span(file("short.mp3"), "4.2", "0.5", out)},
        {"a span of no length", span(file("short.wav"), "1", "0", out)},
        {"a copied span of no length", span(file("short.mp3"), "1", "0", out)},
        {"channels the encoder lacks", {"-y", "-i", file("good.flv"), "-acodec", "libmp3lame", "-ac", "6", out}},
        {"rate the encoder lacks", {"-y", "-i", file("good.flv"), "-acodec", "libmp3lame", "-ar", "1000", out}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const ToolRun run = runDecoder(row.arguments, kSanitizerAware);
        // Exactly 1, not merely non-zero: a sanitizer report ends with 86 or 87, as set in
        // kSanitizerAware, and must not count as a proper refusal.
        EXPECT_TRUE(run.exitedWith(1)) << run.output;
        EXPECT_TRUE(holdsErrorWord(run.output)) << run.output;
        // The corruption test expects this word in the output of successful runs, so a failed run
        // must not print it.
        EXPECT_EQ(run.output.find("global"), std::string::npos) << run.output;
        // The message is evaluated only when the expectation fails, that is when the list has an
        // entry, so front() is not called on an empty list.
        EXPECT_TRUE(filesIn(m_out).empty()) << "left behind: " << filesIn(m_out).front();
    }
    // The MP3 rows above are the copy's: the source already is what they ask for.
    EXPECT_NE(runDecoder(span(file("short.mp3"), "4.2", "0.5", out)).output.find("audio copied, not re-encoded"),
              std::string::npos);
    // The unknown encoder is named the way the converter program's profile named it.
    EXPECT_NE(runDecoder(convertArguments(file("good.flv"), out, "mp3")).output.find("Error: Unknown encoder 'mp3'"),
              std::string::npos);
}

TEST_F(TopDecoderFailure, TruncatedDownloadStillProbes)
{
    // The probe reads the length the header promises; the conversion of that span then fails (above).
    const std::string good = readFile(file("good.flv"));
    writeFile(file("half.flv"), good.substr(0, good.size() / 2));
    // A millisecond from the start lies well inside the half that is there, so the probe does not
    // depend on the lost part.
    const ToolRun run = runDecoder({"-y", "-i", file("half.flv"), "-t", "0.001", m_out + "/probe.wav"});
    EXPECT_TRUE(run.exitedWith(0)) << run.output;
    // The match ends at the dot because only the whole seconds are fixed; the fraction may vary
    // with the encoder's padding.
    EXPECT_NE(run.output.find("Duration: 00:00:06."), std::string::npos) << run.output;
}

TEST_F(TopDecoderFailure, TruncatedDownloadSaysWhereToEndAndConvertsToThere)
{
    // Two minutes promised, about a third of the bytes there.
    const auto make = [](const std::vector<std::string>& arguments) {
        const ToolRun run = makeMedia(arguments);
        ASSERT_TRUE(run.exitedWith(0)) << run.output;
    };
    make({"-f", "lavfi", "-i", "sine=frequency=440:duration=120", "-f", "lavfi", "-i",
          "color=c=navy:s=64x48:rate=5:duration=120", "-ac", "2", "-c:a", "libmp3lame", "-c:v", "flv1",
          "-shortest", file("long.flv")});
    // With +faststart the MP4's index comes before the media data. Without it the index would be
    // at the end, and cutting the file to a third would remove it, leaving no readable file to
    // test the hint with.
    make({"-f", "lavfi", "-i", "sine=frequency=440:duration=120", "-f", "lavfi", "-i",
          "color=c=navy:s=64x48:rate=5:duration=120", "-c:a", "aac", "-c:v", "mpeg4", "-shortest", "-movflags",
          "+faststart", file("long.mp4")});
    for (const std::string name : {"flv", "mp4"}) {
        SCOPED_TRACE(name);
        const std::string whole = readFile(file("long." + name));
        const std::string source = file("cut." + name);
        writeFile(source, whole.substr(0, whole.size() / 3));
        const std::string out = m_out + "/cut-" + name + ".mp3";

        // Asks for the full promised two minutes, so the conversion must run out of data on the
        // way.
        const ToolRun failed = runDecoder(convertArguments(source, out, "libmp3lame", "00:02:00"), kSanitizerAware);
        EXPECT_TRUE(failed.exitedWith(1)) << failed.output;
        const std::string hint = "to convert what is there, trim the span to end at ";
        const size_t at = failed.output.find(hint);
        // Fatal, because the position is used below to cut the time out of the text.
        ASSERT_NE(at, std::string::npos) << failed.output;
        const std::string end = failed.output.substr(at + hint.size(), 8);
        // The hint gives the time as HH:MM:SS, so the digits are at 0, 3 and 6: "00:00:40" gives 0
        // * 3600 + 0 * 60 + 40 = 40.
        const int seconds = std::stoi(end.substr(0, 2)) * 3600 + std::stoi(end.substr(3, 2)) * 60 + std::stoi(end.substr(6, 2));
        // About a third of the promised length: what the data holds, in whole seconds.
        EXPECT_GT(seconds, 20) << end;
        // The bounds lie on both sides of 120 / 3 = 40. They are wide because bytes are not spread
        // evenly over time.
        EXPECT_LT(seconds, 60) << end;
        // Checks this one path rather than an empty folder, as the second pass finds the first
        // container's finished MP3 there.
        EXPECT_FALSE(std::filesystem::exists(out));

        // A span that ends there is converted whole.
        const ToolRun converted = runDecoder(convertArguments(source, out, "libmp3lame", end), kSanitizerAware);
        ASSERT_TRUE(converted.exitedWith(0)) << converted.output;
        // An MP3 frame at 44100 Hz lasts 1152 / 44100 s, about 0.026 s, so the tolerance is a
        // little under two frames.
        EXPECT_NEAR(inspectMedia(out).seconds(), seconds, 0.05);
        // A span that begins after the data's last second has nothing to convert: no end is offered.
        std::vector<std::string> late = convertArguments(source, m_out + "/late.mp3", "libmp3lame", "00:00:30");
        // Index 4 is the value of -ss. 75 s is within the promised 120 s but past the upper bound
        // of 60 s checked above, and the 30 s asked for end at 105 s, still within the promise.
        late[4] = "00:01:15";
        const ToolRun nothing = runDecoder(late);
        EXPECT_TRUE(nothing.exitedWith(1)) << nothing.output;
        EXPECT_EQ(nothing.output.find(hint), std::string::npos) << nothing.output;
    }
}

TEST_F(TopDecoderFailure, UnwritableOutputFolderIsReported)
{
    // Root writes anywhere a permission would stop others; /proc takes no new files from anyone.
    std::string folder = "/proc";
    if (geteuid() != 0) {
        folder = m_out + "/locked";
        std::filesystem::create_directory(folder);
        // Takes away the right to write but keeps reading and entering, so the check for the
        // result can still look inside.
        chmod(folder.c_str(), 0555);
    }
    const ToolRun run = runDecoder(convertArguments(file("good.flv"), folder + "/result.mp3"), kSanitizerAware);
    EXPECT_TRUE(run.exitedWith(1)) << run.output;
    EXPECT_TRUE(holdsErrorWord(run.output)) << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder + "/result.mp3"));
}

TEST_F(TopDecoderFailure, OutputThatIsTheSourceIsRefusedAndTheSourceKept)
{
    const std::string source = m_out + "/clip.flv";
    // Works on a copy, since a run that failed this test could destroy its source, and good.flv is
    // shared.
    std::filesystem::copy_file(file("good.flv"), source);
    std::filesystem::create_symlink(source, m_out + "/link.flv");
    const std::string before = readFile(source);
    // Three spellings of one file: the same path, a path with a "." step and a symbolic link.
    // Comparing the strings would catch only the first. The requests carry -y, so leave to
    // overwrite does not cover the source.
    for (const std::string& output : {source, m_out + "/./clip.flv", m_out + "/link.flv"}) {
        SCOPED_TRACE(output);
        const ToolRun run = runDecoder(convertArguments(source, output), kSanitizerAware);
        EXPECT_TRUE(run.exitedWith(1)) << run.output;
        EXPECT_TRUE(holdsErrorWord(run.output)) << run.output;
        EXPECT_EQ(readFile(source), before);
        EXPECT_EQ(filesIn(m_out), (std::vector<std::string>{"clip.flv", "link.flv"}));
    }
}

TEST_F(TopDecoderFailure, ExistingOutputIsReplacedOnlyWithOverwrite)
{
    const std::string output = m_out + "/result.mp3";
    // The text is not audio, so the codec check further down can only pass on a file that has
    // really been replaced.
    writeFile(output, "keep me");
    auto arguments = convertArguments(file("good.flv"), output);
    arguments.erase(arguments.begin());  // no -y
    const ToolRun refused = runDecoder(arguments);
    EXPECT_TRUE(refused.exitedWith(1)) << refused.output;
    EXPECT_TRUE(holdsErrorWord(refused.output)) << refused.output;
    EXPECT_EQ(readFile(output), "keep me");

    const ToolRun replaced = runDecoder(convertArguments(file("good.flv"), output));
    EXPECT_TRUE(replaced.exitedWith(0)) << replaced.output;
    EXPECT_EQ(inspectMedia(output).codec, "mp3");
    // Also shows that no .part file remains beside the result after a success.
    EXPECT_EQ(filesIn(m_out), std::vector<std::string>{"result.mp3"});
}

TEST_F(TopDecoderFailure, ReservedOutputReplacesOnlyItsOwnEmptyFile)
{
    const std::string output = m_out + "/result.mp3";
    auto arguments = convertArguments(file("good.flv"), output);
    // Goes in after -y, which stays in the list. The refusals below therefore hold even though
    // overwriting is allowed.
    arguments.insert(arguments.begin() + 1, "-reserved");

    // No reservation, or a file with something in it: refused, nothing written.
    const ToolRun missing = runDecoder(arguments);
    EXPECT_TRUE(missing.exitedWith(1)) << missing.output;
    EXPECT_TRUE(holdsErrorWord(missing.output)) << missing.output;
    EXPECT_TRUE(filesIn(m_out).empty());
    writeFile(output, "another run's file");
    const ToolRun full = runDecoder(arguments);
    EXPECT_TRUE(full.exitedWith(1)) << full.output;
    EXPECT_EQ(readFile(output), "another run's file");

    // The empty reservation becomes the finished file.
    writeFile(output, "");
    const ToolRun reserved = runDecoder(arguments);
    EXPECT_TRUE(reserved.exitedWith(0)) << reserved.output;
    EXPECT_EQ(inspectMedia(output).codec, "mp3");
    EXPECT_EQ(filesIn(m_out), std::vector<std::string>{"result.mp3"});

    // The reservation replaced by another file while the conversion runs: that file stays, whether
    // the audio is re-encoded (PCM) or copied (MP3 as asked).
    // The tool is held (held_process.h) and let on in the shortest slices until its unfinished file
    // shows, so the swap comes mid-file: a slice would have to cover the whole copy of ten minutes.
    const ToolRun wave = makeMedia({"-f", "lavfi", "-i", "sine=duration=600", "-c:a", "pcm_s16le", file("longer.wav")});
    ASSERT_TRUE(wave.exitedWith(0)) << wave.output;
    const ToolRun mp3 = makeMedia({"-f", "lavfi", "-i", "sine=duration=600", "-ac", "2", "-ar", "44100", "-c:a",
                                   "libmp3lame", "-b:a", "128k", file("longer.mp3")});
    ASSERT_TRUE(mp3.exitedWith(0)) << mp3.output;
    // The second value is the word expected after "audio " in the log. It proves that the pass
    // took the intended path, since copying and re-encoding must each notice the swap.
    for (const auto& [source, way] : {std::pair{"longer.wav", "re-encoded"}, std::pair{"longer.mp3", "copied"}}) {
        SCOPED_TRACE(source);
        // The path still holds the finished file or the previous pass's foreign one, so it is
        // cleared before a fresh empty reservation is made.
        std::filesystem::remove(output);
        writeFile(output, "");
        auto slow = convertArguments(file(source), output, "libmp3lame", "00:10:00");
        slow.insert(slow.begin() + 1, "-reserved");
        // Set only if the swap took place. Without it, a run whose .part file never appeared could
        // fail for another reason and look like a pass.
        bool swapped = false;
        RunSettings settings = kSanitizerAware;
        settings.whileRunning = [&](pid_t pid, const ToolOutput&) {
            HeldProcess held(pid);
            if (held.runUntil([&] { return holdsPartFile(m_out); }, 60000, [] {}, std::chrono::microseconds(0))) {
                // Removing and writing anew puts a different file at the same path, instead of
                // filling the one that was reserved.
                std::filesystem::remove(output);
                writeFile(output, "finished by another run");
                swapped = true;
            }
        };
        const ToolRun raced = runDecoder(slow, settings);
        ASSERT_TRUE(swapped) << raced.output;
        EXPECT_NE(raced.output.find(std::string("audio ") + way), std::string::npos) << raced.output;
        EXPECT_TRUE(raced.exitedWith(1)) << raced.output;
        EXPECT_TRUE(holdsErrorWord(raced.output)) << raced.output;
        EXPECT_EQ(readFile(output), "finished by another run");
        // The foreign file is the only one left: the tool has removed its own .part file even
        // though it could not put it in place.
        EXPECT_EQ(filesIn(m_out), std::vector<std::string>{"result.mp3"});
    }
    // Ten minutes of mono 16-bit sound at 44100 Hz are 600 * 44100 * 2 bytes, about 53 MB, so the
    // long files go now rather than with the suite's folder.
    std::filesystem::remove(file("longer.wav"));
    std::filesystem::remove(file("longer.mp3"));
}

TEST_F(TopDecoderFailure, BadArgumentsGiveUsage)
{
    // Whole argument lists: the first two lack the marker word.
    const std::vector<std::vector<std::string>> cases{
        {},
        {"-y", "-i", file("good.flv"), "-t", "0.001", m_out + "/probe.wav"},
        {"kesto-tool", "-y", "-t", "0.001", m_out + "/probe.wav"},
        {"kesto-tool", "-y", "-i", file("good.flv"), "-ss", "1:2:3:4", m_out + "/a.mp3"},
        {"kesto-tool", "-y", "-i", file("good.flv"), "-t", "ten", m_out + "/a.mp3"},
        {"kesto-tool", "-y", "-i", file("good.flv"), "-vol", "-5", m_out + "/a.mp3"},
        {"kesto-tool", "-y", "-i", file("good.flv"), "-ab", "fast", m_out + "/a.mp3"},
        {"kesto-tool", "-y", "-i", file("good.flv"), "-threads", "-1", m_out + "/a.mp3"},
        {"kesto-tool", "-y", "-i", file("good.flv"), "-frobnicate", m_out + "/a.mp3"},
        {"kesto-tool", "-y", "-i", file("good.flv"), "-copy", "always", m_out + "/a.mp3"},
        {"kesto-tool", "-y", "-i", file("good.flv")},
    };
    for (const auto& arguments : cases) {
        // The first list is empty, and back() must not be called on an empty vector.
        SCOPED_TRACE(arguments.empty() ? "nothing" : arguments.back());
        // Uses runTool directly so that the list reaches the program exactly as written; the lists
        // given to runDecoder leave the marker word out.
        const ToolRun run = runTool(programPath("topDecoder"), arguments, kSanitizerAware);
        // A command line that cannot be understood exits with 2, apart from the 1 of a conversion
        // that was understood but failed.
        EXPECT_TRUE(run.exitedWith(2)) << run.output;
        // rfind with position 0 can match only at the very start, so this is a prefix test: the
        // error must be the first thing printed.
        EXPECT_EQ(run.output.rfind("Error: Incorrect arguments", 0), 0u) << run.output;
        EXPECT_NE(run.output.find("Usage:"), std::string::npos);
        EXPECT_TRUE(filesIn(m_out).empty());
    }
}

TEST_F(TopDecoderFailure, EmptyEncoderAndChannelValuesMeanDefaults)
{
    // The converter program passes a profile's empty fields as empty arguments.
    const ToolRun run = runDecoder({"-y", "-i", file("good.flv"), "-ss", "00:00:00", "-t", "00:00:02", "-acodec", "",
                                    "-ac", "", "-vol", "100", m_out + "/result.mp3"});
    // An empty value must still be taken as the option's value. If it were skipped, the next
    // option would be read in its place.
    EXPECT_TRUE(run.exitedWith(0)) << run.output;
    const MediaFacts facts = inspectMedia(m_out + "/result.mp3");
    EXPECT_EQ(facts.codec, "mp3");
    EXPECT_EQ(facts.channels, 2);
}

TEST_F(TopDecoderFailure, StoppedConversionLeavesNoFile)
{
    const ToolRun made = makeMedia({"-f", "lavfi", "-i", "sine=duration=600", "-c:a", "pcm_s16le", file("long.wav")});
    ASSERT_TRUE(made.exitedWith(0)) << made.output;
    // Asked to end once its unfinished file is there, held (held_process.h) so that it cannot finish first.
    bool stoppedMidFile = false;
    RunSettings settings = kSanitizerAware;
    settings.whileRunning = [&](pid_t pid, const ToolOutput& output) {
        HeldProcess held(pid);
        // Assigned anew in each run, so the second pass cannot inherit a true from the first. The
        // signal follows even when the wait gives up, which ends the run, and the assertion after
        // it then reports the missed moment.
        stoppedMidFile = held.runUntil([&] { return output.contains("Output #0") && holdsPartFile(m_out); }, 60000,
                                       [] {}, std::chrono::microseconds(0));
        ::kill(pid, SIGTERM);
    };
    // Into a name of its own, and into the caller's reservation: the stop removes that as well.
    for (const bool reserved : {false, true}) {
        SCOPED_TRACE(reserved ? "reserved" : "plain");
        // Without -t the whole ten minutes are asked for, which leaves plenty to do when the
        // signal comes.
        std::vector<std::string> arguments{"-y", "-i", file("long.wav"), "-acodec", "libmp3lame", "-qscale", "0",
                                           m_out + "/result.mp3"};
        if (reserved) {
            writeFile(m_out + "/result.mp3", "");
            arguments.insert(arguments.begin() + 1, "-reserved");
        }
        const ToolRun run = runDecoder(arguments, settings);
        ASSERT_TRUE(stoppedMidFile) << run.output;
        // An exit status of 1, not death by signal: the tool has to catch SIGTERM and clean up
        // before it leaves.
        EXPECT_TRUE(run.exitedWith(1)) << run.output;
        EXPECT_TRUE(holdsErrorWord(run.output)) << run.output;
        EXPECT_EQ(run.output.find("global"), std::string::npos);
        EXPECT_TRUE(filesIn(m_out).empty());
    }
    std::filesystem::remove(file("long.wav"));
}

// Damaged copies of real files: each ends with success or an error line, never with a crash, a hang
// or a sanitizer report.
TEST_F(TopDecoderFailure, CorruptInputsNeverCrash)
{
    // One generator feeds the variants in turn, so the fixed seed repeats the same damage. Adding
    // or moving a variant changes the damage in those after it.
    std::mt19937 random(20240611);
    std::vector<std::pair<std::string, std::string>> variants;
    for (const std::string name : {"good.flv", "good.mp4"}) {
        const std::string original = readFile(file(name));
        const std::string extension = name.substr(name.find('.'));
        // Both bounds are included, which is why callers pass size() - 1 for a position.
        const auto at = [&](size_t from, size_t to) {
            return std::uniform_int_distribution<size_t>(from, to)(random);
        };
        for (int variant = 0; variant < 3; ++variant) {
            std::string flipped = original;
            for (int flip = 0; flip < 40; ++flip) {
                // Flips a single bit: with bit 3 drawn, 0x46 becomes 0x46 ^ 0x08 = 0x4e. The sizes
                // and structure around it stay plausible, so the damage can get past the first
                // checks of the format.
                flipped[at(0, flipped.size() - 1)] ^= static_cast<char>(1 << at(0, 7));
            }
            variants.emplace_back("flipped" + std::to_string(variant) + extension, flipped);
        }
        for (int variant = 0; variant < 2; ++variant) {
            std::string smeared = original;
            // Starts in the first half, and the loop below stops at the end of the file if fewer
            // than 4096 bytes remain.
            const size_t start = at(0, smeared.size() / 2);
            for (size_t index = start; index < std::min(smeared.size(), start + 4096); ++index) {
                smeared[index] = static_cast<char>(random());
            }
            variants.emplace_back("smeared" + std::to_string(variant) + extension, smeared);
        }
        std::string headerless = original;
        std::fill_n(headerless.begin(), std::min<size_t>(headerless.size(), 64), '\xff');
        variants.emplace_back("headerless" + extension, headerless);
        variants.emplace_back("cut-early" + extension, original.substr(0, at(9, 1000)));
        // The longest cut is size() - 1, so at least one byte is missing.
        variants.emplace_back("cut-late" + extension, original.substr(0, at(original.size() / 2, original.size() - 1)));
        // The stretch from a third to a half comes twice: of 600 bytes, 0 to 299 are followed by
        // 200 to 599, 700 in all. Offsets and timestamps recorded in the file then no longer fit
        // their places.
        std::string doubled = original.substr(0, original.size() / 2) + original.substr(original.size() / 3);
        variants.emplace_back("spliced" + extension, doubled);
    }
    for (const auto& [name, bytes] : variants) {
        SCOPED_TRACE(name);
        const std::string source = file(name);
        writeFile(source, bytes);
        // Each variant goes through a conversion and a probe, since damage that stops one may pass
        // the other.
        for (const auto& arguments : {convertArguments(source, m_out + "/result.mp3", "libmp3lame", "00:00:03"),
                                      std::vector<std::string>{"-y", "-i", source, "-t", "0.001", m_out + "/probe.wav"}}) {
            const ToolRun run = runDecoder(arguments, kSanitizerAware);
            // These three are fatal and ordered so that a hang or a crash is named as such, before
            // the exit status is looked at. Only 0 and 1 are accepted, which also rules out the
            // sanitizers' 86 and 87.
            ASSERT_FALSE(run.timedOut) << run.output;
            ASSERT_EQ(run.signal, 0) << run.output;
            ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode << "\n" << run.output;
            // Looks for the sanitizers' own wording as well, in case a report is printed without
            // changing the exit status.
            EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
            // Damage may or may not stop a conversion, so either outcome is accepted, but the
            // output must agree with the status: no error text on success, no success text on
            // failure.
            if (run.exitCode == 0) {
                EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
                EXPECT_NE(run.output.find("global"), std::string::npos) << run.output;
            } else {
                EXPECT_TRUE(holdsErrorWord(run.output)) << run.output;
                EXPECT_EQ(run.output.find("global"), std::string::npos) << run.output;
            }
        }
        std::filesystem::remove(source);
        // A variant that converted leaves its result, which is allowed and removed before the next
        // one. Another name, such as a .part file, is reported.
        for (const auto& name_ : filesIn(m_out)) {
            EXPECT_TRUE(name_ == "result.mp3" || name_ == "probe.wav") << "left behind: " << name_;
            std::filesystem::remove(m_out + "/" + name_);
        }
    }
}

}  // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/source_prober.h"
#include "engine/tool_output.h"
#include "support/qstring_print.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kesto::engine;

namespace {

// Feeds tables of sample tool output and numbers to the engine's text functions and compares the
// results, with no tool, file or job involved. The first four tests cover what the engine makes of
// the tool's text: seconds, percentages, the words for done and failed, and the length. The last
// two cover the chunk a probe is judged by and the size shown for a job.
struct ProgressCase {
    const char* output;
    std::optional<int> seconds;
};

// Serves as a position of 30 seconds here and, further down, as text that reports neither success
// nor failure.
const char* const progressLine = "size=     512kB time=30.52 bitrate= 128.0kbits/s speed=41.2x\r";

}  // namespace

TEST(ToolOutput, ProgressSecondsFromTimeUpToBitrate)
{
    // The last four characters between "time=" and "bitrate" are dropped: "30.52 " leaves 30,
    // while "7.5 " leaves nothing and gives no value.
    const ProgressCase cases[] = {
        {progressLine, 30},
        {"time=0.00 bitrate=   0.0kbits/s\r", 0},
        {"time=3725.99 bitrate= 1kbits/s", 3725},
        {"size=1kB time=7.5 bitrate=", std::nullopt},  // one decimal: "" is left
        // The stream header's "bitrate" ahead of the first "time=": no progress.
        {"  Duration: 00:00:05.00, start: 0.000000, bitrate: 64 kb/s\nsize= 1kB time=1.00 bitrate= 1kbits/s",
         std::nullopt},
        {"size=1kB time=1.00 speed=1x", std::nullopt},
        {"Output #0, mp3:\n", std::nullopt},
        {"time=ab.cd bitrate=", std::nullopt},
        {"", std::nullopt},
    };
    for (const ProgressCase& c : cases)
        EXPECT_EQ(progressSecondsOf(QString::fromUtf8(c.output)), c.seconds) << c.output;
}

TEST(ToolOutput, PercentRoundsHalvesToEven)
{
    // 1 of 8 is 12.5 and goes down to 12, 3 of 8 is 37.5 and goes up to 38. 9 of 8 gives 112:
    // nothing is capped at 100.
    struct {
        int seconds, total, percent;
    } const cases[] = {
        {30, 120, 25}, {1, 8, 12}, {3, 8, 38}, {5, 8, 62}, {7, 8, 88}, {0, 8, 0},
        {1, 3, 33},    {2, 3, 67}, {8, 8, 100}, {9, 8, 112}, {1, 200, 0}, {3, 200, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(progressPercent(c.seconds, c.total), c.percent) << c.seconds << "/" << c.total;
}

TEST(ToolOutput, DoneAndFailureWords)
{
    // The two answers are independent: one text can report both, and ordinary progress neither.
    // The words are matched with their case.
    struct {
        const char* text;
        bool done, failed;
    } const cases[] = {
        {"video:0kB audio:80kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 0.3%\n", true, false},
        {"Error: Unable to open the input: Invalid data found when processing input\n", false, true},
        {"Error: Unknown encoder 'foo'\n", false, true},
        {"x Could not y", false, true},
        {"arguments incorrect", false, true},
        {"no file", false, true},
        {"Error with global in one text", true, true},
        {"error: lower case is not a word of the tool", false, false},
        {progressLine, false, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(reportsDone(text), c.done) << c.text;
        EXPECT_EQ(reportsFailure(text), c.failed) << c.text;
    }
}

TEST(ToolOutput, ProbeDurationAndRefusal)
{
    // The shown length is the eight characters after "Duration: ", even if one is a line break.
    // These texts are refused for a length of 00:00:00, for having none, or for a word of failure,
    // however good the length.
    struct {
        const char* output;
        const char* duration;
        const char* exact;  // "" for none
        bool refused;
    } const cases[] = {
        {"Input #0, flv:\n  Duration: 00:03:25.50, start: 0.000000, bitrate: 64 kb/s\n", "00:03:25", "00:03:25.50", false},
        {"  Duration: 00:00:00.04, start: 0.000000\n", "00:00:00", "00:00:00.04", true},
        {"  Duration: 00:03:25.50\nError: Unable to open output: Unsupported thing\n", "00:03:25", "00:03:25.50", true},
        {"  Duration: 00:00:07.00\nUnsupported codec\n", "00:00:07", "00:00:07.00", true},
        {"  Duration: 01:00:00.00\nno such file\n", "01:00:00", "01:00:00.00", true},
        {"Input #0, flv:\n", "--:--:--", "", true},
        {"  Duration: 00:07:5\n", "00:07:5\n", "", false},
    };
    for (const auto& c : cases) {
        const QString output = QString::fromUtf8(c.output);
        const QString duration = durationTextOf(output);
        EXPECT_EQ(duration, QString::fromUtf8(c.duration)) << c.output;
        EXPECT_EQ(probeRefuses(duration, output), c.refused) << c.output;
        EXPECT_EQ(exactDurationTextOf(output).value_or(QString()), QString::fromUtf8(c.exact)) << c.output;
    }
}

TEST(ToolOutput, LastChunkOfTheWholeOutput)
{
    // The output is cut from its start into chunks of 3048 bytes. 5000 bytes leave 1952 for the
    // last, and exactly 6096 leave a full one, not an empty one.
    const auto bytes = [](int a, int b) { return QByteArray(a, 'a') + QByteArray(b, 'b'); };
    EXPECT_EQ(lastChunkText({}), QString());
    EXPECT_EQ(lastChunkText(bytes(1000, 0)), QString(1000, u'a'));
    EXPECT_EQ(lastChunkText(bytes(3048, 0)), QString(3048, u'a'));
    EXPECT_EQ(lastChunkText(bytes(3048, 1952)), QString(1952, u'b'));
    EXPECT_EQ(lastChunkText(bytes(3048, 3048)), QString(3048, u'b'));
    // Invalid UTF-8 never fails: replacement characters.
    EXPECT_EQ(lastChunkText(QByteArray("caf\xc3\xa9 \xff!")), QStringLiteral("caf\u00e9 \ufffd!"));
}

TEST(ToolOutput, FileSizeInWholeMegabytes)
{
    // A megabyte is 1024 * 1024 bytes here, and halves round up, unlike the percentages. A result
    // of zero leaves the number out, so 300 * 1024 bytes read " MB".
    struct {
        qint64 bytes;
        const char* text;
    } const cases[] = {
        {300 * 1024, " MB"},
        {524287, " MB"},
        {524288, "1 MB"},  // one half rounds up
        {1572864, "2 MB"},
        {qint64(1500) * 1024 * 1024, "1,500 MB"},
        {qint64(1234567) * 1024 * 1024, "1,234,567 MB"},
        {0, " MB"},
        {-1, " MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SourceProber::fileSizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

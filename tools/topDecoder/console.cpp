// SPDX-License-Identifier: GPL-3.0-or-later
#include "console.h"

#include "av_handles.h"
#include "options.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <unistd.h>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace kesto::decoder {
namespace {

// Builds the tool's log in FFmpeg's style and sends it to standard error. The print methods put
// their whole text together first, from helpers such as streamLine and durationText, and pass it
// to write in one call. Text that takes in names or reasons from elsewhere goes through
// withoutSummaryWord on the way, while progress and summary lines go out directly. printProgress
// also leaves a mark that printFailure reads to know whether a progress line is still open.
constexpr auto kProgressInterval = std::chrono::milliseconds(250);

__attribute__((format(printf, 1, 2))) std::string format(const char* pattern, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, pattern);
    const int length = std::vsnprintf(text, sizeof text, pattern, arguments);
    va_end(arguments);
    // vsnprintf returns the length the full text would have had, or a negative number on error.
    // The clamp turns 600 into the 511 characters that are really in the buffer, and an error into
    // an empty string.
    return std::string(text, static_cast<size_t>(std::clamp(length, 0, static_cast<int>(sizeof text) - 1)));
}

std::string layoutText(const AVChannelLayout& layout)
{
    char text[128] = {};
    if (av_channel_layout_describe(&layout, text, sizeof text) < 0) {
        return format("%d channels", layout.nb_channels);
    }
    return text;
}

std::string bitRateText(int64_t bitRate)
{
    return bitRate > 0 ? format(", %" PRId64 " kb/s", bitRate / 1000) : std::string();
}

// printCopiedOutput edits this line afterwards: it relies on the "Audio: " label, on the comma
// after the codec name and on the newline at the end. Keep these when changing the format.
std::string streamLine(const AVStream* stream)
{
    const AVCodecParameters* parameters = stream->codecpar;
    std::string line = format("    Stream #0:%d: ", stream->index);
    switch (parameters->codec_type) {
    case AVMEDIA_TYPE_AUDIO: {
        line += format("Audio: %s, %d Hz, ", avcodec_get_name(parameters->codec_id), parameters->sample_rate);
        line += layoutText(parameters->ch_layout);
        const char* sampleFormat = av_get_sample_fmt_name(static_cast<AVSampleFormat>(parameters->format));
        if (sampleFormat) {
            line += format(", %s", sampleFormat);
        }
        line += bitRateText(parameters->bit_rate);
        break;
    }
    case AVMEDIA_TYPE_VIDEO:
        // Video is never decoded, so its size is known only where the container states it.
        line += format("Video: %s", avcodec_get_name(parameters->codec_id));
        if (parameters->width > 0 && parameters->height > 0) {
            line += format(", %dx%d", parameters->width, parameters->height);
        }
        break;
    default: {
        const char* type = av_get_media_type_string(parameters->codec_type);
        line += format("%s: %s", type ? type : "Data", avcodec_get_name(parameters->codec_id));
        break;
    }
    }
    return line + "\n";
}

// The caller matches "global" anywhere in what we print; only the summary line may hold it.
std::string withoutSummaryWord(std::string text)
{
    // The replacement has the same length and no longer matches, so searching again from the same
    // place moves on and the loop ends.
    for (auto at = text.find("global"); at != std::string::npos; at = text.find("global", at)) {
        text.replace(at, 6, "glob.l");
    }
    return text;
}

}  // namespace

std::string durationText(int64_t microseconds)
{
    // Rounding comes before the split, so that it carries into the larger units: 59995000
    // microseconds become 6000 hundredths and print as 00:01:00.00. Negative lengths become zero.
    const int64_t hundredths = std::max<int64_t>(0, microseconds + 5000) / 10000;
    int64_t hours = hundredths / 360000;
    int64_t minutes = hundredths / 6000 % 60;
    int64_t seconds = hundredths / 100 % 60;
    int64_t fraction = hundredths % 100;
    // Longer times stop at 99:59:59.99, which keeps the hours to two digits.
    if (hours > 99) {
        hours = 99;
        minutes = seconds = 59;
        fraction = 99;
    }
    return format("%02" PRId64 ":%02" PRId64 ":%02" PRId64 ".%02" PRId64, hours, minutes, seconds, fraction);
}

// The clock for the speed figure starts here. The last progress time starts at the same moment, so
// a progress line that is not final appears after 250 ms at the earliest.
Console::Console()
    : m_started(std::chrono::steady_clock::now())
    , m_lastProgress(m_started)
{
}

void Console::write(const std::string& text)
{
    // Unbuffered, and a failed write (the reader went away) must not stop the conversion.
    size_t done = 0;
    // write may take only part of the text, so the loop goes on from the first byte not yet
    // written. An error or a zero result drops the rest.
    while (done < text.size()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (written <= 0) {
            return;
        }
        done += static_cast<size_t>(written);
    }
}

void Console::printInput(const AVFormatContext* input, int64_t duration)
{
    std::string text = format("Input #0, %s:\n", input->iformat->name);
    // AV_NOPTS_VALUE marks an unknown start and is a huge negative number, so it is shown as 0
    // instead.
    const double start = input->start_time == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(input->start_time) / AV_TIME_BASE;
    text += "  Duration: " + durationText(duration) + format(", start: %.6f, bitrate: ", start);
    text += input->bit_rate > 0 ? format("%" PRId64 " kb/s\n", input->bit_rate / 1000) : std::string("N/A\n");
    for (unsigned index = 0; index < input->nb_streams; ++index) {
        text += streamLine(input->streams[index]);
    }
    write(withoutSummaryWord(text));
}

// The encoder must have its codec, channel layout and sample format set by now, as all three are
// read here.
void Console::printOutput(const AVFormatContext* output, const AVCodecContext* encoder)
{
    std::string text = format("Output #0, %s:\n", output->oformat->name);
    text += format("    Stream #0:0: Audio: %s (%s), %d Hz, ", avcodec_get_name(encoder->codec_id), encoder->codec->name,
                   encoder->sample_rate);
    text += layoutText(encoder->ch_layout);
    text += format(", %s", av_get_sample_fmt_name(encoder->sample_fmt));
    text += bitRateText(encoder->bit_rate) + "\n";
    write(withoutSummaryWord(text));
}

void Console::printCopiedOutput(const AVFormatContext* output)
{
    std::string line = streamLine(output->streams[0]);
    if (const auto colon = line.find("Audio: "); colon != std::string::npos) {
        const auto comma = line.find(',', colon);
        // Marks the codec as copied: "Audio: aac, 48000 Hz" becomes "Audio: aac (copy), 48000 Hz".
        // With no comma the mark goes just before the final newline.
        line.insert(comma == std::string::npos ? line.size() - 1 : comma, " (copy)");
    }
    write(withoutSummaryWord(format("Output #0, %s:\n", output->oformat->name) + line));
}

void Console::printNote(const std::string& note)
{
    write(withoutSummaryWord("  " + note + "\n"));
}

void Console::printProgress(int64_t fileBytes, double seconds, bool final)
{
    const auto now = std::chrono::steady_clock::now();
    if (!final && now - m_lastProgress < kProgressInterval) {
        return;
    }
    m_lastProgress = now;
    m_progressShown = true;
    // Maps the time of this pass onto the whole run: with offset 50 and factor 0.5, 20 seconds
    // show as 60. The bit rate and speed below use the mapped value, and zero gives N/A rather
    // than a division by zero.
    seconds = m_progressOffset + m_progressFactor * seconds;
    const double wall = std::chrono::duration<double>(now - m_started).count();
    std::string text = format("size=%8" PRId64 "kB time=%.2f bitrate=", fileBytes / 1024, seconds);
    text += seconds > 0 ? format("%6.1fkbits/s", static_cast<double>(fileBytes) * 8 / seconds / 1000) : "N/A";
    // The carriage return without a newline lets the next progress line overwrite this one.
    text += wall > 0 && seconds > 0 ? format(" speed=%.3gx\r", seconds / wall) : " speed=N/A\r";
    write(text);
}

void Console::printSummary(int64_t audioBytes, int64_t fileBytes)
{
    // The container's share relative to the audio: 1010000 file bytes around 1000000 audio bytes
    // give 1.000000%. Without audio it is 0, which avoids dividing by zero.
    const double overhead = audioBytes > 0 ? 100.0 * static_cast<double>(fileBytes - audioBytes) / static_cast<double>(audioBytes) : 0.0;
    // The leading newline ends the progress line. This text skips withoutSummaryWord, which would
    // otherwise alter its "global headers".
    write(format("\nvideo:0kB audio:%" PRId64 "kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: %.6f%%\n",
                 audioBytes / 1024, overhead));
}

void Console::printFailure(const Failure& failure)
{
    // An open progress line ends in a carriage return, so without this newline the error would be
    // written over it.
    std::string text = m_progressShown ? "\n" : "";
    if (failure.unknownEncoder) {
        text += "Error: Unknown encoder '" + *failure.unknownEncoder + "'\n";
    } else {
        text += "Error: Unable to " + failure.what + ": " + failure.reason + "\n";
    }
    write(withoutSummaryWord(text));
}

void Console::printUsage(const std::string& reason)
{
    // Only the reason is filtered; the usage text is printed unchanged.
    write(withoutSummaryWord("Error: Incorrect arguments: " + reason + "\n") + usageText());
}

}  // namespace kesto::decoder

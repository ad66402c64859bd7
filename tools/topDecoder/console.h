// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "failure.h"

#include <chrono>
#include <cstdint>
#include <string>

struct AVFormatContext;
struct AVCodecContext;

namespace kesto::decoder {

// Everything the tool prints, on standard error. It never prints a path, a file name or a tag of the
// media: the caller looks for fixed words anywhere in this text.
class Console {
public:
    Console();

    // The "Input #0" block; `duration` is the audio's length in microseconds (0 when there is none).
    void printInput(const AVFormatContext* input, int64_t duration);
    void printOutput(const AVFormatContext* output, const AVCodecContext* encoder);
    // The "Output #0" block of an output whose audio is the source's, copied without an encoder.
    void printCopiedOutput(const AVFormatContext* output);
    // A line for the log: which way the audio went.
    void printNote(const std::string& note);

    // A progress line, at most every 250 ms unless `final`.
    void printProgress(int64_t fileBytes, double seconds, bool final);
    // From now on progress shows offset + factor × seconds: a second pass after a first one.
    void setProgressSpan(double offset, double factor)
    {
        m_progressOffset = offset;
        m_progressFactor = factor;
    }
    void printSummary(int64_t audioBytes, int64_t fileBytes);
    void printFailure(const Failure& failure);
    void printUsage(const std::string& reason);
    // Text as it is, such as the chapter list of -chapters.
    void printText(const std::string& text) { write(text); }

private:
    void write(const std::string& text);

    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_lastProgress;
    bool m_progressShown = false;
    double m_progressOffset = 0;
    double m_progressFactor = 1;
};

// hh:mm:ss.cc, rounded to the hundredth, hours kept to two digits.
std::string durationText(int64_t microseconds);

}  // namespace kesto::decoder

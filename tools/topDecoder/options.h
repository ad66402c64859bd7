// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kesto::decoder {

// What one command line asks for. Times are in microseconds from the start of the source.
struct Options {
    std::string source;
    std::string output;
    bool overwrite = false;
    bool reserved = false;          // the output is an empty file the caller made; replace only that
    int64_t start = 0;
    std::optional<int64_t> length;  // none: to the end of the source
    std::string encoder;            // empty: the output format's default encoder
    int channels = 0;               // 0: as the source, within what the encoder takes
    int sampleRate = 0;             // 0: as the source, within what the encoder takes
    int64_t bitRate = 0;            // 0: the encoder's default
    std::optional<int> quality;     // -qscale: the encoder's speed/quality trade-off where it has one
    int volume = 100;               // percent of the source's amplitude
    bool copy = true;               // -copy never: always decode and encode, even audio that could be copied
    int threads = 0;                // MP3 encoders working at once; 0: one per processor
    bool listChapters = false;      // -chapters: print the source's chapters instead of converting
    std::vector<std::pair<std::string, std::string>> tags;  // -tag KEY=VALUE: set on the output, after the source's
    int id3Version = 4;             // -id3v2 3: ID3v2.3 tags in an MP3 output, for players that read no 2.4
    bool volumeGiven = false;       // -vol was on the command line
    std::optional<double> loudness; // -loudness: the integrated loudness to normalise to, LUFS
    double truePeak = -1.0;         // -truepeak: the ceiling of a normalised output, dBTP
    bool measure = false;           // -measure: print the span's loudness figures, write nothing
    bool replayGain = false;        // -replaygain: copied audio gets ReplayGain track gain and peak tags
};

struct UsageError {
    std::string reason;
};

// Reads the arguments after the program name; the first must be the marker word.
std::variant<Options, UsageError> parseOptions(const std::vector<std::string>& arguments);

// "hh:mm:ss", "hh:mm:ss.ff", "mm:ss" or plain seconds ("12.5") as microseconds; none when malformed.
std::optional<int64_t> parseTimeText(const std::string& text);

const char* usageText();

}  // namespace kesto::decoder

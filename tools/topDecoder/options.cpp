// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include "app/product.h"

#include <array>
#include <charconv>
#include <limits>
#include <string_view>

namespace kesto::decoder {
namespace {

// Turns the tool's command line into an Options value or a UsageError with a message for the user.
// parseOptions walks the arguments once from left to right, pairs the options listed here with
// their values, and hands the text to small parsers that return nullopt for what they can't read.
// Times, qualities and levels all pass through parseSeconds, which counts in whole microseconds.
// Rules that involve several options are checked after the walk, so the order in which the options
// were given doesn't matter to them. The functions share no mutable state.
constexpr std::array kValueOptions{"-i",       "-ss",       "-t",    "-acodec", "-ac",      "-ar",
                                   "-ab",      "-qscale",   "-vol",  "-copy",   "-threads", "-loudness",
                                   "-truepeak", "-tag",     "-id3v2"};

// A name in this list also needs a branch in parseOptions: without one its value would be read and
// silently dropped.
bool isValueOption(std::string_view argument)
{
    // Going through string_view compares the characters; comparing the array's plain pointers
    // would not.
    for (std::string_view option : kValueOptions) {
        if (argument == option) {
            return true;
        }
    }
    return false;
}

// The whole text must be a number: from_chars stops at the first character it can't use, so "12x"
// is refused because the stop isn't the end. A number too large for the type comes back as an
// error, which makes the choice of Number the first range check.
template <typename Number>
std::optional<Number> parseWhole(std::string_view text)
{
    Number value{};
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// Seconds with an optional fraction, to the microsecond; no sign, no exponent.
std::optional<int64_t> parseSeconds(std::string_view text)
{
    const auto point = text.find('.');
    const auto whole = parseWhole<int64_t>(text.substr(0, point));
    // Half of what would still fit after scaling to microseconds, so neither the multiplication
    // nor adding the fraction at the end can overflow.
    if (!whole || *whole > std::numeric_limits<int64_t>::max() / 1'000'000 / 2) {
        return std::nullopt;
    }
    int64_t micro = 0;
    if (point != std::string_view::npos) {
        const auto fraction = text.substr(point + 1);
        if (fraction.empty()) {
            return std::nullopt;
        }
        // The first digit is worth 100,000 microseconds and each further one a tenth of that:
        // "1.25" gives 200,000 + 50,000. After six digits the scale is 0, so further digits are
        // still checked but add nothing; they are cut off, not rounded.
        int64_t scale = 100'000;
        for (char digit : fraction) {
            if (digit < '0' || digit > '9') {
                return std::nullopt;
            }
            micro += (digit - '0') * scale;
            scale /= 10;
        }
    }
    return *whole * 1'000'000 + micro;
}

// An optional k or m suffix in either case multiplies by a thousand or a million, so "128k" gives
// 128000. Zero is refused, and so is a fraction such as "1.5m", as the rest must be a whole
// number.
std::optional<int64_t> parseBitRate(std::string_view text)
{
    int64_t factor = 1;
    if (!text.empty() && (text.back() == 'k' || text.back() == 'K')) {
        factor = 1000;
        text.remove_suffix(1);
    } else if (!text.empty() && (text.back() == 'm' || text.back() == 'M')) {
        factor = 1'000'000;
        text.remove_suffix(1);
    }
    const auto value = parseWhole<int64_t>(text);
    // The limit of 100,000,000 is divided by the factor before the value is multiplied, which
    // rules out overflow: "100m" passes and "101m" does not.
    if (!value || *value <= 0 || *value > 100'000'000 / factor) {
        return std::nullopt;
    }
    return *value * factor;
}

// Adding half a million before the division rounds halves up: "6.5" becomes 7 and "6.4" becomes 6.
// The cap of 1000 keeps the result well within int.
std::optional<int> parseQuality(std::string_view text)
{
    // Accepted as a number with a fraction as well, and rounded: "-qscale 6" and "-qscale 6.0" mean the same.
    const auto micro = parseSeconds(text);
    if (!micro || *micro > 1000 * 1'000'000LL) {
        return std::nullopt;
    }
    return static_cast<int>((*micro + 500'000) / 1'000'000);
}

// A level in dB such as "-16", "-1.5" or "0": an optional minus sign, then seconds' syntax.
std::optional<double> parseLevel(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    // Only the size of the level is limited here, to 1000; the narrower ranges of -loudness and
    // -truepeak are checked by parseOptions.
    const auto micro = parseSeconds(text);
    if (!micro || *micro > 1000 * 1'000'000LL) {
        return std::nullopt;
    }
    const double value = static_cast<double>(*micro) / 1e6;
    return negative ? -value : value;
}

}  // namespace

// Each part before a colon is folded into a count of minutes, and what follows the last colon is
// read as seconds. "1:02:03.5" makes the total 1, then 1 * 60 + 2 = 62, and returns 62 minutes
// plus 3.5 seconds, 3,723,500,000 microseconds. Without a colon the total stays 0 and the text is
// plain seconds.
std::optional<int64_t> parseTimeText(const std::string& text)
{
    std::string_view rest = text;
    int64_t total = 0;
    int parts = 0;
    while (true) {
        const auto colon = rest.find(':');
        if (colon == std::string_view::npos) {
            break;
        }
        const auto value = parseWhole<int64_t>(rest.substr(0, colon));
        // At most two colons are allowed, and the cap on each part keeps the later scaling to
        // microseconds far from overflow. Minutes may exceed 59, so "90:00" is an hour and a half.
        if (!value || ++parts > 2 || *value > 1'000'000) {
            return std::nullopt;
        }
        total = total * 60 + *value;
        rest.remove_prefix(colon + 1);
    }
    const auto seconds = parseSeconds(rest);
    // Seconds must stay below 60 only when a colon came before them; "90" alone is a valid time.
    if (!seconds || (parts > 0 && *seconds >= 60'000'000)) {
        return std::nullopt;
    }
    return total * 60 * 1'000'000 + *seconds;
}

// Stops at the first argument it can't accept and returns that error, dropping what was gathered
// so far. When an option is repeated the later value replaces the earlier one, except for -tag,
// which adds up.
std::variant<Options, UsageError> parseOptions(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments.front() != app::kToolMarker) {
        return UsageError{"the first argument must be the tool's marker word"};
    }
    Options options;
    bool haveSource = false;
    for (size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument == "-y") {
            options.overwrite = true;
            continue;
        }
        if (argument == "-reserved") {
            options.reserved = true;
            continue;
        }
        if (argument == "-chapters") {
            options.listChapters = true;
            continue;
        }
        if (argument == "-measure") {
            options.measure = true;
            continue;
        }
        if (argument == "-replaygain") {
            options.replayGain = true;
            continue;
        }
        if (!isValueOption(argument)) {
            // A lone "-" is too short to count as an option and is taken as the output name.
            if (argument.size() > 1 && argument.front() == '-') {
                return UsageError{"unknown option " + argument};
            }
            if (!options.output.empty()) {
                return UsageError{"more than one output file"};
            }
            if (argument.empty()) {
                return UsageError{"an empty output file name"};
            }
            options.output = argument;
            continue;
        }
        // A value may be empty; when the caller leaves it out altogether the next option follows at once.
        std::string value;
        // The next argument becomes the value unless it is one of these option names. In "-ac -ar
        // 44100" the value of -ac stays empty and -ar is read on the next turn. A leading minus
        // alone doesn't disqualify a value, or "-loudness -16" could not work.
        if (index + 1 < arguments.size() && !isValueOption(arguments[index + 1]) && arguments[index + 1] != "-y"
            && arguments[index + 1] != "-reserved" && arguments[index + 1] != "-measure"
            && arguments[index + 1] != "-replaygain") {
            value = arguments[++index];
        }
        if (argument == "-i") {
            if (value.empty()) {
                return UsageError{"-i needs a source file"};
            }
            options.source = value;
            haveSource = true;
        } else if (argument == "-ss") {
            // An empty value is an error here and for -t and -vol, since their parsers need at
            // least one digit. The options that accept an empty value test for it before they
            // parse.
            const auto start = parseTimeText(value);
            if (!start) {
                return UsageError{"-ss needs a time as hh:mm:ss or seconds"};
            }
            options.start = *start;
        } else if (argument == "-t") {
            options.length = parseTimeText(value);
            if (!options.length) {
                return UsageError{"-t needs a time as hh:mm:ss or seconds"};
            }
        } else if (argument == "-acodec") {
            options.encoder = value;
        } else if (argument == "-ac") {
            // An empty value and a typed 0 both store 0; -ar and -threads treat them alike too.
            const auto channels = value.empty() ? std::optional<int>(0) : parseWhole<int>(value);
            if (!channels || *channels < 0 || *channels > 16) {
                return UsageError{"-ac needs a channel count from 1 to 16"};
            }
            options.channels = *channels;
        } else if (argument == "-ar") {
            const auto rate = value.empty() ? std::optional<int>(0) : parseWhole<int>(value);
            // 0 passes, but rates from 1 to 999 do not.
            if (!rate || *rate < 0 || (*rate > 0 && *rate < 1000) || *rate > 768000) {
                return UsageError{"-ar needs a sample rate in Hz"};
            }
            options.sampleRate = *rate;
        } else if (argument == "-ab") {
            // Only an empty value stores 0 here; a typed "0" is refused by parseBitRate.
            const auto bitRate = value.empty() ? std::optional<int64_t>(0) : parseBitRate(value);
            if (!bitRate) {
                return UsageError{"-ab needs a bit rate such as 128k"};
            }
            options.bitRate = *bitRate;
        } else if (argument == "-qscale") {
            // An empty value clears a quality given earlier. Since nullopt then stands for both
            // "none" and "unreadable", the check below has to look at the text again.
            options.quality = value.empty() ? std::nullopt : parseQuality(value);
            if (!value.empty() && !options.quality) {
                return UsageError{"-qscale needs a number"};
            }
        } else if (argument == "-vol") {
            const auto volume = parseWhole<int>(value);
            if (!volume || *volume < 0 || *volume > 100'000) {
                return UsageError{"-vol needs a percentage from 0"};
            }
            options.volume = *volume;
            // Kept apart from the volume itself so that the check after the loop can refuse even
            // "-vol 100" next to -loudness.
            options.volumeGiven = true;
        } else if (argument == "-loudness") {
            options.loudness = parseLevel(value);
            if (!options.loudness || *options.loudness < -70 || *options.loudness > -5) {
                return UsageError{"-loudness needs a level from -70 to -5 LUFS"};
            }
        } else if (argument == "-truepeak") {
            const auto ceiling = parseLevel(value);
            if (!ceiling || *ceiling < -20 || *ceiling > 0) {
                return UsageError{"-truepeak needs a ceiling from -20 to 0 dBTP"};
            }
            options.truePeak = *ceiling;
        } else if (argument == "-copy") {
            if (value != "never" && value != "auto" && !value.empty()) {
                return UsageError{"-copy takes never or auto"};
            }
            options.copy = value != "never";
        } else if (argument == "-threads") {
            const auto threads = value.empty() ? std::optional<int>(0) : parseWhole<int>(value);
            if (!threads || *threads < 0 || *threads > 256) {
                return UsageError{"-threads needs a number of encoders from 1 (0: one per processor)"};
            }
            options.threads = *threads;
        } else if (argument == "-tag") {
            const auto equals = value.find('=');
            // Splits at the first equals sign, so "title=a=b" gives the key title and the value
            // a=b. The key must not be empty, but the value may be.
            if (equals == std::string::npos || equals == 0) {
                return UsageError{"-tag needs KEY=VALUE"};
            }
            options.tags.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        } else if (argument == "-id3v2") {
            if (value != "3" && value != "4") {
                return UsageError{"-id3v2 takes 3 or 4"};
            }
            options.id3Version = value == "3" ? 3 : 4;
        }
    }
    if (!haveSource) {
        return UsageError{"no source file (-i)"};
    }
    // Returns before the output checks, as a chapter listing needs only a source. It also takes
    // precedence when -measure is given as well.
    if (options.listChapters) {
        return options;
    }
    // Measuring ends here too, so the rules about options that exclude each other apply only to
    // runs that write an output.
    if (options.measure) {
        if (!options.output.empty()) {
            return UsageError{"-measure writes no output file"};
        }
        return options;
    }
    if (options.output.empty()) {
        return UsageError{"no output file"};
    }
    if (options.loudness && options.volumeGiven) {
        return UsageError{"-vol and -loudness exclude each other"};
    }
    if (options.loudness && options.replayGain) {
        return UsageError{"-replaygain and -loudness exclude each other"};
    }
    return options;
}

// The literals join into one string with static storage: the pointer stays valid for the whole run
// and must not be freed. Limits and defaults named in the text are not derived from the parser and
// have to be kept in step by hand.
const char* usageText()
{
    return "Usage: topDecoder kesto-tool [-y] [-reserved] -i SOURCE [-ss START] [-t LENGTH] [-acodec ENCODER]\n"
           "                  [-ac CHANNELS] [-ar RATE] [-ab BITRATE] [-qscale N] [-vol PERCENT] [-copy never]\n"
           "                  [-threads N] [-loudness LUFS [-truepeak DBTP]] [-replaygain]\n"
           "                  [-tag KEY=VALUE]... [-id3v2 3] OUTPUT\n"
           "       topDecoder kesto-tool -i SOURCE [-ss START] [-t LENGTH] -measure\n"
           "       topDecoder kesto-tool -chapters -i SOURCE\n"
           "  Extracts the first audio stream of SOURCE into OUTPUT; the output's extension names the format.\n"
           "  START and LENGTH: hh:mm:ss or seconds. BITRATE: 128k. PERCENT: 100 leaves the volume as it is.\n"
           "  -qscale: the encoder's speed/quality trade-off where it has one (0 best .. 9 fastest for MP3).\n"
           "  Audio that already is what was asked is copied, not re-encoded; -copy never re-encodes it.\n"
           "  -reserved: OUTPUT is an empty file the caller made to reserve the name; only that file is replaced,\n"
           "             and a conversion that does not finish removes it.\n"
           "  -threads: MP3 encoders working at once on consecutive pieces (default: one per processor; 1: one).\n"
           "  -tag: sets a tag of the output (title, track, album...) over the source's. -id3v2 3: MP3 tags as ID3v2.3.\n"
           "  -chapters: prints the source's title and chapters (start, end in seconds, title), one a line.\n"
           "  -loudness: one gain brings the span to LUFS integrated; a limiter keeps the true peak under -truepeak\n"
           "             (default -1). Not with -vol. -measure prints the span's loudness, range and true peak.\n"
           "  -replaygain: audio that is copied gets ReplayGain track gain and peak tags (MP3, MP4) instead.\n";
}

}  // namespace kesto::decoder

// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_options.h"

#include "app/product.h"

#include <charconv>
#include <cmath>

namespace kesto::player {
namespace {

// Turns the preview tool's command line into a PlayerOptions or into an error with a reason,
// stopping at the first problem. parsePlayerOptions walks the words once, leaving unnamed options
// at their defaults, and uses parseNumber for the values.
template <typename Number>
bool parseNumber(const std::string& text, Number& value)
{
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text has to be a number: "12px" stops at the p and is refused.
    return !text.empty() && error == std::errc() && stop == end;
}

}  // namespace

std::variant<PlayerOptions, PlayerUsageError> parsePlayerOptions(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments.front() != app::kToolMarker) {
        return PlayerUsageError{"the first argument must be the tool's marker word"};
    }
    PlayerOptions options;
    bool haveSource = false;
    for (size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        const bool takesValue = argument == "-ss" || argument == "-x" || argument == "-y";
        if (takesValue) {
            if (index + 1 >= arguments.size()) {
                return PlayerUsageError{argument + " needs a value"};
            }
            // Steps over the value, so the loop never sees it as a word of its own: in "-ss -5"
            // the -5 is a bad start, not an unknown option.
            const std::string& value = arguments[++index];
            if (argument == "-ss") {
                // from_chars also reads "inf" and "nan", which the finite test keeps out.
                if (!parseNumber(value, options.start) || !std::isfinite(options.start) || options.start < 0) {
                    return PlayerUsageError{"-ss needs a second to start from"};
                }
            } else {
                int& size = argument == "-x" ? options.width : options.height;
                if (!parseNumber(value, size) || size < 1 || size > 16384) {
                    return PlayerUsageError{argument + " needs a size in pixels"};
                }
            }
        } else if (argument.size() > 1 && argument.front() == '-') {
            return PlayerUsageError{"unknown option " + argument};
        } else if (haveSource || argument.empty()) {
            return PlayerUsageError{"one source file is needed"};
        } else {
            // A lone "-" gets here too, because an option needs at least two characters.
            options.source = argument;
            haveSource = true;
        }
    }
    if (!haveSource) {
        return PlayerUsageError{"no source file"};
    }
    return options;
}

const char* playerUsageText()
{
    return "Usage: preview kesto-tool [-ss SECONDS] [-x WIDTH] [-y HEIGHT] SOURCE\n"
           "  Plays SOURCE in a window titled \"Preview\". P pauses and resumes, Q quits; it also ends\n"
           "  by itself at the end of the source.\n";
}

}  // namespace kesto::player

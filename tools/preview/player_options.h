// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace kesto::player {

// preview kesto-tool -ss SECONDS -x WIDTH -y HEIGHT SOURCE
struct PlayerOptions {
    std::string source;
    double start = 0;
    int width = 320;
    int height = 240;
};

struct PlayerUsageError {
    std::string reason;
};

// Reads the arguments after the program name; the first must be the marker word.
std::variant<PlayerOptions, PlayerUsageError> parsePlayerOptions(const std::vector<std::string>& arguments);

const char* playerUsageText();

}  // namespace kesto::player

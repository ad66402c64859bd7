// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace kesto::decoder {

// The processors this process may run on: those of its affinity mask, fewer where the cgroup v2
// cpu.max of its group, or of a group above it, grants less CPU time than that.
int usableProcessors();

// A cpu.max file's text ("150000 100000": that quota of CPU time in each period, "max 100000": no
// limit) as processors' worth of time, rounded up; nothing when it sets no limit or cannot be read.
std::optional<int> processorsOfCpuMax(std::string_view text);

}  // namespace kesto::decoder

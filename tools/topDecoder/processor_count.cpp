// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor_count.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <thread>

namespace kesto::decoder {
namespace {

// Counts the processors the process can use as the smaller of what the scheduler allows and what
// cgroup v2 CPU quotas grant. usableProcessors takes the scheduler's count and lowers it to
// cgroupLimit's result, which climbs from the process's own group to the root and has
// processorsOfCpuMax read each cpu.max text. A file that cannot be read comes through as empty
// text and so sets no limit.
std::optional<long long> wholeNumber(std::string_view text)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "100x" is refused here instead of
    // passing as 100.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Where the cgroup v2 hierarchy is mounted ("/sys/fs/cgroup", or "/sys/fs/cgroup/unified" beside v1).
std::string cgroup2Mount()
{
    std::istringstream mounts(fileText("/proc/self/mountinfo"));
    for (std::string line; std::getline(mounts, line);) {
        // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
        const auto separator = line.find(" - ");
        if (separator == std::string::npos || line.compare(separator + 3, 8, "cgroup2 ") != 0) {
            continue;
        }
        std::istringstream fields(line.substr(0, separator));
        std::string id, parent, device, root, point;
        // Group paths count from the hierarchy's root, so they can only be appended to a mount
        // that shows that root.
        if (fields >> id >> parent >> device >> root >> point && root == "/") {
            return point;
        }
    }
    return {};
}

// The process's own group in the v2 hierarchy ("0::/some/group"), from the hierarchy's root.
std::string cgroup2Group()
{
    std::istringstream groups(fileText("/proc/self/cgroup"));
    for (std::string line; std::getline(groups, line);) {
        if (line.rfind("0::", 0) == 0) {
            return line.substr(3);
        }
    }
    return {};
}

std::optional<int> cgroupLimit()
{
    const std::string mount = cgroup2Mount();
    std::string group = cgroup2Group();
    // The leading slash guarantees that find_last_of below finds one; erase would throw on npos.
    if (mount.empty() || group.empty() || group.front() != '/') {
        return std::nullopt;
    }
    std::optional<int> limit;
    // The tightest limit on the way up decides.
    while (true) {
        if (const auto here = processorsOfCpuMax(fileText(mount + group + "/cpu.max"))) {
            limit = std::min(limit.value_or(*here), *here);
        }
        if (group == "/" || group.empty()) {
            break;
        }
        // "/a/b" becomes "/a", then empty, which turns into "/" so that the root is read once
        // before the loop ends.
        group.erase(group.find_last_of('/'));
        if (group.empty()) {
            group = "/";
        }
    }
    return limit;
}

}  // namespace

std::optional<int> processorsOfCpuMax(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    const auto space = text.find(' ');
    if (space == std::string_view::npos) {
        return std::nullopt;
    }
    const auto quota = wholeNumber(text.substr(0, space));
    const auto period = wholeNumber(text.substr(space + 1));
    if (!quota || !period || *quota <= 0 || *period <= 0) {
        return std::nullopt;  // "max", or nothing that reads as a limit
    }
    // "150000 100000" gives 249999 / 100000 = 2; the upper clamp keeps the cast within int.
    const long long processors = (*quota + *period - 1) / *period;
    return static_cast<int>(std::clamp(processors, 1LL, 1LL << 20));
}

int usableProcessors()
{
    int processors = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
    cpu_set_t usable;
    // If the call fails, the hardware count stands, itself raised to 1 because
    // hardware_concurrency may return 0.
    if (sched_getaffinity(0, sizeof usable, &usable) == 0) {
        processors = std::max(CPU_COUNT(&usable), 1);
    }
    if (const auto limit = cgroupLimit()) {
        processors = std::min(processors, *limit);
    }
    return processors;
}

}  // namespace kesto::decoder

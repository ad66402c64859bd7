// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What /proc tells of a process the tests started or watch.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace kesto::test {

// The state letter of /proc/PID/stat ('T' stopped, 'Z' zombie), 0 when the process is gone.
inline char processStateOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(file, text);
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : 0;
}

// True while the process runs, sleeps or is stopped: neither gone nor ended and waiting to be reaped.
inline bool processRuns(pid_t pid)
{
    const char state = processStateOf(pid);
    return state != 0 && state != 'Z' && state != 'X';
}

// The processor time all threads of the process have had so far, in nanoseconds.
inline uint64_t processRunTime(pid_t pid)
{
    uint64_t total = 0;
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
        std::ifstream schedstat(task.path() / "schedstat");
        uint64_t nanoseconds = 0;
        if (schedstat >> nanoseconds)
            total += nanoseconds;
    }
    return total;
}

}  // namespace kesto::test

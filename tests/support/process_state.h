// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What /proc tells of a process the tests started or watch.

#include <sys/types.h>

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

}  // namespace kesto::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs a tool as the converter program does: an argument vector, standard output and standard error
// merged into one pipe, and a standard input that stays open with nothing ever written to it.

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Starts a program with posix_spawn, collects its output through a pipe and reports how it ended
// as one ToolRun. runTool does the work: it builds the argument and environment lists, then
// alternates short polls with looks at the clock, so that the limit and the SIGTERM from
// RunSettings take effect even while the program prints nothing. runDecoder and programPath only
// prepare what runTool is given.
extern char** environ;

namespace kesto::test {

// When the program could not be started, the defaults stay and output holds the reason. After a
// timeout exitCode stays -1, while output keeps what was read until then.
struct ToolRun {
    int exitCode = -1;  // -1 when it did not exit by itself
    int signal = 0;     // the signal that ended it, if any
    bool timedOut = false;
    std::string output;
    long peakKilobytes = 0;  // the most memory the process held at once

    bool exitedWith(int code) const { return !timedOut && signal == 0 && exitCode == code; }
};

inline std::string programPath(const std::string& tool)
{
    return std::string(KESTO_PROGRAM_DIR) + "/" + tool;
}

// Extra environment entries ("NAME=value") replace those of the same name.
inline std::vector<std::string> environmentWith(const std::vector<std::string>& extra)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const auto& item : extra) {
            // The compared part includes the equals sign, so PATH=/x replaces the inherited PATH
            // entry but leaves PATHEXT alone. Each extra entry must contain one, as the compared
            // length is taken from it.
            replaced = replaced || text.compare(0, item.find('=') + 1, item, 0, item.find('=') + 1) == 0;
        }
        if (!replaced) {
            result.push_back(text);
        }
    }
    result.insert(result.end(), extra.begin(), extra.end());
    return result;
}

// What a running tool has printed so far, read while it runs.
class ToolOutput {
public:
    std::string text() const
    {
        const std::lock_guard lock(m_mutex);
        return m_text;
    }
    bool contains(const std::string& word) const { return text().find(word) != std::string::npos; }
    void append(const char* bytes, size_t count)
    {
        const std::lock_guard lock(m_mutex);
        m_text.append(bytes, count);
    }

private:
    mutable std::mutex m_mutex;
    std::string m_text;
};

struct RunSettings {
    std::chrono::seconds limit{120};
    std::vector<std::string> environment;  // extra "NAME=value" entries
    // Called on a thread of its own as soon as the tool is started, while its output is read: to hold
    // it (held_process.h), to act once it has shown something, or to ask it to end mid-file. The
    // process is reaped only after this returns, so its id stays its own meanwhile.
    std::function<void(pid_t, const ToolOutput&)> whileRunning;
};

inline ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments,
                       const RunSettings& settings = {})
{
    ToolRun run;
    int output[2];
    int input[2];
    if (pipe2(output, O_CLOEXEC) != 0 || pipe2(input, O_CLOEXEC) != 0) {
        run.output = "pipe failed";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> variables = environmentWith(settings.environment);
    std::vector<char*> envp;
    for (auto& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    close(input[0]);
    if (spawned != 0) {
        close(output[0]);
        close(input[1]);
        run.output = std::string("spawn failed: ") + std::strerror(spawned);
        return run;
    }

    const auto deadline = std::chrono::steady_clock::now() + settings.limit;
    ToolOutput printed;
    std::thread beside;
    if (settings.whileRunning) {
        beside = std::thread(settings.whileRunning, pid, std::cref(printed));
    }
    char buffer[4096];
    bool open = true;
    while (open) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd watch{output[0], POLLIN, 0};
        if (poll(&watch, 1, static_cast<int>(std::min<long long>(left.count(), 50))) > 0) {
            const ssize_t got = read(output[0], buffer, sizeof buffer);
            if (got > 0) {
                printed.append(buffer, static_cast<size_t>(got));
            } else if (got == 0) {
                open = false;
            }
        }
    }
    if (beside.joinable()) {
        beside.join();
    }
    run.output = printed.text();
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakKilobytes = usage.ru_maxrss;
    close(output[0]);
    close(input[1]);
    if (WIFEXITED(status) && !run.timedOut) {
        run.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    return run;
}

// topDecoder with the marker word first.
inline ToolRun runDecoder(const std::vector<std::string>& arguments, const RunSettings& settings = {})
{
    std::vector<std::string> all{"kesto-tool"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runTool(programPath("topDecoder"), all, settings);
}

}  // namespace kesto::test

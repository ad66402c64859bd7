// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Holding a converter still while a test looks at it mid-file. A long source alone does not keep a
// conversion running: with an encoder on each of many processors, twenty minutes of audio take a
// fraction of a second. A held process is stopped (SIGSTOP); the test lets it on in short slices
// until it shows what the test waits for, and it runs on for good the moment it is asked to end (a
// SIGTERM, SIGINT or SIGHUP waiting for it), so the request always finds it mid-file, or when the hold is
// let go.

#include "process_state.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kesto::test {

// True once a SIGTERM, SIGINT or SIGHUP waits for the process, or when it is gone. Of a stopped process that
// handles these signals, it tells at once whether anyone asked it to end: the request waits there.
inline bool endRequestPending(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    if (!status)
        return true;
    const uint64_t ending =
        (uint64_t {1} << (SIGTERM - 1)) | (uint64_t {1} << (SIGINT - 1)) | (uint64_t {1} << (SIGHUP - 1));
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("State:") && line.find("zombie") != std::string::npos)
            return true;
        const bool pending = line.starts_with("SigPnd:") || line.starts_with("ShdPnd:");
        if (pending && (std::stoull(line.substr(7), nullptr, 16) & ending) != 0)
            return true;
    }
    return false;
}

class HeldProcess {
public:
    explicit HeldProcess(pid_t pid) : m_pid(pid)
    {
        if (m_pid <= 0 || ::kill(m_pid, SIGSTOP) != 0) {
            m_over = true;
            return;
        }
        m_watcher = std::thread([this] {
            while (!m_over.load() && !askedToEnd())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // A process that is gone and reaped is not signalled: its pid may be another's by now.
            if (processStateOf(m_pid) == 0)
                m_over = true;
            letGo();
        });
    }
    ~HeldProcess() { release(); }
    HeldProcess(const HeldProcess&) = delete;
    HeldProcess& operator=(const HeldProcess&) = delete;

    pid_t pid() const { return m_pid; }

    // Lets the process run a slice at a time (a millisecond, or with a zero slice only until it has
    // had the processor at all, however busy the machine), with pause() between (a window test
    // handles its events there), until done() holds. False when it does not within timeoutMs or when the hold is over
    // first. For before the process is asked to end: a request that reaches it while it runs is not seen waiting, and
    // the next slice's SIGSTOP would hold it again.
    bool runUntil(const std::function<bool()>& done, int timeoutMs = 60000, const std::function<void()>& pause = {},
                  std::chrono::microseconds slice = std::chrono::milliseconds(1))
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (m_over.load() || std::chrono::steady_clock::now() > deadline)
                return done();
            const uint64_t ranBefore = slice.count() > 0 ? 0 : processRunTime(m_pid);
            signalUnlessOver(SIGCONT);
            if (slice.count() > 0) {
                std::this_thread::sleep_for(slice);
            } else {
                while (!m_over.load() && processRunTime(m_pid) == ranBefore
                       && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::yield();
            }
            signalUnlessOver(SIGSTOP);
            if (pause)
                pause();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    void release()
    {
        letGo();
        if (m_watcher.joinable())
            m_watcher.join();
    }

private:
    void letGo()
    {
        const std::lock_guard lock(m_signalling);
        if (!m_over.exchange(true))
            ::kill(m_pid, SIGCONT);
    }

    void signalUnlessOver(int signalNumber)
    {
        const std::lock_guard lock(m_signalling);
        if (!m_over.load())
            ::kill(m_pid, signalNumber);
    }

    bool askedToEnd() const { return endRequestPending(m_pid); }

    const pid_t m_pid;
    std::mutex m_signalling;
    std::atomic<bool> m_over = false;
    std::thread m_watcher;
};

}  // namespace kesto::test

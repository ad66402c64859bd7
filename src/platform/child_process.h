// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace kesto::platform {

// Where a child's standard streams go. -1 stands for /dev/null.
struct ChildStreams {
    int input = -1;
    int output = -1;  // standard output and standard error together
};

// One child process, started from an argument vector (never through a shell) in a process group of
// its own, so that ending it also ends whatever it started. Ended children are reaped as soon as
// they are seen to have ended; a child that is forgotten while running is reaped later.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // program is a path; the child's argv[0] is its file name, then the arguments. Any child this
    // object still follows is released first. errorText, when given, says why a start failed.
    bool start(const QString& program, const QStringList& arguments, const ChildStreams& streams,
               QString* errorText = nullptr);

    pid_t pid() const { return m_pid; }
    bool hasChild() const { return m_pid > 0; }

    // Polls without waiting; reaps the child when it has ended.
    bool isRunning();

    // Waits at most msecs for the child to end. Returns early, with false, as soon as wakeFd (if
    // not -1) has something to read, so that the caller can drain a pipe the child writes to.
    bool waitForExit(int msecs, int wakeFd = -1);

    // Asks the child's process group to end (SIGTERM) and returns at once.
    void terminate();

    // SIGKILL to the child's process group; then reaps it (a child that will not die at once is
    // left to the later reaping).
    void kill();

    // Forgets the child without ending it.
    void release();

    bool hasEnded() const { return m_ended; }
    // The exit code of a child that ended by itself; -1 while running, after a signal, or unknown.
    int exitStatus() const { return m_exitStatus; }

private:
    void reaped(int waitStatus);

    pid_t m_pid = -1;
    bool m_ended = false;
    int m_exitStatus = -1;
};

// The tool's path: programFolder/name when that is an executable file, else empty.
QString findTool(const QString& programFolder, const QString& name);

// Reaps released children that have ended since. Called on every start and poll; harmless anytime.
void reapReleasedChildren();

// Marks every child started from now on as this process's: its environment holds
// KESTO_TOOL_OWNER=UID:PID:START (this process's user, id and start time), so that what a crashed
// run left behind can be told apart from the tools of any running program.
void markChildrenAsOurs();

// Ends the processes of this user named in imageNames (compared without regard to case) whose
// KESTO_TOOL_OWNER names a process that no longer runs: SIGTERM, then SIGKILL to those still there
// after graceMs. A process without the mark, or whose owner still runs, is never touched. Gives
// how many were ended.
int endLeftoverTools(const QStringList& imageNames, int graceMs);

// Ends the children of this process (every ChildProcess started and not yet reaped, released ones
// too) whose program file is named imageName, compared without regard to case: SIGTERM to each
// one's process group, SIGKILL to those still there after graceMs. A process this one did not
// start is never touched. True when a child matched.
bool endStartedChildren(const QString& imageName, int graceMs);

}  // namespace kesto::platform

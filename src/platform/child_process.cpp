// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/child_process.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Starts helper programs with posix_spawn, each in a process group of its own, and follows them
// until they are reaped. A ChildProcess holds one pid; the list of started children and the list
// of released ones are shared by all threads under childrenMutex. A child that is let go while
// running moves to the released list, which is polled whenever a child is started or checked.
// Ending by name sends SIGTERM, waits for the grace time, then sends SIGKILL. markChildrenAsOurs()
// has to run before the first start, because endLeftoverTools() recognises the tools of an ended
// run by the mark in their environment.
extern char** environ;

namespace kesto::platform {

namespace {

// Every child started here and not reaped yet, with its program's file name. A pid is signalled
// only while it is in this list, and leaves it in the same locked step that reaps it, so a signal
// can never reach a process that took over the number of a reaped child.
struct StartedChild {
    pid_t pid;
    QString name;
};
std::mutex childrenMutex;
std::vector<StartedChild> startedChildren;
// Children forgotten while they still ran: waited for without blocking until they are gone.
std::vector<pid_t> releasedChildren;

// Takes the lock itself, and std::mutex is not recursive, so it must not be called with
// childrenMutex held.
void addReleased(pid_t pid)
{
    const std::lock_guard lock(childrenMutex);
    releasedChildren.push_back(pid);
}

// With childrenMutex held.
void forgetStarted(pid_t pid)
{
    std::erase_if(startedChildren, [pid](const StartedChild& child) { return child.pid == pid; });
}

// With childrenMutex held: whether the child has ended, without reaping it.
bool hasExited(pid_t pid)
{
    siginfo_t info{};
    // WNOWAIT leaves the ended child as a zombie, so its owner can still collect the status and
    // the pid cannot be given to another process. With WNOHANG a running child also gives 0, but
    // si_pid then stays 0, which is why it is compared. ECHILD means the child was reaped already.
    const int rc = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    return (rc == 0 && info.si_pid == pid) || (rc < 0 && errno == ECHILD);
}

// The negative pid addresses the whole group, whose id is the child's pid because of setpgroup(0)
// in prepare(). That way processes started by the tool are reached too. pid must be positive:
// kill() with 0 would signal this program's own group.
void signalGroup(pid_t pid, int signalNumber)
{
    ::kill(-pid, signalNumber);
    ::kill(pid, signalNumber);  // in case it left its group
}

const QByteArray kOwnerVariable = QByteArrayLiteral("KESTO_TOOL_OWNER");
// Read in start() without childrenMutex, so it has to be set before other threads start children.
QByteArray ownerMark;  // "KESTO_TOOL_OWNER=..." once markChildrenAsOurs() was called

// The start time of a process in clock ticks since boot (field 22 of its stat); "" when it is gone.
QByteArray startTimeOf(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    // The program name stands in parentheses and may itself contain blanks and ")", so the fields
    // are counted from the last ")".
    const qsizetype nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    // After the name: state is field 3, so the start time is the 20th field from here.
    const QList<QByteArray> fields = text.mid(nameEnd + 2).split(' ');
    // The first entry is field 3, so field 22 has index 22 - 3 = 19.
    return fields.size() > 19 ? fields.at(19) : QByteArray();
}

void sleepMilliseconds(int msecs)
{
    // 1500 ms becomes 1 s and 500000000 ns. A signal that interrupts the sleep leaves the rest in
    // pause, and the loop sleeps on for that.
    timespec pause{msecs / 1000, static_cast<long>(msecs % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

class SpawnSetup {
public:
    SpawnSetup()
    {
        m_ok = posix_spawn_file_actions_init(&m_actions) == 0;
        // The init call stands left of the &&, so it runs even when the first one failed.
        m_ok = posix_spawnattr_init(&m_attributes) == 0 && m_ok;
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    // The two spawn objects may own memory that the destructor frees, so a copy would free it
    // twice.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The child carries out the file actions in the order they are added. Closing everything above
    // stderr therefore comes last: the descriptors behind input and output must still be open when
    // they are duplicated. The codes are merged with |=, so the sum only tells success from
    // failure, and start() reports EINVAL for it.
    bool prepare(const ChildStreams& streams)
    {
        if (!m_ok)
            return false;
        int rc = 0;
        // Without an input the child reads from /dev/null and gets end of file at once, instead of
        // sharing this program's stdin.
        if (streams.input >= 0)
            rc |= posix_spawn_file_actions_adddup2(&m_actions, streams.input, STDIN_FILENO);
        else
            rc |= posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (streams.output >= 0) {
            rc |= posix_spawn_file_actions_adddup2(&m_actions, streams.output, STDOUT_FILENO);
            rc |= posix_spawn_file_actions_adddup2(&m_actions, streams.output, STDERR_FILENO);
        } else {
            rc |= posix_spawn_file_actions_addopen(&m_actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            // Must follow the open above, as it duplicates the descriptor that was opened there.
            rc |= posix_spawn_file_actions_adddup2(&m_actions, STDOUT_FILENO, STDERR_FILENO);
        }
        // No other descriptor of ours (a pipe's write end above all) may live on in the child.
        rc |= posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1);

        // Signals ignored or blocked here (Qt ignores SIGPIPE) must not stay so in the tools.
        sigset_t all;
        sigfillset(&all);
        // The handling of SIGKILL and SIGSTOP cannot be changed, so they are left out of the set
        // to be reset.
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        sigset_t none;
        sigemptyset(&none);
        rc |= posix_spawnattr_setsigdefault(&m_attributes, &all);
        rc |= posix_spawnattr_setsigmask(&m_attributes, &none);
        rc |= posix_spawnattr_setpgroup(&m_attributes, 0);
        // The signal sets and the group have no effect without their flags.
        rc |= posix_spawnattr_setflags(&m_attributes,
                                       POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
        return rc == 0;
    }

    const posix_spawn_file_actions_t* actions() const { return &m_actions; }
    const posix_spawnattr_t* attributes() const { return &m_attributes; }

private:
    bool m_ok = false;
    posix_spawn_file_actions_t m_actions{};
    posix_spawnattr_t m_attributes{};
};

}  // namespace

ChildProcess::~ChildProcess()
{
    // Does not end a running child: it goes on and is reaped later through the released list.
    release();
}

bool ChildProcess::start(const QString& program, const QStringList& arguments, const ChildStreams& streams,
                         QString* errorText)
{
    reapReleasedChildren();
    release();
    m_ended = false;
    m_exitStatus = -1;

    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> encoded;
    encoded.reserve(static_cast<std::size_t>(arguments.size()) + 1);
    encoded.push_back(QFile::encodeName(QFileInfo(program).fileName()));
    for (const QString& argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    // The pointers go into the buffers of encoded, so it is filled completely first and has to
    // stay alive and unchanged until posix_spawn() returns.
    std::vector<char*> argv;
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The environment is ours, with our mark in place of any the program itself was given.
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        // A mark inherited from an outer run would name the wrong owner, so it is left out even
        // when there is no mark of our own to add.
        if (!QByteArray(*variable).startsWith(kOwnerVariable + '='))
            environment.push_back(*variable);
    }
    QByteArray mark = ownerMark;
    if (!mark.isEmpty())
        environment.push_back(mark.data());
    environment.push_back(nullptr);

    SpawnSetup setup;
    int rc = setup.prepare(streams) ? 0 : EINVAL;
    pid_t pid = -1;
    // Uses program as a path, with no search through PATH. The error is the return value, not
    // errno, so rc goes to strerror() below.
    if (rc == 0)
        rc = posix_spawn(&pid, path.constData(), setup.actions(), setup.attributes(), argv.data(), environment.data());
    if (rc != 0) {
        if (errorText)
            *errorText = QString::fromLocal8Bit(std::strerror(rc));
        return false;
    }
    m_pid = pid;
    const std::lock_guard lock(childrenMutex);
    startedChildren.push_back({pid, QFileInfo(program).fileName()});
    return true;
}

void ChildProcess::reaped(int waitStatus)
{
    m_ended = true;
    // A child ended by a signal has no exit code and gives -1, the same value as before any child
    // has ended.
    m_exitStatus = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    m_pid = -1;
}

bool ChildProcess::isRunning()
{
    // Comes before the lock below, because it takes childrenMutex itself.
    reapReleasedChildren();
    if (m_pid <= 0)
        return false;
    int status = 0;
    const std::lock_guard lock(childrenMutex);
    // 0 means the child still runs. The lock is held until the pid has left the list, so
    // endStartedChildren() cannot signal it between the two steps.
    const pid_t rc = waitpid(m_pid, &status, WNOHANG);
    if (rc == m_pid) {
        forgetStarted(m_pid);
        reaped(status);
        return false;
    }
    if (rc < 0 && errno == ECHILD) {  // someone else reaped it; its exit status is lost
        forgetStarted(m_pid);
        m_pid = -1;
        m_ended = true;
        m_exitStatus = -1;
        return false;
    }
    return true;
}

bool ChildProcess::waitForExit(int msecs, int wakeFd)
{
    timespec start{};
    // The monotonic clock keeps the limit right when the system time is changed.
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (!isRunning())
            return true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // From 5.9 s to 7.1 s gives 2 * 1000 - 800 = 1200 ms; a negative nanosecond part is evened
        // out by the seconds.
        const long elapsed = (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L;
        if (elapsed >= msecs)
            return false;
        // Nothing here wakes up when the child ends, so it is asked again at least about every 10
        // ms, and sooner when less time is left.
        const int slice = static_cast<int>(std::min<long>(10, msecs - elapsed));
        if (wakeFd >= 0) {
            pollfd watched{wakeFd, POLLIN, 0};
            // Data on wakeFd ends the wait early, so false can mean "woken" as well as "time is
            // up".
            if (poll(&watched, 1, slice) > 0 && (watched.revents & POLLIN))
                return !isRunning();
        } else {
            sleepMilliseconds(slice);
        }
    }
}

void ChildProcess::terminate()
{
    // Only asks the child to end and does not wait; it still has to be reaped through isRunning()
    // or waitForExit().
    if (m_pid > 0)
        signalGroup(m_pid, SIGTERM);
}

void ChildProcess::kill()
{
    if (m_pid <= 0)
        return;
    signalGroup(m_pid, SIGKILL);
    // A child that is still not gone after 2 s is handed to the released list, so the caller is
    // not held up any longer.
    if (!waitForExit(2000))
        release();
}

void ChildProcess::release()
{
    // isRunning() reaps a child that has just ended and keeps its exit status, so only one that
    // really still runs is handed over. It stays among the started children, where
    // endStartedChildren() can find it.
    if (m_pid > 0 && isRunning())
        addReleased(m_pid);
    m_pid = -1;
}

QString findTool(const QString& programFolder, const QString& name)
{
    // Never PATH: a program of the same name found there would be given the user's files.
    const QFileInfo local(programFolder + u'/' + name);
    // With an empty folder the path would be "/" + name, a file in the root directory, so that
    // case is refused.
    if (!programFolder.isEmpty() && local.isFile() && local.isExecutable())
        return local.absoluteFilePath();
    return {};
}

void reapReleasedChildren()
{
    const std::lock_guard lock(childrenMutex);
    std::erase_if(releasedChildren, [](pid_t pid) {
        int status = 0;
        const pid_t rc = waitpid(pid, &status, WNOHANG);
        // Dropped when reaped here or already reaped elsewhere; a result of 0 keeps the pid for
        // the next call.
        const bool gone = rc == pid || (rc < 0 && errno == ECHILD);
        if (gone)
            forgetStarted(pid);
        return gone;
    });
}

void markChildrenAsOurs()
{
    // For user 1000 and pid 4321 started at tick 98765 the mark ends in "1000:4321:98765". The
    // start time tells this run from a later process that gets the same pid.
    ownerMark = kOwnerVariable + '=' + QByteArray::number(::geteuid()) + ':' + QByteArray::number(::getpid()) + ':' +
                startTimeOf(::getpid());
}

int endLeftoverTools(const QStringList& imageNames, int graceMs)
{
    struct Leftover {
        pid_t pid;
        QByteArray startTime;  // tells the process apart from a later one of the same number
    };
    std::vector<Leftover> leftovers;
    const uid_t user = ::geteuid();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number || pid == ::getpid())
            continue;
        const QByteArray folder = "/proc/" + entry.toLatin1();
        struct stat owner {};
        if (::stat(folder.constData(), &owner) != 0 || owner.st_uid != user)
            continue;
        QFile comm(QFile::decodeName(folder + "/comm"));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QString name = QString::fromUtf8(comm.readAll()).trimmed();
        const bool named = std::any_of(imageNames.begin(), imageNames.end(), [&name](const QString& imageName) {
            // A tool name longer than 15 characters is cut the same way before comparing, or it
            // would never match.
            return imageName.left(15).compare(name, Qt::CaseInsensitive) == 0;  // the kernel keeps 15 characters
        });
        if (!named)
            continue;
        QFile environment(QFile::decodeName(folder + "/environ"));
        if (!environment.open(QIODevice::ReadOnly))
            continue;
        QByteArray mark;
        for (const QByteArray& variable : environment.readAll().split('\0')) {
            if (variable.startsWith(kOwnerVariable + '='))
                mark = variable.mid(kOwnerVariable.size() + 1);
        }
        const QList<QByteArray> parts = mark.split(':');
        // A process without the mark gives an empty text, which splits into one part and is
        // skipped here.
        if (parts.size() != 3 || parts.at(0).toUInt() != user)
            continue;
        const pid_t ownerPid = parts.at(1).toInt();
        // If the mark says pid 4321 started at 98765 and that pid now belongs to a process started
        // at 120000, the owner is gone and the tool is a leftover. An ended owner gives "", which
        // does not match a recorded time either.
        if (ownerPid <= 0 || (startTimeOf(ownerPid) == parts.at(2) && !parts.at(2).isEmpty()))
            continue;  // its program still runs: not a leftover
        // Noted before the signal, so that later checks can see whether the pid still belongs to
        // the same process.
        const QByteArray startTime = startTimeOf(pid);
        if (!startTime.isEmpty() && ::kill(pid, SIGTERM) == 0)
            leftovers.push_back({pid, startTime});
    }

    const auto stillThere = [&leftovers] {
        std::erase_if(leftovers, [](const Leftover& leftover) { return startTimeOf(leftover.pid) != leftover.startTime; });
        return !leftovers.empty();
    };
    // Counted before stillThere() shortens the list, so the result is the number of tools that
    // were sent SIGTERM.
    const int ended = static_cast<int>(leftovers.size());
    for (int waited = 0; waited < graceMs && stillThere(); waited += 10)
        sleepMilliseconds(10);
    // Checks the start times again right before SIGKILL and drops the tools that have ended. A
    // grace of 0 comes here without any wait.
    if (stillThere()) {
        for (const Leftover& leftover : leftovers)
            ::kill(leftover.pid, SIGKILL);
    }
    return ended;
}

bool endStartedChildren(const QString& imageName, int graceMs)
{
    std::vector<pid_t> ending;
    {
        // The lock covers only the search and the signals. Held during the wait, it would block
        // isRunning(), and the owners could not reap.
        const std::lock_guard lock(childrenMutex);
        for (const StartedChild& child : startedChildren) {
            if (child.name.compare(imageName, Qt::CaseInsensitive) == 0 && !hasExited(child.pid)) {
                signalGroup(child.pid, SIGTERM);
                ending.push_back(child.pid);
            }
        }
    }
    if (ending.empty())
        return false;

    // The owners reap their children; here they are only watched, until they end or the grace is over.
    const auto stillThere = [&ending] {
        const std::lock_guard lock(childrenMutex);
        std::erase_if(ending, [](pid_t pid) {
            const bool known = std::any_of(startedChildren.begin(), startedChildren.end(),
                                           [pid](const StartedChild& child) { return child.pid == pid; });
            // Off the list means reaped; exited but not yet reaped counts as ended too, so the
            // wait does not depend on how soon the owner looks.
            return !known || hasExited(pid);
        });
        return !ending.empty();
    };
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const auto elapsed = [&start] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L;
    };
    while (stillThere() && elapsed() < graceMs)
        sleepMilliseconds(10);
    if (stillThere()) {
        const std::lock_guard lock(childrenMutex);
        // Goes through the started children and not through ending, so that only pids still on the
        // list at this moment are signalled.
        for (const StartedChild& child : startedChildren) {
            if (std::find(ending.begin(), ending.end(), child.pid) != ending.end())
                signalGroup(child.pid, SIGKILL);
        }
    }
    // The 2 s after SIGKILL are counted from here, however much of the grace was used before.
    const long killedAt = elapsed();
    while (stillThere() && elapsed() - killedAt < 2000)
        sleepMilliseconds(10);
    // Children that were released have no owner left to reap them, so it is done here before
    // returning.
    reapReleasedChildren();
    return true;
}

}  // namespace kesto::platform

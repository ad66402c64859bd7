// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/child_process.h"
#include "platform/process_killer.h"
#include "support/held_process.h"
#include "support/qstring_print.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

using namespace kesto::platform;

namespace {

// Tests ending processes by name, using real children: copies of /bin/sleep under a tool's name
// and small shell scripts. The fixture's run() starts them through ChildProcess, which makes them
// count as ours, while plain QProcess objects play the strangers. The tests then check who ended,
// whether by a signal or a normal exit, and who was left running. The later ones cover the grace
// between asking and killing, released children, and tools whose owner has died.
void makeExecutable(const QString& path, const QByteArray& script)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Waits for an event, with a bound that a busy machine never reaches.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(2);
    }
    return true;
}

// A stand-in that takes SIGTERM without dying and leaves a mark ($1) once it does.
const QByteArray kListener = "#!/bin/sh\ntrap 'echo asked' TERM\n: > \"$1\"\nwhile :; do sleep 1; done\n";

class KillByImageName : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "process_killer_test";
        static char* argv[] = {name, nullptr};
        // The application object is made once and stays until the process ends; a second one in
        // the same process is not allowed.
        if (QCoreApplication::instance() == nullptr)
            new QCoreApplication(argc, argv);
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_program.isValid());
        // A real binary under the tool's name.
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), tool()));
        QFile::setPermissions(tool(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString tool() const { return m_program.filePath(QStringLiteral("topDecoder")); }

    // A listener (kListener) under the name, in a folder of its own, and a path for its mark.
    QString listener(const QString& name)
    {
        QDir().mkpath(m_program.filePath(QStringLiteral("listeners")));
        const QString path = m_program.filePath(QStringLiteral("listeners/") + name);
        makeExecutable(path, kListener);
        return path;
    }
    QString mark(const QString& name) const { return m_program.filePath(name + QStringLiteral(".ready")); }

    // Once the listener has set its trap, stops it: a SIGTERM sent to it from then on waits in its
    // pending set, where endRequestPending() sees it, instead of being handled at some later time.
    static void holdStill(qint64 pid, const QString& readyMark)
    {
        ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(readyMark); })) << readyMark.toStdString();
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
        ASSERT_TRUE(waitUntil([&] { return kesto::test::processStateOf(static_cast<pid_t>(pid)) == 'T'; }));
    }
    static bool untouched(qint64 pid)
    {
        const char state = kesto::test::processStateOf(static_cast<pid_t>(pid));
        return state == 'T' && !kesto::test::endRequestPending(static_cast<pid_t>(pid));
    }

    // The returned reference stays valid when more children are added, because the vector holds
    // pointers and only those move. A failed start is reported, but a reference still comes back.
    ChildProcess& run(const QString& program, const QStringList& arguments = {QStringLiteral("100")})
    {
        m_children.push_back(std::make_unique<ChildProcess>());
        EXPECT_TRUE(m_children.back()->start(program, arguments, {}));
        return *m_children.back();
    }

    void TearDown() override
    {
        for (auto& child : m_children)
            child->kill();
        if (m_stranger.state() != QProcess::NotRunning) {
            m_stranger.kill();
            m_stranger.waitForFinished(30000);
        }
    }

    // Declared first and so destroyed last, after the children that run from this folder.
    QTemporaryDir m_program;
    std::vector<std::unique_ptr<ChildProcess>> m_children;
    QProcess m_stranger;
};

}  // namespace

TEST_F(KillByImageName, EndsOnlyWhatThisProgramStartedWhateverTheCase)
{
    ChildProcess& first = run(tool());
    ChildProcess& second = run(tool());
    ChildProcess& other = run(listener(QStringLiteral("listener")), {mark(QStringLiteral("other"))});
    // A tool of the same name, started by someone else (here another launcher of this process, as a
    // terminal's kesto-convert or another instance would be): not ours.
    m_stranger.start(listener(QStringLiteral("topDecoder")), {mark(QStringLiteral("stranger"))});
    ASSERT_TRUE(m_stranger.waitForStarted(30000));
    holdStill(other.pid(), mark(QStringLiteral("other")));
    holdStill(m_stranger.processId(), mark(QStringLiteral("stranger")));

    // It returns once what it ended is gone; every signal it sent is there by then.
    EXPECT_TRUE(killByImageName(QStringLiteral("TOPDECODER")));
    EXPECT_TRUE(first.waitForExit(30000));
    EXPECT_TRUE(second.waitForExit(30000));
    EXPECT_EQ(first.exitStatus(), -1);  // ended by a signal
    EXPECT_TRUE(untouched(other.pid()));
    EXPECT_TRUE(untouched(m_stranger.processId()));
    EXPECT_FALSE(killByImageName(QStringLiteral("topDecoder")));  // nothing of ours runs any more
}

TEST_F(KillByImageName, AsksFirstAndKillsOnlyAfterTheGrace)
{
    // One cleans up when asked (as topDecoder removes its unfinished file); one will not listen. Each
    // leaves a mark once its trap is set: a SIGTERM before that would end it outright.
    const QString left = m_program.filePath(QStringLiteral("left-behind"));
    makeExecutable(m_program.filePath(QStringLiteral("preview")),
                   "#!/bin/sh\ntrap 'rm -f \"$1\"; exit 0' TERM\n: > \"$2\"\nwhile :; do sleep 0.05; done\n");
    makeExecutable(m_program.filePath(QStringLiteral("deaf")),
                   "#!/bin/sh\ntrap '' TERM\n: > \"$1\"\nwhile :; do sleep 0.05; done\n");
    ASSERT_TRUE(QFile(left).open(QIODevice::WriteOnly));
    ChildProcess& tidy = run(m_program.filePath(QStringLiteral("preview")), {left, mark(QStringLiteral("tidy"))});
    ChildProcess& deaf = run(m_program.filePath(QStringLiteral("deaf")), {mark(QStringLiteral("deaf"))});
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(mark(QStringLiteral("tidy"))); }));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(mark(QStringLiteral("deaf"))); }));

    // A grace that a busy machine never runs out of: the one that listens ends within it by itself.
    EXPECT_TRUE(killByImageName(QStringLiteral("preview"), 60000));
    EXPECT_TRUE(tidy.waitForExit(30000));
    EXPECT_EQ(tidy.exitStatus(), 0);
    EXPECT_FALSE(QFileInfo::exists(left));

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(killByImageName(QStringLiteral("deaf"), 400));
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_TRUE(deaf.waitForExit(30000));
    EXPECT_EQ(deaf.exitStatus(), -1);
}

TEST_F(KillByImageName, ReleasedChildrenAreStillOursAndReaped)
{
    ChildProcess& child = run(tool());
    const pid_t pid = child.pid();
    child.release();
    EXPECT_TRUE(killByImageName(QStringLiteral("topDecoder")));
    // It returns once the child has ended; reaping takes it away.
    reapReleasedChildren();
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
}

TEST_F(KillByImageName, NeverTheCallerNorANameNobodyHas)
{
    const QFileInfo self(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    ASSERT_TRUE(self.exists());
    // The test's own program name finds no child to end, and the caller itself must not be hit.
    EXPECT_FALSE(killByImageName(self.fileName()));
    EXPECT_FALSE(killByImageName(QStringLiteral("no-process-is-called-this")));
    // An empty name matches nothing, rather than everything.
    EXPECT_FALSE(killByImageName(QString()));
}

TEST_F(KillByImageName, LeftoversOfACrashedRunAreEndedAndNothingElse)
{
    // An owner that has ended: a process started and reaped.
    QProcess gone;
    gone.start(QStringLiteral("/bin/sleep"), {QStringLiteral("0.05")});
    ASSERT_TRUE(gone.waitForStarted(30000));
    const qint64 gonePid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished(30000));
    const QByteArray user = QByteArray::number(::geteuid());
    const auto markedBy = [&](const QByteArray& owner) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KESTO_TOOL_OWNER"), QString::fromLatin1(user + ':' + owner));
        return environment;
    };
    const QByteArray deadOwner = QByteArray::number(gonePid) + ":4242";

    // The leftover ends by SIGTERM; the others listen (kListener) and are held still, so that a signal
    // sent to any of them is seen waiting once the call returns.
    const QString listening = listener(QStringLiteral("topDecoder"));
    QProcess leftover;
    leftover.setProcessEnvironment(markedBy(deadOwner));
    leftover.start(tool(), {QStringLiteral("100")});
    QProcess unmarked;  // a terminal's kesto-convert or a tool started by hand
    unmarked.start(listening, {mark(QStringLiteral("unmarked"))});
    QProcess otherName;
    otherName.setProcessEnvironment(markedBy(deadOwner));
    otherName.start(listener(QStringLiteral("listener")), {mark(QStringLiteral("other"))});
    // This process's own marked tool: its owner runs.
    markChildrenAsOurs();
    ChildProcess& own = run(listening, {mark(QStringLiteral("own"))});
    for (QProcess* process : {&leftover, &unmarked, &otherName})
        ASSERT_TRUE(process->waitForStarted(30000));
    holdStill(unmarked.processId(), mark(QStringLiteral("unmarked")));
    holdStill(otherName.processId(), mark(QStringLiteral("other")));
    holdStill(own.pid(), mark(QStringLiteral("own")));

    EXPECT_EQ(endLeftoverTools({QStringLiteral("preview"), QStringLiteral("TOPDECODER")}, 1000), 1);
    EXPECT_TRUE(leftover.waitForFinished(30000));
    EXPECT_EQ(leftover.exitStatus(), QProcess::CrashExit);  // by SIGTERM
    EXPECT_TRUE(untouched(unmarked.processId()));
    EXPECT_TRUE(untouched(otherName.processId()));
    EXPECT_TRUE(untouched(own.pid()));
    for (QProcess* process : {&unmarked, &otherName}) {
        process->kill();
        process->waitForFinished(30000);
    }
}

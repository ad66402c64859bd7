// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/child_process.h"
#include "platform/process_killer.h"
#include "support/qstring_print.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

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
        // A stranger is not in m_children, so it is killed and reaped separately.
        if (m_stranger.state() != QProcess::NotRunning) {
            m_stranger.kill();
            m_stranger.waitForFinished(3000);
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
    ChildProcess& other = run(QStringLiteral("/bin/sleep"));
    // The same executable, started by someone else (here another launcher of this process, as a
    // terminal's kesto-convert or another instance would be): not ours.
    m_stranger.start(tool(), {QStringLiteral("100")});
    ASSERT_TRUE(m_stranger.waitForStarted(3000));
    // Gives the children time to get past exec, so that they are found under the new program's
    // name.
    QThread::msleep(100);

    // The file is called topDecoder, so this also shows that case is ignored. One call ends both
    // copies.
    EXPECT_TRUE(killByImageName(QStringLiteral("TOPDECODER")));
    EXPECT_TRUE(first.waitForExit(1000));
    EXPECT_TRUE(second.waitForExit(1000));
    EXPECT_EQ(first.exitStatus(), -1);  // ended by a signal
    // Ours as well, but under another name, so it must still be running.
    EXPECT_FALSE(other.waitForExit(200));
    EXPECT_FALSE(m_stranger.waitForFinished(300));
    EXPECT_EQ(m_stranger.state(), QProcess::Running);
    EXPECT_FALSE(killByImageName(QStringLiteral("topDecoder")));  // nothing of ours runs any more
}

TEST_F(KillByImageName, AsksFirstAndKillsOnlyAfterTheGrace)
{
    // One cleans up when asked (as topDecoder removes its unfinished file); one will not listen.
    const QString left = m_program.filePath(QStringLiteral("left-behind"));
    // A script runs inside its interpreter, so /proc/PID/exe names the shell and cannot be what
    // matches "preview". The shell runs a trap only after its current command ends, hence the
    // short sleeps. $1 is the file to remove.
    makeExecutable(m_program.filePath(QStringLiteral("preview")),
                   "#!/bin/sh\ntrap 'rm -f \"$1\"; exit 0' TERM\nwhile :; do sleep 0.05; done\n");
    makeExecutable(m_program.filePath(QStringLiteral("deaf")), "#!/bin/sh\ntrap '' TERM\nwhile :; do sleep 0.05; done\n");
    ASSERT_TRUE(QFile(left).open(QIODevice::WriteOnly));
    ChildProcess& tidy = run(m_program.filePath(QStringLiteral("preview")), {left});
    ChildProcess& deaf = run(m_program.filePath(QStringLiteral("deaf")), {});
    // Both traps must be in place before the first SIGTERM; without them the signal would end the
    // scripts at once.
    QThread::msleep(200);

    EXPECT_TRUE(killByImageName(QStringLiteral("preview"), 2000));
    EXPECT_TRUE(tidy.waitForExit(500));
    // Zero comes from the script's own exit in the trap; death by a signal would give -1.
    EXPECT_EQ(tidy.exitStatus(), 0);
    EXPECT_FALSE(QFileInfo::exists(left));

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(killByImageName(QStringLiteral("deaf"), 400));
    // The call waits out the whole grace for a process that ignores SIGTERM. SIGKILL cannot be
    // trapped, so the status below is -1.
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_TRUE(deaf.waitForExit(1000));
    EXPECT_EQ(deaf.exitStatus(), -1);
}

TEST_F(KillByImageName, ReleasedChildrenAreStillOursAndReaped)
{
    ChildProcess& child = run(tool());
    // Taken before release(), to look the process up in /proc afterwards.
    const pid_t pid = child.pid();
    child.release();
    EXPECT_TRUE(killByImageName(QStringLiteral("topDecoder")));
    QThread::msleep(50);
    reapReleasedChildren();
    // A killed child keeps its /proc entry as a zombie until its parent waits for it, so a missing
    // entry proves the reaping too.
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
    ASSERT_TRUE(gone.waitForStarted(3000));
    // Read while the process runs, as QProcess reports 0 once it has finished.
    const qint64 gonePid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished(3000));
    const QByteArray user = QByteArray::number(::geteuid());
    // Builds an environment with the owner mark: user id, owner's process id and one more number,
    // joined by colons. User 1000 with a dead owner 2345 gives 1000:2345:4242.
    const auto markedBy = [&](const QByteArray& owner) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KESTO_TOOL_OWNER"), QString::fromLatin1(user + ':' + owner));
        return environment;
    };
    const QByteArray deadOwner = QByteArray::number(gonePid) + ":4242";

    QProcess leftover;
    leftover.setProcessEnvironment(markedBy(deadOwner));
    leftover.start(tool(), {QStringLiteral("100")});
    QProcess unmarked;  // a terminal's kesto-convert or a tool started by hand
    unmarked.start(tool(), {QStringLiteral("100")});
    QProcess otherName;
    otherName.setProcessEnvironment(markedBy(deadOwner));
    otherName.start(QStringLiteral("/bin/sleep"), {QStringLiteral("100")});
    // This process's own marked tool: its owner runs.
    markChildrenAsOurs();
    // The marking has to come before this start, since a child gets its environment when it
    // starts; unmarked was started earlier and carries no mark.
    ChildProcess& own = run(tool());
    for (QProcess* process : {&leftover, &unmarked, &otherName})
        ASSERT_TRUE(process->waitForStarted(3000));
    QThread::msleep(100);

    // Only leftover has both a listed name and a dead owner, hence 1. unmarked has no mark,
    // otherName runs as sleep, and own belongs to this living process.
    EXPECT_EQ(endLeftoverTools({QStringLiteral("preview"), QStringLiteral("TOPDECODER")}, 1000), 1);
    EXPECT_TRUE(leftover.waitForFinished(2000));
    EXPECT_EQ(leftover.exitStatus(), QProcess::CrashExit);  // by SIGTERM
    EXPECT_FALSE(unmarked.waitForFinished(200));
    EXPECT_FALSE(otherName.waitForFinished(200));
    EXPECT_FALSE(own.waitForExit(200));
    // own is ended by TearDown and leftover is already gone, so only these two need stopping here.
    for (QProcess* process : {&unmarked, &otherName}) {
        process->kill();
        process->waitForFinished(3000);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/child_process.h"
#include "platform/pipe_tool_channel.h"
#include "platform/tool_pipe.h"
#include "support/process_state.h"
#include "support/qstring_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

using namespace kesto::platform;

namespace {

// Ends the test program rather than let a read that blocks hang it.
class Watchdog {
public:
    // alarm() raises SIGALRM when the time is up, which ends the process by default. A process has
    // just one such alarm, so a second Watchdog would replace the first one's time.
    explicit Watchdog(unsigned seconds) { alarm(seconds); }
    ~Watchdog() { alarm(0); }
    // A copy's destructor would cancel the alarm that the original still relies on.
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

void writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    // ASSERT_TRUE leaves only this function, not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body);
    // The file must be closed before it is run: Linux refuses to execute a file that is still open
    // for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void feed(ToolPipe& pipe, const QByteArray& bytes)
{
    // Nobody reads during this write, so the bytes have to fit into the pipe's buffer. The tests
    // send 6096 at most, well below the usual 64 KiB on Linux.
    ASSERT_EQ(write(pipe.writeEnd(), bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
}

// One letter per chunk of 3048 bytes: 'a' for the first, 'b' for the second...
QByteArray chunks(int size)
{
    QByteArray bytes(size, ' ');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i / 3048);
    return bytes;
}

using kesto::test::processStateOf;

// Reads until the tool is seen to end; the bound is only there for a tool that never does.
QString collect(PipeToolChannel& channel, int msecs = 60000)
{
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    // waitForExit() also sets the pace, up to 50 ms a round. Draining in each round keeps a
    // talkative tool from blocking on a full pipe.
    while (!channel.waitForExit(50) && clock.elapsed() < msecs)
        bytes += channel.drainOutput();
    // The loop ends without draining once the exit is seen, so what the tool wrote last is fetched
    // here.
    bytes += channel.drainOutput();
    // Decoded in one go at the end, so a character split between two drains is whole again.
    return QString::fromUtf8(bytes);
}

// The temporary folder plays the program folder: tests write scripts into it and give its path to
// the channel, which looks up tools there by name.
class ToolChannel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_program.isValid()); }
    QString tool(const QString& name) const { return m_program.filePath(name); }
    QTemporaryDir m_program;
};

}  // namespace

TEST(ToolPipe, ReadsOnlyTheLastChunkAndNeverBlocks)
{
    // Reading an empty pipe could block for good, and no check below would then get a chance to
    // fail.
    const Watchdog watchdog(20);
    struct {
        int waiting;
        QString expected;
    } const cases[] = {
        {0, {}},
        {1000, QString(1000, u'a')},
        {3048, QString(3048, u'a')},
        {5000, QString(1952, u'b')},
        {6096, QString(3048, u'b')},
    };
    // Of 5000 waiting bytes the first 3048 are dropped and 1952 'b' remain. With 6096, exactly two
    // chunks, the last one is a full chunk and not an empty rest. The second read in each case
    // must return at once with nothing.
    for (const auto& c : cases) {
        ToolPipe pipe;
        ASSERT_TRUE(pipe.isValid());
        feed(pipe, chunks(c.waiting));
        EXPECT_EQ(pipe.bytesWaiting(), c.waiting);
        EXPECT_EQ(pipe.readToolOutput(), c.expected) << c.waiting;
        EXPECT_EQ(pipe.bytesWaiting(), 0);
        EXPECT_EQ(pipe.readToolOutput(), QString()) << "again after " << c.waiting;
    }
}

TEST(ToolPipe, DecodesUtf8ThatNeverFails)
{
    ToolPipe pipe;
    // "é" split across the chunk border: its first byte is in the chunk that is dropped.
    feed(pipe, QByteArray(3047, 'a') + "\xc3\xa9" + "b");
    // 3050 bytes were waiting, so the last chunk is just "\xa9" and "b". The right result needs
    // the dropped chunk to pass through the decoder too, or the first byte of the letter would be
    // lost.
    EXPECT_EQ(pipe.readToolOutput(), QStringLiteral("\u00e9b"));
    // Split across two reads.
    feed(pipe, "caf\xc3");
    // The lone first byte is held back, not shown as an error; the next read completes it. "\xff"
    // can never be part of UTF-8 and becomes the replacement character.
    EXPECT_EQ(pipe.readToolOutput(), QStringLiteral("caf"));
    feed(pipe, "\xa9 \xff ok");
    EXPECT_EQ(pipe.readToolOutput(), QStringLiteral("\u00e9 \ufffd ok"));
}

TEST_F(ToolChannel, ArgumentsArriveAsTheyAreAndOutputIsMerged)
{
    // Each argument is printed in angle brackets, so an empty one shows as "<>" and blanks or line
    // ends inside one stay visible. The last words go to standard error and must arrive in the
    // same output.
    writeScript(tool(QStringLiteral("topDecoder")),
                "#!/bin/sh\nfor a in \"$@\"; do printf '<%s>' \"$a\"; done\necho ' err' >&2\nexit 3\n");
    PipeToolChannel channel(m_program.path(), PipeToolChannel::Input::Null);
    const QStringList arguments = {"kesto-tool", "with  blanks", "\"quoted\" 'too'", "-leading", "new\nline",
                                   QStringLiteral("Ünïcödé ß"), "", "$HOME;*"};
    ASSERT_TRUE(channel.start(QStringLiteral("topDecoder"), arguments, nullptr));
    EXPECT_EQ(collect(channel), QStringLiteral("<kesto-tool><with  blanks><\"quoted\" 'too'><-leading><new\nline>"
                                               "<Ünïcödé ß><><$HOME;*> err\n"));
    EXPECT_FALSE(channel.isRunning());
    EXPECT_EQ(channel.exitStatus(), 3);
}

TEST_F(ToolChannel, StandardInputOfProberWaitsAndOfConverterEnds)
{
    // This needs bash: "read -t 1" gives up after a second with a status above 128, here 142, and
    // returns 1 at end of file. The printed number thus tells a silent input from an ended one.
    writeScript(tool(QStringLiteral("reader")), "#!/bin/bash\nread -t 1 line; echo \"rc=$?\"\n");
    PipeToolChannel prober(m_program.path(), PipeToolChannel::Input::SilentPipe);
    ASSERT_TRUE(prober.start(QStringLiteral("reader"), {}, nullptr));
    EXPECT_EQ(collect(prober), QStringLiteral("rc=142\n"));  // timed out: nothing arrives, nothing ends
    PipeToolChannel converter(m_program.path(), PipeToolChannel::Input::Null);
    ASSERT_TRUE(converter.start(QStringLiteral("reader"), {}, nullptr));
    EXPECT_EQ(collect(converter), QStringLiteral("rc=1\n"));  // end of file at once
}

TEST_F(ToolChannel, ToolsAreLookedUpInTheProgramFolderOnly)
{
    QTemporaryDir onPath;
    const QString mark = onPath.filePath(QStringLiteral("ran"));
    writeScript(tool(QStringLiteral("both")), "#!/bin/sh\necho program folder\n");
    writeScript(onPath.filePath(QStringLiteral("both")), "#!/bin/sh\necho path\n");
    writeScript(onPath.filePath(QStringLiteral("elsewhere")),
                QByteArray("#!/bin/sh\n: > '") + QFile::encodeName(mark) + "'\necho path only\n");
    const QByteArray oldPath = qgetenv("PATH");
    // The folder goes to the front of PATH, so a search there would find these scripts before
    // anything else.
    qputenv("PATH", QFile::encodeName(onPath.path()) + ':' + oldPath);

    PipeToolChannel channel(m_program.path(), PipeToolChannel::Input::Null);
    ASSERT_TRUE(channel.start(QStringLiteral("both"), {}, nullptr));
    EXPECT_EQ(collect(channel), QStringLiteral("program folder\n"));
    // A tool missing from the program folder is not started from PATH: it cannot start.
    QString whyNot;
    EXPECT_FALSE(channel.start(QStringLiteral("elsewhere"), {}, &whyNot));
    EXPECT_EQ(whyNot, QStringLiteral("elsewhere is missing from ") + m_program.path());
    EXPECT_FALSE(QFileInfo::exists(mark));
    EXPECT_EQ(kesto::platform::findTool(m_program.path(), QStringLiteral("elsewhere")), QString());
    // An empty program folder finds nothing either; it does not stand for the PATH or the current
    // folder.
    EXPECT_EQ(kesto::platform::findTool(QString(), QStringLiteral("both")), QString());
    EXPECT_FALSE(channel.start(QStringLiteral("no-such-tool-here"), {}, &whyNot));
    EXPECT_FALSE(whyNot.isEmpty());
    qputenv("PATH", oldPath);
}

TEST_F(ToolChannel, ExitIsSeenWhileSomeoneElseHoldsThePipe)
{
    // The tool leaves a child behind that holds the same pipe, and writes into it only once the test
    // lets it (the file "go"), then says so ("written").
    const QString go = tool(QStringLiteral("go"));
    const QString written = tool(QStringLiteral("written"));
    // The subshell in the background inherits the tool's output, so the pipe has a writer even
    // after "exit 0".
    writeScript(tool(QStringLiteral("leaver")),
                "#!/bin/sh\n(while [ ! -e \"$1\" ]; do sleep 0.01; done; echo late; : > \"$2\") &\necho early\nexit 0\n");
    PipeToolChannel channel(m_program.path(), PipeToolChannel::Input::Null);
    ASSERT_TRUE(channel.start(QStringLiteral("leaver"), {go, written}, nullptr));
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    bool exited = false;
    // The exit has to be noticed from the process itself. Waiting for the end of the pipe would
    // take until the time limit, because the child keeps it open until "go" appears.
    while (!(exited = channel.waitForExit(50)) && clock.elapsed() < 60000)
        bytes += channel.drainOutput();
    bytes += channel.drainOutput();
    EXPECT_TRUE(exited) << "the pipe stays open as long as the child is held";
    EXPECT_EQ(QString::fromUtf8(bytes), QStringLiteral("early\n"));
    EXPECT_EQ(channel.exitStatus(), 0);
    // Words the last child's leftovers print are dropped when the next child starts.
    QFile(go).open(QIODevice::WriteOnly);
    for (int i = 0; i < 6000 && !QFileInfo::exists(written); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(QFileInfo::exists(written));
    writeScript(tool(QStringLiteral("quiet")), "#!/bin/sh\nexit 0\n");
    // The same channel is used again on purpose: "late" is still unread, and the silent tool's
    // output must come out empty.
    ASSERT_TRUE(channel.start(QStringLiteral("quiet"), {}, nullptr));
    EXPECT_EQ(collect(channel), QString());
}

TEST_F(ToolChannel, KillEndsTheToolAndWhatItStartedAndReapsIt)
{
    const Watchdog watchdog(30);
    // The shell prints the process id of its background sleep and waits for it, so the tool and a
    // process it started both run when kill() comes.
    writeScript(tool(QStringLiteral("hang")), "#!/bin/sh\nsleep 100 &\necho $!\nwait\n");
    PipeToolChannel channel(m_program.path(), PipeToolChannel::Input::SilentPipe);
    ASSERT_TRUE(channel.start(QStringLiteral("hang"), {}, nullptr));
    const pid_t pid = channel.pid();
    QElapsedTimer clock;
    clock.start();
    QByteArray printed;
    // Reading goes on up to the line end, because the first digits alone could be the id of
    // another process.
    while (!printed.contains('\n') && clock.elapsed() < 60000) {
        channel.waitForExit(50);
        printed += channel.drainOutput();
    }
    const pid_t grandchild = printed.trimmed().toInt();
    ASSERT_GT(grandchild, 0);
    clock.restart();
    EXPECT_FALSE(channel.waitForExit(300));
    // The tool is still running, so the wait has to last its full time; 10 ms are allowed for
    // rounding.
    EXPECT_GE(clock.elapsed(), 290);
    EXPECT_TRUE(channel.isRunning());

    channel.kill();
    EXPECT_FALSE(channel.isRunning());
    EXPECT_EQ(channel.exitStatus(), -1);
    EXPECT_EQ(processStateOf(pid), 0);  // reaped: no zombie
    // The grandchild is not a child of this process, which therefore cannot reap it. Whoever
    // inherits it may take a while, so a zombie counts as ended here.
    for (int i = 0; i < 6000 && processStateOf(grandchild) != 0 && processStateOf(grandchild) != 'Z'; ++i)
        QThread::msleep(10);
    const char state = processStateOf(grandchild);
    EXPECT_TRUE(state == 0 || state == 'Z') << state;
}

TEST_F(ToolChannel, NoZombiesOfEndedOrForgottenChildren)
{
    // The forgotten child ends when the test lets it (the file "end").
    const QString end = tool(QStringLiteral("end"));
    writeScript(tool(QStringLiteral("waiter")), "#!/bin/sh\nwhile [ ! -e \"$1\" ]; do sleep 0.01; done\n");
    writeScript(tool(QStringLiteral("brief")), "#!/bin/sh\nexit 0\n");
    pid_t forgotten = -1;
    {
        // The inner block ends while the script still waits for its file, so the destructor lets a
        // running child go without killing it.
        ChildProcess child;
        ASSERT_TRUE(child.start(tool(QStringLiteral("waiter")), {end}, {}));
        forgotten = child.pid();
    }  // released while it runs
    ChildProcess child;
    ASSERT_TRUE(child.start(tool(QStringLiteral("brief")), {}, {}));
    const pid_t pid = child.pid();
    EXPECT_TRUE(child.waitForExit(60000));
    EXPECT_EQ(child.exitStatus(), 0);
    // Seeing the exit in waitForExit() has already reaped this child. The forgotten one still
    // runs, as its file does not exist yet.
    EXPECT_EQ(processStateOf(pid), 0);
    EXPECT_NE(processStateOf(forgotten), 0);
    QFile(end).open(QIODevice::WriteOnly);
    for (int i = 0; i < 6000 && processStateOf(forgotten) != 'Z'; ++i)
        QThread::msleep(10);
    // The ended child stays a zombie because its parent has not collected it yet;
    // reapReleasedChildren() does that, and then its id is gone.
    ASSERT_EQ(processStateOf(forgotten), 'Z');
    reapReleasedChildren();
    EXPECT_EQ(processStateOf(forgotten), 0);
}

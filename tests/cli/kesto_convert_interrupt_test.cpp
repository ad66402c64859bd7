// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_harness.h"
#include "support/held_process.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

namespace kesto::test {
namespace {

// Runs the command-line converter on real media, sends it SIGINT or SIGTERM at a chosen moment,
// and checks its exit code, its report, and that no child process or partial output is left. The
// moment is found through /proc: processes() takes a snapshot, waitForChild() repeats it until a
// child with the expected arguments appears, and isGone() and leftOver() look again once the
// program has ended. One test interrupts a running conversion, the other a probe that is stuck on
// a FIFO. Both depend on the order: child found, signal sent, exit awaited, and only then the
// checks on processes and files.
struct ProcessInfo {
    pid_t pid = 0;
    pid_t parent = 0;
    QString commandLine;  // arguments joined by blanks
};

std::vector<ProcessInfo> processes()
{
    std::vector<ProcessInfo> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isNumber = false;
        const pid_t pid = entry.toInt(&isNumber);
        if (!isNumber)
            continue;
        // A process may end between the directory listing and this read; content without a ')' is
        // skipped below.
        const QByteArray stat = CliSandbox::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        // The command name stands in parentheses and may itself hold blanks or ')', so the split
        // starts after the last one. "42 (a) b) S 7 ..." gives "S", "7" and so on: the state
        // first, the parent's pid second.
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        // A zombie has ended and only waits to be reaped, so it counts neither as a running child
        // nor as a leftover.
        if (fields.size() < 2 || fields.at(0) == "Z")
            continue;
        // Each argument ends in a NUL. Turned into blanks, the list can be searched as one string,
        // but an argument holding a blank then looks like two.
        QByteArray arguments = CliSandbox::readFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
        arguments.replace('\0', ' ');
        found.push_back({pid, fields.at(1).toInt(), QString::fromUtf8(arguments).trimmed()});
    }
    return found;
}

// The child of parent whose command line holds every one of words, once it shows up. Only the
// parent's own children are read, so that the child is seen within a few milliseconds of its start:
// the conversion it is about to do takes well under a second here.
std::optional<ProcessInfo> waitForChild(pid_t parent, const QStringList& words, int msecs)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(parent);
    QElapsedTimer clock;
    clock.start();
    while (!clock.hasExpired(msecs)) {
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QByteArray children = CliSandbox::readFile(tasks + u'/' + task + QStringLiteral("/children"));
            for (const QByteArray& child : children.split(' ')) {
                const pid_t pid = child.trimmed().toInt();
                if (pid <= 0)
                    continue;
                QByteArray arguments = CliSandbox::readFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
                arguments.replace('\0', ' ');
                const QString commandLine = QString::fromUtf8(arguments).trimmed();
                const bool matches = std::all_of(words.begin(), words.end(),
                                                 [&](const QString& word) { return commandLine.contains(word); });
                if (matches)
                    return ProcessInfo{pid, parent, commandLine};
            }
        }
        QThread::usleep(500);
    }
    return std::nullopt;
}

bool isGone(pid_t pid)
{
    // Signal 0 delivers nothing and only asks whether the pid exists. An error other than ESRCH,
    // such as EPERM, means that it does.
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    // Still there only as a zombie of someone else's would not be ours; ours are reaped.
    return CliSandbox::readFile(QStringLiteral("/proc/%1/stat").arg(pid)).contains(") Z ");
}

// Processes that work on the sandbox's files: there must be none once the program has ended.
QStringList leftOver(const CliSandbox& box)
{
    QStringList left;
    // The parent is not looked at, so a child that outlived the program and was given a new parent
    // is still found.
    for (const ProcessInfo& process : processes()) {
        if (process.commandLine.contains(box.path(QString())))
            left << process.commandLine;
    }
    return left;
}

class KestoConvertInterruptTest : public SharedMediaTest<KestoConvertInterruptTest> {
protected:
    static void SetUpTestSuite()
    {
        s_media = new CliSandbox;
        // 1500 seconds of sound keep a conversion busy long enough to be caught under way; the
        // two-second file serves the jobs that should be quick or never start.
        s_media->makeMedia(QStringLiteral("long.flv"),
                           {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("sine=f=300:d=1500:sample_rate=22050"), QStringLiteral("-c:a"),
                            QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("32k")});
        s_media->makeMedia(QStringLiteral("short.mp4"),
                           {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("sine=f=330:d=2"), QStringLiteral("-c:a"), QStringLiteral("aac")});
    }
};

TEST_F(KestoConvertInterruptTest, CtrlCDuringAConversionEndsTheConverterAndReportsTheJobs)
{
    const QString dest = m_box.path(QStringLiteral("out"));
    QDir().mkpath(dest);
    ASSERT_TRUE(QFile::copy(media(QStringLiteral("short.mp4")), m_box.media(QStringLiteral("first.mp4"))));
    ASSERT_TRUE(QFile::copy(media(QStringLiteral("long.flv")), m_box.media(QStringLiteral("long.flv"))));
    ASSERT_TRUE(QFile::copy(media(QStringLiteral("short.mp4")), m_box.media(QStringLiteral("last.mp4"))));
    // One at a time: the last job waits for the long one.
    std::unique_ptr<QProcess> cli =
        m_box.start({QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("--dest"), dest,
                     m_box.media(QStringLiteral("first.mp4")), m_box.media(QStringLiteral("long.flv")),
                     m_box.media(QStringLiteral("last.mp4"))});
    const pid_t cliPid = pid_t(cli->processId());
    ASSERT_GT(cliPid, 0);

    const std::optional<ProcessInfo> converter =
        waitForChild(cliPid, {QStringLiteral("-acodec"), m_box.media(QStringLiteral("long.flv"))}, 120000);
    ASSERT_TRUE(converter) << "the long job's converter never started";
    // Held until it has begun to write (under a name of its own until it is done), and from then on
    // until the interrupt reaches it.
    kesto::test::HeldProcess held(converter->pid);
    const auto written = [&] { return QDir(dest).entryList(QDir::Files | QDir::Hidden); };
    ASSERT_TRUE(held.runUntil([&] { return !written().filter(QStringLiteral("long")).isEmpty(); }, 60000));
    ASSERT_FALSE(isGone(converter->pid)) << "the conversion ended before the test could interrupt it";

    ASSERT_EQ(::kill(cliPid, SIGINT), 0);
    ASSERT_TRUE(cli->waitForFinished(60000));
    EXPECT_EQ(cli->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli->exitCode(), 130);
    EXPECT_TRUE(isGone(converter->pid));
    EXPECT_EQ(leftOver(m_box), QStringList());

    const QString out = QString::fromUtf8(cli->readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Interrupted. Converted: 1, refused: 0, failed: 0, not converted: 2\n")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("converted      ") + m_box.media(QStringLiteral("first.mp4"))));
    EXPECT_TRUE(out.contains(QStringLiteral("interrupted    ") + m_box.media(QStringLiteral("long.flv"))));
    EXPECT_TRUE(out.contains(QStringLiteral("not converted  ") + m_box.media(QStringLiteral("last.mp4"))));
    // The finished job's file stays; the interrupted one leaves nothing that could pass for a result.
    EXPECT_TRUE(measureAudio(dest + QStringLiteral("/first.mp3")).readable);
    EXPECT_EQ(written(), QStringList{QStringLiteral("first.mp3")});
}

// Three at once: while two long conversions are held mid-file the short ones convert beside them;
// Ctrl-C then ends both converters, each removing its part file and reservation.
TEST_F(KestoConvertInterruptTest, CtrlCEndsEveryRunningConverter)
{
    const QString dest = m_box.path(QStringLiteral("out"));
    QDir().mkpath(dest);
    for (const char* name : {"one.flv", "two.flv"})
        ASSERT_TRUE(QFile::copy(media(QStringLiteral("long.flv")), m_box.media(QString::fromLatin1(name))));
    for (const char* name : {"first.mp4", "last.mp4"})
        ASSERT_TRUE(QFile::copy(media(QStringLiteral("short.mp4")), m_box.media(QString::fromLatin1(name))));
    std::unique_ptr<QProcess> cli = m_box.start(
        {QStringLiteral("-j"), QStringLiteral("3"), QStringLiteral("--dest"), dest, m_box.media(QStringLiteral("one.flv")),
         m_box.media(QStringLiteral("two.flv")), m_box.media(QStringLiteral("first.mp4")),
         m_box.media(QStringLiteral("last.mp4"))});
    const pid_t cliPid = pid_t(cli->processId());
    ASSERT_GT(cliPid, 0);

    std::vector<std::unique_ptr<kesto::test::HeldProcess>> held;
    std::vector<pid_t> pids;
    const auto written = [&] { return QDir(dest).entryList(QDir::Files | QDir::Hidden); };
    for (const char* name : {"one", "two"}) {
        const std::optional<ProcessInfo> converter = waitForChild(
            cliPid, {QStringLiteral("-acodec"), m_box.media(QString::fromLatin1(name) + QStringLiteral(".flv"))}, 120000);
        ASSERT_TRUE(converter) << name;
        held.push_back(std::make_unique<kesto::test::HeldProcess>(converter->pid));
        pids.push_back(converter->pid);
        // Its part file is there: it is writing.
        ASSERT_TRUE(held.back()->runUntil(
            [&] { return !written().filter(QRegularExpression(QStringLiteral("^%1\\.mp3\\..*\\.part$").arg(QLatin1String(name)))).isEmpty(); },
            60000));
    }
    // The short ones are done beside them.
    const auto finished = [&](const char* name) { return QFileInfo(dest + u'/' + QLatin1String(name)).size() > 0; };
    QElapsedTimer clock;
    clock.start();
    while (!(finished("first.mp3") && finished("last.mp3")) && !clock.hasExpired(60000))
        QThread::msleep(5);
    ASSERT_TRUE(finished("first.mp3") && finished("last.mp3")) << written().join(u' ').toStdString();
    for (const pid_t pid : pids)
        ASSERT_FALSE(isGone(pid)) << "a conversion ended before the test could interrupt it";

    ASSERT_EQ(::kill(cliPid, SIGINT), 0);
    ASSERT_TRUE(cli->waitForFinished(60000));
    EXPECT_EQ(cli->exitCode(), 130);
    for (const pid_t pid : pids)
        EXPECT_TRUE(isGone(pid));
    EXPECT_EQ(leftOver(m_box), QStringList());
    const QString out = QString::fromUtf8(cli->readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Interrupted. Converted: 2, refused: 0, failed: 0, not converted: 2\n")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("interrupted    ") + m_box.media(QStringLiteral("one.flv"))));
    EXPECT_TRUE(out.contains(QStringLiteral("interrupted    ") + m_box.media(QStringLiteral("two.flv"))));
    QStringList files = written();
    files.sort();
    EXPECT_EQ(files, QStringList({QStringLiteral("first.mp3"), QStringLiteral("last.mp3")}));
}

TEST_F(KestoConvertInterruptTest, SignalDuringAProbeEndsTheProberAtOnce)
{
    // A FIFO nobody writes to keeps the prober waiting in its open.
    const QString stuck = m_box.media(QStringLiteral("stuck.flv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(stuck).constData(), 0600), 0);
    struct Case {
        int signalNumber;
        int exitCode;
    };
    for (const Case test : {Case{SIGINT, 130}, Case{SIGTERM, 143}}) {
        SCOPED_TRACE(test.signalNumber);
        std::unique_ptr<QProcess> cli = m_box.start({stuck, media(QStringLiteral("short.mp4"))});
        const pid_t cliPid = pid_t(cli->processId());
        const std::optional<ProcessInfo> prober = waitForChild(cliPid, {QStringLiteral("0.001"), stuck}, 60000);
        ASSERT_TRUE(prober);

        // The prober would wait in its open for ever, and a probe is given up only after a minute: an
        // end well before that comes from the signal, however busy the machine.
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(::kill(cliPid, test.signalNumber), 0);
        ASSERT_TRUE(cli->waitForFinished(60000));
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_EQ(cli->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(cli->exitCode(), test.exitCode);
        EXPECT_TRUE(isGone(prober->pid));
        EXPECT_EQ(leftOver(m_box), QStringList());
        // An interrupted probe is no verdict on the file.
        EXPECT_EQ(QString::fromUtf8(cli->readAllStandardError()), QString());
        const QString out = QString::fromUtf8(cli->readAllStandardOutput());
        EXPECT_TRUE(
            out.startsWith(QStringLiteral("Interrupted. Converted: 0, refused: 0, failed: 0, not converted: 2\n")))
            << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("not converted  ") + stuck));
        EXPECT_FALSE(QFileInfo::exists(m_box.defaultDestination() + QStringLiteral("/short.mp3")));
    }
}

}  // namespace
}  // namespace kesto::test

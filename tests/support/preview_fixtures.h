// SPDX-License-Identifier: GPL-3.0-or-later
// Media and process helpers for the preview tests: a short video made with the ffmpeg CLI, and the
// `preview` players this test process has started.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kesto::test {

// A program folder of this test's own holding a copy of the built `preview`. The players end every
// `preview` of their program folder by name; with a folder each, test programs that run side by
// side cannot end each other's players. Empty when the tool could not be copied.
inline QString privateProgramFolder(const QString& folder)
{
    const QString copy = QDir(folder).filePath(QStringLiteral("preview"));
    if (!QFile::copy(QStringLiteral(KESTO_PROGRAM_DIR "/preview"), copy))
        return {};
    return folder;
}

// A video of `seconds` seconds (moving test picture, a tone) at folder/name; empty when ffmpeg failed.
inline QString makeTestVideo(const QString& folder, int seconds, const QString& name = QStringLiteral("clip.flv"))
{
    const QString path = QDir(folder).filePath(name);
    const QString duration = QString::number(seconds);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc=size=320x240:rate=25:duration=") + duration, QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:sample_rate=44100:duration=") + duration, QStringLiteral("-c:v"),
                  QStringLiteral("flv1"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                  QStringLiteral("64k"), QStringLiteral("-shortest"), path});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return {};
    return path;
}

// A tone of `seconds` seconds as MP3 at folder/name; empty when ffmpeg failed. Quick to make even
// when long: a source that a player cannot play to its end while a test waits.
inline QString makeTestTone(const QString& folder, int seconds, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:sample_rate=22050:duration=") + QString::number(seconds),
                  QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("32k"), path});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return {};
    return path;
}

// The children of this process whose command is "preview", zombies included: a child that was
// not reaped is left over too.
inline QList<pid_t> childPlayers()
{
    QList<pid_t> players;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const int pid = entry.toInt(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QByteArray command = line.mid(open + 1, close - open - 1);
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (command == "preview" && rest.size() > 1 && rest.at(1).toInt() == getpid())
            players << pid;
    }
    return players;
}

// Presses play until embedded() holds, again and again for at most timeoutMs; true when it came to
// hold. A loaded machine can take longer than the start's bound to show the player's window; the
// preview then stays ready for the next press, as a user would press again.
inline bool pressUntil(const std::function<void()>& play, const std::function<bool()>& embedded,
                       int timeoutMs = 60000)
{
    QElapsedTimer pressing;
    pressing.start();
    while (!embedded() && !pressing.hasExpired(timeoutMs))
        play();
    return embedded();
}

// Waits for the player pid, a child of this process, to end, without running the event loop; true
// when it exited by itself with code 0. The program ends and reaps its players from its event loop
// only, so while this waits no end but the player's own can come; the player stays unreaped for
// the program to reap afterwards.
inline bool endsByItself(pid_t pid, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
            return false;
        if (info.si_pid == pid)
            return info.si_code == CLD_EXITED && info.si_status == 0;
        if (waited.hasExpired(timeoutMs))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// argv of a running process, argv[0] included.
inline QStringList commandLineOf(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    for (const QByteArray& argument : file.readAll().split('\0'))
        arguments << QString::fromLocal8Bit(argument);
    if (!arguments.isEmpty() && arguments.last().isEmpty())
        arguments.removeLast();
    return arguments;
}

}  // namespace kesto::test

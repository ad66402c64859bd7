// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process_killer.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kesto::platform {

namespace {

QString linkTarget(const QByteArray& link)
{
    char target[PATH_MAX];
    const ssize_t length = readlink(link.constData(), target, sizeof target);
    if (length <= 0)
        return {};
    QString path = QFile::decodeName(QByteArray(target, length));
    // An executable replaced on disk while it runs still counts as the one it was.
    const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

QByteArray readSmallFile(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64 * 1024);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString folderOf(const QString& path)
{
    return QFileInfo(QFileInfo(path).path()).canonicalFilePath();
}

// The file a process runs: its executable, or for an interpreted script whose process name is
// imageName, the script named among its first arguments.
QString executableOf(const QByteArray& procDir, const QString& imageName)
{
    const QString exe = linkTarget(procDir + "/exe");
    if (!exe.isEmpty() && sameName(QFileInfo(exe).fileName(), imageName))
        return exe;

    QString comm = QString::fromUtf8(readSmallFile(procDir + "/comm")).trimmed();
    if (!sameName(comm, imageName.left(15)))  // the kernel keeps 15 characters of the name
        return {};
    const QList<QByteArray> arguments = readSmallFile(procDir + "/cmdline").split('\0');
    const QString cwd = linkTarget(procDir + "/cwd");
    for (qsizetype i = 0; i < std::min<qsizetype>(arguments.size(), 3); ++i) {
        const QString argument = QFile::decodeName(arguments.at(i));
        if (argument.isEmpty() || !sameName(QFileInfo(argument).fileName(), imageName))
            continue;
        return argument.startsWith(u'/') || cwd.isEmpty() ? argument : cwd + u'/' + argument;
    }
    return {};
}

}  // namespace

bool killByImageName(const QString& imageName, const QString& programFolder)
{
    const QString folder = QFileInfo(programFolder).canonicalFilePath();
    if (imageName.isEmpty() || folder.isEmpty())
        return false;
    DIR* proc = opendir("/proc");
    if (!proc)
        return false;
    const pid_t self = getpid();
    const uid_t user = geteuid();
    bool result = false;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == self)
            continue;
        const QByteArray procDir = QByteArray("/proc/") + entry->d_name;
        struct stat owner {};
        if (stat(procDir.constData(), &owner) != 0 || owner.st_uid != user)
            continue;
        const QString executable = executableOf(procDir, imageName);
        if (executable.isEmpty() || folderOf(executable) != folder)
            continue;
        result = ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
    }
    closedir(proc);
    return result;
}

}  // namespace kesto::platform

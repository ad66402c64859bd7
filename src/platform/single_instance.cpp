// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QUrl>

#include <memory>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace kesto::platform {

namespace {

const QByteArray kOpenWord = QByteArrayLiteral("open ");
// A percent-encoded path of the longest kind fits; anything longer is no word of ours.
constexpr qint64 kLongestLine = 16 * 1024;
constexpr int kMostFilesPerStart = 10000;

// A folder of our own under parent: made when missing (mode 0700), then checked like any other.
QString ownFolder(const QString& parent, const QString& name)
{
    if (parent.isEmpty() || !QFileInfo(parent).isDir())
        return {};
    const QString path = parent + u'/' + name;
    const QByteArray encoded = QFile::encodeName(path);
    ::mkdir(encoded.constData(), 0700);  // an existing folder is checked below, whoever made it
    struct stat info {};
    if (::lstat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 077) != 0)
        ::chmod(encoded.constData(), 0700);  // ours, made by an older umask: close it
    return SingleInstance::isPrivateFolder(path) ? path : QString();
}

QString defaultFolder(const QString& name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && SingleInstance::isPrivateFolder(runtime))
        return runtime;
    // Another user may have taken this name first; then it fails the check and is passed over.
    const QString ownName = name + u'-' + QString::number(::geteuid());
    QString folder = ownFolder(QDir::tempPath(), ownName);
    if (!folder.isEmpty())
        return folder;
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() && !qEnvironmentVariableIsEmpty("HOME"))
        cache = qEnvironmentVariable("HOME") + QStringLiteral("/.cache");
    if (!cache.isEmpty())
        QDir().mkpath(cache);
    return ownFolder(cache, name);
}

}  // namespace

QString SingleInstance::displayTag(const QString& display)
{
    QString tag = display;
    // The screen after the last point of the display number is one display's screen, not another display.
    const qsizetype colon = tag.lastIndexOf(u':');
    const qsizetype point = tag.lastIndexOf(u'.');
    if (colon >= 0 && point > colon)
        tag.truncate(point);
    if (tag.startsWith(u':'))
        tag.remove(0, 1);
    for (QChar& c : tag) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-')
            c = u'_';
    }
    return tag.isEmpty() ? QStringLiteral("none") : tag;
}

bool SingleInstance::isPrivateFolder(const QString& path)
{
    struct stat info {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

SingleInstance::SingleInstance(const QString& name, const QString& folder, const QString& display, QObject* parent)
    : QObject(parent)
{
    const QString place = folder.isEmpty() ? defaultFolder(name) : folder;
    if (!place.isEmpty()) {
        const QString base = place + u'/' + name + u'-' + QString::number(::getuid()) + u'-' + displayTag(display);
        m_socketPath = base;
        m_lockPath = base + QStringLiteral(".lock");
    }
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::start(const QStringList& files)
{
    // Only a folder nobody else can write may hold the names: anyone who could make them first
    // could keep the program from starting, or be sent the user's file names.
    if (m_lockPath.isEmpty() || !isPrivateFolder(QFileInfo(m_lockPath).path())) {
        qWarning("single instance: no private folder for the lock; running without the guard");
        return Role::First;
    }
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // Only a dead owner makes the lock stale, never its age: the first instance holds it for days.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listen();
        return Role::First;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        // The lock cannot be made at all (no writable folder): run without the guard.
        m_lock.reset();
        return Role::First;
    }
    m_lock.reset();
    sendWakeUp(files);
    return Role::Second;
}

void SingleInstance::listen()
{
    // We hold the lock, so a socket file that is still there was left by a crashed instance.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server.listen(m_socketPath))
        qWarning("single instance: cannot listen on %s: %s", qPrintable(m_socketPath),
                 qPrintable(m_server.errorString()));
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        // Files come first, one line each, and count once the wake-up word follows them.
        auto files = std::make_shared<QStringList>();
        const auto readWords = [this, socket, files] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(kLongestLine);
                if (line == wakeUpWord()) {
                    if (!files->isEmpty())
                        Q_EMIT filesOpened(std::exchange(*files, {}));
                    Q_EMIT wakeUpRequested();
                } else if (line.startsWith(kOpenWord) && line.endsWith('\n') && files->size() < kMostFilesPerStart) {
                    const QByteArray path = QByteArray::fromPercentEncoding(line.mid(kOpenWord.size()).chopped(1));
                    if (path.startsWith('/'))
                        *files << QFile::decodeName(path);
                }
            }
            if (socket->bytesAvailable() > kLongestLine)
                socket->abort();
        };
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, readWords);
        readWords();
    }
}

bool SingleInstance::sendWakeUp(const QStringList& files) const
{
    QByteArray words;
    for (const QString& file : files) {
        // Percent-encoded bytes: a name may hold any byte but '/' and NUL, a line end included.
        words += kOpenWord + QFile::encodeName(QFileInfo(file).absoluteFilePath()).toPercentEncoding("/") + '\n';
    }
    words += wakeUpWord();
    // The first instance may hold the lock but not listen yet for a moment; try for a second.
    const QDeadlineTimer deadline(1000);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(qMax<qint64>(deadline.remainingTime(), 1))) {
            socket.write(words);
            bool written = true;
            while (written && socket.bytesToWrite() > 0)
                written = socket.waitForBytesWritten(3000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(1000);
            return written;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

}  // namespace kesto::platform

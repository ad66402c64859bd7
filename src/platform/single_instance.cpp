// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace kesto::platform {

namespace {

QString defaultFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return QDir::tempPath();
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, const QString& folder, QObject* parent) : QObject(parent)
{
    const QString base = (folder.isEmpty() ? defaultFolder() : folder) + u'/' + name + u'-' +
                         QString::number(::getuid());
    m_socketPath = base;
    m_lockPath = base + QStringLiteral(".lock");
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::start()
{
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
    sendWakeUp();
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
        const auto readWords = [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine(64) == wakeUpWord())
                    Q_EMIT wakeUpRequested();
            }
            if (socket->bytesAvailable() > 64)
                socket->abort();
        };
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, readWords);
        readWords();
    }
}

bool SingleInstance::sendWakeUp() const
{
    // The first instance may hold the lock but not listen yet for a moment; try for a second.
    const QDeadlineTimer deadline(1000);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(qMax<qint64>(deadline.remainingTime(), 1))) {
            socket.write(wakeUpWord());
            const bool written = socket.waitForBytesWritten(1000);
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

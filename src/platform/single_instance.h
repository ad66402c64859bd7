// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace kesto::platform {

// One instance per user and desktop. The first instance holds a lock file for its whole life and
// listens on a local socket; a later start finds the lock taken, sends the wake-up word over the
// socket and ends. A lock or socket left behind by a crashed instance does not block a start.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { First, Second };

    // The lock and the socket are named after name and the user id, in folder (by default the
    // user's runtime directory, else the temporary folder).
    explicit SingleInstance(const QString& name, const QString& folder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // First: this process is the running instance and listens for wake-ups. Second: another one
    // runs; it has been sent the wake-up word (when it could be reached) and this process should end.
    Role start();

    QString socketPath() const { return m_socketPath; }
    QString lockPath() const { return m_lockPath; }

    static QByteArray wakeUpWord() { return QByteArrayLiteral("wake\n"); }

Q_SIGNALS:
    void wakeUpRequested();

private:
    void listen();
    void acceptConnections();
    bool sendWakeUp() const;

    QString m_socketPath;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};

}  // namespace kesto::platform

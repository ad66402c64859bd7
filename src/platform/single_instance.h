// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace kesto::platform {

// One instance per user and X display. The first instance holds a lock file for its whole life and
// listens on a local socket; a later start on the same display finds the lock taken, sends the
// files it was given and the wake-up word over the socket, and ends. A start on another display
// gets names of its own. A lock or socket left behind by a crashed instance does not block a start.
//
// Lock and socket lie in a folder that only this user can write: the runtime directory, else a
// folder of the program's own in the temporary folder, else in the user's cache folder, each
// checked (owned by the user, mode 0700) before use. Without such a folder there is no guard.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { First, Second };

    // The names are made of name, the user id and the display (by default $DISPLAY), in folder (by
    // default the first private folder found as said above).
    explicit SingleInstance(const QString& name, const QString& folder = {}, const QString& display = currentDisplay(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // First: this process is the running instance and listens. Second: another one runs on this
    // display; it has been sent files (absolute paths) and the wake-up word (when it could be
    // reached) and this process should end.
    Role start(const QStringList& files = {});

    QString socketPath() const { return m_socketPath; }
    QString lockPath() const { return m_lockPath; }

    static QByteArray wakeUpWord() { return QByteArrayLiteral("wake\n"); }
    static QString currentDisplay() { return qEnvironmentVariable("DISPLAY"); }
    // The display as it appears in the names: ":1.0" gives "1", "host:10" gives "host_10".
    static QString displayTag(const QString& display);
    // Whether path is a folder (not a link) owned by this user that nobody else may enter.
    static bool isPrivateFolder(const QString& path);

Q_SIGNALS:
    // Files named by a later start, before its wake-up; added as a drop adds them.
    void filesOpened(const QStringList& files);
    void wakeUpRequested();

private:
    void listen();
    void acceptConnections();
    bool sendWakeUp(const QStringList& files) const;

    QString m_socketPath;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};

}  // namespace kesto::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace kesto::test {

// A home folder and XDG folders under a temporary root, so that a test never touches the real
// user's files, sockets or settings. apply() points this process at them; environment() gives
// them to child processes.
class TemporaryHome {
public:
    TemporaryHome()
    {
        const QString root = m_root.path();
        for (const char* folder : {"home/user", "run", "config", "data", "cache"})
            QDir().mkpath(root + u'/' + QLatin1String(folder));
        ::chmod(QFile::encodeName(root + QStringLiteral("/run")).constData(), 0700);
    }

    QString root() const { return m_root.path(); }
    QString home() const { return root() + QStringLiteral("/home/user"); }
    QString runtimeFolder() const { return root() + QStringLiteral("/run"); }

    QProcessEnvironment environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const
    {
        base.insert(QStringLiteral("HOME"), home());
        base.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        base.insert(QStringLiteral("XDG_CONFIG_HOME"), root() + QStringLiteral("/config"));
        base.insert(QStringLiteral("XDG_DATA_HOME"), root() + QStringLiteral("/data"));
        base.insert(QStringLiteral("XDG_CACHE_HOME"), root() + QStringLiteral("/cache"));
        // No session bus: without this, the first D-Bus use would autolaunch a daemon per test.
        base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + root() +
                                                                  QStringLiteral("/run/no-session-bus"));
        return base;
    }

    void apply() const
    {
        const QProcessEnvironment own = environment(QProcessEnvironment());
        for (const QString& key : own.keys())
            qputenv(key.toLocal8Bit().constData(), own.value(key).toLocal8Bit());
    }

private:
    QTemporaryDir m_root;
};

}  // namespace kesto::test

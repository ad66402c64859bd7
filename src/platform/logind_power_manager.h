// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/power_manager.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

namespace kesto::platform {

// systemd-logind on the system bus. Keeps a sleep delay lock for as long as it lives, so that the
// receivers of prepareForSleep finish before the computer sleeps; the lock is taken again on wake-up.
// Without a bus or without logind every request fails and nothing else happens.
class LogindPowerManager final : public PowerManager {
    Q_OBJECT
public:
    explicit LogindPowerManager(QObject* parent = nullptr);  // the system bus
    explicit LogindPowerManager(const QDBusConnection& bus, QObject* parent = nullptr);

    bool powerOff() override;
    bool hibernate() override;
    bool suspend() override;

    bool inhibit(const QString& reason) override;
    void release() override;
    bool isInhibiting() const override { return m_blockLock.isValid(); }

    bool holdsSleepDelay() const { return m_delayLock.isValid(); }

private Q_SLOTS:
    void onPrepareForSleep(bool sleeping);

private:
    bool request(const char* method);
    QDBusUnixFileDescriptor takeLock(const QString& what, const QString& why, const QString& mode);

    QDBusConnection m_bus;
    QDBusUnixFileDescriptor m_blockLock;
    QDBusUnixFileDescriptor m_delayLock;
};

}  // namespace kesto::platform

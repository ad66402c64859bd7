// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/logind_power_manager.h"

#include "app/product.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace kesto::platform {

namespace {

// Asks logind over D-Bus to power off, hibernate or suspend, and holds its inhibitor locks. A lock
// is an open file descriptor and lasts until that is closed, so assigning an empty descriptor
// gives it up. The delay lock is taken on construction, dropped once the receivers of
// prepareForSleep(true) have run, and taken again on wake-up; the block lock lasts from inhibit()
// to release(). Calls to logind block the calling thread until the answer or the time limit.
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

// logind answers at once; the limit only matters for a bus that hangs.
constexpr int kCallTimeoutMs = 10000;

}  // namespace

LogindPowerManager::LogindPowerManager(QObject* parent) : LogindPowerManager(QDBusConnection::systemBus(), parent) {}

LogindPowerManager::LogindPowerManager(const QDBusConnection& bus, QObject* parent) : PowerManager(parent), m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    // Qt DBus only offers the string-named form for bus signals.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), this,
                  SLOT(onPrepareForSleep(bool)));
    // Taken after the signal is connected, so that an announced sleep held up by this lock also
    // reaches onPrepareForSleep().
    m_delayLock = takeLock(QStringLiteral("sleep"), QStringLiteral("Stopping the preview"), QStringLiteral("delay"));
}

bool LogindPowerManager::powerOff() { return request("PowerOff"); }

bool LogindPowerManager::hibernate() { return request("Hibernate"); }

bool LogindPowerManager::suspend() { return request("Suspend"); }

bool LogindPowerManager::inhibit(const QString& reason)
{
    QDBusUnixFileDescriptor lock = takeLock(QStringLiteral("sleep:shutdown"), reason, QStringLiteral("block"));
    // On failure m_blockLock is untouched, so an older lock keeps working and isInhibiting() can
    // stay true.
    if (!lock.isValid())
        return false;
    m_blockLock = lock;  // an older lock is dropped only now, so there is no gap
    return true;
}

void LogindPowerManager::release() { m_blockLock = QDBusUnixFileDescriptor(); }

void LogindPowerManager::onPrepareForSleep(bool sleeping)
{
    if (sleeping) {
        // Directly connected receivers finish inside this emit, before the lock is dropped; a
        // queued one would run too late to be waited for.
        Q_EMIT prepareForSleep(true);
        m_delayLock = QDBusUnixFileDescriptor();  // closing the descriptor lets the computer go on
    } else {
        // The lock is back before the receivers hear of the wake-up, and one still held is kept.
        if (!m_delayLock.isValid())
            m_delayLock =
                takeLock(QStringLiteral("sleep"), QStringLiteral("Stopping the preview"), QStringLiteral("delay"));
        Q_EMIT prepareForSleep(false);
    }
}

bool LogindPowerManager::request(const char* method)
{
    if (!m_bus.isConnected())
        return false;
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QString::fromLatin1(method));
    message << false;  // not interactive: never ask for a password
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, kCallTimeoutMs);
    // True means that logind accepted the request, not that the computer is already going down. An
    // error reply or a timeout gives false.
    return reply.type() == QDBusMessage::ReplyMessage;
}

QDBusUnixFileDescriptor LogindPowerManager::takeLock(const QString& what, const QString& why, const QString& mode)
{
    // logind answers Inhibit with a file descriptor, which a connection without descriptor passing
    // cannot deliver.
    if (!m_bus.isConnected() || !(m_bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing))
        return {};
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    message << what << QString::fromUtf8(app::kProductName) << why << mode;
    const QDBusReply<QDBusUnixFileDescriptor> reply = m_bus.call(message, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid())
        return {};
    return reply.value();
}

}  // namespace kesto::platform

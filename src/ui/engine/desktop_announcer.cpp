// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/desktop_announcer.h"

#include "app/product.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>

namespace kesto::ui {

namespace {

// Turns a batch's state into two kinds of session-bus message: a launcher signal and a
// notification call. showProgress() and clearProgress() share sendUpdate(), while notify() builds
// its own message. Both kinds name the program through desktopEntry(), so that a desktop can tie
// them to the same entry. Nothing is remembered between calls, so every update carries the
// complete set of properties.
QString desktopEntry()
{
    return QString::fromLatin1(app::kExecutableName);
}

}  // namespace

void DesktopAnnouncer::showProgress(double fraction, int count)
{
    sendUpdate(fraction, count, true);
}

void DesktopAnnouncer::clearProgress()
{
    sendUpdate(0, 0, false);
}

void DesktopAnnouncer::sendUpdate(double fraction, int count, bool visible)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage update = QDBusMessage::createSignal(QString::fromLatin1(kLauncherPath),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    // Out-of-range input is bounded here, not by the callers: a fraction of 1.2 goes out as 1.0
    // and a count of -3 as 0. The C++ type in each variant decides the D-Bus type on the wire, so
    // the qint64 cast matters.
    const QVariantMap properties{
        {QStringLiteral("progress"), std::clamp(fraction, 0.0, 1.0)},
        {QStringLiteral("progress-visible"), visible},
        {QStringLiteral("count"), qint64(std::max(count, 0))},
        {QStringLiteral("count-visible"), visible},
    };
    update << QStringLiteral("application://") + desktopEntry() + QStringLiteral(".desktop") << properties;
    bus.send(update);
}

void DesktopAnnouncer::notify(const QString& summary, const QString& body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), desktopEntry()}};
    // The order and the exact types form the call's signature, hence uint(0) and int(-1). The 0
    // replaces no earlier notification, and -1 leaves the time on screen to the desktop.
    call << QString::fromLatin1(app::kProductName) << uint(0) << desktopEntry() << summary << body << QStringList()
         << hints << int(-1);
    // Sent without waiting for the answer: a desktop without a notification service answers with
    // an error no one reads.
    bus.send(call);
}

QString DesktopAnnouncer::summaryOf(int converted, int failed)
{
    return QCoreApplication::translate("DesktopAnnouncer", "%1 files converted, %2 failed").arg(converted).arg(failed);
}

}  // namespace kesto::ui

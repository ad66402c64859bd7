// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting in window tests for what happens, never for a length of time.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>

#include <memory>

namespace kesto::test {

// The bound on waiting for an event that starts or ends a process (a probe, a player, a converter)
// or needs the X server: never reached on a loaded two-processor machine when nothing is wrong.
constexpr int kEventTimeoutMs = 60000;

// Runs the event loop until everything posted before the call has been handled, nested loops (a
// message box's exec()) included. A check that something did not happen, made after this, comes
// after every step the program had queued in reply to what the test did.
inline bool handlePostedEvents(int timeoutMs = kEventTimeoutMs)
{
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([reached] { return *reached; }, timeoutMs);
}

}  // namespace kesto::test

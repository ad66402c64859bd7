// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

namespace kesto::platform {

// The computer's power requests and the lock that holds off sleep and shutdown. Every request is
// made without asking the user for a password; a refusal or a missing service comes back as false.
class PowerManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool powerOff() = 0;
    virtual bool hibernate() = 0;
    virtual bool suspend() = 0;

    // Blocks sleep and shutdown until release(); reason is what the desktop shows to whoever asks.
    virtual bool inhibit(const QString& reason) = 0;
    virtual void release() = 0;
    virtual bool isInhibiting() const = 0;

Q_SIGNALS:
    // The computer is about to sleep (true) or has woken up (false). Receivers connected directly
    // run before the computer is allowed to go to sleep.
    void prepareForSleep(bool sleeping);
};

}  // namespace kesto::platform

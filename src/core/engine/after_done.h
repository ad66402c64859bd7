// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace kesto::engine {

// Positions of the main window's "After  Done :" list.
enum class AfterDoneAction { NoAction = 0, BrowseOutput = 1, TurnOff = 2, Hibernate = 3, StandBy = 4 };

// "No Action", "Browse Output", "Turn Off", "Hibernate", "Stand By", in the order of the positions.
QStringList afterDoneItems();

// Shown when logind refuses or cannot be reached.
QString hibernateFailedMessage();
QString standByFailedMessage();

// The power guard's warnings, caption "System Message": sleep refused, and the end of the session refused.
QString powerGuardCaption();
QString sleepRefusedWarning();
QString sessionEndRefusedWarning();

// What the after-done action needs of the main window and of the computer.
class AfterDoneHost {
public:
    virtual ~AfterDoneHost() = default;
    virtual void openOutputFolder() = 0;  // the Open button's click
    virtual void closeMainWindow() = 0;   // starts the program's orderly exit
    virtual bool powerOff() = 0;
    virtual bool hibernate() = 0;
    virtual bool suspend() = 0;
    virtual void showMessage(const QString& text) = 0;  // a plain message box
};

// Runs the action at position index of the after-done list once the batch is over; any other index does nothing.
// Turn Off closes the window before asking to power off; Hibernate and Stand By close it before asking too, and a
// refusal is reported after the window has gone.
void runAfterDoneAction(int index, AfterDoneHost& host);

}  // namespace kesto::engine

// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/after_done.h"

#include "app/product.h"

#include <QCoreApplication>

namespace kesto::engine {

// Supplies the texts of the after-done list and its warnings, and carries out the chosen entry
// through calls on an AfterDoneHost. The list's order and the values of AfterDoneAction must
// change together, because runAfterDoneAction casts the list index straight to that enum.
QStringList afterDoneItems()
{
    return {QStringLiteral("No Action"), QStringLiteral("Browse Output"), QStringLiteral("Turn Off"),
            QStringLiteral("Hibernate"), QStringLiteral("Stand By")};
}

QString hibernateFailedMessage()
{
    return QCoreApplication::translate("AfterDone", "Can't  Hiberate !");
}

QString standByFailedMessage()
{
    return QCoreApplication::translate("AfterDone", "Can't  StandBy !");
}

QString powerGuardCaption()
{
    return QCoreApplication::translate("AfterDone", "System Message");
}

namespace {

QString runningText()
{
    // Ends in a blank line, so the refusal that each caller appends stands as a paragraph of its
    // own.
    return QString::fromUtf8(app::kProductName) + QStringLiteral("  ") + QString::fromUtf8(app::kVersion)
        + QCoreApplication::translate("AfterDone", " is running!\r\n\r\n");
}

}  // namespace

QString sleepRefusedWarning()
{
    return runningText() + QCoreApplication::translate("AfterDone", "NO Hiberate or Standby!");
}

QString sessionEndRefusedWarning()
{
    return runningText() + QCoreApplication::translate("AfterDone", "NO Turning off!");
}

void runAfterDoneAction(int index, AfterDoneHost& host)
{
    // There is no shutdown right to gain first: logind and polkit decide on each request.
    switch (static_cast<AfterDoneAction>(index)) {
    case AfterDoneAction::BrowseOutput:
        host.openOutputFolder();
        break;
    case AfterDoneAction::TurnOff:
        // closeMainWindow() only starts the exit, so control comes back here and the power request
        // still goes out.
        host.closeMainWindow();
        host.powerOff();  // a refusal is not reported; the program ends anyway
        break;
    case AfterDoneAction::Hibernate:
        host.closeMainWindow();
        if (!host.hibernate())
            host.showMessage(hibernateFailedMessage());
        break;
    case AfterDoneAction::StandBy:
        host.closeMainWindow();
        if (!host.suspend())
            host.showMessage(standByFailedMessage());
        break;
    // An enum class is an int underneath, so an index outside 0 to 4, such as -1, is a legal cast
    // and ends here.
    case AfterDoneAction::NoAction:
    default:
        break;
    }
}

}  // namespace kesto::engine

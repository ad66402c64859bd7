// SPDX-License-Identifier: GPL-3.0-or-later
// Keys and clicks as the user gives them: through the X server (xdotool) to the window that has
// the input focus, or under the pointer.
#pragma once

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kesto::test {

// Types keys ("Tab", "shift+Tab", "ctrl+Up ctrl+space": blank-separated) to the focused window;
// true when xdotool ran.
inline bool typeOnX(const QString& keys)
{
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--clearmodifiers")};
    arguments << keys.split(u' ', Qt::SkipEmptyParts);
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Moves the pointer to the screen position.
inline bool moveOnX(const QPoint& screenPosition)
{
    const QStringList arguments{QStringLiteral("mousemove"), QString::number(screenPosition.x()),
                                QString::number(screenPosition.y())};
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Moves the pointer to the screen position and clicks the left button there.
inline bool clickOnX(const QPoint& screenPosition)
{
    const QStringList arguments{QStringLiteral("mousemove"), QString::number(screenPosition.x()),
                                QString::number(screenPosition.y()), QStringLiteral("click"), QStringLiteral("1")};
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

}  // namespace kesto::test

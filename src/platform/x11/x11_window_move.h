// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

class QWindow;

namespace kesto::platform {

// Hands the move of a top-level window to the window manager (_NET_WM_MOVERESIZE, what
// QWindow::startSystemMove asks for), from a press of the left button at rootPosition: the manager
// moves the window until the button is released. X window managers and the compositors that run
// X programs through XWayland honour it. False when the application is not on Qt's xcb platform or
// no window manager that offers the move runs; the caller then moves the window itself.
bool startWindowManagerMove(QWindow* window, const QPoint& rootPosition);

}  // namespace kesto::platform

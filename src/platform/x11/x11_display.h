// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kesto::platform {

// Makes Qt use its xcb platform in this process and in the programs it starts, whatever
// QT_QPA_PLATFORM says: the player is embedded through X11, which a Wayland desktop offers through
// XWayland. Call before the application object is made.
void useX11Platform();

// Why no X11 display can be opened ("DISPLAY is not set", "the display :1 cannot be opened"), or
// "" when one can.
QString x11DisplayProblem();

}  // namespace kesto::platform

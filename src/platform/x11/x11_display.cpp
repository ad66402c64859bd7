// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/x11_display.h"

#include <xcb/xcb.h>

#include <QCoreApplication>

namespace kesto::platform {

// Selects Qt's platform through an environment variable, and tests the X display by opening a
// throwaway connection to it.
void useX11Platform()
{
    qputenv("QT_QPA_PLATFORM", "xcb");
}

QString x11DisplayProblem()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return QCoreApplication::translate("X11Display", "DISPLAY is not set");
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    // xcb_connect gives an object even when it fails, with the error kept inside, so both outcomes
    // need the disconnect.
    xcb_disconnect(connection);
    return failed ? QCoreApplication::translate("X11Display", "the display %1 cannot be opened").arg(display)
                  : QString();
}

}  // namespace kesto::platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>

#include <sys/types.h>

struct xcb_connection_t;

namespace kesto::platform {

// Other programs' windows on the X server, through Qt's own xcb connection: finding a top-level
// window by its title and owner, taking it into one of our native windows, and sending it keys.
// Invalid when the application does not run on Qt's xcb platform; every call then does nothing.
class X11Windows {
public:
    using WindowId = quint32;

    X11Windows();

    bool isValid() const { return m_connection != nullptr; }

    // A top-level window titled exactly `title` (_NET_WM_NAME, else WM_NAME) whose _NET_WM_PID is
    // `pid`; any owner when pid <= 0. Looks at the root's children and, under a reparenting window
    // manager, one level below them. 0 when there is none.
    WindowId findTopLevelWindow(const QString& title, pid_t pid) const;

    // Makes `window` a child of `parent` at `geometry` (in the parent's coordinates) and maps it.
    bool embedWindow(WindowId window, WindowId parent, const QRect& geometry) const;

    // A KeyPress and a KeyRelease of the key that types `key` ('P', 'Q', ...), addressed to
    // `window` whether it has the focus or not. Returns once the server has taken both.
    bool sendKey(WindowId window, char key);

    WindowId parentOf(WindowId window) const;  // 0 when the window does not exist
    pid_t pidOf(WindowId window) const;        // 0 when unknown
    QString titleOf(WindowId window) const;
    QRect geometryOf(WindowId window) const;   // in its parent's coordinates; null when gone
    bool isMapped(WindowId window) const;

private:
    quint32 internAtom(const char* name) const;
    quint8 keycodeFor(char key);

    xcb_connection_t* m_connection = nullptr;
    WindowId m_root = 0;
    quint32 m_netWmName = 0;
    quint32 m_utf8String = 0;
    quint32 m_netWmPid = 0;
};

}  // namespace kesto::platform

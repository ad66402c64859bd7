// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_drag.h"

#include <QMouseEvent>
#include <QWidget>

namespace kesto::ui {

WindowDrag::WindowDrag(QWidget* handle) : QObject(handle), m_handle(handle)
{
    handle->installEventFilter(this);
}

// The window moves itself rather than asking the window manager (QWindow::startSystemMove): Qt 6.4's
// xcb backend starts the manager's move from a stale pointer position when the press follows a
// pointer warp or comes without motion before it, and the window then jumps to the pointer.
bool WindowDrag::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_handle)
        return false;
    QWidget* window = m_handle->window();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        // Presses that a control ignored come here too; they are the control's, not a drag.
        if (m_handle->childAt(press->position().toPoint()) != nullptr)
            return false;
        m_grab = press->globalPosition().toPoint() - window->frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove:
        if (!m_grab)
            return false;
        window->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - *m_grab);
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_grab)
            return false;
        m_grab.reset();
        return true;
    default:
        return false;
    }
}

}  // namespace kesto::ui

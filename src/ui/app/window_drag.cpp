// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_drag.h"

#include "platform/x11/x11_window_move.h"

#include <QMouseEvent>
#include <QWidget>

namespace kesto::ui {

WindowDrag::WindowDrag(QWidget* handle) : QObject(handle), m_handle(handle)
{
    handle->installEventFilter(this);
}

// A window manager, and an XWayland compositor, moves the window itself: a Wayland compositor
// ignores an X client's own position requests. The request is QWindow::startSystemMove's, made
// here with the press's own position: Qt 6.4's xcb backend sends the window's top left corner as
// the start, and the window then jumps to the pointer. Without a manager the window moves itself.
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
        if (press->button() == Qt::LeftButton &&
            platform::startWindowManagerMove(window->windowHandle(), press->globalPosition().toPoint()))
            return true;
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

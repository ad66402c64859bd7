// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

#include <optional>

class QWidget;

namespace kesto::ui {

// Lets a borderless window be dragged by a press on handle (not on the controls lying on it).
// The window manager moves the window when it can; without one the window follows the mouse.
class WindowDrag : public QObject {
    Q_OBJECT
public:
    explicit WindowDrag(QWidget* handle);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_handle;
    std::optional<QPoint> m_grab;  // mouse position in the window while moving it ourselves
};

}  // namespace kesto::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

#include <optional>

class QWidget;

namespace kesto::ui {

// Lets a borderless window be dragged by a press on handle (not on the controls lying on it): the
// window follows the mouse until the button is released, with or without a window manager.
class WindowDrag : public QObject {
    Q_OBJECT
public:
    explicit WindowDrag(QWidget* handle);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_handle;
    std::optional<QPoint> m_grab;  // where the mouse holds the window, while dragging
};

}  // namespace kesto::ui

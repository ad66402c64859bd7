// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLabel>

namespace kesto::ui {

// A web address shown as its own text, blue and underlined, red while the mouse is over it. A click
// opens it in the user's browser; whether that works is not checked.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr QColor kColour{0x3d, 0x8b, 0xff};
    static constexpr QColor kHotColour{0xff, 0x3b, 0x3b};

    explicit LinkLabel(const QString& address, QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setColour(const QColor& colour);

    QColor m_colour;
};

}  // namespace kesto::ui

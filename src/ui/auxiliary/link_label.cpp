// SPDX-License-Identifier: GPL-3.0-or-later
#include "auxiliary/link_label.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace kesto::ui {

// Shows an address as plain text that is also the link target: a left-button release inside the
// label opens whatever text() then holds, while the mouse entering or leaving recolours it through
// setColour, which also keeps the value that colour() reports.
LinkLabel::LinkLabel(const QString& address, QWidget* parent) : QLabel(address, parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setToolTip(address);
    setColour(kColour);
}

void LinkLabel::enterEvent(QEnterEvent* event)
{
    setColour(kHotColour);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event)
{
    setColour(kColour);
    QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Both the position and rect() are relative to the label, so a press dragged outside before
    // release opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        QDesktopServices::openUrl(QUrl(text()));
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::setColour(const QColor& colour)
{
    m_colour = colour;
    // A style sheet of its own: the program's style sheet would win over a palette colour.
    setStyleSheet(QStringLiteral("QLabel { color: %1; text-decoration: underline; font-size: 13px; }").arg(colour.name()));
}

}  // namespace kesto::ui

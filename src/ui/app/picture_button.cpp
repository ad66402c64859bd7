// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture_button.h"

#include <QPainter>
#include <QPainterPath>

namespace kesto::ui {

// Draws a button from pixmaps and leaves the click handling to QAbstractButton. The setters store
// a picture or a flag and ask for a repaint. paintEvent then chooses one picture from the enabled,
// busy, pressed and hover states, falls back to the ordinary one, and adds a plate, a focus ring,
// dimming or a small shift. The hover attribute set here makes Qt repaint the button when the
// mouse enters or leaves it.
PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    // Reached with Tab (a click leaves the focus where it was); Space presses it.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void PictureButton::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

void PictureButton::setHoverPicture(const QPixmap& picture)
{
    m_hover = picture;
    update();
}

void PictureButton::setPressedPicture(const QPixmap& picture)
{
    m_pressed = picture;
    update();
}

void PictureButton::setDisabledPicture(const QPixmap& picture)
{
    m_disabled = picture;
    update();
}

void PictureButton::setPlate(Plate plate)
{
    m_plate = plate;
    update();
}

void PictureButton::setBusy(bool busy)
{
    // An unchanged value stops here, so busyChanged reports real changes only and a slot that sets
    // the same value again cannot loop.
    if (busy == m_busy)
        return;
    m_busy = busy;
    update();
    Q_EMIT busyChanged(busy);
}

QSize PictureButton::sizeHint() const
{
    // Measured in device independent pixels: a 48 x 48 picture with a pixel ratio of 2 asks for 24
    // x 24.
    return m_picture.isNull() ? QSize(24, 24) : m_picture.deviceIndependentSize().toSize();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const bool enabled = isEnabled();
    const bool pressed = enabled && isDown();
    const bool hovered = enabled && underMouse();

    const QPixmap* picture = &m_picture;
    // The order decides: disabled or busy beats pressed, and pressed beats hover, since the mouse
    // is usually over a button being pressed. A busy button without a disabled picture falls
    // through to the later choices.
    if ((!enabled || m_busy) && !m_disabled.isNull())
        picture = &m_disabled;
    else if (pressed && !m_pressed.isNull())
        picture = &m_pressed;
    else if (hovered && !m_hover.isNull())
        picture = &m_hover;
    // A state with a picture of its own needs no plate.
    if (picture == &m_picture && (m_plate == Plate::Soft || m_plate == Plate::Danger) && (hovered || pressed)) {
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        QColor color = m_plate == Plate::Danger ? QColor(0xe0, 0x44, 0x5a) : QColor(255, 255, 255, 20);
        if (pressed)
            color = m_plate == Plate::Danger ? color.darker(120) : QColor(0, 0, 0, 70);
        painter.fillPath(plate, color);
        if (m_plate == Plate::Soft && !pressed) {
            painter.setPen(QPen(QColor(255, 255, 255, 28), 1));
            painter.drawPath(plate);
        }
    }

    if (hasFocus()) {
        painter.setPen(QPen(QColor(0xff, 0x7a, 0x45), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

    if (picture->isNull())
        return;
    if (!enabled && m_disabled.isNull())
        painter.setOpacity(0.32);
    const QSizeF size = picture->deviceIndependentSize();
    QPointF at((width() - size.width()) / 2.0, (height() - size.height()) / 2.0);
    // Without a pressed picture, the press shows as a shift of one pixel down.
    if (pressed && m_pressed.isNull())
        at += QPointF(0, 1);
    painter.drawPixmap(at, *picture);
    if (m_busy && picture == &m_disabled && (hovered || pressed)) {
        // The busy look is a picture of its own; a light over it shows that it takes a click.
        QPainterPath light;
        light.addRoundedRect(QRectF(at, size).adjusted(2.5, 2.5, -2.5, -2.5), 10, 10);
        painter.fillPath(light, pressed ? QColor(0, 0, 0, 50) : QColor(255, 255, 255, 36));
    }
    // Unlike the soft plate, which lies under the picture, this translucent disc goes over it and
    // follows its size and place, not the widget's.
    if (picture == &m_picture && m_plate == Plate::Round && (hovered || pressed)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(pressed ? QColor(0, 0, 0, 60) : QColor(255, 255, 255, 40));
        painter.drawEllipse(QRectF(at, size).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

}  // namespace kesto::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/picture_panel.h"

#include <QPainter>

namespace kesto::ui {

// Paints one picture as the background of a widget, with setPicture swapping it and asking for a
// repaint.
PicturePanel::PicturePanel(const QPixmap& picture, QWidget* parent) : QWidget(parent), m_picture(picture) {}

void PicturePanel::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

void PicturePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // At equal size the picture is drawn unscaled and stays sharp; otherwise it is stretched to
    // the panel without keeping its proportions.
    if (m_picture.deviceIndependentSize().toSize() == size())
        painter.drawPixmap(0, 0, m_picture);
    else
        painter.drawPixmap(rect(), m_picture);
}

}  // namespace kesto::ui

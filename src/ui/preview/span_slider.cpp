// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/span_slider.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace kesto::ui {

// Draws a slider in three layers, with a coloured band for a value range between the style's own
// groove and handle. The range is stored apart from the slider's value and does not limit it;
// setSelection only records it and asks for a repaint.
SpanSlider::SpanSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

// The values are stored as given, even outside the slider's range or reversed; paintEvent clamps
// them and draws no band when end is before start.
void SpanSlider::setSelection(int start, int end)
{
    if (start == m_selectionStart && end == m_selectionEnd)
        return;
    m_selectionStart = start;
    m_selectionEnd = end;
    update();
}

void SpanSlider::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);

    // Groove first, then the selection over it, then the handle over both.
    option.subControls = QStyle::SC_SliderGroove;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);

    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's left edge travels over the width less one handle, and half a handle is added to
    // reach its centre. With a width of 278, a handle of 14 and a range of 0 to 100, value 50
    // gives 132 + 7 = 139, the middle.
    const int span = width() - handle.width();
    const auto centreOf = [&](int value) {
        return QStyle::sliderPositionFromValue(minimum(), maximum(), std::clamp(value, minimum(), maximum()), span)
            + handle.width() / 2;
    };
    if (maximum() > minimum() && m_selectionEnd >= m_selectionStart) {
        const int left = centreOf(m_selectionStart);
        const int right = centreOf(m_selectionEnd);
        // At least two pixels wide, so a range whose start equals its end still shows.
        const QRect band(left, groove.center().y() - 3, std::max(right - left, 2), 6);
        QLinearGradient fill(band.topLeft(), band.topRight());
        const bool on = isEnabled();
        fill.setColorAt(0, on ? QColor(0xff, 0x8a, 0x3d) : QColor(0x4a, 0x52, 0x68));
        fill.setColorAt(1, on ? QColor(0xff, 0x3d, 0x77) : QColor(0x4a, 0x52, 0x68));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(band, 3, 3);
        // End marks, like the small triangles of a selection range.
        painter.setBrush(on ? QColor(0xf4, 0xf6, 0xfa) : QColor(0x5a, 0x62, 0x78));
        for (const int x : {left, right})
            painter.drawRect(QRect(x - 1, band.top() - 4, 2, band.height() + 8));
    }

    option.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

}  // namespace kesto::ui

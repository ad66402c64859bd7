// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSlider>

namespace kesto::ui {

// A horizontal slider that also shows a selected range of its values in its groove.
class SpanSlider : public QSlider {
    Q_OBJECT
public:
    explicit SpanSlider(QWidget* parent = nullptr);

    void setSelection(int start, int end);
    int selectionStart() const { return m_selectionStart; }
    int selectionEnd() const { return m_selectionEnd; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
};

}  // namespace kesto::ui

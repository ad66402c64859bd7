// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QWidget>

namespace kesto::ui {

// A panel that shows a picture behind its children.
class PicturePanel : public QWidget {
    Q_OBJECT
public:
    explicit PicturePanel(const QPixmap& picture, QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

}  // namespace kesto::ui

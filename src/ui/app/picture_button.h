// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace kesto::ui {

// A button drawn from pictures, one per state. States without a picture of their own are drawn
// from the ordinary picture: a soft plate under the mouse, a dimmed picture when disabled.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Plate { Soft, Danger, Round, None };

    explicit PictureButton(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    void setHoverPicture(const QPixmap& picture);
    void setPressedPicture(const QPixmap& picture);
    // The look while disabled; the batch swaps it between "busy" and "ordinary".
    void setDisabledPicture(const QPixmap& picture);
    void setPlate(Plate plate);

    const QPixmap& picture() const { return m_picture; }
    const QPixmap& disabledPicture() const { return m_disabled; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QPixmap m_hover;
    QPixmap m_pressed;
    QPixmap m_disabled;
    Plate m_plate = Plate::Soft;
};

}  // namespace kesto::ui

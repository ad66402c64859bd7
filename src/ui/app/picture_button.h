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
    // Busy: the button stays clickable but shows its disabled-state picture (the batch's "busy"
    // look), with a plate under the mouse so that it still looks like something to press.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    const QPixmap& picture() const { return m_picture; }
    const QPixmap& disabledPicture() const { return m_disabled; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void busyChanged(bool busy);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QPixmap m_hover;
    QPixmap m_pressed;
    QPixmap m_disabled;
    Plate m_plate = Plate::Soft;
    bool m_busy = false;
};

}  // namespace kesto::ui

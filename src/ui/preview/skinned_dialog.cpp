// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/skinned_dialog.h"

#include "app/picture_button.h"
#include "app/picture_panel.h"
#include "app/skin.h"
#include "app/window_drag.h"

#include <QLabel>
#include <QPainter>

namespace kesto::ui {

namespace {

// Builds the common frame of the program's dialogs: a painted background that fills the window,
// with a drag handle, caption and close button on it, plus the style sheet the controls inherit.
// Derived dialogs put their controls into body() and position themselves with placeOver before
// running. Closing by the button goes through reject(), so a subclass that overrides done() gets
// to clean up on that path too.
QPixmap dialogBackground(QSize size, int titleHeight)
{
    QPixmap picture(size);
    picture.fill(QColor(0x1d, 0x22, 0x30));
    QPainter painter(&picture);
    QLinearGradient title(0, 0, 0, titleHeight);
    title.setColorAt(0, QColor(0x26, 0x2c, 0x3d));
    title.setColorAt(1, QColor(0x20, 0x25, 0x34));
    painter.fillRect(QRect(0, 0, size.width(), titleHeight), title);
    QLinearGradient accent(0, 0, size.width(), 0);
    accent.setColorAt(0, QColor(0xff, 0x8a, 0x3d));
    accent.setColorAt(1, QColor(0xff, 0x3d, 0x77, 0));
    painter.fillRect(QRect(0, 0, size.width(), 2), accent);
    painter.fillRect(QRect(0, titleHeight - 1, size.width(), 1), QColor(0x2c, 0x33, 0x46));
    painter.setPen(QColor(0x3a, 0x42, 0x58));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are
    // reduced by 1. For 445 x 369 the rectangle is 444 x 368 and the right edge lands on column
    // 444, the last one.
    painter.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
    return picture;
}

}  // namespace

SkinnedDialog::SkinnedDialog(const QString& title, QSize size, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowTitle(title);
    setFixedSize(size);
    setModal(true);

    m_background = new PicturePanel(dialogBackground(size, kTitleHeight), this);
    m_background->setGeometry(rect());
    new WindowDrag(m_background);

    auto* caption = new QLabel(title, m_background);
    caption->setObjectName(QStringLiteral("dialogTitle"));
    // Presses on the caption fall through to the background, where WindowDrag is attached; without
    // this the title text would be a dead spot for dragging.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The width leaves room for the close button: in a dialog 445 wide the caption ends at 397 and
    // the button starts at 417.
    caption->setGeometry(12, 2, size.width() - 60, kTitleHeight - 3);

    m_closeButton = new PictureButton(m_background);
    m_closeButton->setObjectName(QStringLiteral("dialogCloseBtn"));
    m_closeButton->setPicture(skin::picture(QStringLiteral("close")));
    m_closeButton->setPlate(PictureButton::Plate::Danger);
    m_closeButton->setGeometry(size.width() - 28, 3, 24, 24);
    // Keeps the button out of the tab order and leaves the focus in the field being edited when it
    // is clicked.
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    connect(m_closeButton, &PictureButton::clicked, this, [this] {
        // Emitted before reject(), so listeners run while the dialog is still open.
        Q_EMIT closeButtonClicked();
        reject();
    });

    // The selectors match object names, so a control gets the accented look by being named BitBtn3
    // or okBtn; renaming one drops its styling without any error.
    setStyleSheet(QStringLiteral(R"(
QLabel#dialogTitle { color: #eef1f7; font-size: 13px; font-weight: bold; }
QGroupBox {
    color: #a3abbd; border: 1px solid #2b3246; border-radius: 9px; margin-top: 9px; padding-top: 6px;
}
QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0 4px; }
QLineEdit:read-only { background: #1a1e29; color: #ffb38a; }
QPushButton#BitBtn3, QPushButton#okBtn {
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #ff8a3d, stop:1 #ff3d77);
    color: white; border: none; font-weight: bold;
}
QPushButton#BitBtn3:hover, QPushButton#okBtn:hover {
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #ff9a55, stop:1 #ff5588);
}
QPushButton#BitBtn3:focus, QPushButton#okBtn:focus { border: 1px solid #ffe2d2; }
)"));
}

QWidget* SkinnedDialog::body() const
{
    // This widget spans the whole dialog, title strip included. Controls placed in it use dialog
    // coordinates and have to start below kTitleHeight.
    return m_background;
}

void SkinnedDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    raise();
}

void SkinnedDialog::placeOver(const QWidget* window)
{
    const QRect outer = window->frameGeometry();
    // Half the width difference is added to the window's left edge: a window at 100, 845 wide,
    // puts a dialog of 445 at 300. If the window is the narrower one, the offset turns negative
    // and the dialog overhangs equally on both sides.
    move(outer.left() + (outer.width() - frameGeometry().width()) / 2, outer.top() + 94);
}

}  // namespace kesto::ui

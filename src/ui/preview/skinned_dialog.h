// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;

namespace kesto::ui {

class PictureButton;
class PicturePanel;

// A fixed-size modal dialog in the program's skin: no system frame, a title strip that drags it
// and carries a close button. The close button closes the dialog without OK (rejected).
class SkinnedDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTitleHeight = 30;

    SkinnedDialog(const QString& title, QSize size, QWidget* parent);

    // The area below the title strip, where the dialog's controls go.
    QWidget* body() const;
    PictureButton* closeButton() const { return m_closeButton; }

    // Left edge centred over window, top 94 below its top.
    void placeOver(const QWidget* window);

Q_SIGNALS:
    void closeButtonClicked();

protected:
    // A dialog that opens lies above every window of the program, with or without a window
    // manager: X maps a window where it was created in the stack, and these dialogs are kept.
    void showEvent(QShowEvent* event) override;

private:
    PicturePanel* m_background = nullptr;
    PictureButton* m_closeButton = nullptr;
};

}  // namespace kesto::ui

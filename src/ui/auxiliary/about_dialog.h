// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "preview/skinned_dialog.h"

namespace kesto::ui {

class LinkLabel;
class MainWindow;

// The about box: the product's picture, name and version and the support and home page links.
// Its title strip's close button is its only close control.
class AboutDialog : public SkinnedDialog {
    Q_OBJECT
public:
    static constexpr QSize kSize{444, 345};
    static constexpr QSize kPictureSize{411, 91};

    explicit AboutDialog(QWidget* parent = nullptr);

    LinkLabel* supportLink() const { return m_supportLink; }
    LinkLabel* homepageLink() const { return m_homepageLink; }

    // The product picture, drawn in the program's colours.
    static QPixmap picture();

private:
    LinkLabel* m_supportLink = nullptr;
    LinkLabel* m_homepageLink = nullptr;
};

// The About button: the box is created on first use and kept, placed centred over the main window
// 94 pixels below its top, and shown modally.
void showAbout(QWidget* mainWindow);

// The main window's About button runs showAbout.
void bindAboutButton(MainWindow& window);

}  // namespace kesto::ui

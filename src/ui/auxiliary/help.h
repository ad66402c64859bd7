// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace kesto::ui {

class MainWindow;

// The first "*.html" file of the program folder in the order the folder lists its entries, or "".
QString findHelpFile(const QString& programFolder);

// What the Help button says when the desktop has no viewer for the help file at path.
QString cannotOpenHelpText(const QString& helpFile);

// The Help button: opens the help file in the desktop's viewer; without a help file, says it is
// under construction. When the desktop cannot open the file, a message box says so and names the
// file to open in a browser.
void showHelp(QWidget* mainWindow, const QString& programFolder);

// The main window's Help button runs showHelp on the window's program folder.
void bindHelpButton(MainWindow& window);

}  // namespace kesto::ui

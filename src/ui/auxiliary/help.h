// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace kesto::ui {

class MainWindow;

// The first "*.html" file of the program folder in the order the folder lists its entries, or "".
QString findHelpFile(const QString& programFolder);

// The Help button: opens the help file in the desktop's viewer; without one, says the help file is
// under construction. A file the desktop cannot open is named in a message box.
void showHelp(QWidget* mainWindow, const QString& programFolder);

// The main window's Help button runs showHelp on the window's program folder.
void bindHelpButton(MainWindow& window);

}  // namespace kesto::ui

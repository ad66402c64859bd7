// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace kesto::ui {

// Where questions and refusals appear: their top left corner at the main window's top left
// corner + this offset.
inline constexpr QPoint kQuestionOffset{310, 150};

// A question with the buttons given, placed at the main window; gives the button pressed.
// defaultButton is the one Enter presses (NoButton: the style's choice).
QMessageBox::StandardButton askQuestion(QWidget* mainWindow, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// A refusal with an OK button, placed at the main window.
void showRefusal(QWidget* mainWindow, const QString& text);

// A plain message with an OK button at the system's default place.
void showNotice(QWidget* parent, const QString& text, const QString& title = {});

}  // namespace kesto::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/workspace.h"

#include <QString>

class QComboBox;
class QWidget;

namespace kesto::joblist {
class JobList;
}

namespace kesto::ui {

class MainWindow;

// What the settings command works on: the main window's job list, selectors and destination text.
struct SettingsCommandContext {
    QWidget* mainWindow = nullptr;
    joblist::JobList* jobs = nullptr;
    QComboBox* profileBox = nullptr;
    QComboBox* qualityBox = nullptr;
    QString destinationText;
    app::WorkspacePaths paths;
};

// The settings button: opens Advanced Profile Settings with the first target job's values (the
// dialog is created on first use and kept); OK gives every target job the dialog's profile and four
// audio values. Profiles saved in the dialog reach the main window's profile list however it closes.
// A bit rate without a number ends it with app::ConversionError after the jobs have been updated.
void openSettingsDialog(const SettingsCommandContext& context);

// The main window's settings button runs openSettingsDialog on the window's jobs and selectors.
void bindSettingsButton(MainWindow& window);

}  // namespace kesto::ui

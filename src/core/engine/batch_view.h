// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kesto::engine {

// The controls of the main window that a batch sets.
class BatchView {
public:
    virtual ~BatchView() = default;

    virtual void setStartButtonEnabled(bool enabled) = 0;
    // The start button's picture for its disabled state, a file in the program's skin folder.
    virtual void setStartButtonDisabledPicture(const QString& path) = 0;
    virtual void setListButtonsEnabled(bool enabled) = 0;  // Remove, Move Up, MoveDown, Clear
    virtual void setProgressEditVisible(bool visible) = 0;
    virtual void setProgressCaptionVisible(bool visible) = 0;
    // Shows the progress bar with this maximum and the position 0.
    virtual void showProgressBar(int maximum) = 0;
    virtual void setProgressPosition(int position) = 0;
    virtual void showLogButton() = 0;
    // Appends the converter's output to the log and puts the caret at its end.
    virtual void appendToLog(const QString& text) = 0;
    // The batch's time left and speed ("02:13 left · 41× realtime"); "" hides it.
    virtual void showTimeLeft(const QString& text) { static_cast<void>(text); }
};

}  // namespace kesto::engine

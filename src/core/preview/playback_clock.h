// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kesto::preview {

// The players are never asked where they are: the program counts the seconds itself, one per tick.
enum class TickStep {
    Advanced,  // the elapsed second moved on by one and is shown
    Ended,     // the source's end was passed: the player is done
    Moved,     // the slider no longer shows the elapsed second: the user moved it (trim dialog)
};

// The main window's tick: `elapsed` moves on; the play ends on the tick after `durationSeconds`.
TickStep previewTickStep(int& elapsed, int durationSeconds);

// The trim dialog's tick, given the slider's position and maximum.
TickStep trimTickStep(int& elapsed, int sliderPosition, int sliderMaximum);

// "hh:mm:ss / hh:mm:ss" under the seek bar.
QString pretimeText(int elapsedSeconds, const QString& durationText);

// The previewed file's name as the caption shows it: names longer than 22 characters become their
// first 4 characters, "..." and their last 8.
QString previewCaption(const QString& fileName);

}  // namespace kesto::preview

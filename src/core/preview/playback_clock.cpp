// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/playback_clock.h"

#include "app/time_text.h"

namespace kesto::preview {

// Counts playback time in whole seconds held by the caller and builds the texts that show it. Both
// tick functions advance the counter before comparing it with the end, so a duration of 3 gives
// Advanced at 1 to 3 and Ended at 4.
TickStep previewTickStep(int& elapsed, int durationSeconds)
{
    ++elapsed;
    return elapsed <= durationSeconds ? TickStep::Advanced : TickStep::Ended;
}

TickStep trimTickStep(int& elapsed, int sliderPosition, int sliderMaximum)
{
    // Checked before counting, so a moved slider leaves elapsed as it was.
    if (sliderPosition != elapsed)
        return TickStep::Moved;
    ++elapsed;
    return elapsed > sliderMaximum ? TickStep::Ended : TickStep::Advanced;
}

QString pretimeText(int elapsedSeconds, const QString& durationText)
{
    return app::secondsToTime(elapsedSeconds) + QStringLiteral(" / ") + durationText;
}

QString previewCaption(const QString& fileName)
{
    if (fileName.size() <= 22)
        return fileName;
    return fileName.left(4) + QStringLiteral("...") + fileName.right(8);
}

}  // namespace kesto::preview

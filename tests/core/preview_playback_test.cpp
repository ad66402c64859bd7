// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/playback_clock.h"
#include "preview/volume_label.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kesto::preview;

namespace {

// Checks the arithmetic behind preview playback: tick steps, shortened captions, time readouts and
// the label that follows the volume slider. Both tick functions take the elapsed seconds by
// reference and return a TickStep that tells the caller whether to go on. They run here on plain
// numbers, without a timer or player.
TEST(PreviewTick, NinetySecondsFromEightyFiveShowsTheRestAndEndsOnTheSixthTick)
{
    int elapsed = 85;
    std::vector<int> shown;
    TickStep step = TickStep::Advanced;
    int ticks = 0;
    while (step == TickStep::Advanced) {
        step = previewTickStep(elapsed, 90);
        ++ticks;
        if (step == TickStep::Advanced)
            shown.push_back(elapsed);
    }
    EXPECT_EQ(shown, (std::vector<int>{86, 87, 88, 89, 90}));
    EXPECT_EQ(step, TickStep::Ended);
    EXPECT_EQ(ticks, 6);
}

TEST(TrimTick, SliderMovedByTheUserRestartsInsteadOfAdvancing)
{
    // A slider at 40 disagrees with the elapsed 10, so the step reports Moved and leaves elapsed
    // alone; once both agree, it counts on.
    int elapsed = 10;
    EXPECT_EQ(trimTickStep(elapsed, 40, 100), TickStep::Moved);
    EXPECT_EQ(elapsed, 10);
    EXPECT_EQ(trimTickStep(elapsed, 10, 100), TickStep::Advanced);
    EXPECT_EQ(elapsed, 11);
}

TEST(TrimTick, PlaysToTheSourcesEnd)
{
    int elapsed = 99;
    EXPECT_EQ(trimTickStep(elapsed, 99, 100), TickStep::Advanced);
    EXPECT_EQ(trimTickStep(elapsed, 100, 100), TickStep::Ended);
}

TEST(PreviewText, CaptionShortensNamesLongerThanTwentyTwoCharacters)
{
    // Names over 22 characters keep their first four and last eight: 30 and 23 characters are cut,
    // 22 stay whole.
    EXPECT_EQ(previewCaption(QStringLiteral("abcdefghijklmnopqrstuvwxyz.flv")), "abcd...wxyz.flv");
    EXPECT_EQ(previewCaption(QStringLiteral("abcdefghijklmnopqrs.flv")), "abcd...pqrs.flv");
    EXPECT_EQ(previewCaption(QStringLiteral("abcdefghijklmnopqr.flv")), "abcdefghijklmnopqr.flv");
    EXPECT_EQ(pretimeText(3725, QStringLiteral("02:00:00")), "01:02:05 / 02:00:00");
}

TEST(VolumeLabel, FollowsTheThumbAndSwitchesSidesTowardsTheEnd)
{
    // The offset from the thumb is +12 up to 207, -5 from 208 and -11 from 348.
    const std::vector<std::pair<int, int>> cases{{0, 12},    {100, 112}, {207, 219}, {208, 203},
                                                 {347, 342}, {348, 337}, {400, 389}};
    for (const auto& [position, left] : cases)
        EXPECT_EQ(volumeLabelLeft(position), left) << "position " << position;
}

}  // namespace

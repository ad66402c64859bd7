// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

// Where the main window's controls lie. The skin generator (resources/skin/make_skin.cpp) draws the
// background picture from the same rectangles, so this header uses Qt Core only.
namespace kesto::ui::layout {

// Rectangles are {x, y, width, height} in window coordinates. Most outer edges keep 12 pixels from
// the sides: content runs from x = 12 to x = 783, and 795 - 783 = 12. Changing the width therefore
// means moving the right-hand controls too.
inline constexpr int kWindowWidth = 795;
inline constexpr int kWindowHeight = 562;
// This is the full ellipse, not a radius: each corner curves over 7.5 pixels.
inline constexpr int kCornerEllipse = 15;  // width and height of the rounded outline's corner ellipses

// Title bar
inline constexpr int kTitleBarHeight = 36;
inline constexpr QRect kLogo{12, 7, 22, 22};
inline constexpr QRect kAppLabel{42, 8, 400, 20};
// Centred in the title bar: 6 + 24 + 6 = 36.
inline constexpr QRect kMinButton{731, 6, 24, 24};
inline constexpr QRect kCloseButton{759, 6, 24, 24};

// Tool bar
inline constexpr int kToolBarTop = 37;
inline constexpr int kToolBarBottom = 108;
// Separators stand 7 pixels from the buttons beside them: Add ends at 75, the line covers 82 to
// 84, Trim starts at 91. Widening one button shifts everything to its right.
inline constexpr QRect kAddButton{12, 42, 63, 61};
inline constexpr QRect kSeparator2{82, 50, 2, 46};
inline constexpr QRect kTrimButton{91, 42, 63, 61};
inline constexpr QRect kEffectButton{158, 42, 63, 61};
inline constexpr QRect kSeparator3{228, 50, 2, 46};
inline constexpr QRect kAboutButton{237, 42, 63, 61};
inline constexpr QRect kSeparator4{307, 50, 2, 46};
inline constexpr QRect kHelpButton{316, 42, 60, 61};
inline constexpr QPoint kToolLabelOffset{20, 42};
inline constexpr QRect kToolBarArt{420, 46, 360, 54};  // decoration drawn into the background

// Left: the job list
inline constexpr QRect kListPanel{12, 112, 488, 250};
inline constexpr QRect kMoveUpButton{12, 368, 106, 28};
inline constexpr QRect kMoveDownButton{124, 368, 124, 28};
inline constexpr QRect kRemoveButton{254, 368, 114, 28};
// Set apart from Remove by 46 pixels and flush with the list panel's right edge: 414 + 86 = 12 +
// 488 = 500.
inline constexpr QRect kClearButton{414, 368, 86, 28};

// Right: the preview
inline constexpr QRect kVideoNameLabel{518, 117, 259, 18};
inline constexpr QRect kPreviewCard{512, 112, 271, 290};
inline constexpr QRect kPlayPanel{516, 138, 263, 196};
inline constexpr QRect kTrackBar{514, 338, 267, 22};
// Lies inside kPlayPanel at its bottom left corner (318 + 16 = 138 + 196 = 334), so the stacking
// order decides whether it is seen.
inline constexpr QRect kMoveEdit{516, 318, 60, 16};
inline constexpr QRect kPlayButton{518, 364, 30, 30};
inline constexpr QRect kStopButton{554, 364, 30, 30};
inline constexpr QRect kPretimeLabel{594, 370, 183, 18};

// Bottom rows
inline constexpr QRect kSettingsCard{12, 406, 587, 96};
inline constexpr QRect kProfileLabel{20, 412, 84, 26};
inline constexpr QRect kProfileBox{108, 412, 232, 26};
inline constexpr QRect kQualityLabel{344, 412, 100, 26};
inline constexpr QRect kQualityBox{448, 412, 108, 26};
// Two pixels taller than its row and one higher, which keeps it centred on the 26 pixel boxes.
inline constexpr QRect kSettingButton{562, 411, 28, 28};
inline constexpr QRect kDestinationLabel{20, 445, 84, 26};
inline constexpr QRect kPathdir{108, 445, 332, 26};
inline constexpr QRect kBrowseButton{446, 445, 76, 26};
inline constexpr QRect kOpenButton{528, 445, 64, 26};
inline constexpr QRect kKeepTreeBox{108, 477, 190, 20};
inline constexpr QRect kSkipExistingBox{306, 477, 240, 20};
inline constexpr QRect kAfterDoneLabel{611, 404, 172, 16};
inline constexpr QRect kAfterDoneBox{611, 420, 172, 26};
inline constexpr QRect kProgressBar{12, 520, 548, 26};
// Shares the bar's top and height; move both together.
inline constexpr QRect kProgressEdit{24, 520, 300, 26};
inline constexpr QRect kLogButton{566, 519, 28, 28};
inline constexpr QRect kStartButton{611, 452, 172, 98};

// Log window
inline constexpr int kLogWidth = 397;
inline constexpr int kLogHeight = 366;
// Leaves 366 - 30 = 336 pixels below the title.
inline constexpr int kLogTitleHeight = 30;

}  // namespace kesto::ui::layout

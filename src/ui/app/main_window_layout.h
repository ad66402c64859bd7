// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

// Where the main window's controls lie. The skin generator (resources/skin/make_skin.cpp) draws the
// background picture from the same rectangles, so this header uses Qt Core only.
namespace kesto::ui::layout {

inline constexpr int kWindowWidth = 795;
inline constexpr int kWindowHeight = 562;
inline constexpr int kCornerEllipse = 15;  // width and height of the rounded outline's corner ellipses

// Title bar
inline constexpr int kTitleBarHeight = 36;
inline constexpr QRect kLogo{12, 7, 22, 22};
inline constexpr QRect kAppLabel{42, 8, 400, 20};
inline constexpr QRect kMinButton{731, 6, 24, 24};
inline constexpr QRect kCloseButton{759, 6, 24, 24};

// Tool bar
inline constexpr int kToolBarTop = 37;
inline constexpr int kToolBarBottom = 108;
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
inline constexpr QRect kListPanel{12, 116, 496, 246};
inline constexpr QRect kMoveUpButton{12, 368, 100, 28};
inline constexpr QRect kMoveDownButton{118, 368, 112, 28};
inline constexpr QRect kRemoveButton{236, 368, 100, 28};
inline constexpr QRect kClearButton{418, 368, 90, 28};

// Right: the preview
inline constexpr QRect kVideoNameLabel{520, 114, 263, 18};
inline constexpr QRect kPlayPanel{520, 136, 263, 196};
inline constexpr QRect kTrackBar{516, 338, 271, 22};
inline constexpr QRect kMoveEdit{520, 320, 60, 16};
inline constexpr QRect kPlayButton{520, 366, 30, 30};
inline constexpr QRect kStopButton{556, 366, 30, 30};
inline constexpr QRect kPretimeLabel{600, 372, 183, 18};

// Bottom rows
inline constexpr QRect kSettingsCard{12, 406, 587, 96};
inline constexpr QRect kProfileLabel{22, 416, 86, 28};
inline constexpr QRect kProfileBox{110, 416, 250, 28};
inline constexpr QRect kQualityLabel{368, 416, 96, 28};
inline constexpr QRect kQualityBox{466, 416, 92, 28};
inline constexpr QRect kSettingButton{564, 416, 28, 28};
inline constexpr QRect kDestinationLabel{22, 462, 86, 28};
inline constexpr QRect kPathdir{110, 462, 330, 28};
inline constexpr QRect kBrowseButton{446, 462, 76, 28};
inline constexpr QRect kOpenButton{528, 462, 64, 28};
inline constexpr QRect kAfterDoneLabel{611, 404, 172, 16};
inline constexpr QRect kAfterDoneBox{611, 420, 172, 26};
inline constexpr QRect kProgressBar{12, 520, 548, 26};
inline constexpr QRect kProgressEdit{24, 520, 300, 26};
inline constexpr QRect kLogButton{566, 519, 28, 28};
inline constexpr QRect kStartButton{611, 452, 172, 98};

// Log window
inline constexpr int kLogWidth = 397;
inline constexpr int kLogHeight = 366;
inline constexpr int kLogTitleHeight = 30;

}  // namespace kesto::ui::layout

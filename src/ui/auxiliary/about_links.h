// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The web addresses the about box links to. This is the one place they are set.
namespace kesto::ui {

inline constexpr const char* kSupportAddress = "https://kesto-converter.example/support";
inline constexpr const char* kHomePageAddress = "https://kesto-converter.example/";

}  // namespace kesto::ui

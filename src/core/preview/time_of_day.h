// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace kesto::preview {

// The trim dialog's reading of "HH:MM:SS": exactly eight characters, two digits each, ":" between
// them, hours 0 to 23, minutes and seconds 0 to 59. Gives seconds since midnight, or nothing.
std::optional<int> timeOfDay(const QString& text);

// Seconds since midnight as "HH:MM:SS" (the day wraps).
QString formatTimeOfDay(int seconds);

}  // namespace kesto::preview

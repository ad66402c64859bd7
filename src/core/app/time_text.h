// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace kesto::app {

// The one exception of the program: a text that had to be a number or a time and was not.
// It ends the event handler that met it; the application shows it and goes on.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message);
};

// "hh:mm:ss" to whole seconds; reads characters 1-2, 4-5 and 7-8 only. "" gives 0.
int timeToSeconds(const QString& text);

// Whole seconds to "hh:mm:ss", always with ":" whatever the locale.
QString secondsToTime(int seconds);

// Size in bytes of the file (relative names against the current directory), or -1.
qint64 fileSizeOf(const QString& fileName);

}  // namespace kesto::app

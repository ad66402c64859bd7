// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kesto::app {

// How many characters a line of a tooltip holds at most.
inline constexpr int kTipLineLength = 60;

// text as a tooltip shows it: every line longer than lineLength is broken into lines of at most
// lineLength characters, after the last blank, "/", "-", "_" or "." of its second half, else
// right at the limit (a long name without such characters). Only line breaks are added: taking
// them out gives text back.
QString wrappedTip(const QString& text, int lineLength = kTipLineLength);

}  // namespace kesto::app

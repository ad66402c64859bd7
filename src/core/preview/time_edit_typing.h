// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kesto::preview {

// What an overwrite-mode time edit shows of its caret: a selection of at most one character.
struct TimeEditSelection {
    int start = 0;
    int length = 0;
    friend bool operator==(const TimeEditSelection&, const TimeEditSelection&) = default;
};

// After a mouse press or release, or any key release: the one character at the caret is selected,
// so that the next digit replaces it.
TimeEditSelection selectAtCaret(const QString& text, int caret);

struct TypedKey {
    bool textChanged = false;
    QString text;                 // the text after the key
    TimeEditSelection selection;  // where the caret and selection are after the key
};

// A character key pressed in a time edit ("HH:MM:SS", at most eight characters). Backspace is
// u'\b'. Backspace steps the selection one character to the left; a digit replaces the selected
// character unless it is ":"; everything else is swallowed.
TypedKey typeTimeKey(const QString& text, TimeEditSelection selection, QChar key);

}  // namespace kesto::preview

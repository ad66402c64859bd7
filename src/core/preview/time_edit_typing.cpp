// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/time_edit_typing.h"

#include <algorithm>

namespace kesto::preview {

namespace {

constexpr int kMaxLength = 8;

}  // namespace

TimeEditSelection selectAtCaret(const QString& text, int caret)
{
    const int size = static_cast<int>(text.size());
    const int start = std::clamp(caret, 0, size);
    return {start, start < size ? 1 : 0};
}

TypedKey typeTimeKey(const QString& text, TimeEditSelection selection, QChar key)
{
    TypedKey result{false, text, selection};
    if (key == u'\b') {
        if (selection.start > 0)
            result.selection = selectAtCaret(text, selection.start - 1);
        return result;
    }
    if (key < u'0' || key > u'9')
        return result;

    if (selection.length > 0) {
        if (text.at(selection.start) == u':')
            return result;
        // Only the first selected character is replaced, so the text keeps its eight places.
        result.text[selection.start] = key;
    } else {
        if (text.size() >= kMaxLength)
            return result;  // a full edit takes no more characters
        result.text.insert(selection.start, key);
    }
    result.textChanged = true;
    result.selection = {selection.start + 1, 0};
    return result;
}

}  // namespace kesto::preview

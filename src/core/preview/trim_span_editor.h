// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kesto::preview {

// The trim dialog's span: the start and end edits, the derived selected length and the slider's
// selection range, with the change rules that keep start <= end <= duration.
//
// A change the user makes to an edit that breaks the rules, or that is no time of day (an hour of
// 24 or more, a text shortened or filled with other characters), is undone: the edit gets back
// the text it had before that change. Texts the program puts into an edit are kept as they are,
// like an edit control whose undo history a programmatic set empties; activation relies on this,
// since it sets the start while the end still holds the previous job's value.
class TrimSpanEditor {
public:
    enum class Edit { Start, End };

    struct Outcome {
        bool refused = false;  // the rules did not accept the text; the edit should get the focus
    };

    TrimSpanEditor();

    // What the dialog shows each time it becomes active: the job's stored span.
    void activate(const QString& durationText, const QString& startText, const QString& lengthText);

    // The program puts a text into an edit; the change rules run.
    Outcome setText(Edit edit, const QString& text);
    // The user changed an edit's text to `text`; the change rules run and may undo it.
    Outcome userChanged(Edit edit, const QString& text);

    // Set Start Point and Set End Point at the slider's position; false when nothing changed.
    bool setStartPoint(int position);
    bool setEndPoint(int position);
    // The whole source.
    void reset();

    const QString& text(Edit edit) const { return edit == Edit::Start ? m_start : m_end; }
    const QString& startText() const { return m_start; }
    const QString& endText() const { return m_end; }
    const QString& lengthText() const { return m_length; }
    const QString& durationText() const { return m_duration; }
    int maximum() const { return m_maximum; }
    int selectionStart() const { return m_selectionStart; }
    int selectionEnd() const { return m_selectionEnd; }

    // The span as a job stores it, when both edits hold times of day that keep the rules.
    bool hasValidSpan() const;

private:
    Outcome change(Edit edit, const QString& text, const QString* undoText);
    QString& textOf(Edit edit) { return edit == Edit::Start ? m_start : m_end; }

    QString m_duration;
    QString m_start;
    QString m_end;
    QString m_length;
    int m_maximum = 0;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
};

}  // namespace kesto::preview

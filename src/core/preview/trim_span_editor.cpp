// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/trim_span_editor.h"

#include "app/time_text.h"
#include "preview/time_of_day.h"

namespace kesto::preview {

namespace {

// Tens of minutes and tens of seconds above 5 go back to 0.
QString withValidTens(QString text)
{
    // These are the tens places of minutes and seconds, so 00:75:00 becomes 00:05:00. Any
    // character sorted after "5", a letter included, becomes 0 as well; the hours are left for
    // timeOfDay() to judge.
    for (const qsizetype at : {3, 6}) {
        if (text.size() > at && text.at(at) > u'5')
            text[at] = u'0';
    }
    return text;
}

}  // namespace

// The length starts as text that is no time of day, so hasValidSpan() is false until a length has
// been set.
TrimSpanEditor::TrimSpanEditor()
    : m_duration(QStringLiteral("00:00:00")),
      m_start(QStringLiteral("00:00:00")),
      m_end(QStringLiteral("00:00:00")),
      m_length(QStringLiteral("========"))
{
}

void TrimSpanEditor::activate(const QString& durationText, const QString& startText, const QString& lengthText)
{
    m_duration = durationText.left(8);
    m_maximum = app::timeToSeconds(m_duration);
    const int start = app::timeToSeconds(startText);
    // Set directly, because change() moves the selection only for accepted text and this start may
    // be refused against the old end.
    m_selectionStart = start;
    setText(Edit::Start, startText);
    const int length = app::timeToSeconds(lengthText);
    m_selectionEnd = start + length;
    setText(Edit::End, formatTimeOfDay(start + length));
}

TrimSpanEditor::Outcome TrimSpanEditor::setText(Edit edit, const QString& text)
{
    return change(edit, text, nullptr);
}

TrimSpanEditor::Outcome TrimSpanEditor::userChanged(Edit edit, const QString& text)
{
    // A copy, since change() overwrites the edit before it needs the old text.
    const QString before = textOf(edit);
    return change(edit, text, &before);
}

TrimSpanEditor::Outcome TrimSpanEditor::change(Edit edit, const QString& text, const QString* undoText)
{
    textOf(edit) = withValidTens(text);

    const auto start = timeOfDay(m_start);
    const auto end = timeOfDay(m_end);
    const int duration = app::timeToSeconds(m_duration);
    // Only the edge being edited is held against the duration. The 0 for an unreadable text
    // decides nothing, as the condition below fails without both times.
    const int moved = edit == Edit::Start ? start.value_or(0) : end.value_or(0);
    if (start && end && *end >= *start && moved <= duration) {
        m_length = formatTimeOfDay(*end - *start);
        if (edit == Edit::Start)
            m_selectionStart = *start;
        else
            m_selectionEnd = *end;
        return {};
    }
    // The undo is a change of its own: the rules run again on the restored text.
    if (undoText)
        change(edit, *undoText, nullptr);
    // Still a refusal when the undo restored good text, so the caller can return the focus.
    return {true};
}

bool TrimSpanEditor::setStartPoint(int position)
{
    // An equal position is refused too, so the points stay at least one second apart.
    if (position >= m_selectionEnd)
        return false;
    setText(Edit::Start, app::secondsToTime(position));
    m_selectionStart = position;
    return true;
}

bool TrimSpanEditor::setEndPoint(int position)
{
    if (position <= m_selectionStart)
        return false;
    setText(Edit::End, app::secondsToTime(position));
    m_selectionEnd = position;
    return true;
}

void TrimSpanEditor::reset()
{
    setText(Edit::Start, QStringLiteral("00:00:00"));
    setText(Edit::End, m_duration);
    // Set here as well, since change() leaves the length alone when the duration is no time of
    // day.
    m_length = m_duration;
}

bool TrimSpanEditor::hasValidSpan() const
{
    const auto start = timeOfDay(m_start);
    const auto end = timeOfDay(m_end);
    const auto length = timeOfDay(m_length);
    // The length is compared too: a refused text put in by the program stays in its edit while the
    // length keeps its older value.
    return start && end && length && *start <= *end && *end <= app::timeToSeconds(m_duration)
        && *end - *start == *length;
}

}  // namespace kesto::preview

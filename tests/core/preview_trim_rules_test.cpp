// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/time_edit_typing.h"
#include "preview/trim_span_editor.h"

#include "app/time_text.h"

#include <gtest/gtest.h>

using kesto::preview::selectAtCaret;
using kesto::preview::TimeEditSelection;
using kesto::preview::TrimSpanEditor;
using kesto::preview::typeTimeKey;
using Edit = TrimSpanEditor::Edit;

namespace {

// Tests the two layers of editing a trim time: typeTimeKey turns one key into new text and a new
// selection, and TrimSpanEditor decides whether the resulting text may stand. The editor keeps
// start, end and length as text along with a selection in seconds, so the tests compare both
// forms. It has to be activated with a duration, a start and a length before edits are tried.
// Tables of named cases drive the two rule sets, and single tests cover opening, set points, reset
// and the path from key to span.
struct TypingCase {
    const char* name;
    const char* text;
    // Start and length: {1, 1} selects the second character, {8, 0} is a bare caret behind the
    // last one.
    TimeEditSelection selection;
    char16_t key;
    const char* expectedText;
    TimeEditSelection expectedSelection;
    // False also when only the selection moved, as it does for backspace.
    bool changed;
};

class TimeEditTyping : public testing::TestWithParam<TypingCase> {};

TEST_P(TimeEditTyping, OverwritesOneCharacterAtATime)
{
    const TypingCase& c = GetParam();
    // The key is handled as a pure function of text and selection, so no widget is needed and each
    // row stands alone.
    const auto typed = typeTimeKey(QString::fromLatin1(c.text), c.selection, QChar(c.key));
    EXPECT_EQ(typed.text, QString::fromLatin1(c.expectedText));
    EXPECT_EQ(typed.selection, c.expectedSelection);
    EXPECT_EQ(typed.textChanged, c.changed);
}

// A digit overwrites the character at the selection's start and leaves a bare caret behind it, so
// the text stays eight characters long. Even the selection {0, 5} loses only its first character:
// "12:34:56" with 0 typed becomes "02:34:56". Backspace deletes nothing; it selects the character
// to the left, from {8, 0} to {7, 1}, and stays put at position 0. Other keys, and digits over a
// colon, change neither text nor selection.
INSTANTIATE_TEST_SUITE_P(
    Keys, TimeEditTyping,
    testing::Values(
        TypingCase{"DigitReplacesSelected", "00:00:00", {1, 1}, u'5', "05:00:00", {2, 0}, true},
        TypingCase{"DigitOverColonSwallowed", "00:00:00", {2, 1}, u'5', "00:00:00", {2, 1}, false},
        TypingCase{"SecondColonSwallowed", "01:02:03", {5, 1}, u'9', "01:02:03", {5, 1}, false},
        TypingCase{"LetterSwallowed", "00:00:00", {3, 1}, u'a', "00:00:00", {3, 1}, false},
        TypingCase{"BlankSwallowed", "00:00:00", {3, 1}, u' ', "00:00:00", {3, 1}, false},
        TypingCase{"BackspaceStepsLeft", "12:34:56", {4, 1}, u'\b', "12:34:56", {3, 1}, false},
        TypingCase{"BackspaceFromEnd", "12:34:56", {8, 0}, u'\b', "12:34:56", {7, 1}, false},
        TypingCase{"BackspaceAtFirstSwallowed", "12:34:56", {0, 1}, u'\b', "12:34:56", {0, 1}, false},
        TypingCase{"FullEditTakesNoMore", "12:34:56", {8, 0}, u'1', "12:34:56", {8, 0}, false},
        TypingCase{"WideSelectionKeepsLength", "12:34:56", {0, 5}, u'0', "02:34:56", {1, 0}, true}),
    [](const testing::TestParamInfo<TypingCase>& row) { return std::string(row.param.name); });

TEST(TimeEditTyping, CaretSelectsTheCharacterAfterIt)
{
    // A caret past the end, such as 12 in eight characters, is pulled back to 8, where nothing is
    // left to select.
    EXPECT_EQ(selectAtCaret(QStringLiteral("00:00:00"), 3), (TimeEditSelection{3, 1}));
    EXPECT_EQ(selectAtCaret(QStringLiteral("00:00:00"), 8), (TimeEditSelection{8, 0}));
    EXPECT_EQ(selectAtCaret(QStringLiteral("00:00:00"), 12), (TimeEditSelection{8, 0}));
}

// The third argument is a length, not an end: start "00:01:00" with length "00:01:00" gives an end
// of "00:02:00".
TrimSpanEditor openedOn(const char* duration, const char* start, const char* length)
{
    TrimSpanEditor editor;
    editor.activate(QString::fromLatin1(duration), QString::fromLatin1(start), QString::fromLatin1(length));
    return editor;
}

TEST(TrimSpanEditor, NewJobCoversTheWholeSource)
{
    const auto editor = openedOn("00:03:25", "00:00:00", "00:03:25");
    EXPECT_EQ(editor.startText(), "00:00:00");
    EXPECT_EQ(editor.endText(), "00:03:25");
    EXPECT_EQ(editor.lengthText(), "00:03:25");
    // 00:03:25 is 3 * 60 + 25 = 205 seconds, which is both the slider's maximum and the end of an
    // untrimmed span.
    EXPECT_EQ(editor.maximum(), 205);
    EXPECT_EQ(editor.selectionStart(), 0);
    EXPECT_EQ(editor.selectionEnd(), 205);
}

TEST(TrimSpanEditor, TrimmedJobOpensWithItsSpanWhateverWasShownBefore)
{
    // The end still holds an earlier value below the new start while the start is set.
    TrimSpanEditor editor = openedOn("00:03:25", "00:00:00", "00:00:10");
    // The end is derived from the new start and length, 60 + 30 = 90 seconds, and nothing of the
    // first activation's ten seconds may survive.
    editor.activate(QStringLiteral("00:03:25"), QStringLiteral("00:01:00"), QStringLiteral("00:00:30"));
    EXPECT_EQ(editor.startText(), "00:01:00");
    EXPECT_EQ(editor.endText(), "00:01:30");
    EXPECT_EQ(editor.lengthText(), "00:00:30");
    EXPECT_EQ(editor.selectionStart(), 60);
    EXPECT_EQ(editor.selectionEnd(), 90);
    EXPECT_TRUE(editor.hasValidSpan());
}

TEST(TrimSpanEditor, DurationIsReadFromItsFirstEightCharacters)
{
    // The fraction ".50" is cut off, not rounded, so the maximum remains 205 and the shown
    // duration has the same form as the other times.
    const auto editor = openedOn("00:03:25.50", "00:00:00", "00:03:25");
    EXPECT_EQ(editor.durationText(), "00:03:25");
    EXPECT_EQ(editor.maximum(), 205);
}

TEST(TrimSpanEditor, UnreadableDurationIsAConversionError)
{
    TrimSpanEditor editor;
    // The failure leaves activate as an exception rather than a refused outcome, so a caller has
    // to catch it.
    EXPECT_THROW(editor.activate(QStringLiteral("--:--:--"), QStringLiteral("00:00:00"), QStringLiteral("--:--:--")),
                 kesto::app::ConversionError);
}

// One row per user edit: what the edit holds after the change, and the three texts that must stand
// once the rules have run.
struct ChangeCase {
    const char* name;
    Edit edit;
    const char* typed;  // the edit's text right after the user's change
    const char* start;  // what stands afterwards
    const char* end;
    const char* length;
    // True means the previous span was put back. False does not mean the typed text was kept as it
    // was, since a digit may have been corrected.
    bool refused;
};

class TrimChangeRules : public testing::TestWithParam<ChangeCase> {};

// Every case starts from the span 00:01:00 to 00:02:00 of a source of 00:03:25.
TEST_P(TrimChangeRules, KeepStartNotAfterEndNotAfterDuration)
{
    const ChangeCase& c = GetParam();
    auto editor = openedOn("00:03:25", "00:01:00", "00:01:00");
    // The editor receives the whole text of one edit, not the key, so pasted and deleted text pass
    // through the same rules as typing.
    const auto outcome = editor.userChanged(c.edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(outcome.refused, c.refused);
    EXPECT_EQ(editor.startText(), c.start);
    EXPECT_EQ(editor.endText(), c.end);
    EXPECT_EQ(editor.lengthText(), c.length);
    // Texts and selection must name the same seconds after a refusal too; a restored text with a
    // stale selection would fail here.
    EXPECT_EQ(editor.selectionStart(), kesto::app::timeToSeconds(editor.startText()));
    EXPECT_EQ(editor.selectionEnd(), kesto::app::timeToSeconds(editor.endText()));
    EXPECT_TRUE(editor.hasValidSpan());
}

// A tens digit too large for minutes or seconds becomes 0 and the edit is accepted: "00:71:00"
// turns into "00:01:00". Hours get no such repair, so 24 and 30 are undone. Both limits are
// inclusive: an end of 60 seconds equals the start and gives length zero, and an end of 205 equals
// the duration, while 240 is refused. Text of another length or with other separators is undone as
// well.
INSTANTIATE_TEST_SUITE_P(
    Edits, TrimChangeRules,
    testing::Values(
        ChangeCase{"StartMoves", Edit::Start, "00:00:20", "00:00:20", "00:02:00", "00:01:40", false},
        ChangeCase{"EndMoves", Edit::End, "00:03:05", "00:01:00", "00:03:05", "00:02:05", false},
        ChangeCase{"TensOfMinutesSevenBecomesZero", Edit::Start, "00:71:00", "00:01:00", "00:02:00", "00:01:00",
                   false},
        ChangeCase{"TensOfSecondsNineBecomesZero", Edit::End, "00:02:90", "00:01:00", "00:02:00", "00:01:00",
                   false},
        ChangeCase{"EndEqualToStartAccepted", Edit::End, "00:01:00", "00:01:00", "00:01:00", "00:00:00", false},
        ChangeCase{"EndEqualToDurationAccepted", Edit::End, "00:03:25", "00:01:00", "00:03:25", "00:02:25", false},
        ChangeCase{"EndPastDurationUndone", Edit::End, "00:04:00", "00:01:00", "00:02:00", "00:01:00", true},
        ChangeCase{"EndBeforeStartUndone", Edit::End, "00:00:50", "00:01:00", "00:02:00", "00:01:00", true},
        ChangeCase{"StartAfterEndUndone", Edit::Start, "00:03:00", "00:01:00", "00:02:00", "00:01:00", true},
        ChangeCase{"HourOfTwentyFourUndone", Edit::End, "24:00:00", "00:01:00", "00:02:00", "00:01:00", true},
        ChangeCase{"HourOfThirtyUndone", Edit::Start, "30:01:00", "00:01:00", "00:02:00", "00:01:00", true},
        ChangeCase{"ShortenedByDeleteUndone", Edit::End, "00:02:0", "00:01:00", "00:02:00", "00:01:00", true},
        ChangeCase{"EmptiedUndone", Edit::Start, "", "00:01:00", "00:02:00", "00:01:00", true},
        ChangeCase{"PastedLettersUndone", Edit::Start, "ab:cd:ef", "00:01:00", "00:02:00", "00:01:00", true},
        ChangeCase{"PastedOtherSeparatorsUndone", Edit::Start, "00.00.30", "00:01:00", "00:02:00", "00:01:00",
                   true},
        ChangeCase{"PastedLongerTextUndone", Edit::End, "00:02:001", "00:01:00", "00:02:00", "00:01:00", true}),
    [](const testing::TestParamInfo<ChangeCase>& row) { return std::string(row.param.name); });

TEST(TrimSpanEditor, LongSourceTakesAnyTimeOfDayUpToItsDuration)
{
    // With almost a full day of source, a start at 23:00:00 is valid and leaves 59 minutes and 59
    // seconds, while an hour of 24 is still refused.
    auto editor = openedOn("23:59:59", "00:00:00", "23:59:59");
    EXPECT_FALSE(editor.userChanged(Edit::Start, QStringLiteral("23:00:00")).refused);
    EXPECT_EQ(editor.lengthText(), "00:59:59");
    EXPECT_TRUE(editor.userChanged(Edit::End, QStringLiteral("24:59:59")).refused);
    EXPECT_EQ(editor.endText(), "23:59:59");
}

TEST(TrimSpanEditor, SetPointsOnlyInsideTheSelection)
{
    auto editor = openedOn("00:03:25", "00:01:00", "00:01:00");  // 60..120

    // A set point may not make the span empty or reversed, so 120 is refused as a start and 60 as
    // an end. Typed edits differ here: they accept an end equal to the start.
    EXPECT_FALSE(editor.setStartPoint(120));
    EXPECT_FALSE(editor.setStartPoint(150));
    EXPECT_FALSE(editor.setEndPoint(60));
    EXPECT_FALSE(editor.setEndPoint(10));
    EXPECT_EQ(editor.startText(), "00:01:00");
    EXPECT_EQ(editor.endText(), "00:02:00");

    // 119 is the last start that leaves a whole second before the end at 120.
    EXPECT_TRUE(editor.setStartPoint(119));
    EXPECT_EQ(editor.startText(), "00:01:59");
    EXPECT_EQ(editor.selectionStart(), 119);
    EXPECT_EQ(editor.lengthText(), "00:00:01");

    // The end may move outward up to the maximum of 205, beyond the current end of 120; the length
    // becomes 205 - 119 = 86 seconds, or 00:01:26.
    EXPECT_TRUE(editor.setEndPoint(205));
    EXPECT_EQ(editor.endText(), "00:03:25");
    EXPECT_EQ(editor.selectionEnd(), 205);
    EXPECT_EQ(editor.lengthText(), "00:01:26");
}

TEST(TrimSpanEditor, ResetSelectsTheWholeSource)
{
    auto editor = openedOn("00:03:25", "00:01:00", "00:00:30");
    // Reset goes back to the full duration, not to the span of 60 to 90 seconds the editor was
    // opened with.
    editor.reset();
    EXPECT_EQ(editor.startText(), "00:00:00");
    EXPECT_EQ(editor.endText(), "00:03:25");
    EXPECT_EQ(editor.lengthText(), "00:03:25");
    EXPECT_EQ(editor.selectionStart(), 0);
    EXPECT_EQ(editor.selectionEnd(), 205);
}

TEST(TrimSpanEditor, TypingSevenOverTensOfMinutesShowsZeroAgain)
{
    auto editor = openedOn("01:00:00", "00:00:00", "00:30:00");
    // The key layer lets any digit through and yields "00:70:00"; the correction to "00:00:00"
    // happens in userChanged, which must therefore see the text after each key.
    const auto typed = typeTimeKey(editor.startText(), {3, 1}, u'7');
    ASSERT_EQ(typed.text, "00:70:00");
    EXPECT_FALSE(editor.userChanged(Edit::Start, typed.text).refused);
    EXPECT_EQ(editor.startText(), "00:00:00");
    EXPECT_EQ(editor.lengthText(), "00:30:00");
}

}  // namespace

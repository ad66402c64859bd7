// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kesto::engine {

// The tools' output is read in chunks of this many bytes, of which only the last one counts.
inline constexpr int kToolOutputChunk = 3048;

// The text of the last chunk that reading all of output chunk by chunk would give.
QString lastChunkText(const QByteArray& output);

// The eight characters behind the first "Duration: ", or "--:--:--" when there is none.
QString durationTextOf(const QString& probeOutput);

// The probe's length with its hundredths, "hh:mm:ss.cc", or nothing when it printed none.
std::optional<QString> exactDurationTextOf(const QString& probeOutput);

// Whether the probe refuses a source: no length, a zero length, or one of the probe's error words.
bool probeRefuses(const QString& durationText, const QString& probeOutput);

// Whole elapsed seconds of a progress report: the text between the first "time=" and the first
// "bitrate", less its last four characters. Nothing when that is not a whole number.
std::optional<int> progressSecondsOf(const QString& text);

// seconds * 100 / totalSeconds rounded to the nearest whole number, halves to the even one.
// totalSeconds must be above 0.
int progressPercent(int seconds, int totalSeconds);

// The converter's summary word, and its error words (which win over the summary).
bool reportsDone(const QString& text);
bool reportsFailure(const QString& text);

}  // namespace kesto::engine

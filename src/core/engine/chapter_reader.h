// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "joblist/chapters.h"

#include <QString>

namespace kesto::engine {

class ToolChannel;

// The chapters a source holds, as the converter reads them from its container (MP4, M4B, MKV...);
// a source without any gives an empty list. A source that the tool cannot read gives the error.
// Waits for the tool, at most timeLimitMs.
joblist::ChapterList readSourceChapters(ToolChannel& tool, const QString& source, qint64 sourceLength,
                                        int timeLimitMs = 60000);

// The cue sheet beside an audio file: the same name with ".cue" (letter case of the extension as it
// comes); "" when there is none.
QString cueSheetBeside(const QString& source);

}  // namespace kesto::engine

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "joblist/job_list.h"

#include <QString>

#include <vector>

namespace kesto::joblist {

// One piece of a source, in microseconds of the source.
struct Chapter {
    qint64 start = 0;
    qint64 end = 0;
    QString title;
    QString performer;  // a cue sheet's PERFORMER; empty keeps the source's artist
};

struct ChapterList {
    std::vector<Chapter> chapters;
    QString album;  // the source's title, or the cue sheet's
    QString error;  // why the list was refused, naming its line; empty when it was taken
};

// What "topDecoder -chapters" printed ("Title: ..." and "Chapter: START END TITLE" lines).
ChapterList chaptersFromTool(const QString& output, qint64 sourceLength);
// The tracks of a cue sheet (FILE, TRACK, INDEX 01 mm:ss:ff, TITLE, PERFORMER) for one audio file.
ChapterList chaptersFromCueSheet(const QString& text, qint64 sourceLength);
// A list of times as video descriptions give them, one a line: "00:00 Intro", "1:02:03 Part two".
ChapterList chaptersFromList(const QString& text, qint64 sourceLength);

// "hh:mm:ss.cc" (or "hh:mm:ss") in microseconds; -1 for any other text.
qint64 microsecondsOf(const QString& durationText);

// The jobs the job at row becomes, one a chapter: its exact span, the name "NN - TITLE" with the
// output's extension in the job's folder, and the tags title, track n/N and album. The source's
// other settings stay. Empty when no name fits in the folder.
std::vector<Job> chapterJobs(const Job& job, const ChapterList& list);

}  // namespace kesto::joblist

// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/chapters.h"
#include "support/qstring_print.h"

#include <gtest/gtest.h>

using namespace kesto::joblist;

namespace {
// Checks how chapter marks written as plain text or as a cue sheet become a ChapterList, and how
// that list splits one Job into a job per chapter. Times are counted in microseconds, so the
// expected values are built from this unit. Both parsers also take the source's length, which
// closes the last chapter and bounds the times.
constexpr qint64 kSecond = 1'000'000;
}

TEST(Chapters, ListTimesAndTitlesAsDescriptionsGiveThem)
{
    // A chapter ends where the next one starts: 1:02 is 62 s and ends at 1:02:03, which is 3723 s.
    // The last has no successor, so it runs to the given length of two hours. Brackets, dashes and
    // the blank line leave no trace in the titles.
    const ChapterList list = chaptersFromList(
        QStringLiteral("[00:00] Intro\n\n1:02 - Verse one\n(1:02:03) Part two\n1:02:04.5 \u2013 Coda\n"), 2 * 3600 * kSecond);
    ASSERT_EQ(list.error, QString());
    ASSERT_EQ(list.chapters.size(), 4u);
    EXPECT_EQ(list.chapters[1].start, 62 * kSecond);
    EXPECT_EQ(list.chapters[1].end, 3723 * kSecond);
    EXPECT_EQ(list.chapters[1].title, QStringLiteral("Verse one"));
    EXPECT_EQ(list.chapters[3].start, 3724 * kSecond + kSecond / 2);
    EXPECT_EQ(list.chapters[3].title, QStringLiteral("Coda"));
    EXPECT_EQ(list.chapters[3].end, 2 * 3600 * kSecond);
}

TEST(Chapters, CueSheetErrorsNameTheirLine)
{
    const struct {
        const char* sheet;
        const char* error;
    } cases[] = {
        {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"b.wav\" WAVE\n",
         "line 4: a second FILE; the sheet must be of one audio file"},
        {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:80\n", "line 3: INDEX needs a number and a time mm:ss:ff"},
        {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"x\"\nTRACK 02 AUDIO\nINDEX 01 00:01:00\n",
         "line 2: the TRACK has no INDEX 01"},
        {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 01:00:00\n",
         "line 5: 00:01:00 lies past the end of the source (00:00:30)"},
        {"FILE \"a.wav\" WAVE\n", "no chapters in it"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(chaptersFromCueSheet(QString::fromUtf8(test.sheet), 30 * kSecond).error, QString::fromUtf8(test.error))
            << test.sheet;
}

TEST(Chapters, JobsAreNamedNumberedAndSafe)
{
    Job job;
    job.caption = QStringLiteral("book.m4b");
    job.record.sourcePath = QStringLiteral("/books/book.m4b");
    job.record.durationText = QStringLiteral("00:00:30");
    job.record.exactDurationText = QStringLiteral("00:00:30.00");
    job.record.setOutputExtension(QStringLiteral(".mp3"));
    job.record.setOutputPath(QStringLiteral("/nonexistent-out/book.mp3"));
    // The slash would split the file name and becomes "_", while an untitled chapter is named by
    // its number. The title ".." followed by ".mp3" gives the three dots expected below.
    ChapterList list = chaptersFromList(QStringLiteral("0:00 A/B\n0:10\n0:20 ..\n"), 30 * kSecond);
    ASSERT_EQ(list.error, QString());
    const std::vector<Job> jobs = chapterJobs(job, list);
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[0].destination, QStringLiteral("01 - A_B.mp3"));
    EXPECT_EQ(jobs[1].destination, QStringLiteral("02 - Chapter 2.mp3"));
    EXPECT_EQ(jobs[2].destination, QStringLiteral("03 - ...mp3"));
    EXPECT_EQ(jobs[2].record.outputPath(), QStringLiteral("/nonexistent-out/03 - ...mp3"));
    EXPECT_EQ(jobs[1].record.trimStart, QStringLiteral("00:00:10"));
    EXPECT_EQ(jobs[1].record.trimLength, QStringLiteral("00:00:10"));
    EXPECT_EQ(jobs[1].record.outputTags, QStringList({"title=Chapter 2", "track=2/3", "album=book"}));
}

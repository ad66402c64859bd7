// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/convert_command.h"
#include "joblist/job_list.h"
#include "support/qstring_print.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kesto;
using namespace kesto::engine;

namespace {

// Checks how one row of a JobList becomes the converter's command line. Tests start from this job,
// change the fields they are about and compare the arguments that buildConvertCommand() returns.
// The call can also write to the list: if the output file exists, the row gets a new path and
// destination, so those tests work in a temporary folder and look at the row afterwards. With an
// OutputReservation the name is also taken on disk until release(). The others point to a folder
// that is not expected to exist, so that no file there changes the name.
joblist::Job talkJob(const QString& outputPath)
{
    joblist::Job job;
    job.caption = QStringLiteral("talk.flv");
    job.destination = QStringLiteral("talk.mp3");
    job.status = joblist::statusReady();
    joblist::JobRecord& record = job.record;
    record.sourcePath = QStringLiteral("/clips/talk.flv");
    record.durationText = QStringLiteral("00:05:00");
    record.trimStart = QStringLiteral("00:01:10");
    // Start and length end at 00:03:10, well before the source's 00:05:00. That keeps "-t" in the
    // command; a span reaching the end would lose it.
    record.trimLength = QStringLiteral("00:02:00");
    record.setEncoder(QStringLiteral("mp3"));
    record.setChannelsText(QStringLiteral("2 Channels Stereo"));
    record.setSampleRateText(QStringLiteral("44100 Hz"));
    record.setBitRateText(QStringLiteral("128 kbps"));
    record.volumePercent = 150;
    record.setOutputExtension(QStringLiteral(".mp3"));
    record.setOutputPath(outputPath);
    return job;
}

// An empty file is enough, since a name counts as taken once the file exists. A failed assertion
// here ends this helper but not the test that called it.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

}  // namespace

TEST(ConvertCommand, TheJobOfTheExample)
{
    joblist::JobList jobs;
    jobs.addJob(talkJob(QStringLiteral("/nonexistent-out/talk.mp3")));
    const std::optional<ToolCommand> command = buildConvertCommand(jobs, 0);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->tool(), QStringLiteral("topDecoder"));
    // The list begins with "kesto-tool", the argument in front of the options, while the tool's
    // own name is kept apart in tool(). The text form puts both in one line and quotes the two
    // paths, which may hold spaces.
    EXPECT_EQ(command->arguments(),
              QStringList({"kesto-tool", "-y", "-i", "/clips/talk.flv", "-ss", "00:01:10", "-t", "00:02:00", "-acodec",
                           "libmp3lame", "-ac", "2", "-ar", "44100", "-ab", "128k", "-qscale", "6", "-vol", "150",
                           "/nonexistent-out/talk.mp3"}));
    EXPECT_EQ(command->text(),
              QStringLiteral("topDecoder kesto-tool -y -i \"/clips/talk.flv\" -ss 00:01:10 -t 00:02:00 "
                             "-acodec libmp3lame "
                             "-ac 2 -ar 44100 -ab 128k -qscale 6 -vol 150 \"/nonexistent-out/talk.mp3\""));
}

TEST(ConvertCommand, ForbidsCopyingOnlyWhenTheJobSaysSo)
{
    joblist::JobList jobs;
    jobs.addJob(talkJob(QStringLiteral("/nonexistent-out/talk.mp3")));
    jobs.addJob(talkJob(QStringLiteral("/nonexistent-out/talk2.mp3")));
    // Row 0 keeps the default, which adds no option. For row 1 the pair "-copy never" has its
    // place between the volume and the output path, which has to stay last.
    jobs.record(1).streamCopy = false;
    const std::optional<ToolCommand> copying = buildConvertCommand(jobs, 0);
    const std::optional<ToolCommand> reencoding = buildConvertCommand(jobs, 1);
    ASSERT_TRUE(copying && reencoding);
    EXPECT_FALSE(copying->arguments().contains(QStringLiteral("-copy")));
    const QStringList arguments = reencoding->arguments();
    EXPECT_EQ(arguments.mid(arguments.indexOf(QStringLiteral("-vol")), 5),
              QStringList({"-vol", "150", "-copy", "never", "/nonexistent-out/talk2.mp3"}));
}

TEST(ConvertCommand, EachFieldByItsRule)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*change)(joblist::JobRecord&);
        QStringList expectedTail;  // the arguments from "-acodec" to before "-vol"
    };
    // Encoder names are matched by exact case: "mp3" becomes libmp3lame, but "MP3" goes through
    // unchanged. An encoder or channel text that is empty still leaves its option in place with an
    // empty value. A rate without its unit drops the option instead, and a bit rate without "kbps"
    // takes "-qscale" along with "-ab".
    const Case cases[] = {
        {"wma", [](joblist::JobRecord& r) { r.setEncoder(QStringLiteral("wma")); },
         {"-acodec", "wmav2", "-ac", "2", "-ar", "44100", "-ab", "128k", "-qscale", "6"}},
        {"aac", [](joblist::JobRecord& r) { r.setEncoder(QStringLiteral("aac")); },
         {"-acodec", "aac", "-ac", "2", "-ar", "44100", "-ab", "128k", "-qscale", "6"}},
        {"MP3 in capitals", [](joblist::JobRecord& r) { r.setEncoder(QStringLiteral("MP3")); },
         {"-acodec", "MP3", "-ac", "2", "-ar", "44100", "-ab", "128k", "-qscale", "6"}},
        {"no encoder", [](joblist::JobRecord& r) { r.setEncoder({}); },
         {"-acodec", "", "-ac", "2", "-ar", "44100", "-ab", "128k", "-qscale", "6"}},
        {"mono", [](joblist::JobRecord& r) { r.setChannelsText(QStringLiteral("1 Channel Mono")); },
         {"-acodec", "libmp3lame", "-ac", "1", "-ar", "44100", "-ab", "128k", "-qscale", "6"}},
        {"5.1", [](joblist::JobRecord& r) { r.setChannelsText(QStringLiteral("5.1")); },
         {"-acodec", "libmp3lame", "-ac", "6", "-ar", "44100", "-ab", "128k", "-qscale", "6"}},
        {"no channels", [](joblist::JobRecord& r) { r.setChannelsText({}); },
         {"-acodec", "libmp3lame", "-ac", "", "-ar", "44100", "-ab", "128k", "-qscale", "6"}},
        {"22050 Hz", [](joblist::JobRecord& r) { r.setSampleRateText(QStringLiteral("22050 Hz")); },
         {"-acodec", "libmp3lame", "-ac", "2", "-ar", "22050", "-ab", "128k", "-qscale", "6"}},
        {"rate without Hz", [](joblist::JobRecord& r) { r.setSampleRateText(QStringLiteral("44100")); },
         {"-acodec", "libmp3lame", "-ac", "2", "-ab", "128k", "-qscale", "6"}},
        {"64 kbps", [](joblist::JobRecord& r) { r.setBitRateText(QStringLiteral("64 kbps")); },
         {"-acodec", "libmp3lame", "-ac", "2", "-ar", "44100", "-ab", "64k", "-qscale", "6"}},
        {"bit rate without kbps", [](joblist::JobRecord& r) { r.setBitRateText(QStringLiteral("128")); },
         {"-acodec", "libmp3lame", "-ac", "2", "-ar", "44100"}},
    };
    for (const Case& c : cases) {
        joblist::JobList jobs;
        joblist::Job job = talkJob(QStringLiteral("/nonexistent-out/talk.mp3"));
        c.change(job.record);
        jobs.addJob(job);
        const QStringList arguments = buildConvertCommand(jobs, 0)->arguments();
        // The slice runs from "-acodec" up to, but not including, "-vol", so a row also notices an
        // option that is added, lost or moved within that stretch.
        const qsizetype from = arguments.indexOf(QStringLiteral("-acodec"));
        const qsizetype to = arguments.indexOf(QStringLiteral("-vol"));
        EXPECT_EQ(arguments.mid(from, to - from), c.expectedTail) << c.what;
    }
}

TEST(ConvertCommand, TrimLengthPassesItsFirstEightCharacters)
{
    joblist::JobList jobs;
    joblist::Job job = talkJob(QStringLiteral("/nonexistent-out/talk.mp3"));
    // Eight characters are exactly hh:mm:ss, so the hundredths are cut off, not rounded:
    // 00:02:00.75 is passed as 00:02:00 and not as 00:02:01.
    job.record.trimLength = QStringLiteral("00:02:00.75");
    jobs.addJob(job);
    const QStringList arguments = buildConvertCommand(jobs, 0)->arguments();
    EXPECT_EQ(arguments.at(arguments.indexOf(QStringLiteral("-t")) + 1), QStringLiteral("00:02:00"));
}

TEST(ConvertCommand, SpanToTheSourcesEndHasNoLength)
{
    // A span that ends where the source does goes to its last sample: no -t, which would be the
    // probe's length rounded to whole seconds or hundredths and so cut the end short.
    struct {
        const char* what;
        const char* start;
        const char* length;
        const char* exact;
        const char* expected;  // -t's value; empty for none
    } const cases[] = {
        {"untrimmed", "00:00:00", "00:05:00", "00:05:00.75", ""},
        {"start moved, end at the source's end", "00:01:10", "00:03:50", "00:05:00.75", ""},
        {"end moved before the source's end", "00:01:10", "00:02:00", "00:05:00.75", "00:02:00"},
        {"end a second before the source's end", "00:00:00", "00:04:59", "00:05:00.75", "00:04:59"},
        {"a whole-second source", "00:00:00", "00:05:00", "00:05:00.00", ""},
        {"no hundredths probed", "00:00:00", "00:05:00", "", ""},
        {"a length over an hour", "00:00:30", "01:59:30", "02:00:00.04", ""},
    };
    for (const auto& c : cases) {
        joblist::JobList jobs;
        joblist::Job job = talkJob(QStringLiteral("/nonexistent-out/talk.mp3"));
        // The duration text is the exact one without its hundredths, so the two agree as they
        // would after a probe. The row without hundredths falls back to the plain five minutes.
        job.record.durationText = QString::fromUtf8(c.exact).left(8);
        if (job.record.durationText.isEmpty())
            job.record.durationText = QStringLiteral("00:05:00");
        job.record.exactDurationText = QString::fromUtf8(c.exact);
        job.record.trimStart = QString::fromUtf8(c.start);
        job.record.trimLength = QString::fromUtf8(c.length);
        jobs.addJob(job);
        const QStringList arguments = buildConvertCommand(jobs, 0)->arguments();
        const qsizetype at = arguments.indexOf(QStringLiteral("-t"));
        // Without "-t" the index is -1, and reading the argument after it would fetch the first
        // one, "kesto-tool", so that case is handled apart.
        EXPECT_EQ(at < 0 ? QString() : arguments.at(at + 1), QString::fromUtf8(c.expected)) << c.what;
        // The rest stays in its place.
        EXPECT_EQ(arguments.at(arguments.indexOf(QStringLiteral("-ss")) + 2), at < 0 ? QStringLiteral("-acodec") : QStringLiteral("-t"))
            << c.what;
    }
}

TEST(ConvertCommand, SourceOfUnknownLengthKeepsItsTrimLength)
{
    // A probe that printed nothing leaves "--:--:--", which goes to the converter as it stands.
    joblist::JobList jobs;
    joblist::Job job = talkJob(QStringLiteral("/nonexistent-out/talk.mp3"));
    // With no duration to compare against, the span cannot be shown to reach the source's end, so
    // "-t" stays even though start is zero and both texts are equal.
    job.record.durationText = QStringLiteral("--:--:--");
    job.record.trimStart = QStringLiteral("00:00:00");
    job.record.trimLength = QStringLiteral("--:--:--");
    jobs.addJob(job);
    const QStringList arguments = buildConvertCommand(jobs, 0)->arguments();
    EXPECT_EQ(arguments.at(arguments.indexOf(QStringLiteral("-t")) + 1), QStringLiteral("--:--:--"));
}

TEST(ConvertCommand, TakenOutputGetsMinusOneUntilFree)
{
    QTemporaryDir folder;
    const QString taken = folder.filePath(QStringLiteral("talk.mp3"));
    touch(taken);
    touch(folder.filePath(QStringLiteral("talk-1.mp3")));
    joblist::JobList jobs;
    jobs.addJob(talkJob(taken));
    jobs.addJob(talkJob(folder.filePath(QStringLiteral("other.mp3"))));

    const std::optional<ToolCommand> command = buildConvertCommand(jobs, 0);
    ASSERT_TRUE(command);
    // The mark is added again and not counted up: talk.mp3 and talk-1.mp3 are both taken, so the
    // name becomes talk-1-1.mp3 and not talk-2.mp3.
    const QString expected = folder.filePath(QStringLiteral("talk-1-1.mp3"));
    // The list has to follow the rename, or it would go on naming a file that belongs to somebody
    // else. Path, destination and command must agree on the new name.
    EXPECT_EQ(jobs.record(0).outputPath(), expected);
    EXPECT_EQ(jobs.job(0).destination, QStringLiteral("talk-1-1.mp3"));
    EXPECT_EQ(command->arguments().last(), expected);
    EXPECT_TRUE(command->text().endsWith(u'"' + expected + u'"'));
    // A free path is left as it is.
    buildConvertCommand(jobs, 1);
    EXPECT_EQ(jobs.record(1).outputPath(), folder.filePath(QStringLiteral("other.mp3")));
    // This row's destination differs from its file name from the start. It is still "talk.mp3"
    // afterwards, which shows that the destination is rewritten only together with a rename.
    EXPECT_EQ(jobs.job(1).destination, QStringLiteral("talk.mp3"));
}

TEST(ConvertCommand, RenameMarkWithoutTheJobsExtension)
{
    // The mark goes in front of the job's extension where the file name holds it, even with more
    // text behind, as in talk.mp3.bak. Otherwise it goes before the name's own extension, or to
    // the end if there is none. The dot that opens .hidden does not count as the start of an
    // extension.
    struct {
        const char* path;
        const char* marked;
    } const cases[] = {
        {"/out/talk.mp3", "/out/talk-1.mp3"},
        {"/out/talk.mp3.bak", "/out/talk-1.mp3.bak"},
        {"/out/talk.wav", "/out/talk-1.wav"},           // renamed in place: before its own extension
        {"/out/x.mp3 files/talk", "/out/x.mp3 files/talk-1"},  // never into the folder
        {"/out/.hidden", "/out/.hidden-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withRenameMark(QString::fromUtf8(c.path), QStringLiteral(".mp3")), QString::fromUtf8(c.marked));

    // A taken output without the extension is renamed, never overwritten.
    QTemporaryDir folder;
    const QString taken = folder.filePath(QStringLiteral("talk"));
    touch(taken);
    joblist::JobList jobs;
    jobs.addJob(talkJob(taken));
    EXPECT_EQ(buildConvertCommand(jobs, 0)->arguments().last(), folder.filePath(QStringLiteral("talk-1")));
}

TEST(ConvertCommand, LongTakenNamesGiveWayInFrontOfTheirMarks)
{
    // 255 bytes of UTF-8 is the most one file name holds; the mark must cost the title, never the
    // extension or half of a character.
    for (const QString& letter : {QStringLiteral("n"), QStringLiteral("é"), QStringLiteral("😀")}) {
        QTemporaryDir folder;
        const int bytesPerLetter = int(letter.toUtf8().size());
        // Four bytes are kept for ".mp3", which leaves 251 for the title: 251 letters of one byte,
        // 125 of two or 62 of four. The names come to 255, 254 and 252 bytes.
        const QString name = letter.repeated((255 - 4) / bytesPerLetter) + QStringLiteral(".mp3");
        ASSERT_LE(name.toUtf8().size(), 255);
        touch(folder.filePath(name));
        joblist::JobList jobs;
        jobs.addJob(talkJob(folder.filePath(name)));
        const std::optional<ToolCommand> first = buildConvertCommand(jobs, 0);
        ASSERT_TRUE(first);
        const QString marked = QFileInfo(first->arguments().last()).fileName();
        EXPECT_TRUE(marked.endsWith(QStringLiteral("-1.mp3"))) << marked.toStdString();
        EXPECT_LE(marked.toUtf8().size(), 255);
        // A pair of surrogates cut in half does not survive the way to UTF-8 and back, so a
        // difference here means that a character was split.
        EXPECT_EQ(QString::fromUtf8(marked.toUtf8()), marked);
        // The six characters cut off are "-1.mp3". What is left must be the title's letter
        // repeated and nothing else, and at least one of it.
        EXPECT_TRUE(marked.chopped(6).startsWith(letter) && marked.chopped(6).remove(letter).isEmpty());
        EXPECT_EQ(jobs.job(0).destination, marked);

        // Taken as well: a second mark, again at the title's cost.
        touch(folder.filePath(marked));
        // The new row asks for the same first name. Both that name and the marked one now exist,
        // so the search has to pass two taken names, and the two marks with the extension need 8
        // bytes.
        jobs.addJob(talkJob(folder.filePath(name)));
        const QString twice = QFileInfo(buildConvertCommand(jobs, 1)->arguments().last()).fileName();
        EXPECT_TRUE(twice.endsWith(QStringLiteral("-1-1.mp3"))) << twice.toStdString();
        EXPECT_LE(twice.toUtf8().size(), 255);
    }

    // A folder that leaves no room for any name within a whole path's 4095 bytes.
    const QString deep = u'/' + QString(4088, u'd') + QStringLiteral("/x.mp3");
    EXPECT_EQ(withRenameMark(deep, QStringLiteral(".mp3")), deep);
}

TEST(ConvertCommand, ReservationHoldsTheNameUntilReleased)
{
    QTemporaryDir folder;
    const QString talk = folder.filePath(QStringLiteral("talk.mp3"));
    joblist::JobList jobs;
    jobs.addJob(talkJob(talk));
    jobs.addJob(talkJob(talk));

    // The first job's name is taken at once; the second, built while the first holds it, gets "-1".
    OutputReservation first;
    OutputReservation second;
    const std::optional<ToolCommand> one = buildConvertCommand(jobs, 0, first);
    const std::optional<ToolCommand> two = buildConvertCommand(jobs, 1, second);
    ASSERT_TRUE(one && two);
    // The reservation is an empty file at the output path. The option goes with it in the command,
    // as the tool would otherwise meet a file that already exists under its output name.
    EXPECT_TRUE(one->arguments().contains(QStringLiteral("-reserved")));
    EXPECT_EQ(one->arguments().last(), talk);
    EXPECT_EQ(two->arguments().last(), folder.filePath(QStringLiteral("talk-1.mp3")));
    EXPECT_EQ(QFileInfo(talk).size(), 0);

    // A conversion that did not finish gives the name back; a finished file is never taken away.
    first.release();
    EXPECT_FALSE(QFileInfo::exists(talk));
    // Writes through the reserved name as a finished conversion would. Content is what tells the
    // two cases apart: release() removed the empty talk.mp3 above, but has to leave this file
    // where it is.
    QFile finished(folder.filePath(QStringLiteral("talk-1.mp3")));
    ASSERT_TRUE(finished.open(QIODevice::WriteOnly));
    finished.write("audio");
    finished.close();
    second.release();
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("talk-1.mp3"))));

    // A folder that cannot take the reservation: the command goes without it, for the tool to report.
    joblist::JobList elsewhere;
    elsewhere.addJob(talkJob(QStringLiteral("/nonexistent-out/talk.mp3")));
    // Failing to reserve is not an error of the build: a command still comes back, without
    // "-reserved", and the object holds nothing to release.
    OutputReservation none;
    const std::optional<ToolCommand> plain = buildConvertCommand(elsewhere, 0, none);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->arguments().contains(QStringLiteral("-reserved")));
    EXPECT_FALSE(none.isHeld());
}

TEST(ConvertCommand, ChapterSpanTagsAndId3Version)
{
    joblist::JobList jobs;
    joblist::Job job = talkJob(QStringLiteral("/nonexistent-out/02 - Two.mp3"));
    // The exact times take the place of the trim texts that talkJob() sets, so "-ss" gets
    // 62.500000 and not 00:01:10. They go through with all their decimals, which the eight
    // characters of a trim length could not hold.
    job.record.exactStart = QStringLiteral("62.500000");
    job.record.exactLength = QStringLiteral("3.250000");
    // The tag's text contains " -y" on purpose: it has to arrive as one argument behind "-tag" and
    // not be split into an option.
    job.record.outputTags = QStringList{QStringLiteral("title=Two -y"), QStringLiteral("track=2/3")};
    job.record.id3v23 = true;
    jobs.addJob(job);
    // The trim length of 00:02:00 is still set in this job. It must not come back as "-t" once an
    // exact start is given, or the last chapter would be cut after two minutes.
    job.record.exactLength.clear();  // the last chapter: to the source's end
    job.record.id3v23 = false;
    job.record.setOutputPath(QStringLiteral("/nonexistent-out/03 - Three.mp3"));
    jobs.addJob(job);
    EXPECT_EQ(buildConvertCommand(jobs, 0)->arguments(),
              QStringList({"kesto-tool", "-y", "-i", "/clips/talk.flv", "-ss", "62.500000", "-t", "3.250000", "-acodec",
                           "libmp3lame", "-ac", "2", "-ar", "44100", "-ab", "128k", "-qscale", "6", "-vol", "150", "-tag",
                           "title=Two -y", "-tag", "track=2/3", "-id3v2", "3", "/nonexistent-out/02 - Two.mp3"}));
    const QStringList last = buildConvertCommand(jobs, 1)->arguments();
    // Index 4 is the place after "kesto-tool", "-y", "-i" and the source. "-acodec" directly
    // behind the start time shows that no length was put in.
    EXPECT_EQ(last.mid(4, 3), QStringList({"-ss", "62.500000", "-acodec"}));
    EXPECT_FALSE(last.contains(QStringLiteral("-id3v2")));
}

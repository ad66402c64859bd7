// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/chapters.h"

#include "app/time_text.h"
#include "profiles/output_paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace kesto::joblist {

namespace {

// Reads chapter marks from three kinds of text (the tool's report, a cue sheet, a plain list of
// times) into one ChapterList in microseconds, then cuts a job into one piece for each chapter.
// The readers differ only in how they find starts, ends and titles. Each then hands its list to
// closeChapters, which checks the order of the starts and fills in ends that are still 0. A
// refused list comes back with error set and may still hold chapters, so error has to be looked at
// before chapterJobs, which does not look at it.
constexpr qint64 kMicros = 1'000'000;
// A chapter list may end this much past the probed length, which is cut to hundredths.
constexpr qint64 kEndTolerance = kMicros / 10;

// Cuts the fraction off instead of rounding: 3,723,900,000 microseconds are shown as second 3723.
// The exact span of a piece goes through secondsText.
QString clockText(qint64 micros)
{
    return app::secondsToTime(int(micros / kMicros));
}

// The six-digit padding keeps the fraction's place value: 1,050,000 gives "1.050000", where
// unpadded digits would read "1.50000".
QString secondsText(qint64 micros)
{
    return QStringLiteral("%1.%2").arg(micros / kMicros).arg(micros % kMicros, 6, 10, QLatin1Char('0'));
}

// Puts the ends in (each chapter ends where the next begins, the last at the source's end) and
// checks the starts; lines[i] is the line of chapter i, for the message.
void closeChapters(ChapterList& list, qint64 sourceLength, const std::vector<int>& lines)
{
    // Stops at the first fault with error set, so chapters after it may still lack their ends.
    for (std::size_t i = 0; i < list.chapters.size(); ++i) {
        Chapter& chapter = list.chapters[i];
        const QString where = QCoreApplication::translate("Chapters", "line %1: ").arg(lines.at(i));
        // Equal starts are refused too, as the earlier chapter would otherwise get an end equal to
        // its start.
        if (i > 0 && chapter.start <= list.chapters[i - 1].start) {
            list.error = where
                + QCoreApplication::translate("Chapters", "%1 does not come after the time before it (%2)")
                      .arg(clockText(chapter.start), clockText(list.chapters[i - 1].start));
            return;
        }
        // A sourceLength of 0 or less means that the length is not known (microsecondsOf gives -1
        // for unreadable text), and this check is then left out.
        if (sourceLength > 0 && chapter.start >= sourceLength) {
            list.error = where
                + QCoreApplication::translate("Chapters", "%1 lies past the end of the source (%2)")
                      .arg(clockText(chapter.start), clockText(sourceLength));
            return;
        }
        // Only an end of 0 is filled in, which is what the cue sheet and list readers leave. An
        // end the tool gave stays, so a gap between two chapters is kept.
        if (i > 0 && list.chapters[i - 1].end <= 0)
            list.chapters[i - 1].end = chapter.start;
    }
    if (!list.chapters.empty() && list.chapters.back().end <= 0)
        list.chapters.back().end = sourceLength;
    if (list.chapters.empty())
        list.error = QCoreApplication::translate("Chapters", "no chapters in it");
}

// "1:02:03", "02:03", "2:03.500" in microseconds; -1 when the text is no such time.
qint64 listTimeOf(const QString& text)
{
    // Without hours the minutes may run to 99, so "75:30" is 4530 seconds. With hours they stop at
    // 59, so "1:75:30" is refused below.
    static const QRegularExpression pattern(QStringLiteral("^(?:(\\d+):)?(\\d{1,2}):(\\d\\d)(?:[.,](\\d{1,6}))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return -1;
    const qint64 hours = match.captured(1).toLongLong();
    const qint64 minutes = match.captured(2).toLongLong();
    const qint64 seconds = match.captured(3).toLongLong();
    if (seconds > 59 || (!match.captured(1).isEmpty() && minutes > 59))
        return -1;
    // Padding on the right makes the digits a decimal fraction: "5" becomes 500000 microseconds,
    // not 5, and a missing fraction becomes 0.
    const QString fraction = match.captured(4).leftJustified(6, u'0');
    return ((hours * 60 + minutes) * 60 + seconds) * kMicros + fraction.toLongLong();
}

// A file name's part for a title: what the one name rule refuses ("/", control characters) becomes "_".
QString safeTitle(const QString& title)
{
    // A "/" left in a title such as "Side A/B" would split the output path into a folder and a
    // file. Only the file name uses this form; the caption and the tags keep the title as it was.
    QString safe;
    for (const QChar c : title)
        safe += c == u'/' || c.category() == QChar::Other_Control ? u'_' : c;
    return safe.trimmed();
}

// A cue sheet's quoted or bare value after its keyword.
QString cueValue(const QString& rest)
{
    const QString text = rest.trimmed();
    // Without a closing quote the rest of the line is the value. For "Intro" in quotes the closing
    // one is at 6, so five characters from position 1 are taken.
    if (text.size() >= 2 && text.startsWith(u'"')) {
        const qsizetype close = text.indexOf(u'"', 1);
        return text.mid(1, (close < 0 ? text.size() : close) - 1);
    }
    return text;
}

}  // namespace

qint64 microsecondsOf(const QString& durationText)
{
    // Each field needs exactly two digits, so the dashes of a probe without a length give -1.
    // "01:02:03.45" gives 3723 seconds and 450000 microseconds.
    static const QRegularExpression pattern(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)(?:\\.(\\d{1,6}))?$"));
    const QRegularExpressionMatch match = pattern.match(durationText);
    if (!match.hasMatch())
        return -1;
    const qint64 seconds = match.captured(1).toLongLong() * 3600 + match.captured(2).toLongLong() * 60
        + match.captured(3).toLongLong();
    return seconds * kMicros + match.captured(4).leftJustified(6, u'0').toLongLong();
}

ChapterList chaptersFromTool(const QString& output, qint64 sourceLength)
{
    ChapterList list;
    std::vector<int> lines;
    int number = 0;
    for (const QString& line : output.split(u'\n')) {
        ++number;
        if (line.startsWith(QStringLiteral("Title: "))) {
            list.album = line.mid(7).trimmed();
            continue;
        }
        if (!line.startsWith(QStringLiteral("Chapter: ")))
            continue;
        // Splitting at single blanks keeps empty parts, so joining the parts from the third on
        // gives back a title with its double blanks intact.
        const QStringList parts = line.mid(9).split(u' ');
        if (parts.size() < 2)
            continue;
        Chapter chapter;
        // Rounded, not cut: a decimal such as 0.29 has no exact double, and its product with a
        // million may fall just below the whole number.
        chapter.start = std::llround(parts.at(0).toDouble() * kMicros);
        chapter.end = std::llround(parts.at(1).toDouble() * kMicros);
        chapter.title = parts.mid(2).join(u' ').trimmed();
        // An end past the source's (chapters are often written to the whole second) stops there.
        if (sourceLength > 0 && chapter.end > sourceLength)
            chapter.end = sourceLength;
        list.chapters.push_back(chapter);
        lines.push_back(int(list.chapters.size()));
    }
    // Has to run before closeChapters, which would take an end of 0 for a missing one and fill it
    // in. A chapter starting at or past a known source end is refused here as well: in a source of
    // 100 s, one from 100 to 101 has had its end cut to 100.
    for (std::size_t i = 0; i < list.chapters.size(); ++i) {
        if (list.chapters[i].end <= list.chapters[i].start) {
            list.error = QCoreApplication::translate("Chapters", "chapter %1 ends before it starts").arg(i + 1);
            return list;
        }
    }
    closeChapters(list, sourceLength, lines);
    return list;
}

ChapterList chaptersFromCueSheet(const QString& text, qint64 sourceLength)
{
    ChapterList list;
    std::vector<int> lines;
    QString sheetPerformer;
    // Decides whom TITLE and PERFORMER belong to: the sheet before the first TRACK, the latest
    // track after it.
    bool inTrack = false;
    int files = 0;
    int number = 0;
    for (const QString& raw : text.split(u'\n')) {
        ++number;
        // Trimming also drops the "\r" that Windows line ends leave after the split at "\n".
        const QString line = raw.trimmed();
        const qsizetype blank = line.indexOf(u' ');
        const QString keyword = (blank < 0 ? line : line.left(blank)).toUpper();
        const QString rest = blank < 0 ? QString() : line.mid(blank + 1);
        if (keyword == QLatin1StringView("FILE")) {
            // Index times count from the start of their own file, so a second file's times could
            // not be placed in this one source.
            if (++files > 1) {
                list.error = QCoreApplication::translate("Chapters",
                                                         "line %1: a second FILE; the sheet must be of one audio file")
                                 .arg(number);
                return list;
            }
        } else if (keyword == QLatin1StringView("TRACK")) {
            inTrack = true;
            // The start of -1 marks a track whose INDEX 01 has not been read yet, and the end of 0
            // is left for closeChapters. The sheet's performer is copied as the default, which a
            // PERFORMER line in the track replaces.
            list.chapters.push_back({-1, 0, QString(), sheetPerformer});
            lines.push_back(number);
        } else if (keyword == QLatin1StringView("TITLE")) {
            (inTrack ? list.chapters.back().title : list.album) = cueValue(rest);
        } else if (keyword == QLatin1StringView("PERFORMER")) {
            (inTrack ? list.chapters.back().performer : sheetPerformer) = cueValue(rest);
        } else if (keyword == QLatin1StringView("INDEX") && inTrack) {
            const QStringList parts = rest.simplified().split(u' ');
            static const QRegularExpression frames(QStringLiteral("^(\\d+):(\\d\\d):(\\d\\d)$"));
            const QRegularExpressionMatch match = frames.match(parts.value(1));
            // Frames run from 0 to 74. value(1) gives an empty string when the time is missing, so
            // the match above simply fails.
            if (parts.size() < 2 || !match.hasMatch() || match.captured(2).toInt() > 59
                || match.captured(3).toInt() > 74) {
                list.error =
                    QCoreApplication::translate("Chapters", "line %1: INDEX needs a number and a time mm:ss:ff")
                        .arg(number);
                return list;
            }
            // Other indexes, such as the pregap's INDEX 00, are checked for form but do not move
            // the start. "INDEX 01 03:25:30" starts at 205 s and 30/75 s, which is 205,400,000
            // microseconds.
            if (parts.at(0).toInt() != 1)
                continue;
            // Frames of the compact disc: 75 a second.
            list.chapters.back().start = (match.captured(1).toLongLong() * 60 + match.captured(2).toLongLong()) * kMicros
                + match.captured(3).toLongLong() * kMicros / 75;
            // From here on messages about the start name the INDEX line; a track without one keeps
            // its TRACK line for the check below.
            lines.back() = number;
        }
    }
    for (std::size_t i = 0; i < list.chapters.size(); ++i) {
        if (list.chapters[i].start < 0) {
            list.error = QCoreApplication::translate("Chapters", "line %1: the TRACK has no INDEX 01").arg(lines.at(i));
            return list;
        }
    }
    closeChapters(list, sourceLength, lines);
    return list;
}

ChapterList chaptersFromList(const QString& text, qint64 sourceLength)
{
    ChapterList list;
    std::vector<int> lines;
    // The time may stand in brackets, and a dash, colon, bar or blanks may part it from the title:
    // "[1:02:03] - Part two" gives "1:02:03" and "Part two".
    static const QRegularExpression linePattern(
        QStringLiteral("^[\\[(]?(\\d+(?::\\d{1,2}){1,2}(?:[.,]\\d{1,6})?)[\\])]?(?:\\s*[-\\x{2013}\\x{2014}:|]\\s*|\\s+|$)(.*)$"));
    int number = 0;
    for (const QString& raw : text.split(u'\n')) {
        ++number;
        const QString line = raw.trimmed();
        // Blank lines are skipped but counted, so that the number in a message is the line's place
        // in the text.
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch match = linePattern.match(line);
        // The pattern above is looser than listTimeOf: "2:3 Intro" passes it, but is refused here
        // because seconds need two digits.
        const qint64 start = match.hasMatch() ? listTimeOf(match.captured(1).replace(u',', u'.')) : -1;
        if (start < 0) {
            list.error =
                QCoreApplication::translate("Chapters", "line %1: \"%2\" does not start with a time such as 1:02:03")
                    .arg(number)
                    .arg(line);
            return list;
        }
        list.chapters.push_back({start, 0, match.captured(2).trimmed(), QString()});
        lines.push_back(number);
    }
    closeChapters(list, sourceLength, lines);
    return list;
}

std::vector<Job> chapterJobs(const Job& job, const ChapterList& list)
{
    std::vector<Job> jobs;
    const int count = int(list.chapters.size());
    // At least two digits, and more when the count needs them, so that names sort in chapter
    // order: chapter 7 of 120 becomes "007".
    const int digits = std::max(2, int(QString::number(count).size()));
    const QString extension = job.record.outputExtension();
    const QString folder = QFileInfo(job.record.outputPath()).path();
    const QString album = list.album.isEmpty() ? QFileInfo(job.record.sourcePath).completeBaseName() : list.album;
    // The exact text, when there is one, keeps the hundredths that the comparison with the last
    // chapter's end relies on.
    const qint64 sourceLength = microsecondsOf(job.record.exactDurationText.isEmpty() ? job.record.durationText
                                                                                      : job.record.exactDurationText);
    for (int i = 0; i < count; ++i) {
        const Chapter& chapter = list.chapters.at(std::size_t(i));
        const QString title = chapter.title.isEmpty() ? QStringLiteral("Chapter %1").arg(i + 1) : chapter.title;
        const QString number = QStringLiteral("%1").arg(i + 1, digits, 10, QLatin1Char('0'));
        const QString name = profiles::fitOutputName(folder, number + QStringLiteral(" - ") + safeTitle(title) + extension,
                                                     extension);
        const QString path = name.isEmpty() ? QString()
                                            : profiles::uniqueOutputPath(profiles::composeOutputPath(folder, name), extension);
        // One name that cannot be made gives up the whole split, so the caller never gets only
        // some of the chapters.
        if (path.isEmpty())
            return {};
        // Starts as a full copy, so settings not set below stay those of the source's job.
        Job piece = job;
        piece.caption = number + QStringLiteral(" - ") + title;
        piece.destination = QFileInfo(path).fileName();
        piece.durationText = clockText(chapter.end - chapter.start);
        piece.status = statusReady();
        JobRecord& record = piece.record;
        record.setOutputPath(path);
        record.trimStart = clockText(chapter.start);
        record.trimLength = clockText(chapter.end - chapter.start);
        record.exactStart = secondsText(chapter.start);
        // The last one runs to the source's very end, its last sample included.
        const bool toTheEnd = i == count - 1 && sourceLength > 0 && chapter.end >= sourceLength - kEndTolerance;
        // An empty exactLength stands for no limit. In a source of 600.12 s a last chapter ending
        // at 600.05 s is within kEndTolerance and gets none, while one ending at 599 s keeps its
        // length.
        record.exactLength = toTheEnd ? QString() : secondsText(chapter.end - chapter.start);
        record.outputTags = QStringList{QStringLiteral("title=") + title,
                                        QStringLiteral("track=%1/%2").arg(i + 1).arg(count),
                                        QStringLiteral("album=") + album};
        if (!chapter.performer.isEmpty())
            record.outputTags << QStringLiteral("artist=") + chapter.performer;
        jobs.push_back(std::move(piece));
    }
    return jobs;
}

}  // namespace kesto::joblist

// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/convert_command.h"

#include "app/product.h"
#include "joblist/job_list.h"
#include "profiles/output_paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kesto::engine {

namespace {

// The text in front of the blank that precedes unit: "44100 Hz" gives "44100". Nothing without unit.
std::optional<QString> numberBefore(const QString& text, QLatin1StringView unit)
{
    // In "44100 Hz" the unit is found at 6, and left(5) drops the blank as well. A unit at the
    // very front gives an empty text, not nullopt.
    const qsizetype at = text.indexOf(unit);
    if (at < 0)
        return std::nullopt;
    return text.left(std::max<qsizetype>(at - 1, 0));
}

QString codecFor(const QString& encoder)
{
    if (encoder == QLatin1StringView("mp3"))
        return QStringLiteral("libmp3lame");
    if (encoder == QLatin1StringView("wma"))
        return QStringLiteral("wmav2");
    // Any other encoder name is passed to the converter unchanged.
    return encoder;
}

QString channelCountFor(const QString& channelsText)
{
    if (channelsText.isEmpty())
        return {};
    // Five-point-one sound has six channels.
    return channelsText.front() == u'5' ? QStringLiteral("6") : QString(channelsText.front());
}

// Hundredths of a second in "hh:mm:ss" or "hh:mm:ss.cc"; nothing for any other text.
std::optional<qint64> hundredthsOf(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)(?:\\.(\\d\\d))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 seconds = match.captured(1).toLongLong() * 3600 + match.captured(2).toLongLong() * 60
                           + match.captured(3).toLongLong();
    // "00:01:30.25" gives 90 * 100 + 25 = 9025. Without a fraction the fourth capture is empty and
    // counts as 0.
    return seconds * 100 + match.captured(4).toLongLong();
}

// The span's length for -t; nothing for a span that runs to the source's end, which the converter
// then converts to its last sample. The probed length the job keeps is cut to whole seconds and the
// probe's own to hundredths, so either as -t would lose the source's last fraction of a second.
std::optional<QString> spanLengthText(const joblist::JobRecord& record)
{
    const QString length = record.trimLength.left(8);
    const std::optional<qint64> start = hundredthsOf(record.trimStart);
    const std::optional<qint64> lengthHundredths = hundredthsOf(length);
    const std::optional<qint64> whole = hundredthsOf(record.durationText);
    if (!start || !lengthHundredths || !whole || *start + *lengthHundredths < *whole)
        return length;
    return std::nullopt;
}

// Gives the job's output path "-1" marks until taken() says the path is free.
template <typename Taken>
bool freeOutputPath(joblist::JobList& jobs, int row, Taken taken)
{
    joblist::JobRecord& record = jobs.record(row);
    while (taken(record.outputPath())) {
        const QString before = record.outputPath();
        record.setOutputPath(withRenameMark(before, record.outputExtension()));
        // A name that cannot be marked within the file system's limits cannot become free.
        if (record.outputPath() == before) {
            return false;
        }
        jobs.setDestination(row, QFileInfo(record.outputPath()).fileName());
        QThread::msleep(10);
    }
    return true;
}

bool exists(const QString& path)
{
    // QFileInfo::exists() follows links and reports a dangling one as missing; the second test
    // counts that name as taken too.
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

ToolCommand commandFor(const joblist::JobRecord& record, bool reserved, int threads = 0)
{
    ToolCommand command(QString::fromLatin1(app::kDecoderTool));
    command.add(QString::fromLatin1(app::kToolMarker)).add(QStringLiteral("-y"));
    if (reserved)
        command.add(QStringLiteral("-reserved"));
    command.add(QStringLiteral("-i")).addPath(record.sourcePath);
    if (!record.exactStart.isEmpty()) {
        // A chapter: its span to the microsecond.
        command.add(QStringLiteral("-ss")).add(record.exactStart);
        if (!record.exactLength.isEmpty())
            command.add(QStringLiteral("-t")).add(record.exactLength);
    } else {
        command.add(QStringLiteral("-ss")).add(record.trimStart);
        if (const std::optional<QString> length = spanLengthText(record))
            command.add(QStringLiteral("-t")).add(*length);
    }
    command.add(QStringLiteral("-acodec")).add(codecFor(record.encoder()));
    command.add(QStringLiteral("-ac")).add(channelCountFor(record.channelsText()));
    const std::optional<QString> rate = numberBefore(record.sampleRateText(), QLatin1StringView("Hz"));
    if (rate && !rate->isEmpty())
        command.add(QStringLiteral("-ar")).add(*rate);
    if (const std::optional<QString> bitRate = numberBefore(record.bitRateText(), QLatin1StringView("kbps")))
        command.add(QStringLiteral("-ab")).add(*bitRate + u'k').add(QStringLiteral("-qscale")).add(QStringLiteral("6"));
    if (record.loudness)
        command.add(QStringLiteral("-loudness"))
            .add(QString::number(*record.loudness, 'f', 1))
            .add(QStringLiteral("-truepeak"))
            .add(QString::number(record.truePeak, 'f', 1));
    else
        command.add(QStringLiteral("-vol")).add(QString::number(record.volumePercent));
    if (!record.streamCopy)
        command.add(QStringLiteral("-copy")).add(QStringLiteral("never"));
    if (record.replayGain && !record.loudness)
        command.add(QStringLiteral("-replaygain"));
    if (threads > 0)
        command.add(QStringLiteral("-threads")).add(QString::number(threads));
    for (const QString& tag : record.outputTags)
        command.add(QStringLiteral("-tag")).addPath(tag);
    if (record.id3v23)
        command.add(QStringLiteral("-id3v2")).add(QStringLiteral("3"));
    command.addPath(record.outputPath());
    return command;
}

}  // namespace

bool OutputReservation::take(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes the test and the creation one step, so of two runs trying the same name only
    // one succeeds.
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    // Device and inode come from the open descriptor, so they belong to the file just created,
    // whatever happens to its name. release() needs them to recognise it; without them the file is
    // removed again at once.
    struct stat status {};
    const bool known = ::fstat(descriptor, &status) == 0;
    ::close(descriptor);
    if (!known) {
        ::unlink(name.constData());
        return false;
    }
    m_path = path;
    m_device = status.st_dev;
    m_inode = status.st_ino;
    return true;
}

void OutputReservation::release()
{
    if (m_path.isEmpty())
        return;
    const QByteArray name = QFile::encodeName(m_path);
    struct stat status {};
    // Removes only the file that take() made, and only while it is empty. One with content, or
    // another file put under the same name, has a different size or inode and stays. lstat() looks
    // at a link itself, not at its target.
    if (::lstat(name.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0
        && status.st_dev == m_device && status.st_ino == m_inode)
        ::unlink(name.constData());
    m_path.clear();
}

QString withRenameMark(const QString& path, const QString& extension)
{
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    qsizetype at = extension.isEmpty() ? -1 : path.lastIndexOf(extension);
    // Covers both no match and a match in the folder part, as ".mp3" in "/a.mp3/song".
    if (at < nameStart)
        at = path.lastIndexOf(u'.');
    // A name without a dot, or with its only dot in front, gets the mark at its end: ".mp3"
    // becomes ".mp3-1".
    if (at <= nameStart)
        at = path.size();
    // Marks already given stay whole when the title has to give way.
    qsizetype titleEnd = at;
    // With the extension ".mp3", "song-1.mp3" is split into "song", "-1" and ".mp3" and becomes
    // "song-1-1.mp3". The strict comparison leaves at least one character as title, so "-1-1.mp3"
    // keeps its first "-1" as the title.
    while (titleEnd - 2 > nameStart && QStringView(path).sliced(titleEnd - 2, 2) == u"-1")
        titleEnd -= 2;
    const QString folder = path.left(nameStart);
    const QString name = profiles::fittedFileName(folder, path.mid(nameStart, titleEnd - nameStart),
                                                  path.mid(titleEnd, at - titleEnd) + QStringLiteral("-1") + path.mid(at));
    // The unchanged path is the sign by which freeOutputPath() sees that no further name can be
    // tried.
    return name.isEmpty() ? path : folder + name;
}

std::optional<ToolCommand> buildConvertCommand(joblist::JobList& jobs, int row)
{
    if (!freeOutputPath(jobs, row, exists))
        return std::nullopt;
    return commandFor(jobs.record(row), false);
}

std::optional<ToolCommand> buildConvertCommand(joblist::JobList& jobs, int row, OutputReservation& reservation,
                                               int threads)
{
    reservation.release();
    const auto taken = [&reservation](const QString& path) {
        if (reservation.take(path))
            return false;
        // A name that cannot be created (no folder, no right to write) goes to the converter unreserved.
        return errno == EEXIST || exists(path);
    };
    if (!freeOutputPath(jobs, row, taken))
        return std::nullopt;
    return commandFor(jobs.record(row), reservation.isHeld(), threads);
}

}  // namespace kesto::engine

// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/convert_command.h"

#include "app/product.h"
#include "joblist/job_list.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace kesto::engine {

namespace {

// The text in front of the blank that precedes unit: "44100 Hz" gives "44100". Nothing without unit.
std::optional<QString> numberBefore(const QString& text, QLatin1StringView unit)
{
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
    return seconds * 100 + match.captured(4).toLongLong();
}

// The span's length for -t. The probed length the job keeps is cut to whole seconds, so a span
// running to the source's end would lose its last fraction of a second: it gets the exact length.
QString spanLengthText(const joblist::JobRecord& record)
{
    const QString length = record.trimLength.left(8);
    const std::optional<qint64> start = hundredthsOf(record.trimStart);
    const std::optional<qint64> lengthHundredths = hundredthsOf(length);
    const std::optional<qint64> whole = hundredthsOf(record.durationText);
    const std::optional<qint64> exact = hundredthsOf(record.exactDurationText);
    if (!start || !lengthHundredths || !whole || !exact || *start + *lengthHundredths < *whole
        || *exact - *start <= *lengthHundredths)
        return length;
    const qint64 rest = *exact - *start;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(rest / 360000, 2, 10, QLatin1Char('0'))
        .arg(rest / 6000 % 60, 2, 10, QLatin1Char('0'))
        .arg(rest / 100 % 60, 2, 10, QLatin1Char('0'))
        .arg(rest % 100, 2, 10, QLatin1Char('0'));
}

bool freeOutputPath(joblist::JobList& jobs, int row)
{
    joblist::JobRecord& record = jobs.record(row);
    while (QFileInfo::exists(record.outputPath()) || QFileInfo(record.outputPath()).isSymLink()) {
        const QString before = record.outputPath();
        record.setOutputPath(withRenameMark(before, record.outputExtension()));
        // The record cuts long paths; a name that cannot grow cannot become free.
        if (record.outputPath() == before) {
            return false;
        }
        jobs.setDestination(row, QFileInfo(record.outputPath()).fileName());
        QThread::msleep(10);
    }
    return true;
}

}  // namespace

QString withRenameMark(const QString& path, const QString& extension)
{
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    qsizetype at = extension.isEmpty() ? -1 : path.lastIndexOf(extension);
    if (at < nameStart)
        at = path.lastIndexOf(u'.');
    if (at <= nameStart)
        at = path.size();
    return path.left(at) + QStringLiteral("-1") + path.mid(at);
}

std::optional<ToolCommand> buildConvertCommand(joblist::JobList& jobs, int row)
{
    if (!freeOutputPath(jobs, row))
        return std::nullopt;
    const joblist::JobRecord& record = jobs.record(row);
    ToolCommand command(QString::fromLatin1(app::kDecoderTool));
    command.add(QString::fromLatin1(app::kToolMarker)).add(QStringLiteral("-y"));
    command.add(QStringLiteral("-i")).addPath(record.sourcePath);
    command.add(QStringLiteral("-ss")).add(record.trimStart);
    command.add(QStringLiteral("-t")).add(spanLengthText(record));
    command.add(QStringLiteral("-acodec")).add(codecFor(record.encoder()));
    command.add(QStringLiteral("-ac")).add(channelCountFor(record.channelsText()));
    const std::optional<QString> rate = numberBefore(record.sampleRateText(), QLatin1StringView("Hz"));
    if (rate && !rate->isEmpty())
        command.add(QStringLiteral("-ar")).add(*rate);
    if (const std::optional<QString> bitRate = numberBefore(record.bitRateText(), QLatin1StringView("kbps")))
        command.add(QStringLiteral("-ab")).add(*bitRate + u'k').add(QStringLiteral("-qscale")).add(QStringLiteral("6"));
    command.add(QStringLiteral("-vol")).add(QString::number(record.volumePercent));
    if (!record.streamCopy)
        command.add(QStringLiteral("-copy")).add(QStringLiteral("never"));
    command.addPath(record.outputPath());
    return command;
}

}  // namespace kesto::engine

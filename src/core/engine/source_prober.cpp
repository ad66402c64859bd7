// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/source_prober.h"

#include "app/product.h"
#include "app/time_text.h"
#include "engine/probe_host.h"
#include "engine/tool_channel.h"
#include "engine/tool_output.h"
#include "joblist/job_list.h"
#include "profiles/output_paths.h"
#include "profiles/profile_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kesto::engine {

namespace {

// Caps each wait in continueProbe, which drains the pipe between waits, and is the step that
// probeSource asks for.
constexpr int kPollSliceMs = 50;

// Keeps only what the last-chunk rule can still use: whole chunks are dropped from the front.
void keepTail(QByteArray& output)
{
    // Up to two chunks stay untouched. With a chunk of C bytes, 2C + 10 bytes lose C and keep C +
    // 10, and 3C bytes lose 2C and keep C. Because whole chunks go, the size modulo C stays the
    // same, and the chunk borders fall where they did in the full output.
    const qsizetype surplus = output.size() - 2 * kToolOutputChunk;
    if (surplus > 0)
        output.remove(0, (surplus / kToolOutputChunk + 1) * kToolOutputChunk);
}

// "hh:mm:ss.cc" (or "hh:mm:ss") in seconds.
double secondsOf(const QString& exactText)
{
    // "00:01:02.50" gives 62 from its first eight characters and 50 / 10^2 from the rest, so 62.5.
    // Dividing by the number of digits lets a fraction of another length work too.
    double seconds = app::timeToSeconds(exactText.left(8));
    if (exactText.size() > 9)
        seconds += exactText.mid(9).toDouble() / std::pow(10.0, double(exactText.size() - 9));
    return seconds;
}

// An output this close to the source's length is taken for a finished conversion of it.
constexpr double kCompleteOutputToleranceSeconds = 1.0;

QString bitRateKey(int qualityIndex)
{
    // An index of -1, with no quality selected, takes the default branch and so the same key as
    // Low.
    switch (qualityIndex) {
    case 0: return QStringLiteral("ABRH");
    case 1: return QStringLiteral("ABRN");
    default: return QStringLiteral("ABRL");
    }
}

}  // namespace

SourceProber::SourceProber(ProbeHost& host, ToolChannel& prober, joblist::JobList& jobs,
                           const app::WorkspacePaths& paths)
    : m_host(host), m_prober(prober), m_jobs(jobs), m_paths(paths)
{
}

// Asks for a thousandth of a second of sound, because the prober uses only what the tool prints
// and not the file it writes.
ToolCommand SourceProber::probeCommand(const QString& fullPath, const QString& temporaryWavFile)
{
    ToolCommand command(QString::fromLatin1(app::kDecoderTool));
    command.add(QString::fromLatin1(app::kToolMarker)).add(QStringLiteral("-y")).add(QStringLiteral("-i"));
    command.addPath(fullPath).add(QStringLiteral("-t")).add(QStringLiteral("0.001")).addPath(temporaryWavFile);
    return command;
}

QString SourceProber::fileSizeText(qint64 bytes)
{
    // Rounds to the nearest megabyte: 1,572,864 bytes are 1.5 and give "2 MB". Below half a
    // megabyte the result is 0, and the text is then " MB" without a number.
    const qint64 megabytes = std::llround(double(bytes) / 1024.0 / 1024.0);
    QString digits;
    if (megabytes > 0) {
        QLocale grouping = QLocale::c();
        grouping.setNumberOptions(QLocale::DefaultNumberOptions);  // the C locale groups by ","
        digits = grouping.toString(megabytes);
    }
    return digits + QStringLiteral(" MB");
}

// The blocking form of beginProbe and continueProbe: it returns only when the source is added,
// skipped or refused, or the tool did not start.
SourceProber::Result SourceProber::probeSource(const QString& fileName, const QString& settingsFile,
                                               const SourceOptions& options)
{
    if (!beginProbe(fileName, settingsFile, options))
        return Result::NotStarted;
    // Since beginProbe succeeded, an empty result here means only that the work goes on. With
    // skipExisting it can cover two tool runs, each with its own time limit.
    for (;;) {
        if (const std::optional<Result> result = continueProbe(kPollSliceMs))
            return *result;
    }
}

// Starts the tool and returns without waiting for it; the caller then calls continueProbe until
// that gives a result.
bool SourceProber::beginProbe(const QString& fileName, const QString& settingsFile, const SourceOptions& options)
{
    const QString fullPath = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    const ToolCommand command = probeCommand(fullPath, m_paths.temporaryWavFile);
    QString whyNot;
    if (!m_prober.start(command.tool(), command.arguments(), &whyNot)) {
        // The file was never looked at: the message names the tool's fault, not the file.
        m_whyNotStarted = whyNot;
        const QString name = QFileInfo(fullPath).fileName();
        // Both texts go into one arg() call, so a "%2" inside a file name is not taken for a place
        // marker.
        m_host.appendToLog(QStringLiteral("\nThe converter could not be started for %1: %2.\n").arg(name, whyNot));
        m_host.showStartFailure(
            QCoreApplication::translate("SourceProber", "The converter cannot be started: %1. %2 was not added.")
                .arg(whyNot, name));
        return false;
    }
    // Made only after the tool has started, because continueProbe takes its presence to mean that
    // a probe is under way.
    RunningProbe& probe = m_running.emplace();
    probe.fullPath = fullPath;
    probe.settings.settingsFile = settingsFile;
    // The window's values are copied now. The job is added later, and the user may have changed
    // the profile, quality or destination by then.
    probe.settings.profileText = m_host.profileText();
    probe.settings.profileItem = m_host.selectedProfileItem();
    probe.settings.qualityIndex = m_host.qualityIndex();
    probe.settings.destinationText = m_host.destinationText();
    probe.settings.options = options;
    probe.clock.start();
    return true;
}

// Works on the running probe for about msecs and can be called again and again. An empty result
// means that no probe is running, that the time of this step is used up, or that a second run,
// checking an existing output, has just been started.
std::optional<SourceProber::Result> SourceProber::continueProbe(int msecs)
{
    if (!m_running)
        return std::nullopt;
    // The prober's output is drained while it runs, so that a tool printing more than the pipe
    // holds cannot wait for us while we wait for it.
    RunningProbe& probe = *m_running;
    QElapsedTimer step;
    step.start();
    bool ended = false;
    bool timedOut = false;
    for (;;) {
        probe.output += m_prober.drainOutput();
        keepTail(probe.output);
        // The smaller of what remains of the probe's limit and of this step. With 500 ms and 200
        // ms remaining, left is 200 and the wait below is cut to 50; with 30 ms and 200 ms it
        // waits 30.
        const qint64 left = std::min<qint64>(m_timeLimitMs - probe.clock.elapsed(), msecs - step.elapsed());
        if (m_timeLimitMs - probe.clock.elapsed() <= 0) {
            // A tool that has already ended when the limit is reached counts as finished, and its
            // output is judged as usual.
            timedOut = m_prober.isRunning();
            if (timedOut)
                m_prober.kill();
            ended = true;
            break;
        }
        // left can be below 0 when the step has run over; the clamp turns that into a wait of 0,
        // which still notices a tool that has ended.
        if (m_prober.waitForExit(int(std::clamp<qint64>(left, 0, kPollSliceMs)))) {
            ended = true;
            break;
        }
        // left dates from before the wait, so a step whose time ran out during the wait ends one
        // round later, after one more drain.
        if (left <= 0)
            break;
    }
    if (!ended)
        return std::nullopt;
    // The tool may have printed its last lines after the drain in the loop, and the length is read
    // from the end of the output.
    probe.output += m_prober.drainOutput();
    keepTail(probe.output);
    std::optional<Result> result;
    // waitingJob is set once finishProbe has started the check of an existing output, so it tells
    // which of the two runs has just ended.
    if (probe.waitingJob)
        result = finishOutputCheck(probe, timedOut);
    else
        result = finishProbe(probe, timedOut);
    // probe refers into m_running and must not be used after the reset. Without a result the
    // record stays, as the second run still needs it.
    if (result)
        m_running.reset();
    return result;
}

void SourceProber::refuse(const NewJobSettings& settings, const QString& text)
{
    if (settings.options.quiet)
        m_host.appendToLog(QStringLiteral("\n") + text + QStringLiteral("\n"));
    else
        m_host.showRefusal(text);
}

// Judges the first run by its printed text. No text and no timeout is not a refusal: the source is
// added with the length "--:--:--". An empty result means that the output check was started and
// the decision is left to finishOutputCheck.
std::optional<SourceProber::Result> SourceProber::finishProbe(RunningProbe& probe, bool timedOut)
{
    const QString text = lastChunkText(probe.output);
    QString durationText = QStringLiteral("--:--:--");
    std::optional<QString> exactDurationText;
    if (!text.isEmpty() || timedOut) {
        if (!text.isEmpty()) {
            m_host.appendToLog(text);
            durationText = durationTextOf(text);
            exactDurationText = exactDurationTextOf(text);
        }
        if (timedOut || probeRefuses(durationText, text)) {
            refuse(probe.settings,
                   QCoreApplication::translate("SourceProber",
                                               "Video or audio file: \"%1\"  is not valid and fails to load. ")
                       .arg(probe.fullPath));
            return Result::Refused;
        }
    }
    // An empty folder or name leaves candidate empty, which skips the check and leaves the refusal
    // to addJob below.
    if (probe.settings.options.skipExisting) {
        // The name the job would get if nothing were there: a file of that name may be its output.
        QString destination;
        const QString folder = outputFolderFor(probe.settings, destination);
        const QString extension = profiles::outputExtensionOf(probe.settings.profileText);
        // uniqueOutputPath is not used here, since the question is whether the plain name is
        // already taken.
        const QString name = folder.isEmpty() ? QString()
            : profiles::fitOutputName(folder, profiles::outputNameFor(QFileInfo(probe.fullPath).fileName(), extension),
                                      extension);
        const QString candidate = name.isEmpty() ? QString() : profiles::composeOutputPath(folder, name);
        const QFileInfo existing(candidate);
        // An empty file is no finished output; the reservation of a conversion still running is
        // such a file.
        if (!candidate.isEmpty() && existing.isFile() && existing.size() > 0) {
            // Read from a second before the source's end: an output cut short has no samples
            // there, whatever length its header claims.
            const double sourceSeconds =
                secondsOf(exactDurationText.value_or(QString()).isEmpty() ? durationText : *exactDurationText);
            // A source of 62.5 seconds is read from 61.50; one shorter than a second is read from
            // 0.
            const double from = std::max(0.0, sourceSeconds - kCompleteOutputToleranceSeconds);
            ToolCommand command(QString::fromLatin1(app::kDecoderTool));
            command.add(QString::fromLatin1(app::kToolMarker)).add(QStringLiteral("-y")).add(QStringLiteral("-i"));
            command.addPath(candidate).add(QStringLiteral("-ss")).add(QString::number(from, 'f', 2));
            command.add(QStringLiteral("-t")).add(QStringLiteral("0.001")).addPath(m_paths.temporaryWavFile);
            QString whyNot;
            // The first run has ended, so its channel is free for this one. If the tool does not
            // start, the source is added below as if nothing had been checked.
            if (m_prober.start(command.tool(), command.arguments(), &whyNot)) {
                probe.waitingJob = WaitingJob{durationText, exactDurationText.value_or(QString()), candidate};
                // The second run's text must not be mixed with the first one's, and the restarted
                // clock gives it the full time limit.
                probe.output.clear();
                probe.clock.restart();
                return std::nullopt;
            }
        }
    }
    if (!addJob(probe.fullPath, durationText, exactDurationText.value_or(QString()), probe.settings)) {
        refuse(probe.settings,
               QCoreApplication::translate("SourceProber",
                                           "Video or audio file: \"%1\"  can't be added: no "
                                           "output file name for it fits in the "
                                           "destination folder.")
                   .arg(probe.fullPath));
        return Result::Refused;
    }
    return Result::Added;
}

// Ends the second run. A timeout, a refusal by the tool or a wrong length speaks only against the
// existing output, so the source is then added as an ordinary job.
SourceProber::Result SourceProber::finishOutputCheck(const RunningProbe& probe, bool timedOut)
{
    const WaitingJob& waiting = *probe.waitingJob;
    const QString text = lastChunkText(probe.output);
    const std::optional<QString> outputLength = exactDurationTextOf(text);
    const QString sourceLength = waiting.exactDurationText.isEmpty() ? waiting.durationText : waiting.exactDurationText;
    // For a source of 62.50 seconds an output of 61.80 is 0.70 off and complete, while one of
    // 60.90 is 1.60 off and is not.
    const bool complete = !timedOut && outputLength && !probeRefuses(durationTextOf(text), text)
        && std::abs(secondsOf(*outputLength) - secondsOf(sourceLength)) <= kCompleteOutputToleranceSeconds;
    // An empty path makes addJob look for a name through uniqueOutputPath instead of pointing the
    // job at the incomplete file.
    const QString existing = complete ? waiting.existingOutput : QString();
    if (!addJob(probe.fullPath, waiting.durationText, waiting.exactDurationText, probe.settings, existing)) {
        refuse(probe.settings,
               QCoreApplication::translate("SourceProber",
                                           "Video or audio file: \"%1\"  can't be added: no "
                                           "output file name for it fits in the "
                                           "destination folder.")
                   .arg(probe.fullPath));
        return Result::Refused;
    }
    if (!complete)
        return Result::Added;
    // The job is in the list by now with the status done, so a skipped source still shows there.
    m_host.appendToLog(QStringLiteral("skipped: %1 exists\n").arg(existing));
    return Result::Skipped;
}

// Returns the folder for the job's output, or "" when the subfolder cannot be used. destination
// receives the text as ensureDestinationFolder leaves it, without the subfolder. Missing
// subfolders are created on the way, and those already made stay when a later level fails.
QString SourceProber::outputFolderFor(const NewJobSettings& settings, QString& destination)
{
    destination = settings.destinationText;
    profiles::ensureDestinationFolder(destination, m_paths);
    const QString& subfolder = settings.options.subfolder;
    if (subfolder.isEmpty())
        return settings.destinationText;
    // The subfolder's names come from folders on disk, so none can climb out; they are held to
    // that all the same, and so is a link inside the destination that points elsewhere.
    const QString top = QFileInfo(destination).canonicalFilePath();
    // The canonical path is empty when the folder does not exist, and without it the levels below
    // cannot be compared.
    if (top.isEmpty())
        return QString();
    // The closing slash keeps "/music/out2" from passing as inside "/music/out". The root already
    // ends in one, and "//" would match no path.
    const QString inside = top == u'/' ? top : top + u'/';
    QString folder = destination;
    // Level by level, each checked before anything is made in it.
    for (const QString& part : subfolder.split(u'/')) {
        // split keeps empty parts, so "a//b" and a leading or trailing slash are refused as well.
        if (part.isEmpty() || part == u'.' || part == QLatin1StringView(".."))
            return QString();
        folder = profiles::composeOutputPath(folder, part);
        // The limit counts UTF-8 bytes and not characters, and is checked before the level is
        // created.
        if (folder.toUtf8().size() >= profiles::kPathBytes)
            return QString();
        if (!QFileInfo::exists(folder) && !QDir().mkdir(folder))
            return QString();
        // Checked after mkdir, so that new and existing levels pass the same test.
        // canonicalFilePath follows links, so a link leading out of the destination fails the
        // comparison.
        const QFileInfo level(folder);
        if (!level.isDir() || !level.canonicalFilePath().startsWith(inside))
            return QString();
    }
    return folder;
}

// Fills a job from the probe's texts and the saved settings and appends it. It returns false, with
// the list unchanged, when there is no usable folder or output name.
bool SourceProber::addJob(const QString& fullPath, const QString& durationText, const QString& exactDurationText,
                          const NewJobSettings& settings, const QString& existingOutput)
{
    joblist::Job job;
    job.caption = QFileInfo(fullPath).fileName();
    job.fileSizeText = fileSizeText(app::fileSizeOf(fullPath));
    job.durationText = durationText;

    const QString& settingsFile = settings.settingsFile;
    const QString& profile = settings.profileText;
    const QString extension = profiles::outputExtensionOf(profile);
    QString destination;
    const QString folder = outputFolderFor(settings, destination);
    if (folder.isEmpty())
        return false;
    // An output found complete keeps its own path; going through uniqueOutputPath would give the
    // job another name.
    const QString outputPath = !existingOutput.isEmpty() ? existingOutput
        : profiles::uniqueOutputPath(profiles::composeOutputPath(folder, profiles::outputNameFor(job.caption, extension)),
                                     extension);
    if (outputPath.isEmpty())
        return false;
    const QString outputName = QFileInfo(outputPath).fileName();
    job.destination = outputName;
    job.status = existingOutput.isEmpty() ? joblist::statusReady() : joblist::statusDone();

    joblist::JobRecord& record = job.record;
    record.sourcePath = fullPath;
    record.durationText = durationText;
    // Kept only when it agrees with the shown length, as "00:01:02.50" does with "00:01:02"; an
    // empty text does not pass either.
    if (exactDurationText.startsWith(durationText))
        record.exactDurationText = exactDurationText;
    record.trimStart = QStringLiteral("00:00:00");
    // The span starts as the whole source. For "00:01:02" the convert command finds 0 + 6200
    // hundredths, not less than 6200, and leaves out -t, so the source is converted to its end.
    record.trimLength = durationText;
    record.setProfileName(settings.profileItem);
    record.setOutputExtension(extension);
    record.setSampleRateText(profiles::readProfileValue(settingsFile, profile, QStringLiteral("ASR")));
    record.setChannelsText(profiles::readProfileValue(settingsFile, profile, QStringLiteral("AC")));
    record.setEncoder(profiles::readProfileValue(settingsFile, profile, QStringLiteral("AudioCodec")));
    // The key follows the quality that was selected when the probe began.
    record.setBitRateText(profiles::readProfileValue(settingsFile, profile, bitRateKey(settings.qualityIndex)));
    record.streamCopy = profiles::profileAllowsCopy(settingsFile, profile);
    record.loudness = profiles::profileLoudness(settingsFile, profile);
    record.id3v23 = profiles::readProfileValue(settingsFile, profile, QStringLiteral("ID3v2")) == u'3';

    // The box is put right only while it still shows the folder the job was given.
    if (destination != settings.destinationText && m_host.destinationText() == settings.destinationText)
        m_host.setDestinationText(destination);
    // With a subfolder the path found above is used, because destination names only the top
    // folder.
    record.setOutputPath(settings.options.subfolder.isEmpty() ? profiles::composeOutputPath(destination, outputName)
                                                              : outputPath);
    record.volumePercent = 100;

    // record refers into job, so neither may be used after the move.
    m_jobs.addJob(std::move(job));
    if (!m_host.trimButtonEnabled())
        m_host.enableFirstJobButtons(!m_host.batchRunning());
    return true;
}

}  // namespace kesto::engine

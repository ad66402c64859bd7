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

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kesto::engine {

namespace {

constexpr int kPollSliceMs = 50;

// Keeps only what the last-chunk rule can still use: whole chunks are dropped from the front.
void keepTail(QByteArray& output)
{
    const qsizetype surplus = output.size() - 2 * kToolOutputChunk;
    if (surplus > 0)
        output.remove(0, (surplus / kToolOutputChunk + 1) * kToolOutputChunk);
}

QString bitRateKey(int qualityIndex)
{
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

ToolCommand SourceProber::probeCommand(const QString& fullPath, const QString& temporaryWavFile)
{
    ToolCommand command(QString::fromLatin1(app::kDecoderTool));
    command.add(QString::fromLatin1(app::kToolMarker)).add(QStringLiteral("-y")).add(QStringLiteral("-i"));
    command.addPath(fullPath).add(QStringLiteral("-t")).add(QStringLiteral("0.001")).addPath(temporaryWavFile);
    return command;
}

QString SourceProber::fileSizeText(qint64 bytes)
{
    const qint64 megabytes = std::llround(double(bytes) / 1024.0 / 1024.0);
    QString digits;
    if (megabytes > 0) {
        QLocale grouping = QLocale::c();
        grouping.setNumberOptions(QLocale::DefaultNumberOptions);  // the C locale groups by ","
        digits = grouping.toString(megabytes);
    }
    return digits + QStringLiteral(" MB");
}

SourceProber::Result SourceProber::probeSource(const QString& fileName, const QString& settingsFile)
{
    if (!beginProbe(fileName, settingsFile))
        return Result::NotStarted;
    for (;;) {
        if (const std::optional<Result> result = continueProbe(kPollSliceMs))
            return *result;
    }
}

bool SourceProber::beginProbe(const QString& fileName, const QString& settingsFile)
{
    const QString fullPath = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    const ToolCommand command = probeCommand(fullPath, m_paths.temporaryWavFile);
    QString whyNot;
    if (!m_prober.start(command.tool(), command.arguments(), &whyNot)) {
        // The file was never looked at: the message names the tool's fault, not the file.
        m_whyNotStarted = whyNot;
        const QString name = QFileInfo(fullPath).fileName();
        m_host.appendToLog(QStringLiteral("\nThe converter could not be started for %1: %2.\n").arg(name, whyNot));
        m_host.showStartFailure(QStringLiteral("The converter cannot be started: %1. %2 was not added.").arg(whyNot, name));
        return false;
    }
    RunningProbe& probe = m_running.emplace();
    probe.fullPath = fullPath;
    probe.settings.settingsFile = settingsFile;
    probe.settings.profileText = m_host.profileText();
    probe.settings.profileItem = m_host.selectedProfileItem();
    probe.settings.qualityIndex = m_host.qualityIndex();
    probe.settings.destinationText = m_host.destinationText();
    probe.clock.start();
    return true;
}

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
        const qint64 left = std::min<qint64>(m_timeLimitMs - probe.clock.elapsed(), msecs - step.elapsed());
        if (m_timeLimitMs - probe.clock.elapsed() <= 0) {
            timedOut = m_prober.isRunning();
            if (timedOut)
                m_prober.kill();
            ended = true;
            break;
        }
        if (m_prober.waitForExit(int(std::clamp<qint64>(left, 0, kPollSliceMs)))) {
            ended = true;
            break;
        }
        if (left <= 0)
            break;
    }
    if (!ended)
        return std::nullopt;
    probe.output += m_prober.drainOutput();
    keepTail(probe.output);
    RunningProbe finished = std::move(probe);
    m_running.reset();
    return finishProbe(std::move(finished), timedOut);
}

SourceProber::Result SourceProber::finishProbe(RunningProbe probe, bool timedOut)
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
            m_host.showRefusal(QStringLiteral("Video or audio file: \"") + probe.fullPath
                               + QStringLiteral("\"  is not valid and fails to load. "));
            return Result::Refused;
        }
    }
    if (!addJob(probe.fullPath, durationText, exactDurationText.value_or(QString()), probe.settings)) {
        m_host.showRefusal(QStringLiteral("Video or audio file: \"") + probe.fullPath
                           + QStringLiteral("\"  can't be added: no output file name for it fits in the destination folder."));
        return Result::Refused;
    }
    return Result::Added;
}

bool SourceProber::addJob(const QString& fullPath, const QString& durationText, const QString& exactDurationText,
                          const NewJobSettings& settings)
{
    joblist::Job job;
    job.caption = QFileInfo(fullPath).fileName();
    job.fileSizeText = fileSizeText(app::fileSizeOf(fullPath));
    job.durationText = durationText;

    const QString& settingsFile = settings.settingsFile;
    const QString& profile = settings.profileText;
    const QString extension = profiles::outputExtensionOf(profile);
    const QString outputPath = profiles::uniqueOutputPath(
        profiles::composeOutputPath(settings.destinationText, profiles::outputNameFor(job.caption, extension)),
        extension);
    if (outputPath.isEmpty())
        return false;
    const QString outputName = QFileInfo(outputPath).fileName();
    job.destination = outputName;
    job.status = joblist::statusReady();

    joblist::JobRecord& record = job.record;
    record.sourcePath = fullPath;
    record.durationText = durationText;
    if (exactDurationText.startsWith(durationText))
        record.exactDurationText = exactDurationText;
    record.trimStart = QStringLiteral("00:00:00");
    record.trimLength = durationText;
    record.setProfileName(settings.profileItem);
    record.setOutputExtension(extension);
    record.setSampleRateText(profiles::readProfileValue(settingsFile, profile, QStringLiteral("ASR")));
    record.setChannelsText(profiles::readProfileValue(settingsFile, profile, QStringLiteral("AC")));
    record.setEncoder(profiles::readProfileValue(settingsFile, profile, QStringLiteral("AudioCodec")));
    record.setBitRateText(profiles::readProfileValue(settingsFile, profile, bitRateKey(settings.qualityIndex)));
    record.streamCopy = profiles::profileAllowsCopy(settingsFile, profile);
    record.loudness = profiles::profileLoudness(settingsFile, profile);

    QString destination = settings.destinationText;
    profiles::ensureDestinationFolder(destination, m_paths);
    // The box is put right only while it still shows the folder the job was given.
    if (destination != settings.destinationText && m_host.destinationText() == settings.destinationText)
        m_host.setDestinationText(destination);
    record.setOutputPath(profiles::composeOutputPath(destination, outputName));
    record.volumePercent = 100;

    m_jobs.addJob(std::move(job));
    if (!m_host.trimButtonEnabled())
        m_host.enableFirstJobButtons(!m_host.batchRunning());
    return true;
}

}  // namespace kesto::engine

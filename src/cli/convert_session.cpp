// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/convert_session.h"

#include "cli/console_batch_view.h"
#include "cli/console_probe_host.h"
#include "cli/destination_option.h"
#include "cli/interruptible_channel.h"
#include "cli/progress_display.h"
#include "engine/batch_driver.h"
#include "engine/chapter_reader.h"
#include "engine/source_prober.h"
#include "engine/tool_output.h"
#include "joblist/job_list.h"
#include "joblist/output_name_rules.h"
#include "joblist/source_folders.h"
#include "platform/pipe_tool_channel.h"
#include "platform/signal_watcher.h"
#include "profiles/output_paths.h"
#include "profiles/profile_store.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include <unistd.h>

namespace kesto::cli {

namespace {

// Runs one conversion request from workspace to exit code. run() settles the profile and
// destination, addFiles() probes the sources into a job list, convert() drives that list from a
// local event loop, and printSummary() reports what became of the files. The shared state is
// m_outcomes, with m_outcomeOfRow leading from a job's row to its outcome; addFiles() must fill
// both in row order, because convert() finds outcomes through them. A caught signal cuts probing
// or converting short, yet the summary is still printed and the signal decides the exit code.
constexpr int kRedrawMs = 250;

// The text goes out as UTF-8 whatever the locale, and the flush makes a line appear at once even
// where the stream is a pipe or a file and would otherwise be buffered.
void printLine(std::FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void printError(const QString& text)
{
    printLine(stderr, QStringLiteral("kesto-convert: ") + text);
}

// The whole number of a status such as "42%", or -1.
int percentOf(const QString& status)
{
    // "42%" loses its last character and gives 42. A status without the sign, or with anything but
    // a number before it, such as "4x%", gives -1, which the display gets in place of a
    // percentage.
    if (!status.endsWith(u'%'))
        return -1;
    bool ok = false;
    const int percent = status.chopped(1).toInt(&ok);
    return ok ? percent : -1;
}

}  // namespace

// The watcher is held by reference, not owned, so it has to outlive the session.
ConvertSession::ConvertSession(CommandLine commandLine, QString programFolder, SignalWatcher& signalWatcher)
    : m_commandLine(std::move(commandLine)), m_programFolder(std::move(programFolder)), m_signals(signalWatcher)
{
}

// Returns kUsageError for an unknown profile or an unusable destination, 128 plus the signal
// number after an interruption, and otherwise what exitStatus() makes of the outcomes. The
// settings are checked before any file is probed, so a mistyped option costs no work.
int ConvertSession::run()
{
    const auto showMessage = [](const QString& text) {
        // Line ends of "\r\n" become "\n" for the terminal. replace() changes its string in place,
        // hence the copy of the const text.
        printLine(stderr, QString(text).replace(QLatin1StringView("\r\n"), QLatin1StringView("\n")));
    };
    const app::WorkspacePaths paths =
        app::prepareWorkspace(app::WorkspaceInputs::fromEnvironment(m_programFolder), showMessage);
    if (!paths.valid)
        return kNotAllConverted;

    // Listing needs the workspace but no profile, destination or files, so it leaves before those
    // are looked at.
    if (m_commandLine.action == CommandLine::Action::ListProfiles)
        return listProfiles(paths);

    const QStringList profileList = profiles::listProfiles(paths);
    // Without a profile on the command line the first of the list is used. The position also
    // selects the settings file in addFiles(), so name and position must come from the same list.
    int profilePosition = 0;
    if (m_commandLine.profile) {
        profilePosition = profiles::profilePosition(profileList, *m_commandLine.profile);
        if (profilePosition < 0) {
            printError(
                QCoreApplication::translate("kesto-convert", "there is no profile \"%1\"; --list-profiles lists them")
                    .arg(*m_commandLine.profile));
            return kUsageError;
        }
    }

    QString destination = paths.defaultDestination;
    if (m_commandLine.destination) {
        const DestinationChoice choice = chooseDestination(*m_commandLine.destination, paths);
        // An empty folder is how chooseDestination() reports a refusal; the reason is then in
        // choice.error.
        if (choice.folder.isEmpty()) {
            printError(QStringLiteral("--dest \"%1\": ").arg(*m_commandLine.destination) + choice.error);
            return kUsageError;
        }
        destination = choice.folder;
    }

    // Tools start from here on: a signal is to end them and list what was done.
    m_signals.reportFromNowOn();
    joblist::JobList jobs;
    addFiles(jobs, profileList.at(profilePosition), profilePosition, destination, paths);
    // Interrupted while probing: the batch is not started at all. SIGINT, number 2, gives exit
    // status 130, the shell's convention for a program ended by that signal.
    if (const int signalNumber = SignalWatcher::caughtSignal()) {
        printSummary(signalNumber);
        return 128 + signalNumber;
    }
    // With every file refused or failed in the probe there is nothing to run, and 0 stands for "no
    // signal", as it does when convert() finishes by itself.
    const int signalNumber = jobs.isEmpty() ? 0 : convert(jobs);
    printSummary(signalNumber);
    return signalNumber != 0 ? 128 + signalNumber : exitStatus();
}

// Names go to standard output, one a line, while messages go to standard error, so the list can be
// piped on.
int ConvertSession::listProfiles(const app::WorkspacePaths& paths)
{
    for (const QString& name : profiles::listProfiles(paths))
        printLine(stdout, name);
    return kAllConverted;
}

// Probes the sources in order and appends a job for those accepted or skipped. The rule to keep:
// m_outcomeOfRow has one entry for each row left in the list, in row order, and a source without a
// row gets an outcome but no entry there.
void ConvertSession::addFiles(joblist::JobList& jobs, const QString& profileName, int profilePosition,
                              const QString& destination, const app::WorkspacePaths& paths)
{
    // Declaration order matters here: prober wraps a channel of pipes, and probe works through
    // host and prober, so what is used is destroyed after its user.
    platform::ToolPipes pipes = platform::createToolPipes(m_programFolder);
    InterruptibleChannel prober(*pipes.prober);
    ConsoleProbeHost host(profileName, m_commandLine.quality, destination);
    engine::SourceProber probe(host, prober, jobs, paths);
    const QString settingsFile = profiles::profileStoreFor(paths, profilePosition);

    const joblist::SourceScan scan = joblist::scanSources(m_commandLine.files);
    m_foundFolder = scan.foundFolder;
    m_notMedia = scan.notMedia;
    m_unreadable = scan.unreadable;
    // All paths are noted before the first probe, so the list is complete even when a signal ends
    // the loop below early.
    for (const joblist::FoundSource& found : scan.sources)
        m_sources << found.path;
    for (const joblist::FoundSource& found : scan.sources) {
        if (SignalWatcher::caughtSignal() != 0)
            break;
        const QString& file = found.path;
        engine::SourceOptions options;
        options.skipExisting = m_commandLine.skipExisting;
        // With treeRoot "/music/Rock" and relativeFolder "Live/1990" the subfolder is
        // "Rock/Live/1990"; a file directly in the root gives "Rock". The root "/" has no name of
        // its own, so the relative folder stands alone, without a leading slash.
        if (m_commandLine.keepTree && !found.treeRoot.isEmpty()) {
            const QString top = QFileInfo(found.treeRoot).fileName();
            options.subfolder = top.isEmpty() || found.relativeFolder.isEmpty() ? top + found.relativeFolder
                                                                                : top + u'/' + found.relativeFolder;
        }
        Outcome outcome;
        // The absolute path serves until a job exists; after that the job's own source path
        // replaces it.
        outcome.source = QFileInfo(file).absoluteFilePath();
        const engine::SourceProber::Result result = probe.probeSource(file, settingsFile, options);
        if (SignalWatcher::caughtSignal() != 0) {
            // Whatever the cut-short probe made of the file does not count.
            if (result == engine::SourceProber::Result::Added || result == engine::SourceProber::Result::Skipped) {
                // Both results have appended a row at the end of the list. It is taken out again
                // because no outcome is recorded for it, and a row without one would break
                // m_outcomeOfRow.
                jobs.select(jobs.count() - 1);
                jobs.removeSelectedJobs();
            }
            break;
        }
        if (result == engine::SourceProber::Result::NotStarted) {
            // The file was never read: it is not refused, its conversion failed.
            outcome.state = Outcome::State::Failed;
            // The output stays empty, by which printSummary() knows to leave out the arrow and the
            // output path.
            outcome.reason = QCoreApplication::translate("kesto-convert", "the converter could not be started: ")
                + probe.whyNotStarted();
            m_outcomes.push_back(outcome);
            continue;
        }
        if (result == engine::SourceProber::Result::Refused) {
            outcome.state = Outcome::State::Refused;
            m_outcomes.push_back(outcome);
            continue;
        }
        // The probe appends, so the new job is the last row. This holds for Added and Skipped
        // alike.
        const int row = jobs.count() - 1;
        outcome.source = jobs.record(row).sourcePath;
        if (result == engine::SourceProber::Result::Skipped) {
            // Its output is there whole: the job stays in the list as finished, and the batch
            // passes over it.
            outcome.state = Outcome::State::Skipped;
            outcome.output = jobs.record(row).outputPath();
            m_outcomes.push_back(outcome);
            // An index is stored, not a reference, since m_outcomes goes on growing and may move
            // its elements.
            m_outcomeOfRow.push_back(m_outcomes.size() - 1);
            continue;
        }
        m_outcomes.push_back(outcome);
        // The outcome is already in place, so a refusal has just to change its state. The options
        // come first because the chapters are made from the job as it then stands, and the short
        // circuit matters: a failed applyOptions() has removed the row. The destination is read
        // back from the host, where the probe can have changed it through setDestinationText().
        if (!applyOptions(jobs, row, host.destinationText()) || !splitIntoChapters(jobs, row, prober)) {
            m_outcomes.back().state = Outcome::State::Refused;
            continue;
        }
        m_outcomeOfRow.push_back(m_outcomes.size() - 1);
        // Each chapter is a job of its own, and an outcome of its own in the summary.
        for (int chapter = row + 1; chapter < jobs.count(); ++chapter) {
            // A job at row 4 split in three takes rows 4, 5 and 6: row 4 uses the outcome pushed
            // before the split, rows 5 and 6 get copies of it here, with the same source path.
            m_outcomes.push_back(outcome);
            m_outcomeOfRow.push_back(m_outcomes.size() - 1);
        }
    }
    // The probes' scratch file, as after one use of the open dialog.
    QFile::remove(paths.temporaryWavFile);
}

// Writes the command line's choices into the probed job. On false the reason has been printed and
// the row removed, so the caller must not touch that row again.
bool ConvertSession::applyOptions(joblist::JobList& jobs, int row, const QString& destination)
{
    joblist::JobRecord& record = jobs.record(row);
    if (!m_commandLine.trim.isEmpty()) {
        // The span depends on the file's own duration, which is why it can be refused for one file
        // and accepted for the next.
        const TrimRequest::Result span = m_commandLine.trim.spanFor(record.durationText);
        if (!span.span) {
            // Printed before the removal, because record refers into the job that is about to go.
            printError(QStringLiteral("\"%1\": ").arg(record.sourcePath) + span.error);
            jobs.select(row);
            jobs.removeSelectedJobs();
            return false;
        }
        record.trimStart = span.span->start;
        record.trimLength = span.span->length;
    }
    record.volumePercent = m_commandLine.volumePercent;
    // Three cases: a loudness given replaces the record's, together with its true peak; a volume
    // given clears it; with neither, the record keeps the loudness it came with.
    if (m_commandLine.loudness) {
        record.loudness = m_commandLine.loudness;
        record.truePeak = m_commandLine.truePeak;
    } else if (m_commandLine.volumeGiven) {
        record.loudness.reset();  // the volume asked for, not the profile's loudness
    }
    // This option and the next work one way: when absent they leave the record's value alone.
    // replayGain below is overwritten in either case.
    if (m_commandLine.id3v23)
        record.id3v23 = true;
    if (m_commandLine.reencode)
        record.streamCopy = false;
    record.replayGain = m_commandLine.replayGain;
    if (m_commandLine.outputName) {
        const QString name = joblist::completeOutputName(*m_commandLine.outputName, jobs.job(row).caption,
                                                         record.outputExtension(), destination);
        if (name.isEmpty()) {
            printError(QCoreApplication::translate(
                           "kesto-convert", "\"%1\": the output file name does not fit in the destination folder")
                           .arg(record.sourcePath));
            jobs.select(row);
            jobs.removeSelectedJobs();
            return false;
        }
        // The list's destination and the record's output path both come from the same name and
        // must change together; the summary reads the path from the record.
        jobs.setDestination(row, name);
        record.setOutputPath(profiles::composeOutputPath(destination, name));
    }
    return true;
}

// Replaces the job at row by one job a chapter. True also means there was nothing to split; on
// false the reason has been printed and the row removed. A file named on the command line comes
// first, then the chapters within the source, then a cue sheet beside it.
bool ConvertSession::splitIntoChapters(joblist::JobList& jobs, int row, engine::ToolChannel& tool)
{
    const bool fromFile = m_commandLine.cueFile || m_commandLine.chaptersFile;
    if (!fromFile && !m_commandLine.splitChapters)
        return true;
    const joblist::JobRecord& record = jobs.record(row);
    // The exact duration is preferred where the probe found one; the length is in microseconds.
    const qint64 length = joblist::microsecondsOf(record.exactDurationText.isEmpty() ? record.durationText
                                                                                    : record.exactDurationText);
    joblist::ChapterList list;
    QString listFile;
    if (fromFile) {
        listFile = m_commandLine.cueFile ? *m_commandLine.cueFile : *m_commandLine.chaptersFile;
    } else {
        list = engine::readSourceChapters(tool, record.sourcePath, length);
        // The sheet beside the source is tried when the source has no chapters and reading them
        // gave no error. An error skips it and leads to the refusal further down.
        if (list.chapters.empty() && list.error.isEmpty())
            listFile = engine::cueSheetBeside(record.sourcePath);
    }
    if (!listFile.isEmpty()) {
        QFile file(listFile);
        if (!QFileInfo(listFile).isFile() || !file.open(QIODevice::ReadOnly)) {
            printError(
                QCoreApplication::translate("kesto-convert", "\"%1\": the chapter list cannot be read").arg(listFile));
            jobs.select(row);
            jobs.removeSelectedJobs();
            return false;
        }
        const QString text = QString::fromUtf8(file.readAll());
        // True for a cue sheet named on the command line and for one found beside the source,
        // where neither option is set. A chapters file alone makes it false.
        const bool cue = m_commandLine.cueFile || !m_commandLine.chaptersFile;
        list = cue ? joblist::chaptersFromCueSheet(text, length) : joblist::chaptersFromList(text, length);
    }
    if (!list.error.isEmpty()) {
        // Names whichever the chapters came from: the list file if one was read, otherwise the
        // source itself.
        printError(QCoreApplication::translate("kesto-convert", "\"%1\": the chapters are refused: %2")
                       .arg(listFile.isEmpty() ? record.sourcePath : listFile, list.error));
        jobs.select(row);
        jobs.removeSelectedJobs();
        return false;
    }
    if (list.chapters.empty())
        return true;  // nothing to split by: the file is converted whole
    std::vector<joblist::Job> pieces = joblist::chapterJobs(jobs.job(row), list);
    // No pieces from a list that has chapters means that their output names could not be made to
    // fit.
    if (pieces.empty()) {
        printError(QCoreApplication::translate(
                       "kesto-convert", "\"%1\": the chapters' output file names do not fit in the destination folder")
                       .arg(record.sourcePath));
        jobs.select(row);
        jobs.removeSelectedJobs();
        return false;
    }
    // The pieces start at row, and since the job was the last one, addFiles() can take every row
    // from there to the end as a chapter. record refers to the replaced job and must not be used
    // after this.
    jobs.replaceJob(row, std::move(pieces));
    return true;
}

// Runs the batch and returns 0 when the driver has finished, or the number of the signal that
// stopped it. The handlers below capture local variables by reference, which is sound while
// loop.exec() keeps this call on the stack.
int ConvertSession::convert(joblist::JobList& jobs)
{
    platform::ToolPipes pipes = platform::createToolPipes(m_programFolder);
    InterruptibleChannel converter(*pipes.converter);
    // Each further converter has a channel of its own; the channels outlive the driver.
    const int atOnce = std::min(m_commandLine.simultaneous > 0 ? m_commandLine.simultaneous : engine::usableProcessors(),
                                int(jobs.count()));
    // The first converter is the one from pipes, so atOnce = 4 adds three here, and 4 allowed with
    // two jobs adds one. The unique_ptrs keep the channels at fixed addresses while the vectors
    // grow, as the wrappers refer to them.
    std::vector<std::unique_ptr<platform::PipeToolChannel>> moreChannels;
    std::vector<std::unique_ptr<InterruptibleChannel>> moreConverters;
    for (int index = 1; index < atOnce; ++index) {
        moreChannels.push_back(std::make_unique<platform::PipeToolChannel>(m_programFolder,
                                                                          platform::PipeToolChannel::Input::Null));
        moreConverters.push_back(std::make_unique<InterruptibleChannel>(*moreChannels.back()));
    }
    ConsoleBatchView view;
    engine::BatchDriver driver(jobs, converter, view, m_programFolder);
    for (const std::unique_ptr<InterruptibleChannel>& more : moreConverters)
        driver.addConverter(*more);
    // Chooses the display for the whole batch: one live line for all jobs together, or a progress
    // line for the job that runs.
    const bool several = driver.simultaneous() > 1;
    // What each job's converter printed: its speed and the reason it gives when it fails.
    std::map<int, ConsoleBatchView> jobViews;
    ProgressDisplay display(stdout, ::isatty(STDOUT_FILENO) == 1);
    QEventLoop loop;
    QTimer redraw;
    redraw.setInterval(kRedrawMs);
    // Jobs that ended or could not be started. Together with the driver's jobsLeft() it gives the
    // total in the caption.
    int over = 0;

    // The reference stays valid because nothing is added to m_outcomes while the batch runs. A row
    // without an entry throws instead of reading past the end.
    const auto outcomeOf = [this](int row) -> Outcome& { return m_outcomes.at(m_outcomeOfRow.at(std::size_t(row))); };
    const auto batchPercent = [&driver] {
        // A batch without a known length has no percentage and gives -1.
        const double total = driver.batchSeconds();
        return total > 0 ? engine::progressPercent(int(driver.batchSecondsDone()), int(total)) : -1;
    };
    const auto showBatch = [&] {
        const QString caption = QCoreApplication::translate("kesto-convert", "%1 running, %2 of %3 done")
                                    .arg(driver.runningJobs().size())
                                    .arg(over)
                                    .arg(over + driver.jobsLeft());
        display.showBatch(caption, batchPercent(), driver.timeLeftText());
    };

    connect(&driver, &engine::BatchDriver::jobOutput, this,
            [&](int row, const QString& text) { jobViews[row].appendToLog(text); });
    connect(&redraw, &QTimer::timeout, this, [&] {
        if (several) {
            showBatch();
            return;
        }
        const int row = driver.currentJob();
        if (row >= 0 && row < jobs.count())
            display.showProgress(percentOf(jobs.job(row).status), jobViews[row].speed(), driver.timeLeftText());
    });
    connect(&driver, &engine::BatchDriver::jobStarted, this, [&](int row) {
        // Clears what an earlier run of the row may have left, so that its speed or error line is
        // not taken for this one's. The next use of jobViews[row] makes a fresh view.
        jobViews.erase(row);
        if (!several)
            display.beginJob(jobs.job(row).caption);
        // Live redrawing is for a terminal; a file or pipe gets the results alone. A running timer
        // is left alone, because start() would begin its interval anew. The batch line is shown at
        // once, without waiting for the first tick.
        if (display.isTerminal() && !redraw.isActive()) {
            redraw.start();
            if (several)
                showBatch();
        }
    });
    connect(&driver, &engine::BatchDriver::jobNotStarted, this, [&](int row, const QString& errorText) {
        Outcome& outcome = outcomeOf(row);
        outcome.state = Outcome::State::Failed;
        outcome.output = jobs.record(row).outputPath();
        outcome.reason =
            QCoreApplication::translate("kesto-convert", "the converter could not be started: ") + errorText;
        ++over;
        const QString result = QCoreApplication::translate("kesto-convert", "failed (%1)").arg(outcome.reason);
        if (several) {
            display.printResult(jobs.job(row).caption, result);
            return;
        }
        // beginJob() comes here directly before endJob(), which gets -1 and an empty speed because
        // no converter ran.
        display.beginJob(jobs.job(row).caption);
        display.endJob(-1, {}, result);
    });
    connect(&driver, &engine::BatchDriver::jobEnded, this, [&](int row, bool converted) {
        Outcome& outcome = outcomeOf(row);
        const ConsoleBatchView& jobView = jobViews[row];
        outcome.output = jobs.record(row).outputPath();
        outcome.state = converted ? Outcome::State::Converted : Outcome::State::Failed;
        // The converter's own last error line is the best reason; the general text stands in when
        // it printed none.
        if (!converted)
            outcome.reason = jobView.errorLine().isEmpty()
                ? QCoreApplication::translate("kesto-convert", "the converter gave up")
                : jobView.errorLine();
        ++over;
        const QString result = converted
            ? QCoreApplication::translate("kesto-convert", "converted -> ") + outcome.output
            : QCoreApplication::translate("kesto-convert", "failed (%1)").arg(outcome.reason);
        if (several) {
            display.printResult(jobs.job(row).caption, result);
            // The result has been printed, so the batch line is drawn again if other jobs are
            // still converting. Otherwise the timer rests until jobStarted wakes it.
            if (driver.isConverting() && display.isTerminal())
                showBatch();
            else
                redraw.stop();
            return;
        }
        // Stopped first, so that no tick draws progress between this job's result and the start of
        // the next.
        redraw.stop();
        display.endJob(percentOf(jobs.job(row).status), jobView.speed(), result);
    });
    connect(&driver, &engine::BatchDriver::finished, &loop, [&] {
        redraw.stop();
        display.closeLine();
        loop.exit(0);
    });
    // The watcher lives longer than this call, but with loop as the receiver the connection goes
    // when loop is destroyed, and with it the captured locals' last use.
    connect(&m_signals, &SignalWatcher::caught, &loop, [&](int signalNumber) {
        if (!driver.isBatchRunning()) {
            loop.exit(signalNumber);
            return;
        }
        // Taken before abandon(), while the driver still counts these jobs as running.
        const QList<int> running = driver.runningJobs();
        driver.abandon();
        redraw.stop();
        display.closeLine();
        for (const int row : running) {
            // The converter writes under a name of its own until it has finished, and its output
            // path was free when it started: a file there now is a finished conversion.
            Outcome& outcome = outcomeOf(row);
            outcome.output = jobs.record(row).outputPath();
            const bool finished = QFileInfo::exists(outcome.output);
            outcome.state = finished ? Outcome::State::Converted : Outcome::State::Interrupted;
        }
        loop.exit(signalNumber);
    });

    // A signal that came before the loop runs is still waiting in the watcher's pipe.
    QTimer::singleShot(0, &driver, [&] {
        // start() waits for the loop because a QEventLoop ignores exit() before exec(), and an
        // early end of the batch would be lost. With a signal already caught the batch is not
        // started, and the handler above ends the loop.
        if (SignalWatcher::caughtSignal() == 0)
            driver.start();
    });
    return loop.exec();
}

// Goes through the outcomes twice, first for the counts in the heading and then for a line each,
// in the order they were recorded.
void ConvertSession::printSummary(int interruptSignal) const
{
    int converted = 0, skipped = 0, refused = 0, failed = 0, left = 0;
    for (const Outcome& outcome : m_outcomes) {
        switch (outcome.state) {
        case Outcome::State::Converted: ++converted; break;
        case Outcome::State::Skipped: ++skipped; break;
        case Outcome::State::Refused: ++refused; break;
        case Outcome::State::Failed: ++failed; break;
        case Outcome::State::Pending:
        case Outcome::State::Interrupted: ++left; break;
        }
    }
    QString heading = QCoreApplication::translate("kesto-convert", "Converted: %1, refused: %2, failed: %3")
                          .arg(converted)
                          .arg(refused)
                          .arg(failed);
    // The count of skipped files appears when skipping was asked for, and the next two counts when
    // a folder was searched.
    if (m_commandLine.skipExisting)
        heading += QCoreApplication::translate("kesto-convert", ", skipped: %1").arg(skipped);
    if (m_foundFolder)
        heading += QCoreApplication::translate("kesto-convert", ", not media: %1, could not be read: %2")
                       .arg(m_notMedia.size())
                       .arg(m_unreadable.size());
    if (interruptSignal != 0) {
        const int unprobed = int(m_sources.size() - m_outcomes.size());
        heading = QCoreApplication::translate("kesto-convert", "Interrupted. ") + heading
            + QCoreApplication::translate("kesto-convert", ", not converted: %1").arg(left + unprobed);
    }
    printLine(stdout, heading);
    for (const Outcome& outcome : m_outcomes) {
        QString line;
        switch (outcome.state) {
        case Outcome::State::Converted:
            // The two-argument arg() fills both places in one pass. Chained calls would search the
            // inserted path again, and a source named "100%2.wav" would have its "%2" replaced by
            // the output.
            line = QCoreApplication::translate("kesto-convert", "  converted      %1 -> %2")
                       .arg(outcome.source, outcome.output);
            break;
        case Outcome::State::Skipped:
            line = QCoreApplication::translate("kesto-convert", "  skipped        %1 (%2 exists)")
                       .arg(outcome.source, outcome.output);
            break;
        case Outcome::State::Refused:
            line = QCoreApplication::translate("kesto-convert", "  refused        %1").arg(outcome.source);
            break;
        case Outcome::State::Failed:
            // The output is empty when the probe could not be started, before there was a job; a
            // job that failed in the batch has its path.
            line = outcome.output.isEmpty()
                ? QCoreApplication::translate("kesto-convert", "  failed         %1 (%2)")
                      .arg(outcome.source, outcome.reason)
                : QCoreApplication::translate("kesto-convert", "  failed         %1 -> %2 (%3)")
                      .arg(outcome.source, outcome.output, outcome.reason);
            break;
        case Outcome::State::Interrupted:
            line = QCoreApplication::translate("kesto-convert", "  interrupted    %1").arg(outcome.source);
            break;
        case Outcome::State::Pending:
            line = QCoreApplication::translate("kesto-convert", "  not converted  %1").arg(outcome.source);
            break;
        }
        printLine(stdout, line);
    }
    for (qsizetype i = qsizetype(m_outcomes.size()); interruptSignal != 0 && i < m_sources.size(); ++i)
        printLine(stdout,
                  QCoreApplication::translate("kesto-convert", "  not converted  %1")
                      .arg(QFileInfo(m_sources.at(i)).absoluteFilePath()));
    for (const QString& path : m_notMedia)
        printLine(stdout, QCoreApplication::translate("kesto-convert", "  not media      %1").arg(path));
    for (const QString& path : m_unreadable)
        printLine(stdout, QCoreApplication::translate("kesto-convert", "  unreadable     %1").arg(path));
}

// A run without a single outcome, such as a folder with no media in it, is no success. A skipped
// file counts as done, since its output is there.
int ConvertSession::exitStatus() const
{
    if (m_outcomes.empty())
        return kNotAllConverted;
    for (const Outcome& outcome : m_outcomes) {
        if (outcome.state != Outcome::State::Converted && outcome.state != Outcome::State::Skipped)
            return kNotAllConverted;
    }
    return kAllConverted;
}

}  // namespace kesto::cli

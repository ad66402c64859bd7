// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with a long job list: what adding a source costs beside the probe's own tool run,
// and how long scrolling, choosing a job, Move Up on the last job, a conversion tick and Clear take
// with 2,000 jobs, each measured to the end of the repaint it causes. Prints figures; run it on an
// X server (Xvfb will do):  window_benchmark [jobs] [real probes]
#include "app/application.h"
#include "app/main_window.h"
#include "auxiliary/log_window.h"
#include "engine/batch_driver.h"
#include "engine/conversion_controller.h"
#include "engine/source_prober.h"
#include "engine/window_batch_view.h"
#include "engine/window_probe_host.h"
#include "joblist/job_list.h"
#include "joblist/job_list_controller.h"
#include "support/engine_stand_ins.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = QElapsedTimer;

// Milliseconds of this thread's own CPU time: the machine is shared, and wall time there mostly
// measures the wait for a core.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Figures {
    std::vector<double> ms;   // wall
    std::vector<double> cpu;  // the GUI thread's CPU

    static double medianOf(std::vector<double> sorted)
    {
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    }
    double median() const { return medianOf(ms); }
    double cpuMedian() const { return medianOf(cpu); }
    double cpuWorst() const { return cpu.empty() ? 0.0 : *std::max_element(cpu.begin(), cpu.end()); }
    void add(std::pair<double, double> wallAndCpu)
    {
        ms.push_back(wallAndCpu.first);
        cpu.push_back(wallAndCpu.second);
    }
    double percentile90() const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[(sorted.size() * 9) / 10 == sorted.size() ? sorted.size() - 1 : (sorted.size() * 9) / 10];
    }
    double worst() const { return ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()); }
};

// The time of step and of everything it leaves for the event loop: layout and the repaint of what
// it changed.
std::pair<double, double> measure(const std::function<void()>& step)
{
    const double cpuStart = threadCpuMs();
    Clock clock;
    clock.start();
    step();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();  // the repaint requested by the first round
    return {double(clock.nsecsElapsed()) / 1e6, threadCpuMs() - cpuStart};
}

// Adds the files and runs the event loop until every one of them is probed.
void addAndWait(kesto::ui::JobListController& list, const QStringList& files)
{
    list.addFiles(files);
    while (list.isAdding())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void print(const char* what, const Figures& figures)
{
    std::printf("%-40s %8.2f ms %8.2f ms %8.2f ms %8.2f ms  %5zu\n", what, figures.cpuMedian(), figures.cpuWorst(),
                figures.median(), figures.percentile90(), figures.ms.size());
}

bool makeSource(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=30", "-f", "lavfi",
                  "-i", "color=c=navy:s=160x120:r=5:d=30", "-c:v", "flv1", "-c:a", "libmp3lame", "-ar", "44100",
                  "-shortest", path});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

QString probeOutput()
{
    return QStringLiteral(
        "Input #0, flv:\n  Duration: 00:00:30.03, start: 0.000000, bitrate: 135 kb/s\n"
        "    Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s\n"
        "Output #0, wav:\n    Stream #0:0: Audio: pcm_s16le, 44100 Hz, stereo, s16, 1411 kb/s\n"
        "size=       0kB time=0.00 bitrate=1331.0kbits/s speed=0.02x\r\n"
        "video:0kB audio:0kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 88.6%\n");
}

}  // namespace

int main(int argc, char* argv[])
{
    const int jobCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const int realProbes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;

    // Nothing of the real user is touched: a home folder of its own.
    QTemporaryDir root;
    for (const char* folder : {"home", "run", "config", "data", "cache"})
        QDir().mkpath(root.path() + u'/' + QLatin1String(folder));
    QFile::setPermissions(root.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(root.path() + QStringLiteral("/home")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root.path() + QStringLiteral("/run")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.path() + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root.path() + QStringLiteral("/cache")));

    kesto::ui::Application application(argc, argv);
    const QString sources = root.path() + QStringLiteral("/sources");
    QDir().mkpath(sources);
    const QString clip = sources + QStringLiteral("/Concert recording 0000.flv");
    if (!makeSource(clip)) {
        std::fprintf(stderr, "could not make a source with ffmpeg\n");
        return 1;
    }
    QStringList files;
    for (int i = 1; i <= jobCount; ++i) {
        const QString link = sources + QStringLiteral("/Concert recording %1.flv").arg(i, 4, 10, QLatin1Char('0'));
        QFile::link(clip, link);
        files << link;
    }

    kesto::ui::MainWindow window(QStringLiteral(KESTO_PROGRAM_DIR));
    window.runCreationSteps();
    window.setLogWindow(new kesto::ui::LogWindow(&window));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    const auto& c = window.controls();
    kesto::joblist::JobList& jobs = window.jobList();
    std::printf("window benchmark: %d jobs, Qt %s, %s\n", jobCount, qVersion(), KESTO_PROGRAM_DIR);
    std::printf("%-40s %11s %11s %11s %11s  %5s\n\n", "", "CPU median", "CPU worst", "wall median", "wall p90",
                "runs");

    // Adding with the real prober: topDecoder's run and the list work together, per file.
    Figures realAdd;
    for (int i = 0; i < realProbes; ++i)
        realAdd.add(measure([&] { addAndWait(*window.jobListController(), {files[i]}); }));
    print("add one source, real topDecoder probe", realAdd);
    QTest::mouseClick(c.clearBtn, Qt::LeftButton);

    // The same adding with a prober that answers at once: what is left is the list's own work.
    kesto::test::FakeToolChannel instantProber;
    instantProber.endsAtOnce = true;
    kesto::ui::WindowProbeHost host(window, [] { return false; });
    kesto::engine::SourceProber prober(host, instantProber, jobs, window.paths());
    window.jobListController()->beginProbe = [&](const QString& file, const QString& settings,
                                                 const kesto::engine::SourceOptions& options) {
        instantProber.probeOutput = probeOutput().toUtf8();
        return prober.beginProbe(file, settings, options);
    };
    window.jobListController()->continueProbe = [&](int msecs) { return prober.continueProbe(msecs).has_value(); };
    // Half of them one at a time, each up to the end of the repaint it causes; the other half as
    // one drop, which the list takes in steps of up to JobListController::kProbeStepMs.
    const int oneByOne = jobCount / 2;
    Figures listAdd;
    for (int i = 0; i < oneByOne; ++i)
        listAdd.add(measure([&] { addAndWait(*window.jobListController(), {files[i]}); }));
    print("add one source, list work only", listAdd);
    const double dropCpuStart = threadCpuMs();
    Clock drop;
    drop.start();
    addAndWait(*window.jobListController(), files.mid(oneByOne, jobCount - oneByOne));
    const double settle = measure([] {}).first;
    const int dropped = jobCount - oneByOne;
    std::printf("%-40s %8.0f ms for %d sources, %.2f ms of CPU each, then %.1f ms to paint\n",
                "  one drop of the other half", double(drop.nsecsElapsed()) / 1e6 - settle, dropped,
                (threadCpuMs() - dropCpuStart) / dropped, settle);
    std::printf("%-40s %8.3f %% (wall medians)\n", "  list work / real add", 100.0 * listAdd.median() / realAdd.median());
    std::printf("%-40s %8d px wide (what the other columns leave)\n\n", "  \"Source\" column",
                c.listview->horizontalHeader()->sectionSize(kesto::joblist::JobList::SourceColumn));

    Figures scroll;
    QScrollBar* bar = c.listview->verticalScrollBar();
    for (int i = 0; i < 60; ++i)
        scroll.add(measure([&] { bar->setValue(bar->value() + bar->pageStep()); }));
    for (int i = 0; i < 20; ++i)
        scroll.add(measure([&] { bar->setValue(bar->maximum() - bar->value()); }));
    print("scroll a page / jump", scroll);

    // A click on a row: the job is chosen and shown in the preview area and the boxes.
    Figures choose;
    for (int i = 0; i < 40; ++i) {
        const int row = c.listview->rowAt(20 + (i * 37) % std::max(1, c.listview->viewport()->height() - 40));
        const QRect cell = c.listview->visualRect(jobs.index(std::max(row, 0), 0));
        choose.add(measure([&] { QTest::mouseClick(c.listview->viewport(), Qt::LeftButton, {}, cell.center()); }));
    }
    print("choose a job with the mouse", choose);

    Figures moveUp;
    for (int i = 0; i < 20; ++i) {
        jobs.select(jobs.count() - 1);
        moveUp.add(measure([&] { QTest::mouseClick(c.mUpBtn, Qt::LeftButton); }));
        jobs.select(jobs.count() - 2);
        QTest::mouseClick(c.mDownBtn, Qt::LeftButton);
    }
    print("Move Up on the last job", moveUp);

    // The conversion tick of the last job, with a converter that has just printed a progress line.
    kesto::test::FakeToolChannel converter;
    converter.endsAtOnce = false;
    kesto::ui::WindowBatchView view(window);
    kesto::engine::BatchDriver driver(jobs, converter, view, window.programFolder());
    for (int row = 0; row < jobs.count() - 1; ++row)
        jobs.setStatus(row, kesto::joblist::statusDone());
    driver.start();
    c.listview->scrollToBottom();
    Figures tick;
    for (int i = 0; i < 100; ++i) {
        converter.print(QStringLiteral("size=    %1kB time=%2.00 bitrate= 128.0kbits/s speed=45.6x\r")
                            .arg(10 * i)
                            .arg(i % 30));
        tick.add(measure([&] { driver.tick(); }));
    }
    print("conversion tick (status, bar, log)", tick);
    driver.abandon();
    view.setListButtonsEnabled(true);

    Figures clear;
    for (int round = 0; round < 5; ++round) {
        if (round > 0)
            addAndWait(*window.jobListController(), files);
        QCoreApplication::processEvents();
        clear.add(measure([&] { QTest::mouseClick(c.clearBtn, Qt::LeftButton); }));
    }
    print("Clear", clear);
    return 0;
}

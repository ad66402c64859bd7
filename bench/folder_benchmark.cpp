// SPDX-License-Identifier: GPL-3.0-or-later
// A library folder dropped on the main window: 10,000 files in 1,000 folders (by default), each
// probed by the real topDecoder. Prints the time from the drop to the message that ends it, and the
// longest stall of the window's thread meanwhile (the longest gap between two turns of its event
// loop, seen by a timer that asks for a turn every millisecond). Run it on an X server (Xvfb will
// do):  folder_benchmark [folders] [files per folder]
#include "app/application.h"
#include "app/main_window.h"
#include "auxiliary/log_window.h"
#include "joblist/job_list.h"
#include "joblist/job_list_controller.h"

#include <QPlainTextEdit>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace {

bool makeSource(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=20", "-c:a",
                  "libmp3lame", "-ar", "44100", path});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    const int folders = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int perFolder = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;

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
    const QString clip = root.path() + QStringLiteral("/clip.mp3");
    if (!makeSource(clip)) {
        std::fprintf(stderr, "could not make a source with ffmpeg\n");
        return 1;
    }
    // Artists and albums: "Artist 7/Album 3/05 Track.mp3", each a hard link to the one clip.
    const QString library = root.path() + QStringLiteral("/Library");
    for (int folder = 0; folder < folders; ++folder) {
        const QString album = library + QStringLiteral("/Artist %1/Album %2").arg(folder / 10 + 1).arg(folder % 10 + 1);
        QDir().mkpath(album);
        for (int file = 1; file <= perFolder; ++file) {
            const QString track = album + QStringLiteral("/%1 Track.mp3").arg(file, 2, 10, QLatin1Char('0'));
            if (::link(QFile::encodeName(clip).constData(), QFile::encodeName(track).constData()) != 0) {
                std::fprintf(stderr, "could not link %s\n", qPrintable(track));
                return 1;
            }
        }
    }

    kesto::ui::MainWindow window(QStringLiteral(KESTO_PROGRAM_DIR));
    window.runCreationSteps();
    window.setLogWindow(new kesto::ui::LogWindow(&window));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    kesto::ui::JobListController* list = window.jobListController();

    // The window's thread is stalled for as long as this timer cannot fire.
    QElapsedTimer sinceTurn;
    double longestStallMs = 0.0;
    QTimer turns;
    turns.setInterval(1);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        longestStallMs = std::max(longestStallMs, double(sinceTurn.nsecsElapsed()) / 1e6);
        sinceTurn.restart();
    });
    // The summary's box is answered as soon as it shows.
    QString summary;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            summary = box->text();
            box->accept();
        }
    });
    answer.start();

    std::printf("folder benchmark: %d files in %d folders, Qt %s, %s\n", folders * perFolder, folders, qVersion(),
                KESTO_PROGRAM_DIR);
    QElapsedTimer clock;
    clock.start();
    sinceTurn.start();
    turns.start();
    list->addFiles({library});
    while (list->isAdding())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    const double seconds = double(clock.elapsed()) / 1e3;
    turns.stop();

    std::printf("jobs added: %d\n", int(window.jobList().count()));
    std::printf("summary: %s\n", qPrintable(summary));
    std::printf("time to add them: %.1f s (%.1f ms a file)\n", seconds, seconds * 1e3 / (folders * perFolder));
    std::printf("longest stall of the window's thread: %.1f ms\n", longestStallMs);
    // What the probe said of files it did not take, for a look at why.
    const QString log = window.logWindow()->memo()->toPlainText();
    int shown = 0;
    const QRegularExpression refusal(QStringLiteral("Video or audio file|could not be started"));
    for (qsizetype at = log.indexOf(refusal); at >= 0 && shown < 3; at = log.indexOf(refusal, at + 1), ++shown)
        std::printf("not taken: %s\n", qPrintable(log.mid(std::max<qsizetype>(0, at - 600), 800)));
    return window.jobList().count() == folders * perFolder ? 0 : 1;
}

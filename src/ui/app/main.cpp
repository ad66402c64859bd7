// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"
#include "app/main_window.h"
#include "app/product.h"
#include "app/translations.h"
#include "auxiliary/log_window.h"
#include "engine/power_guard.h"
#include "joblist/job_list_controller.h"
#include "platform/child_process.h"
#include "platform/process_killer.h"
#include "platform/signal_watcher.h"
#include "platform/single_instance.h"
#include "platform/x11/x11_display.h"
#include "profiles/save_as_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

constexpr const char* kUsage = QT_TRANSLATE_NOOP(
    "kesto-converter",
    "Usage: kesto-converter [FILE...]\n"
    "Opens the window of KESTO FLV to MP3 Converter and adds each FILE to its job list. When the program\n"
    "already runs on this X display, the files go to its window, which comes to the front.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Shows this help and ends.\n"
    "  -V, --version  Shows the version and ends.\n");

// The options are read before anything else, so that they need no display. Returns the exit
// status when the command line ends the program, or -1 to start it.
int readOptions(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument[0] != '-')
            continue;
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            QCoreApplication texts(argc, argv);
            kesto::app::installTranslations(texts, QCoreApplication::applicationDirPath());
            std::fputs(qUtf8Printable(QCoreApplication::translate("kesto-converter", kUsage)), stdout);
            return 0;
        }
        if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-V") == 0) {
            std::printf("kesto-converter %s (%s)\n", kesto::app::kVersion, kesto::app::kProductName);
            return 0;
        }
        QCoreApplication texts(argc, argv);
        kesto::app::installTranslations(texts, QCoreApplication::applicationDirPath());
        std::fprintf(
            stderr, "%s",
            qUtf8Printable(QCoreApplication::translate("kesto-converter", "kesto-converter: unknown option '%1'\n")
                               .arg(QString::fromLocal8Bit(argument))
                           + QCoreApplication::translate("kesto-converter", kUsage)));
        return 2;
    }
    return -1;
}

// The files named on the command line (a file manager's "Open with"), as absolute paths.
QStringList filesOf(const QStringList& arguments)
{
    QStringList files;
    for (const QString& argument : arguments.mid(1)) {
        if (argument.isEmpty())
            continue;
        const QUrl url(argument);
        const QString path = url.isLocalFile() && argument.startsWith(QStringLiteral("file:")) ? url.toLocalFile()
                                                                                              : argument;
        files << QFileInfo(path).absoluteFilePath();
    }
    return files;
}

// Without X11 the window could show but never play: says so, on the terminal and, on a Wayland
// desktop whose Qt platform is installed, in a message box there. Gives the exit code.
int refuseWithoutX11(int argc, char* argv[])
{
    QString text;
    {
        // The texts need an application; the message box below may need one of its own.
        QCoreApplication texts(argc, argv);
        kesto::app::installTranslations(texts, QCoreApplication::applicationDirPath());
        text = QCoreApplication::translate("kesto-converter",
                                           "%1 needs an X11 display: its player is embedded through X11. On a Wayland "
                                           "desktop it runs through XWayland; start XWayland or choose an X11 session "
                                           "(%2).")
                   .arg(QString::fromLatin1(kesto::app::kProductName), kesto::platform::x11DisplayProblem());
    }
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString socket = wayland.startsWith(u'/') ? wayland
                                                    : qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/' + wayland;
    if (!wayland.isEmpty() && QFileInfo::exists(socket) &&
        !platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        QApplication application(argc, argv);
        kesto::app::installTranslations(application, QCoreApplication::applicationDirPath());
        QMessageBox::critical(nullptr, QString::fromLatin1(kesto::app::kProductName), text);
    }
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (const int ended = readOptions(argc, argv); ended >= 0)
        return ended;
    // The player is embedded through X11, so the program talks X11 (XWayland under Wayland), and so
    // do the players it starts.
    kesto::platform::useX11Platform();
    if (!kesto::platform::x11DisplayProblem().isEmpty())
        return refuseWithoutX11(argc, argv);
    kesto::ui::Application application(argc, argv);
    kesto::app::installTranslations(application, QCoreApplication::applicationDirPath());
    // Before any file is read: while the program starts up, a logout, `kill` or Ctrl-C ends it at
    // once, wherever it waits.
    kesto::platform::SignalWatcher stopSignals;
    const QStringList files = filesOf(QCoreApplication::arguments());

    // A second start on this display hands its files to the running instance, wakes it and ends
    // without a window.
    kesto::platform::SingleInstance instance(QString::fromLatin1(kesto::app::kProductName));
    if (instance.start(files) == kesto::platform::SingleInstance::Role::Second)
        return 0;

    // The tools this instance starts carry its mark; those a crashed instance left running are ended
    // (the player first), never a tool of a running program.
    kesto::platform::markChildrenAsOurs();
    kesto::platform::endLeftoverTools({QString::fromLatin1(kesto::app::kPlayerTool)}, kesto::engine::kToolStopGraceMs);
    kesto::platform::endLeftoverTools({QString::fromLatin1(kesto::app::kDecoderTool)}, kesto::engine::kToolStopGraceMs);

    const QString programFolder = QCoreApplication::applicationDirPath();
    kesto::ui::MainWindow window(programFolder);
    window.hooks().killByImageName = [](const QString& imageName) {
        kesto::platform::killByImageName(imageName);
    };
    window.runCreationSteps();

    auto* log = new kesto::ui::LogWindow(&window);
    window.setLogWindow(log);
    kesto::ui::saveAsDialogOf(&window);  // created hidden, after the log window
    // Only the program itself talks to logind: the window alone, as the tests make it, does not.
    kesto::ui::bindPowerGuard(window);

    // Files are added as a drop adds them, each probed in turn: once the event loop runs, and not
    // while a dialog of the program waits for the user (a drop cannot come then either).
    std::function<void(const QStringList&)> addFiles = [&window, &addFiles](const QStringList& names) {
        QTimer::singleShot(QApplication::activeModalWidget() != nullptr ? 200 : 0, &window, [&window, &addFiles, names] {
            if (window.terminationRequested())
                return;
            if (QApplication::activeModalWidget() != nullptr)
                addFiles(names);
            else
                window.jobListController()->addFiles(names);
        });
    };
    QObject::connect(&instance, &kesto::platform::SingleInstance::filesOpened, &window, addFiles);
    QObject::connect(&instance, &kesto::platform::SingleInstance::wakeUpRequested, &window,
                     &kesto::ui::MainWindow::wakeUp);

    // From now on a logout, `kill` or Ctrl-C ends the program as its close button does, without a question.
    QObject::connect(&stopSignals, &kesto::platform::SignalWatcher::caught, &window, &kesto::ui::MainWindow::endProgram);
    stopSignals.reportFromNowOn();

    if (!window.terminationRequested()) {
        window.show();
        if (!files.isEmpty())
            addFiles(files);
    }
    return application.exec();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// kesto-convert: converts files from the command line with the desktop program's profiles, rules
// and tools, for scripts and for sessions without a display.
#include "app/product.h"
#include "app/translations.h"
#include "cli/command_line.h"
#include "cli/convert_session.h"
#include "cli/loudness_table.h"
#include "platform/signal_watcher.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kesto-convert"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kesto::app::kVersion));
    kesto::app::installTranslations(application, QCoreApplication::applicationDirPath());
    // Installed first, before any file is read: an interrupt at any later point ends the run, and
    // once it works on files (ConvertSession), the tools it started as well.
    kesto::platform::SignalWatcher signalWatcher;

    kesto::cli::CommandLine commandLine = kesto::cli::parseCommandLine(QCoreApplication::arguments());
    switch (commandLine.action) {
    case kesto::cli::CommandLine::Action::Help:
        std::fputs(commandLine.helpText.toUtf8().constData(), stdout);
        return 0;
    case kesto::cli::CommandLine::Action::Version:
        std::printf("kesto-convert %s (%s)\n", kesto::app::kVersion, kesto::app::kProductName);
        return 0;
    case kesto::cli::CommandLine::Action::UsageError:
        std::fprintf(stderr, "kesto-convert: %s\n%s\n", commandLine.error.toUtf8().constData(),
                     qUtf8Printable(QCoreApplication::translate("kesto-convert",
                                                                "Try 'kesto-convert --help' for more information.")));
        return kesto::cli::ConvertSession::kUsageError;
    case kesto::cli::CommandLine::Action::Measure:
        return kesto::cli::printLoudnessTable(commandLine, QCoreApplication::applicationDirPath());
    case kesto::cli::CommandLine::Action::Convert:
    case kesto::cli::CommandLine::Action::ListProfiles:
        break;
    }

    kesto::cli::ConvertSession session(std::move(commandLine), QCoreApplication::applicationDirPath(), signalWatcher);
    return session.run();
}

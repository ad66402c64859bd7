// SPDX-License-Identifier: GPL-3.0-or-later
// preview: plays a media file in a small window titled "Preview", for the converter program to embed
// and drive with the keys P (pause/resume) and Q (quit).
#include "app/product.h"
#include "player_options.h"
#include "preview_window.h"

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

int main(int argc, char* argv[])
{
    using namespace kesto::player;
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    if (arguments == std::vector<std::string>{"--version"}) {
        std::printf("%s %s (%s)\n", kesto::app::kPlayerTool, kesto::app::kVersion, kesto::app::kProductName);
        return 0;
    }
    const auto parsed = parsePlayerOptions(arguments);
    if (const auto* usage = std::get_if<PlayerUsageError>(&parsed)) {
        std::fprintf(stderr, "Error: Incorrect arguments: %s\n%s", usage->reason.c_str(), playerUsageText());
        return 2;
    }

    // Qt reads options such as -title or -geometry from its argument list: it gets none of ours.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    // libmpv parses numbers with the C locale's decimal point.
    std::setlocale(LC_NUMERIC, "C");

    PreviewWindow window(std::get<PlayerOptions>(parsed));
    QString reason;
    int exitCode = 1;
    if (window.start(reason)) {
        exitCode = application.exec();
    } else {
        std::fprintf(stderr, "Error: Unable to play the source: %s\n", qUtf8Printable(reason));
    }
    // Leave without tearing Qt down: its font database, never used here, would first load the whole
    // fontconfig configuration only to free it, which takes a second or more. The player is stopped
    // and nothing else needs cleaning.
    window.stopPlayer();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// topDecoder: extracts the first audio stream of a media file into an audio file. Prints its stream
// information, progress and a summary on standard error for the converter program to read.
#include "app/product.h"
#include "chapter_list.h"
#include "console.h"
#include "copy/tag_copier.h"
#include "options.h"
#include "pipeline/converter.h"

#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <string>
#include <variant>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

int interrupted(void*)
{
    return stopRequested;
}

// A stopped conversion still removes its unfinished file.
void catchStopSignals()
{
    struct sigaction action{};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // The reader of our output may go away; writing to it must not end the conversion.
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

#ifdef KESTO_JEMALLOC
// One arena for all threads: with an arena a thread, each encoder's arena kept the pages it had freed,
// some ten megabytes more at the peak with fifteen encoders, and no faster.
extern "C" {
const char* malloc_conf = "narenas:1";
}
#endif

int main(int argc, char* argv[])
{
    using namespace kesto::decoder;
    // The libraries' own messages would carry file names and tags; the tool says what matters itself.
    av_log_set_level(AV_LOG_QUIET);
    catchStopSignals();
#ifndef KESTO_JEMALLOC
    // The encoders free, on their threads, the small blocks that the decoding thread allocated with each
    // frame. The C library's allocator keeps such blocks in its "fast" lists and sorts them all again
    // before nearly every large allocation: about a tenth of the decoding thread's time on a long file.
    // Without the fast lists they are merged as they are freed.
    mallopt(M_MXFAST, 0);
#endif

    Console console;
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    // The one command line a person types: everything else comes from the programs.
    if (arguments == std::vector<std::string>{"--version"}) {
        std::printf("%s %s (%s)\n", kesto::app::kDecoderTool, kesto::app::kVersion, kesto::app::kProductName);
        return 0;
    }
    const auto parsed = parseOptions(arguments);
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
        console.printUsage(usage->reason);
        return 2;
    }
    const Options& options = std::get<Options>(parsed);
    if (options.listChapters) {
        if (const auto failure = listChapters(options.source, console, AVIOInterruptCB{interrupted, nullptr})) {
            console.printFailure(*failure);
            return 1;
        }
        return 0;
    }
    TagCopier::setRequested(options.tags, options.id3Version);
    Converter converter(options, console, AVIOInterruptCB{interrupted, nullptr});
    if (const auto failure = converter.run()) {
        console.printFailure(*failure);
        return 1;
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "failure.h"

#include <string>

extern "C" {
#include <libavformat/avio.h>
}

namespace kesto::decoder {

class Console;

// -chapters: prints the source's title tag and its chapters, one a line, for the converter program
// to split the source by:
//   Title: <title>
//   Chapter: <start seconds> <end seconds> <title>
Status listChapters(const std::string& source, Console& console, AVIOInterruptCB interrupt);

}  // namespace kesto::decoder

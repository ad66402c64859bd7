// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/command_line.h"

#include <QString>

namespace kesto::cli {

// --measure: topDecoder measures each file; one line a file with its integrated loudness, loudness
// range and true peak on standard output, failures on standard error. Gives the exit status: 0 when
// every file was measured, 1 otherwise.
int printLoudnessTable(const CommandLine& commandLine, const QString& programFolder);

}  // namespace kesto::cli

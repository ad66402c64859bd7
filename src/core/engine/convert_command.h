// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/tool_command.h"

#include <QString>

#include <optional>

namespace kesto::joblist {
class JobList;
}

namespace kesto::engine {

// The converter's command for the job at row, built from its record just before it starts. An
// output path of an existing file is first renamed with "-1" (stored in the job and shown in its
// "Destination" column) until it is free, so no file is ever overwritten. Nothing when no free name
// fits into the record's output path.
std::optional<ToolCommand> buildConvertCommand(joblist::JobList& jobs, int row);

// path with "-1" put before the last extension in its file name: in front of the last occurrence
// of extension there, else before the file name's last ".", else at its end.
QString withRenameMark(const QString& path, const QString& extension);

}  // namespace kesto::engine

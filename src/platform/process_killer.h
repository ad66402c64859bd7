// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kesto::platform {

// Ends (SIGKILL) every process of this user whose executable is the file imageName in
// programFolder, the name compared without regard to case; never the calling process, never a
// program of that name elsewhere. For a script the script's own file counts as its executable.
// True when the last attempt succeeded; false when nothing matched.
bool killByImageName(const QString& imageName, const QString& programFolder);

}  // namespace kesto::platform

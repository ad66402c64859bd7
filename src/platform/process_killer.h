// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/tool_channel.h"

#include <QString>

namespace kesto::platform {

// Ends the running tools of this executable name (compared without regard to case) that this
// program started itself: SIGTERM first, SIGKILL after graceMs to those still running. A process
// that this program did not start (a kesto-convert run, another instance, another user's) is never
// touched, nor the program itself. True when a tool of that name was running.
bool killByImageName(const QString& imageName, int graceMs = engine::kToolStopGraceMs);

}  // namespace kesto::platform

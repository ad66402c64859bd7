// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process_killer.h"

#include "platform/child_process.h"

namespace kesto::platform {

// Hands a non-empty name to endStartedChildren() and returns its answer; an empty name ends
// nothing and gives false.
bool killByImageName(const QString& imageName, int graceMs)
{
    if (imageName.isEmpty())
        return false;
    return endStartedChildren(imageName, graceMs);
}

}  // namespace kesto::platform

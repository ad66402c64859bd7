// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/workspace.h"

#include <QString>

namespace kesto::cli {

struct DestinationChoice {
    QString folder;  // the destination text the jobs start from; empty when refused
    QString error;   // why the folder was refused
};

// The folder of --dest, confirmed as the destination box confirms a typed folder: "~" stands for
// the home folder, a folder whose top level does not exist is refused, and a missing last level is
// created (the answer Yes to the box's question). A relative folder counts from the current
// directory, as everywhere on a command line.
DestinationChoice chooseDestination(const QString& typed, const app::WorkspacePaths& paths);

}  // namespace kesto::cli

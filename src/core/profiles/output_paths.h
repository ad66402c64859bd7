// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/workspace.h"

#include <QString>

namespace kesto::profiles {

// folder + "/" + name, without doubling a "/" the folder already ends with.
QString composeOutputPath(const QString& folder, const QString& fileName);

// The path itself when no file is there; else "(new)" goes before the extension at its end, after a
// 10 ms pause, until the path is free. The path ends with extension.
QString uniqueOutputPath(const QString& path, const QString& extension);

// Makes destinationText name an existing folder: the default destination folder is created again
// when missing, any other missing folder is replaced by the user data directory. No message.
void ensureDestinationFolder(QString& destinationText, const app::WorkspacePaths& paths);

// The source's file name with the part from its last "." replaced by extension (appended when it has no ".").
QString outputNameFor(const QString& sourceFileName, const QString& extension);

// True when text is an absolute path of an existing folder. The program never relies on its
// current directory, so a relative text names no folder here.
bool namesExistingFolder(const QString& text);

}  // namespace kesto::profiles

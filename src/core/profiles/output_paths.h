// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/workspace.h"

#include <QString>

namespace kesto::profiles {

// folder + "/" + name, without doubling a "/" the folder already ends with.
QString composeOutputPath(const QString& folder, const QString& fileName);

// The file system's limits: one file name, and a whole path, in bytes of UTF-8.
inline constexpr int kFileNameBytes = 255;
inline constexpr int kPathBytes = 4095;

// Why text cannot be a file name inside a folder ("/", a control character, "." or ".."), or ""
// when it can. The output name editor and Save AS both hold names to it.
QString fileNameProblem(const QString& name);

// title + tail as a file name in folder, with title shortened (whole characters from its end) as far
// as the file system's limits ask; "" when even one character of title leaves no room.
QString fittedFileName(const QString& folder, const QString& title, const QString& tail);

// name in folder, shortened before its extension when it is too long (see fittedFileName); "" when
// it cannot be made to fit.
QString fitOutputName(const QString& folder, const QString& name, const QString& extension);

// The path itself when no file is there; else "(new)" goes before the extension at its end, after a
// 10 ms pause, until the path is free. The path ends with extension. A name that grows too long
// loses characters in front of its "(new)" marks; "" when no name fits.
QString uniqueOutputPath(const QString& path, const QString& extension);

// Makes destinationText name an existing folder: the default destination folder, or a folder inside
// it, is created again when missing (its last level only); any other missing folder is replaced by
// the user data directory. No message.
void ensureDestinationFolder(QString& destinationText, const app::WorkspacePaths& paths);

// The source's file name with the part from its last "." replaced by extension (appended when it has no ".").
QString outputNameFor(const QString& sourceFileName, const QString& extension);

// True when text is an absolute path of an existing folder. The program never relies on its
// current directory, so a relative text names no folder here.
bool namesExistingFolder(const QString& text);

}  // namespace kesto::profiles

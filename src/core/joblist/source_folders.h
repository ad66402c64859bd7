// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

namespace kesto::joblist {

// A file to probe, and where it was found: treeRoot is the folder that was added (its full path)
// and relativeFolder the folders between it and the file ("a/b", "" for a file right inside it).
// A file named on its own has an empty treeRoot.
struct FoundSource {
    QString path;
    QString treeRoot;
    QString relativeFolder;
};

struct SourceScan {
    std::vector<FoundSource> sources;  // in order: each name as given, a folder's files in place of it
    QStringList notMedia;              // files below a folder whose name is no audio or video file's
    QStringList unreadable;            // folders and files below a folder that could not be read
    bool foundFolder = false;          // at least one of the names was a folder
};

// Whether a file's name ends like an audio or video file's (letter case ignored).
bool hasMediaExtension(const QString& fileName);

// "2 intro" before "10 outro": runs of digits compare as numbers, the rest without letter case.
bool naturalLess(const QString& left, const QString& right);

// Expands the folders among names into the media files below them, recursively, each folder's
// entries in natural name order, files before subfolders. Hidden entries (a name starting with
// ".") and links to a folder already being walked are passed over. Names that are no folder are
// kept as they are, for the probe to judge. Stops early (what was found so far) once cancel is set.
SourceScan scanSources(const QStringList& names, const std::atomic_bool* cancel = nullptr);

}  // namespace kesto::joblist

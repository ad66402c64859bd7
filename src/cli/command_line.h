// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/trim_request.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kesto::cli {

// What the command line asks for, checked as far as it can be without the workspace.
struct CommandLine {
    enum class Action { Convert, Help, Version, ListProfiles, Measure, UsageError };

    Action action = Action::Convert;
    QString error;     // for UsageError
    QString helpText;  // for Help

    QStringList files;
    std::optional<QString> profile;  // as typed; matched against the profile list later
    int quality = 1;                 // position of the quality box: 0 High, 1 Normal, 2 Low
    std::optional<QString> destination;
    TrimRequest trim;
    int volumePercent = 100;
    bool volumeGiven = false;
    std::optional<double> loudness;  // LUFS: normalised instead of the volume
    double truePeak = -1.0;          // dBTP
    bool replayGain = false;         // copied audio gets ReplayGain tags
    bool reencode = false;  // never copy the audio as it is
    bool keepTree = false;      // a folder's files go to the same folders below the destination
    bool skipExisting = false;  // a file whose whole output is there already is not converted again
    bool splitChapters = false;     // each file with chapters (or a cue sheet beside it) becomes one job a chapter
    std::optional<QString> cueFile;       // the cue sheet of the single FILE
    std::optional<QString> chaptersFile;  // a list of times and titles for the single FILE
    bool id3v23 = false;            // MP3 tags as ID3v2.3
    std::optional<QString> outputName;
    int simultaneous = 0;  // files converted at once; 0: one per processor
};

// arguments as the process got them, the program's name first.
CommandLine parseCommandLine(const QStringList& arguments);

}  // namespace kesto::cli

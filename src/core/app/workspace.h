// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QTemporaryDir;

namespace kesto::app {

// Where everything lives, worked out once at start and never changed. No trailing "/".
struct WorkspacePaths {
    QString programFolder;           // the running executable's folder: tools, Config/, skin/, help
    QString userDataDirectory;       // ~/Documents/KESTO/KESTO FLV to MP3 Converter, or a level above
    QString profileDirectory;        // userDataDirectory + "/profile", or userDataDirectory itself
    QString mainSettingsFile;        // programFolder + "/Config/config.ini"
    QString userProfileListFile;     // profileDirectory + "/userprofile.ini"
    QString destinationHistoryFile;  // profileDirectory + "/destination.ini"
    QString temporaryWavFile;        // "inadd.wav" in probeFolder, where no output can go
    std::shared_ptr<QTemporaryDir> probeFolder;  // this instance's own; removed when the last copy goes
    QString defaultDestination;      // home folder + "/KESTO"; not created at start
    bool valid = true;               // false: "User path is not valid!" was shown, the program must end
};

// What the user's environment says, so that tests can lay the workspace under a temporary root.
struct WorkspaceInputs {
    QString programFolder;
    QString homeFolder;      // may be empty when HOME is unset
    QString userName;        // may be empty when it cannot be had
    QString documentsLevel;  // last component of the documents folder, "Documents" by default
    QString rootFolder = QStringLiteral("/");  // stands for the drive root
    QString runtimeFolder;   // XDG_RUNTIME_DIR, may be empty
    QString cacheFolder;     // the user's cache folder (~/.cache), may be empty

    static WorkspaceInputs fromEnvironment(const QString& programFolder);
};

using MessageSink = std::function<void(const QString& text)>;

// A folder of the program's own for the probe's throw-away output, one per running instance: under
// the runtime folder, else the cache folder, else the system's temporary folder.
std::shared_ptr<QTemporaryDir> createProbeFolder(const WorkspaceInputs& inputs);

// Creates the missing directories one level at a time, falling back a level when one cannot be
// created (each failure reported through showMessage), and sets the paths.
WorkspacePaths prepareWorkspace(const WorkspaceInputs& inputs, const MessageSink& showMessage);

}  // namespace kesto::app

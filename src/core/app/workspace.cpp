// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/workspace.h"

#include "app/product.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace kesto::app {

namespace {

// Works out the folders and files the program uses and creates the folders that are missing.
// WorkspaceInputs::fromEnvironment gathers what the environment says, and prepareWorkspace builds
// the paths from those inputs alone, apart from the system's temporary folder. It descends level
// by level through addLevel, which reports a failure and leaves the path where it was, so later
// levels then land one folder higher. Only a missing base folder makes the result invalid.
bool isFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

// Adds one level below path: it is kept when it exists or can be created, else path stays.
void addLevel(QString& path, const QString& level, const QString& failureMessage, const MessageSink& showMessage)
{
    const QString candidate = path + u'/' + level;
    // The test comes first because mkdir also returns false for a folder that already exists.
    if (isFolder(candidate) || QDir().mkdir(candidate)) {
        path = candidate;
        return;
    }
    showMessage(failureMessage);
}

QString withoutTrailingSlash(QString path)
{
    // A lone "/" is kept. Elsewhere the slash has to go, since QFileInfo::fileName() is empty for
    // a path that ends in one.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

}  // namespace

WorkspaceInputs WorkspaceInputs::fromEnvironment(const QString& programFolder)
{
    WorkspaceInputs inputs;
    inputs.programFolder = programFolder;
    inputs.homeFolder = withoutTrailingSlash(qEnvironmentVariable("HOME"));
    inputs.userName = qEnvironmentVariable("USER");
    if (inputs.userName.isEmpty())
        inputs.userName = qEnvironmentVariable("LOGNAME");
    inputs.runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    inputs.cacheFolder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Only the last part of the documents folder is kept: "/home/user/Dokumente" gives
    // "Dokumente". When the location is the home folder itself, that part would be the user's
    // folder name, so the plain word is used.
    inputs.documentsLevel = documents.isEmpty() || withoutTrailingSlash(documents) == inputs.homeFolder
        ? QStringLiteral("Documents")
        : QFileInfo(withoutTrailingSlash(documents)).fileName();
    return inputs;
}

// Tries the runtime folder, then the cache folder, then the system's temporary folder, and returns
// null when none can hold a new folder. QTemporaryDir deletes its folder when destroyed, so the
// folder lasts as long as somebody holds the shared pointer.
std::shared_ptr<QTemporaryDir> createProbeFolder(const WorkspaceInputs& inputs)
{
    const QString own = QStringLiteral("/kesto-converter");
    QStringList bases;
    if (!inputs.runtimeFolder.isEmpty())
        bases << inputs.runtimeFolder;
    if (!inputs.cacheFolder.isEmpty() && (isFolder(inputs.cacheFolder + own) || QDir().mkpath(inputs.cacheFolder + own)))
        bases << inputs.cacheFolder + own;
    bases << QDir::tempPath();
    for (const QString& base : std::as_const(bases)) {
        // Made with mode 0700 and a name nobody can guess in advance.
        auto folder = std::make_shared<QTemporaryDir>(base + (base.endsWith(own) ? QStringLiteral("/probe-XXXXXX")
                                                                                 : own + QStringLiteral("-XXXXXX")));
        if (folder->isValid())
            return folder;
    }
    return nullptr;
}

WorkspacePaths prepareWorkspace(const WorkspaceInputs& inputs, const MessageSink& showMessage)
{
    WorkspacePaths paths;
    paths.programFolder = withoutTrailingSlash(inputs.programFolder);
    const QString root = withoutTrailingSlash(inputs.rootFolder);
    // Empty for "/", so that the joined path reads "/KESTO" and not "//KESTO".
    const QString rootPrefix = root == u'/' ? QString() : root;

    // The home folder is taken apart into its parent and its last name, then rebuilt by addLevel:
    // "/home/user" becomes the base "/home" and the level "user". A home of "/" has no last name,
    // hence the fallbacks.
    QString userLevel = QFileInfo(inputs.homeFolder).fileName();
    if (userLevel.isEmpty())
        userLevel = inputs.userName;
    if (userLevel.isEmpty())
        userLevel = QStringLiteral("KESTO_USER");

    // The base is the folder that holds the home folders; without one, a KESTO folder at the root.
    QString path = inputs.homeFolder.isEmpty() ? QString() : QFileInfo(inputs.homeFolder).path();
    if (path.isEmpty() || !isFolder(path)) {
        path = rootPrefix + QStringLiteral("/KESTO");
        // mkdir creates a single level, so the root itself must already exist.
        if (!isFolder(root) || (!isFolder(path) && !QDir().mkdir(path))) {
            showMessage(QCoreApplication::translate("Workspace", "User path is not valid!\r\n\r\nProgram terminate!"));
            paths.valid = false;
            return paths;
        }
    }

    addLevel(path, userLevel, QCoreApplication::translate("Workspace", "Can't create directory  \\%1 !").arg(userLevel),
             showMessage);
    addLevel(path, inputs.documentsLevel.isEmpty() ? QStringLiteral("Documents") : inputs.documentsLevel,
             QCoreApplication::translate("Workspace", "Can't create directory \\My Documents !"), showMessage);
    addLevel(path, QStringLiteral("KESTO"),
             QCoreApplication::translate("Workspace", "Can't create directory \\KESTO !"), showMessage);
    addLevel(path, QString::fromUtf8(kProductName),
             QCoreApplication::translate("Workspace", "Can't create directory \\PROG-NAME !"), showMessage);
    paths.userDataDirectory = path;
    addLevel(path, QStringLiteral("profile"),
             QCoreApplication::translate("Workspace", "Can't create directory \\profile !"), showMessage);
    // Equal to userDataDirectory when the "profile" level could not be created.
    paths.profileDirectory = path;

    paths.mainSettingsFile = paths.programFolder + QStringLiteral("/Config/config.ini");
    paths.userProfileListFile = paths.profileDirectory + QStringLiteral("/userprofile.ini");
    paths.destinationHistoryFile = paths.profileDirectory + QStringLiteral("/destination.ini");
    paths.probeFolder = createProbeFolder(inputs);
    // Without a probe folder this path stays unset.
    if (paths.probeFolder)
        paths.temporaryWavFile = paths.probeFolder->filePath(QStringLiteral("inadd.wav"));
    const QString home = inputs.homeFolder.isEmpty() ? rootPrefix : inputs.homeFolder;
    // Built from the home folder directly, not from the levels reached above, and not created
    // here.
    paths.defaultDestination = home + QStringLiteral("/KESTO");
    return paths;
}

}  // namespace kesto::app

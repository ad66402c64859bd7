// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/workspace.h"

#include "app/product.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kesto::app {

namespace {

bool isFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

// Adds one level below path: it is kept when it exists or can be created, else path stays.
void addLevel(QString& path, const QString& level, const QString& failureMessage, const MessageSink& showMessage)
{
    const QString candidate = path + u'/' + level;
    if (isFolder(candidate) || QDir().mkdir(candidate)) {
        path = candidate;
        return;
    }
    showMessage(failureMessage);
}

QString withoutTrailingSlash(QString path)
{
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
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    inputs.documentsLevel = documents.isEmpty() || withoutTrailingSlash(documents) == inputs.homeFolder
        ? QStringLiteral("Documents")
        : QFileInfo(withoutTrailingSlash(documents)).fileName();
    return inputs;
}

WorkspacePaths prepareWorkspace(const WorkspaceInputs& inputs, const MessageSink& showMessage)
{
    WorkspacePaths paths;
    paths.programFolder = withoutTrailingSlash(inputs.programFolder);
    const QString root = withoutTrailingSlash(inputs.rootFolder);
    const QString rootPrefix = root == u'/' ? QString() : root;

    QString userLevel = QFileInfo(inputs.homeFolder).fileName();
    if (userLevel.isEmpty())
        userLevel = inputs.userName;
    if (userLevel.isEmpty())
        userLevel = QStringLiteral("KESTO_USER");

    // The base is the folder that holds the home folders; without one, a KESTO folder at the root.
    QString path = inputs.homeFolder.isEmpty() ? QString() : QFileInfo(inputs.homeFolder).path();
    if (path.isEmpty() || !isFolder(path)) {
        path = rootPrefix + QStringLiteral("/KESTO");
        if (!isFolder(root) || (!isFolder(path) && !QDir().mkdir(path))) {
            showMessage(QStringLiteral("User path is not valid!\r\n\r\nProgram terminate!"));
            paths.valid = false;
            return paths;
        }
    }

    addLevel(path, userLevel, QStringLiteral("Can't create directory  \\") + userLevel + QStringLiteral(" !"),
             showMessage);
    addLevel(path, inputs.documentsLevel.isEmpty() ? QStringLiteral("Documents") : inputs.documentsLevel,
             QStringLiteral("Can't create directory \\My Documents !"), showMessage);
    addLevel(path, QStringLiteral("KESTO"), QStringLiteral("Can't create directory \\KESTO !"), showMessage);
    addLevel(path, QString::fromUtf8(kProductName), QStringLiteral("Can't create directory \\PROG-NAME !"),
             showMessage);
    paths.userDataDirectory = path;
    addLevel(path, QStringLiteral("profile"), QStringLiteral("Can't create directory \\profile !"), showMessage);
    paths.profileDirectory = path;

    paths.mainSettingsFile = paths.programFolder + QStringLiteral("/Config/config.ini");
    paths.userProfileListFile = paths.profileDirectory + QStringLiteral("/userprofile.ini");
    paths.destinationHistoryFile = paths.profileDirectory + QStringLiteral("/destination.ini");
    paths.temporaryWavFile = paths.userDataDirectory + QStringLiteral("/inadd.wav");
    const QString home = inputs.homeFolder.isEmpty() ? rootPrefix : inputs.homeFolder;
    paths.defaultDestination = home + QStringLiteral("/KESTO");
    return paths;
}

}  // namespace kesto::app

// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/destination_folder.h"

#include "profiles/output_paths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kesto::profiles {

namespace {

QString expandHome(const QString& text)
{
    // mid(1) keeps the slash: "~/Music" becomes the home path plus "/Music". A text such as
    // "~other/x" is left alone and later counts as relative.
    if (text == u"~" || text.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + text.mid(1);
    return text;
}

// Stands for making the drive current: the top folder of the path must be there.
bool topFolderExists(const QString& absolutePath)
{
    const QStringList parts = absolutePath.split(u'/', Qt::SkipEmptyParts);
    // For "/media/disk/x" only "/media" is tested. "/" itself has no parts and passes.
    return parts.isEmpty() || QFileInfo(u'/' + parts.front()).isDir();
}

}  // namespace

std::optional<Completion> completeFromHistory(const DestinationHistory& history, const QString& text, int caret)
{
    const int at = std::clamp(caret, 0, static_cast<int>(text.size()));
    const std::optional<QString> entry = history.completionFor(text.left(at));
    if (!entry)
        return std::nullopt;
    // With the caret at 3 in "/ho" and the entry "/home", the selection starts at 3 and covers 2
    // characters.
    return Completion{*entry, at, static_cast<int>(entry->size()) - at};
}

FolderConfirmation confirmTypedFolder(const QString& text, const QString& rememberedText,
                                      const app::WorkspacePaths& paths)
{
    // The home folder is expanded before the test for "/", otherwise "~/x" would be taken as
    // relative.
    QString folder = expandHome(text);
    if (!folder.startsWith(u'/'))
        folder = paths.userDataDirectory + u'/' + folder;
    else if (!topFolderExists(folder))
        return {FolderStep::Invalid, rememberedText};
    // The expanded path is handed back, so createTypedFolder gets an absolute path. A plain file
    // of that name also leads to the question.
    if (!QFileInfo(folder).isDir())
        return {FolderStep::AskCreate, folder};
    return {FolderStep::Apply, folder};
}

FolderConfirmation createTypedFolder(const QString& folder, const QString& rememberedText)
{
    // mkdir fails when the name is already in use, so a plain file there ends as Invalid.
    if (QDir().mkdir(folder) && QFileInfo(folder).isDir())
        return {FolderStep::Apply, folder};
    return {FolderStep::Invalid, rememberedText};
}

QString keepOrRestore(const QString& boxText, const QString& rememberedText, DestinationHistory& history)
{
    if (!namesExistingFolder(boxText))
        return rememberedText;
    history.add(boxText);
    return boxText;
}

int applyBrowsedFolder(const QString& folder, QString& boxText, DestinationHistory& history,
                       joblist::JobList& jobs)
{
    if (folder.isEmpty())
        return -1;
    boxText = folder;
    history.add(folder);
    return applyDestination(boxText, jobs);
}

int applyDestination(const QString& folderText, joblist::JobList& jobs)
{
    // Stays -1 unless targetJobsToChange, which takes it by reference, sets it. The rows are
    // gathered once, before the first output path changes.
    int converting = -1;
    for (int row : jobs.targetJobsToChange(converting))
        jobs.setOutputPath(row, composeOutputPath(folderText, jobs.job(row).destination));
    return converting;
}

}  // namespace kesto::profiles

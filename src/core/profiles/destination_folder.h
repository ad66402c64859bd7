// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/workspace.h"
#include "joblist/job_list.h"
#include "profiles/destination_history.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

namespace kesto::profiles {

inline QString invalidFolderMessage()
{
    return QCoreApplication::translate("DestinationFolder",
                                       "Destination folder is not valid.\r\n\r\nPlease input another folder.");
}
inline QString createFolderQuestion()
{
    return QCoreApplication::translate("DestinationFolder", "Create a new folder? ");
}
inline QString browseFolderTitle()
{
    return QCoreApplication::translate("DestinationFolder", "Please select a folder:");
}

// A completion of the destination box: its new text, with the part from the caret on selected.
struct Completion {
    QString text;
    int selectionStart = 0;
    int selectionLength = 0;
};

// Key released in the box: the history entry that completes the text before the caret, if any.
std::optional<Completion> completeFromHistory(const DestinationHistory& history, const QString& text, int caret);

// What the window does after Enter in the destination box.
enum class FolderStep {
    Apply,      // box := boxText, then applyDestination(boxText)
    AskCreate,  // box := boxText, ask createFolderQuestion(): Yes createTypedFolder, No box := remembered
    Invalid,    // show invalidFolderMessage(), box := boxText (the remembered text), then Browse
};

struct FolderConfirmation {
    FolderStep step;
    QString boxText;
};

// Enter in the destination box. "~" and "~/…" stand for the home folder; any text that does not
// then begin with "/" is relative and is put under the user data directory. An absolute text whose
// first component is no existing folder is Invalid.
FolderConfirmation confirmTypedFolder(const QString& text, const QString& rememberedText,
                                      const app::WorkspacePaths& paths);

// Yes to the create question: makes the folder's last level (its parent must exist); Apply, or
// Invalid with the remembered text when it cannot be made.
FolderConfirmation createTypedFolder(const QString& folder, const QString& rememberedText);

// Focus leaves the box: an existing folder stays and joins the history, anything else gives way to
// the remembered text. Gives the box's new text.
QString keepOrRestore(const QString& boxText, const QString& rememberedText, DestinationHistory& history);

// A folder chosen with Browse: it becomes the box text, joins the history and goes to the target
// jobs. An empty folder (the chooser cancelled) changes nothing. Gives what applyDestination gives.
int applyBrowsedFolder(const QString& folder, QString& boxText, DestinationHistory& history,
                       joblist::JobList& jobs);

// Every target job's output path := folderText + its Destination column text. Files are not checked.
// A target job being converted keeps its output: its row is given (else -1), for the caller to say so.
// (Open shows the box's folder only when namesExistingFolder() holds for its text.)
int applyDestination(const QString& folderText, joblist::JobList& jobs);

}  // namespace kesto::profiles

// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/destination_option.h"

#include "profiles/destination_folder.h"

#include <QDir>

namespace kesto::cli {

// Makes a relative text absolute against the current directory, then lets the profile code's
// typed-folder check decide. When that check asks to create the folder, it is created at once;
// only a closing Apply step yields a folder, and any other yields the error text.
DestinationChoice chooseDestination(const QString& typed, const app::WorkspacePaths& paths)
{
    QString text = typed;
    const bool fromHome = text == u'~' || text.startsWith(QLatin1StringView("~/"));
    // A name like "~music" is not the home form, so it counts as relative.
    if (!fromHome && !text.startsWith(u'/'))
        text = QDir::cleanPath(QDir::current().absoluteFilePath(text));

    profiles::FolderConfirmation confirmation = profiles::confirmTypedFolder(text, QString(), paths);
    if (confirmation.step == profiles::FolderStep::AskCreate)
        confirmation = profiles::createTypedFolder(confirmation.boxText, QString());
    if (confirmation.step == profiles::FolderStep::Apply)
        return {confirmation.boxText, {}};
    // The message has "\r\n" line ends, which become plain "\n" for output here.
    return {{}, profiles::invalidFolderMessage().replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"))};
}

}  // namespace kesto::cli

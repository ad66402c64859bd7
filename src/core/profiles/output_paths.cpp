// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/output_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace kesto::profiles {

QString composeOutputPath(const QString& folder, const QString& fileName)
{
    return folder.endsWith(u'/') ? folder + fileName : folder + u'/' + fileName;
}

QString uniqueOutputPath(const QString& path, const QString& extension)
{
    QString candidate = path;
    for (;;) {
        const QFileInfo info(candidate);
        // A folder or a dangling link of that name would make the conversion fail as surely as a file.
        if (!info.exists() && !info.isSymLink())
            return candidate;
        if (!extension.isEmpty() && candidate.endsWith(extension, Qt::CaseInsensitive)) {
            const qsizetype cut = candidate.size() - extension.size();
            candidate = candidate.left(cut) + QStringLiteral("(new)") + candidate.mid(cut);
        } else {
            candidate += QStringLiteral("(new)");
        }
        QThread::msleep(10);
    }
}

void ensureDestinationFolder(QString& destinationText, const app::WorkspacePaths& paths)
{
    if (namesExistingFolder(destinationText))
        return;
    if (!destinationText.isEmpty() && QDir::cleanPath(destinationText) == QDir::cleanPath(paths.defaultDestination)) {
        // The last level only: the home folder above it is not made up.
        QDir().mkdir(QDir::cleanPath(destinationText));
        if (namesExistingFolder(destinationText))
            return;
    }
    destinationText = paths.userDataDirectory;
}

QString outputNameFor(const QString& sourceFileName, const QString& extension)
{
    const qsizetype dot = sourceFileName.lastIndexOf(u'.');
    return (dot < 0 ? sourceFileName : sourceFileName.left(dot)) + extension;
}

bool namesExistingFolder(const QString& text)
{
    return text.startsWith(u'/') && QFileInfo(text).isDir();
}

}  // namespace kesto::profiles

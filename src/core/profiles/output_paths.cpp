// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/output_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <QThread>

#include <algorithm>

namespace kesto::profiles {

QString composeOutputPath(const QString& folder, const QString& fileName)
{
    return folder.endsWith(u'/') ? folder + fileName : folder + u'/' + fileName;
}

QString fileNameProblem(const QString& name)
{
    const bool control = std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (name.contains(u'/') || name == u"." || name == u".." || control)
        return QCoreApplication::translate("OutputPaths",
                                           "can't contain \"/\" or a control character, or be \".\" or \"..\"");
    return {};
}

QString fittedFileName(const QString& folder, const QString& title, const QString& tail)
{
    const qsizetype folderBytes = composeOutputPath(folder, QString()).toUtf8().size();
    const qsizetype room = std::min<qsizetype>(kFileNameBytes, kPathBytes - folderBytes);
    const qsizetype tailBytes = tail.toUtf8().size();
    if (title.toUtf8().size() + tailBytes <= room)
        return title + tail;
    // Cut between characters as the user sees them, so that neither a surrogate pair nor a letter
    // with its combining marks is split.
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, title);
    boundaries.toEnd();
    for (qsizetype end = boundaries.toPreviousBoundary(); end > 0; end = boundaries.toPreviousBoundary()) {
        const QString kept = title.left(end);
        if (kept.toUtf8().size() + tailBytes <= room)
            return kept + tail;
    }
    return {};
}

QString fitOutputName(const QString& folder, const QString& name, const QString& extension)
{
    if (!extension.isEmpty() && name.endsWith(extension) && name.size() > extension.size())
        return fittedFileName(folder, name.chopped(extension.size()), extension);
    return fittedFileName(folder, name, QString());
}

QString uniqueOutputPath(const QString& path, const QString& extension)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = slash == 0 ? QStringLiteral("/") : path.left(std::max<qsizetype>(slash, 0));
    QString title = path.mid(slash + 1);
    QString tail;
    if (!extension.isEmpty() && title.endsWith(extension, Qt::CaseInsensitive) && title.size() > extension.size()) {
        tail = title.right(extension.size());
        title.chop(extension.size());
    }
    // The marks stay whole when the name has to be shortened: the title gives way in front of them.
    QString marks;
    for (;;) {
        const QString name = fittedFileName(folder, title, marks + tail);
        if (name.isEmpty())
            return {};
        const QString candidate = composeOutputPath(folder, name);
        const QFileInfo info(candidate);
        // A folder or a dangling link of that name would make the conversion fail as surely as a file.
        if (!info.exists() && !info.isSymLink())
            return candidate;
        marks += QStringLiteral("(new)");
        QThread::msleep(10);
    }
}

void ensureDestinationFolder(QString& destinationText, const app::WorkspacePaths& paths)
{
    if (namesExistingFolder(destinationText))
        return;
    const QString folder = QDir::cleanPath(destinationText);
    const QString kesto = QDir::cleanPath(paths.defaultDestination);
    if (!destinationText.isEmpty() && (folder == kesto || folder.startsWith(kesto + u'/'))) {
        // The last level only: the folders above it are not made up.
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/output_name_rules.h"

#include "joblist/job_list.h"
#include "profiles/output_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace kesto::joblist {

namespace {

// A path and the canonical path of the file it names ("" when there is none).
struct PathOnDisk {
    // Both forms are worked out once here, so heldNameProblem can compare one path with every job
    // without resolving it on disk each time.
    explicit PathOnDisk(const QString& text)
        : clean(QDir::cleanPath(text)), canonical(QFileInfo(text).canonicalFilePath())
    {
    }
    QString clean;
    QString canonical;
};

// The same file, also when it is reached through another folder's link.
bool sameFile(const PathOnDisk& path, const QString& other)
{
    // Comparing the cleaned texts comes first because it also matches paths of files that do not
    // exist yet, such as the output of a waiting job, which have no canonical path.
    if (path.clean == QDir::cleanPath(other))
        return true;
    // Missing files all have an empty canonical path; without the isEmpty test any two of them
    // would count as the same file.
    return !path.canonical.isEmpty() && path.canonical == QFileInfo(other).canonicalFilePath();
}

}  // namespace

QString typedNameExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // In "a.b/c" the last dot belongs to a folder, so there is no extension. "clip." gives just
    // "."
    if (dot < 0 || name.indexOf(u'/', dot) >= 0)
        return {};
    return name.mid(dot);
}

QString outputNameProblem(const QString& typed)
{
    if (typed.isEmpty() || typed.front() == u' ')
        return {};
    const QString problem = profiles::fileNameProblem(typed);
    return problem.isEmpty() ? QString()
                             : QCoreApplication::translate("OutputNameRules", "An output file name %1.").arg(problem);
}

QString completedOutputName(const QString& typed, const QString& caption, const QString& outputExtension)
{
    QString name = typed;
    if (name.isEmpty() || name.front() == u' ') {
        // In front of the first occurrence of the caption's own extension: clip for clip.flv.
        const QString sourceExtension = typedNameExtension(caption);
        // With the caption "a.mp3.mp3" the first ".mp3" is at 1, so the name becomes "a".
        const qsizetype at = sourceExtension.isEmpty() ? -1 : caption.indexOf(sourceExtension);
        name = at < 0 ? caption : caption.left(at);
    }
    const QString extension = typedNameExtension(name);
    if (extension.isEmpty())
        return name + outputExtension;
    if (extension != outputExtension)
        return name.left(name.size() - extension.size()) + outputExtension;
    return name;
}

QString outputNameCandidate(const QString& folder, const QString& name, const QString& outputExtension, int marks)
{
    if (marks == 0)
        return profiles::fitOutputName(folder, name, outputExtension);
    // For "clip.mp3" with ".mp3" and two marks, "clip" is fitted in front of "(new)(new).mp3". An
    // empty extension has to skip the search: indexOf would find it at 0 and drop the whole name.
    const qsizetype at = outputExtension.isEmpty() ? -1 : name.indexOf(outputExtension);
    return profiles::fittedFileName(folder, at < 0 ? name : name.left(at),
                                    QStringLiteral("(new)").repeated(marks) + outputExtension);
}

QString completeOutputName(const QString& typed, const QString& caption, const QString& outputExtension,
                           const QString& folder)
{
    const QString completed = completedOutputName(typed, caption, outputExtension);
    // Each round starts again from the completed name, so marks do not pile up. The loop ends only
    // at a free name or when none fits.
    for (int marks = 0;; ++marks) {
        const QString name = outputNameCandidate(folder, completed, outputExtension, marks);
        if (name.isEmpty())
            return {};
        const QFileInfo taken(profiles::composeOutputPath(folder, name));
        // exists() follows links and is false for a link whose target is gone. The isSymLink test
        // keeps such a name taken, so nothing gets written through the link.
        if (!taken.exists() && !taken.isSymLink())
            return name;
        QThread::msleep(10);
    }
}

QString heldNameProblem(const JobList& jobs, int row, const QString& path)
{
    const PathOnDisk wanted(path);
    const QString name = QFileInfo(path).fileName();
    // Sources are checked for all rows before any output, so a clash with a source is the one
    // reported. Rows count from 0 here and from 1 in the message.
    for (int other = 0; other < jobs.count(); ++other) {
        if (sameFile(wanted, jobs.job(other).record.sourcePath))
            return QCoreApplication::translate("OutputNameRules",
                                               "%1 is the source file of the job in row %2, and a source is never "
                                               "overwritten. Choose another name.")
                .arg(name, QString::number(other + 1));
    }
    for (int other = 0; other < jobs.count(); ++other) {
        // The job's own output is passed over, so it may keep the name it already has.
        if (other != row && sameFile(wanted, jobs.job(other).record.outputPath()))
            return QCoreApplication::translate(
                       "OutputNameRules",
                       "%1 is already the output file of the job in row %2 (%3). Choose another "
                       "name.")
                .arg(name, QString::number(other + 1), jobs.job(other).caption);
    }
    return {};
}

}  // namespace kesto::joblist

// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/output_name.h"

#include "profiles/output_paths.h"

#include <QFileInfo>
#include <QThread>

namespace kesto::cli {

namespace {

// From the last "." on, as long as no folder separator follows it; "" when there is none.
QString extensionOf(const QString& name)
{
    // "a.tar.gz" gives ".gz", while "v1.2/clip" gives "" because its last dot belongs to a folder
    // name.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || name.indexOf(u'/', dot) >= 0)
        return {};
    return name.mid(dot);
}

bool isTaken(const QString& path)
{
    // exists() follows links, so a link whose target is gone would look free without the
    // isSymLink() test.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

}  // namespace

QString completeOutputName(const QString& typed, const QString& sourceFileName, const QString& outputExtension,
                           const QString& folder)
{
    QString name = typed;
    if (name.isEmpty() || name.front() == u' ') {
        const QString sourceExtension = extensionOf(sourceFileName);
        const qsizetype at = sourceExtension.isEmpty() ? -1 : sourceFileName.indexOf(sourceExtension);
        name = at < 0 ? sourceFileName : sourceFileName.left(at);
    }

    // Whatever follows the last dot counts as the extension: with ".mp3" wanted, "song.v2" becomes
    // "song.mp3" and "song" becomes "song.mp3" too.
    const QString extension = extensionOf(name);
    if (extension.isEmpty())
        name += outputExtension;
    else if (extension != outputExtension)
        name = name.left(name.size() - extension.size()) + outputExtension;

    // The suffix piles up until a name is free: "clip.mp3", "clip(new).mp3", "clip(new)(new).mp3".
    while (isTaken(profiles::composeOutputPath(folder, name))) {
        const qsizetype at = outputExtension.isEmpty() ? -1 : name.indexOf(outputExtension);
        name = (at < 0 ? name : name.left(at)) + QStringLiteral("(new)") + outputExtension;
        QThread::msleep(10);
    }
    return name;
}

}  // namespace kesto::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#include "joblist/output_name_rules.h"

namespace kesto::ui {

// String rules for output names that touch no file; completion applies typedNameExtension() to the
// typed text and to the caption, so both take their extension from the last dot.
QString typedNameExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || name.indexOf(u'/', dot) >= 0)
        return {};
    return name.mid(dot);
}

QString completedOutputName(const QString& typed, const QString& caption, const QString& outputExtension)
{
    QString name = typed;
    if (name.isEmpty() || name.front() == u' ') {
        // In front of the first occurrence of the caption's own extension: clip for clip.flv.
        const QString sourceExtension = typedNameExtension(caption);
        // The first match counts, so a.mp4.mp4 gives a.
        const qsizetype at = sourceExtension.isEmpty() ? -1 : caption.indexOf(sourceExtension);
        name = at < 0 ? caption : caption.left(at);
    }
    const QString extension = typedNameExtension(name);
    if (extension.isEmpty())
        return name + outputExtension;
    // Whatever follows the last dot counts as an extension: with .mp4 as output, my.clip becomes
    // my.mp4.
    if (extension != outputExtension)
        return name.left(name.size() - extension.size()) + outputExtension;
    return name;
}

QString nextFreeNameCandidate(const QString& name, const QString& outputExtension)
{
    // An empty extension would match at 0 and lose the name. Repeated calls pile up: clip.mp4,
    // clip(new).mp4, clip(new)(new).mp4.
    const qsizetype at = outputExtension.isEmpty() ? -1 : name.indexOf(outputExtension);
    return (at < 0 ? name : name.left(at)) + QStringLiteral("(new)") + outputExtension;
}

}  // namespace kesto::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kesto::ui {

// The extension of a typed name: from its last "." on, unless a "/" follows that point; "" when none.
QString typedNameExtension(const QString& name);

// A name typed over the "Destination" cell, completed before it is checked against the folder:
// empty or blank-led text becomes the source's name without its extension (caption is the source's
// file name), and the name ends with outputExtension (a different extension is replaced, compared
// with letter case, a missing one appended).
QString completedOutputName(const QString& typed, const QString& caption, const QString& outputExtension);

// The next name to try when name is taken: its part in front of the first outputExtension, then
// "(new)" and outputExtension.
QString nextFreeNameCandidate(const QString& name, const QString& outputExtension);

}  // namespace kesto::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kesto::cli {

// A typed output name completed as the list's name editor completes it: an empty name, or one that
// begins with a blank, becomes the source's name without its extension; the name's extension is
// replaced by outputExtension (or it is appended); a name taken in folder gets "(new)" in front of
// the extension until it is free. Nothing is ever overwritten here: where the editor asks whether to
// rewrite the present file, the answer is always No.
QString completeOutputName(const QString& typed, const QString& sourceFileName, const QString& outputExtension,
                           const QString& folder);

}  // namespace kesto::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/workspace.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kesto::profiles {

// Destination folders used before, sorted without regard to letter case, no two entries equal
// without regard to letter case.
class DestinationHistory {
public:
    // Adds folder in its place; false (and nothing added) when an equal entry is there, or the
    // folder is empty or holds a line break.
    bool add(const QString& folder);

    const QStringList& entries() const { return m_entries; }

    // The first entry, in order, that begins with prefix and is longer than it (letter case ignored).
    // An empty prefix completes nothing.
    std::optional<QString> completionFor(const QString& prefix) const;

private:
    QStringList m_entries;
};

// destination.ini: creates it empty when missing, adds its every line, then adds startText (the
// destination box's starting text, the default destination folder).
DestinationHistory loadDestinationHistory(const app::WorkspacePaths& paths, const QString& startText);

// Replaces destination.ini whole with the entries, one a line, each ended by CR LF. False when it cannot be written.
bool saveDestinationHistory(const DestinationHistory& history, const app::WorkspacePaths& paths);

}  // namespace kesto::profiles

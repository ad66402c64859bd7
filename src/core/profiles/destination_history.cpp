// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/destination_history.h"

#include "profiles/ini_file.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace kesto::profiles {

// Keeps destination folders in a sorted list without repeats, completes typed prefixes from it and
// stores it in a file. Loading passes each line through add(), so a file in the wrong order or
// with repeats is put right while it is read. Adding changes memory only; the list reaches the
// file through the separate save call.
bool DestinationHistory::add(const QString& folder)
{
    // A line break would split the entry in two lines of the file.
    if (folder.isEmpty() || folder.contains(u'\n') || folder.contains(u'\r'))
        return false;
    const auto place = std::lower_bound(m_entries.begin(), m_entries.end(), folder, [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // lower_bound() gives the first entry not sorted before folder, so an equal one can only be
    // here. The spelling added first stays.
    if (place != m_entries.end() && place->compare(folder, Qt::CaseInsensitive) == 0)
        return false;
    m_entries.insert(place, folder);
    return true;
}

std::optional<QString> DestinationHistory::completionFor(const QString& prefix) const
{
    if (prefix.isEmpty())
        return std::nullopt;
    for (const QString& entry : m_entries) {
        // The second test passes over an entry equal to the prefix: "/a" skips "/a" and finds
        // "/a/b".
        if (entry.startsWith(prefix, Qt::CaseInsensitive) && entry.compare(prefix, Qt::CaseInsensitive) > 0)
            return entry;
    }
    return std::nullopt;
}

DestinationHistory loadDestinationHistory(const app::WorkspacePaths& paths, const QString& startText)
{
    DestinationHistory history;
    QFile file(paths.destinationHistoryFile);
    if (!file.exists()) {
        // A file that cannot be created leaves the history with the start text only.
        if (file.open(QIODevice::WriteOnly))
            file.close();
    } else if (const std::optional<QByteArray> contents = readSettingsFile(paths.destinationHistoryFile)) {
        for (QByteArray line : contents->split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            history.add(QString::fromUtf8(line));
        }
    }
    // Else (not a regular file, or unreadable) as one that cannot be created.
    history.add(startText);
    return history;
}

bool saveDestinationHistory(const DestinationHistory& history, const app::WorkspacePaths& paths)
{
    QByteArray data;
    for (const QString& entry : history.entries())
        data += entry.toUtf8() + "\r\n";
    QSaveFile file(paths.destinationHistoryFile);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(data) == data.size() && file.commit();
}

}  // namespace kesto::profiles

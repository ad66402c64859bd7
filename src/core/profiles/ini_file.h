// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kesto::profiles {

// INI files with private-profile semantics: section and key names match without regard to case
// (surrounding blanks ignored), the first matching section and key count, nothing is cached and
// every call reads the file afresh. Files are UTF-8; LF and CR LF lines are read, CR LF is written.

// The key's value (blanks around it removed, one pair of enclosing quotes dropped), cut to maxChars
// characters. A missing file, section or key gives defaultValue; a present empty value gives "".
QString readIniValue(const QString& file, const QString& section, const QString& key, const QString& defaultValue,
                     int maxChars);

// Replaces the first matching key's value in place, or appends the key at the end of the section,
// or appends the section at the end of the file; creates the file when missing. Every other line
// stays as it was. False when the file cannot be written, or when a name or the value holds a line
// break or NUL (which would change the file's structure), or the key is empty or holds "=".
bool writeIniValue(const QString& file, const QString& section, const QString& key, const QString& value);

// Section names in file order; a name repeated in other letter case is listed once.
QStringList iniSectionNames(const QString& file);

// The whole of a settings file, read only when it is a regular file (a link to one counts); nothing
// when it is missing, is something else (a FIFO, a device, a folder) or cannot be read. Never waits
// for a writer: a FIFO is refused without being read.
std::optional<QByteArray> readSettingsFile(const QString& file);

// text cut to at most maxChars characters without splitting a surrogate pair.
QString leftChars(const QString& text, int maxChars);

}  // namespace kesto::profiles

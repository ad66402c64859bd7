// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/workspace.h"

#include <QString>
#include <QStringList>

namespace kesto::profiles {

// Name of the profile that ships with the program; always first in the profile list.
inline QString defaultProfileName() { return QStringLiteral("MP3 - MPEG Layer-3(*.mp3)"); }

// ".mp3" for "MP3 - MPEG Layer-3(*.mp3)": from the "." of the first "(*." to the last character but one.
QString outputExtensionOf(const QString& profileName);

// config.ini for position 0 or less (and -1, a name not in the list), else userprofile.ini.
QString profileStoreFor(const app::WorkspacePaths& paths, int position);

// A profile key's value with the private-profile rules: missing section or key gives the key's
// default ("AC" "2 Channels Stereo", "ASR" "44100 Hz", "ABRH"/"ABRN"/"ABRL" "128 kbps", else ""),
// a present empty value gives "". At most maxChars characters are read.
QString readProfileValue(const QString& store, const QString& profileName, const QString& key, int maxChars = 99);

// The default profile, then the sections of userprofile.ini in file order.
QStringList listProfiles(const app::WorkspacePaths& paths);

}  // namespace kesto::profiles

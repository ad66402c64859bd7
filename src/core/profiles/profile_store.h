// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/workspace.h"
#include "joblist/job_record.h"
#include "profiles/library_file.h"

#include <QString>
#include <QStringList>

#include <optional>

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

// Whether a profile lets audio that already is what it asks for be copied rather than re-encoded:
// its "StreamCopy" key, on unless it is "0", "no", "off" or "false" (missing means on).
bool profileAllowsCopy(const QString& store, const QString& profileName);
// The key "Loudness" of the profile's section: the integrated loudness in LUFS its jobs are normalised
// to. Missing, empty, "off" or not a level from -70 to -5: none (the volume applies).
std::optional<double> profileLoudness(const QString& store, const QString& profileName);

// The default profile, then the sections of userprofile.ini in file order.
QStringList listProfiles(const app::WorkspacePaths& paths);

// Position of the first entry equal to name without regard to case, or -1.
int profilePosition(const QStringList& profiles, const QString& name);

// The default of a profile key when the key is missing (the key table; "" for keys not in it).
QString profileKeyDefault(const QString& key);

// A character limit that reads a value whole.
inline constexpr int kWholeValue = 1 << 30;

// The profile's library file from its "filename" key, read with at most charLimit characters (the
// program reads it whole, kWholeValue: a path is bound by the file system's limits only): for
// position 1 or more the value is the path, else it is appended to the program folder.
QString libraryPathOf(const QString& profileName, int position, const QString& store, int charLimit,
                      const app::WorkspacePaths& paths);

// The most characters a name typed in Save AS may have, blanks around it not counted. With the
// blank and the longest "(*.ext)" a job keeps, the profile name still fits a job's profile name
// field whole, and as a file name it stays well inside the file system's limit even in UTF-8.
inline constexpr int kTypedProfileNameLength = 64;
static_assert(kTypedProfileNameLength + 1 + 2 + joblist::JobRecord::kOutputExtensionLength + 1
                  <= joblist::JobRecord::kProfileNameLength,
              "a saved profile's name must fit a job's profile name field");

// Why a name typed in Save AS cannot name a profile ("/", "." or "..", a control character such as
// a line break or NUL, more than kTypedProfileNameLength characters), or "" when it can. Blanks
// around it do not count.
QString profileNameProblem(const QString& typedName);

// Why the library file of typedName would destroy another file of the profile directory (the
// profile list, the destination history, a folder, a link, a file that is no library file), or ""
// when it is a library file (a profile's own, or one left without its section) or a new one.
// Letter case does not count.
QString libraryFileProblem(const QString& typedName, const app::WorkspacePaths& paths);

// The trimmed typed name, a blank, and the source profile's name from its first "(*." on.
QString userProfileName(const QString& typedName, const QString& sourceProfileName);

// profile directory + "/" + the trimmed typed name. As profile names ignore letter case, a library
// file already there whose name differs only in letter case is that profile's file.
QString userLibraryPath(const QString& typedName, const app::WorkspacePaths& paths);

// Stores a user profile: the library file, then in userprofile.ini ABRH, ABRN, ABRL, AudioCodec,
// ABR, AC, ASR and filename. The bit-rate selector's text becomes the bit rate of the quality level
// at qualityPosition (0 High, 1 Normal, 2 Low: the level the main window shows), so that the profile
// converts at it there; the other two levels are copied from the source profile's store ("" when
// missing). The first write that fails ends it (the library file stays) and gives false, with the
// reason in error. A name with a profileNameProblem() or a libraryFileProblem() gives false before
// anything is written. With a loudness (the job's, in LUFS) the section also gets its "Loudness" key;
// without one a "Loudness" key the section already had is emptied (Off).
bool saveUserProfile(const QString& typedName, const QString& sourceProfileName, int sourcePosition,
                     const LibrarySelectors& selectors, const app::WorkspacePaths& paths, QString* error = nullptr,
                     int qualityPosition = 1, std::optional<double> loudness = std::nullopt);

}  // namespace kesto::profiles

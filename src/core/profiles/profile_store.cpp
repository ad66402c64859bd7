// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/profile_store.h"

#include "profiles/ini_file.h"
#include "profiles/output_paths.h"
#include "profiles/profile_selection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kesto::profiles {

namespace {

const QString kExtensionMark = QStringLiteral("(*.");

}  // namespace

QString outputExtensionOf(const QString& profileName)
{
    // Without "(*." the rule still runs from position 0, so the name loses its first and last characters.
    const qsizetype mark = profileName.indexOf(kExtensionMark);
    // For "MP3 - MPEG Layer-3(*.mp3)" the mark is at 18 and the size is 25, so start is 20 and
    // length is 4, which gives ".mp3". The 3 taken off covers "(*" in front and ")" at the end.
    const qsizetype start = mark + 2;
    const qsizetype length = profileName.size() - mark - 3;
    if (length <= 0)
        return {};
    return profileName.mid(start, length);
}

QString profileStoreFor(const app::WorkspacePaths& paths, int position)
{
    // Relies on listProfiles() putting the built-in profile at position 0 and the user's profiles
    // after it.
    return position <= 0 ? paths.mainSettingsFile : paths.userProfileListFile;
}

QString profileKeyDefault(const QString& key)
{
    if (key.compare(u"AC", Qt::CaseInsensitive) == 0)
        return QStringLiteral("2 Channels Stereo");
    if (key.compare(u"ASR", Qt::CaseInsensitive) == 0)
        return QStringLiteral("44100 Hz");
    for (const char16_t* quality : {u"ABRH", u"ABRN", u"ABRL"}) {
        if (key.compare(quality, Qt::CaseInsensitive) == 0)
            return QStringLiteral("128 kbps");
    }
    // Keys such as "StreamCopy" and "Loudness" end here, so their readers see "" for a missing key
    // and cannot tell it from an empty one.
    return {};
}

QString readProfileValue(const QString& store, const QString& profileName, const QString& key, int maxChars)
{
    return readIniValue(store, profileName, key, profileKeyDefault(key), maxChars);
}

bool profileAllowsCopy(const QString& store, const QString& profileName)
{
    // Blanks and letter case do not matter: " OFF " switches copying off. Any text outside the
    // four words, "" included, leaves it on.
    const QString value = readProfileValue(store, profileName, QStringLiteral("StreamCopy")).trimmed();
    for (const char16_t* off : {u"0", u"no", u"off", u"false"}) {
        if (value.compare(off, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}

std::optional<double> profileLoudness(const QString& store, const QString& profileName)
{
    bool ok = false;
    const double value = readProfileValue(store, profileName, QStringLiteral("Loudness")).trimmed().toDouble(&ok);
    if (!ok || value < -70.0 || value > -5.0)
        return std::nullopt;
    return value;
}

QStringList listProfiles(const app::WorkspacePaths& paths)
{
    QStringList profiles{defaultProfileName()};
    if (!QFileInfo::exists(paths.userProfileListFile))
        return profiles;
    for (const QString& name : iniSectionNames(paths.userProfileListFile)) {
        // A section that repeats an earlier name in other letter case is dropped and the first
        // spelling stays. A section named like the default profile is dropped too, so that name
        // keeps position 0 and the main settings file.
        if (profilePosition(profiles, name) < 0)
            profiles.append(name);
    }
    return profiles;
}

int profilePosition(const QStringList& profiles, const QString& name)
{
    for (qsizetype i = 0; i < profiles.size(); ++i) {
        if (profiles.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

QString libraryPathOf(const QString& profileName, int position, const QString& store, int charLimit,
                      const app::WorkspacePaths& paths)
{
    const QString value = readIniValue(store, profileName, QStringLiteral("filename"), QString(), charLimit);
    // The two parts are joined as they are, with no "/" put between them, so one of them has to
    // bring it. A user profile needs no folder, because saveUserProfile() stores the path with its
    // directory.
    return position >= 1 ? value : paths.programFolder + value;
}

QString profileNameProblem(const QString& typedName)
{
    const QString name = typedName.trimmed();
    // An empty name passes both checks here, which is why saveUserProfile() tests for it first.
    // The problem text has no subject, so that it can complete the sentence below.
    const QString problem = fileNameProblem(name);
    if (!problem.isEmpty())
        return QCoreApplication::translate("ProfileStore", "A profile name %1.").arg(problem);
    if (name.size() > kTypedProfileNameLength)
        return QCoreApplication::translate("ProfileStore",
                                           "A profile name can have at most %1 characters, please use a shorter name.")
            .arg(kTypedProfileNameLength);
    return {};
}

QString libraryFileProblem(const QString& typedName, const app::WorkspacePaths& paths)
{
    // Taken from userLibraryPath(), so the file judged here is the one saveUserProfile() will
    // write, including one found under another letter case.
    const QString library = QDir::cleanPath(userLibraryPath(typedName, paths));
    const auto same = [&library](const QString& path) {
        return QDir::cleanPath(path).compare(library, Qt::CaseInsensitive) == 0;
    };
    const QString refusal =
        QCoreApplication::translate("ProfileStore",
                                    "The name \"%1\" belongs to another file of the profile folder, "
                                    "please use another name.")
            .arg(typedName.trimmed());
    // These two names are refused even while the files do not exist yet, since a library stored
    // there would later be taken for the list or the history.
    if (same(paths.userProfileListFile) || same(paths.destinationHistoryFile))
        return refusal;
    const QFileInfo existing(library);
    // exists() follows links and is false for a dangling one, so the link test is needed before
    // the name can count as free.
    if (!existing.exists() && !existing.isSymLink())
        return {};
    if (!existing.isFile() || existing.isSymLink())
        return refusal;
    if (QFileInfo::exists(paths.userProfileListFile)) {
        for (const QString& section : iniSectionNames(paths.userProfileListFile)) {
            // A section that already points to this file makes the save an overwrite of that
            // profile, which is allowed. The value is read whole, because a path cut short would
            // not compare equal.
            if (same(readIniValue(paths.userProfileListFile, section, QStringLiteral("filename"), QString(), kWholeValue)))
                return {};
        }
    }
    // A library file whose section is gone (userprofile.ini edited or lost) is still a profile's file.
    return readLibraryFile(library).ok() ? QString() : refusal;
}

QString userProfileName(const QString& typedName, const QString& sourceProfileName)
{
    // "My mix" saved from "MP3 - MPEG Layer-3(*.mp3)" becomes "My mix (*.mp3)", from which
    // outputExtensionOf() still gets ".mp3". A source name without the mark is appended whole.
    const qsizetype mark = sourceProfileName.indexOf(kExtensionMark);
    return typedName.trimmed() + u' ' + sourceProfileName.mid(std::max<qsizetype>(mark, 0));
}

QString userLibraryPath(const QString& typedName, const app::WorkspacePaths& paths)
{
    const QString name = typedName.trimmed();
    const QDir folder(paths.profileDirectory);
    // An exact match wins, so the directory is searched only when this spelling is not there. The
    // search covers folders, hidden entries and broken links too, so that libraryFileProblem()
    // gets to see and refuse them. Sorting by name keeps the choice the same when several entries
    // differ only in case.
    if (!folder.exists(name)) {
        const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                     QDir::Name);
        for (const QString& entry : entries) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return paths.profileDirectory + u'/' + entry;
        }
    }
    return paths.profileDirectory + u'/' + name;
}

bool saveUserProfile(const QString& typedName, const QString& sourceProfileName, int sourcePosition,
                     const LibrarySelectors& selectors, const app::WorkspacePaths& paths, QString* error,
                     int qualityPosition, std::optional<double> loudness)
{
    // Gives false so that each exit can be a single return; error may be null, and then the reason
    // is dropped.
    const auto failed = [error](const QString& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    if (typedName.trimmed().isEmpty())
        return failed(QCoreApplication::translate("ProfileStore", "A profile needs a name."));
    if (const QString problem = profileNameProblem(typedName); !problem.isEmpty())
        return failed(problem);
    if (const QString problem = libraryFileProblem(typedName, paths); !problem.isEmpty())
        return failed(problem);
    const QString profileName = userProfileName(typedName, sourceProfileName);
    const QString libraryPath = userLibraryPath(typedName, paths);
    QString whyNot;
    // The library goes first, so a new section never names a file that was not written. If a later
    // step fails, the file left behind does not block another try: libraryFileProblem() accepts a
    // readable library without a section.
    if (!writeLibraryFile(libraryPath, selectors, &whyNot))
        return failed(QCoreApplication::translate("ProfileStore",
                                                  "The profile could not be saved: \"%1\" cannot be written (%2).")
                          .arg(libraryPath, whyNot));
    const auto storeFailed = [&] {
        return failed(
            QCoreApplication::translate("ProfileStore", "The profile could not be saved: \"%1\" cannot be written.")
                .arg(paths.userProfileListFile));
    };

    const QString sourceStore = profileStoreFor(paths, sourcePosition);
    const QString& store = paths.userProfileListFile;
    const QString chosenLevel = qualityKeyFor(qualityPosition);
    for (const char* key : {"ABRH", "ABRN", "ABRL"}) {
        // At position 0, ABRH takes the selector's text while ABRN and ABRL come from the source.
        // Saving a profile over itself works, because each key is read before that same key is
        // written. readIniValue() is called with an empty default, so a level the source lacks is
        // not stored as "128 kbps".
        const QString value = chosenLevel == QLatin1String(key)
                                  ? selectors[BitRateSelector].text
                                  : readIniValue(sourceStore, sourceProfileName, QLatin1String(key), QString(), 99);
        if (!writeIniValue(store, profileName, QLatin1String(key), value))
            return storeFailed();
    }
    // The library path is stored last, after the audio settings, and in full, as libraryPathOf()
    // expects for a user profile.
    const std::pair<const char*, QString> values[] = {
        {"AudioCodec", selectors[EncoderSelector].text},
        {"ABR", selectors[BitRateSelector].text},
        {"AC", selectors[ChannelSelector].text},
        {"ASR", selectors[SampleRateSelector].text},
        {"filename", libraryPath},
    };
    for (const auto& [key, value] : values) {
        if (!writeIniValue(store, profileName, QLatin1String(key), value))
            return storeFailed();
    }
    // A profile saved over one that normalised keeps no loudness of its own when the job has none: an
    // empty value reads as Off. A profile that never had the key gets none.
    const QString loudnessKey = QStringLiteral("Loudness");
    if (loudness) {
        if (!writeIniValue(store, profileName, loudnessKey, QString::number(*loudness)))
            return storeFailed();
    } else if (!readIniValue(store, profileName, loudnessKey, QString(), 99).isEmpty()
               && !writeIniValue(store, profileName, loudnessKey, QString())) {
        return storeFailed();
    }
    return true;
}

}  // namespace kesto::profiles

// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/ini_file.h"
#include "profiles/library_file.h"
#include "profiles/profile_store.h"

#include "core/profiles_workspace.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

using namespace kesto::profiles;

namespace {

// Checks the profile code from the INI text layer up to saving a profile, with real files in a
// ProfilesWorkspace that each test builds for itself. The IniFile tests fix how sections and keys
// are matched, limited, defaulted and rewritten. The ProfileStore tests build on them: a profile's
// list position picks the INI file that holds its section, and saving writes a library file first
// and then the section whose filename key points to it. The refusal tests compare folder or file
// contents before and after, so a save that reports failure but still leaves something behind is
// caught.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Collects full paths of files and folders at every depth, hidden and system entries included, so
// a stray folder or dot file changes the set too. A set has no order, so two snapshots can be
// compared or subtracted directly.
QSet<QString> filesUnder(const QString& folder)
{
    QSet<QString> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(it.next());
    return files;
}

// Starts from the defaults so that each selector keeps its item list, then sets index and text
// together. The texts are what the saved section shows: 64 kbps, 1 Channel Mono and 22050 Hz all
// differ from the default profile's values, so a value taken from the wrong place is noticed.
LibrarySelectors voiceSelectors()
{
    LibrarySelectors selectors = defaultLibrarySelectors();
    selectors[ChannelSelector].itemIndex = 0;
    selectors[ChannelSelector].text = q("1 Channel Mono");
    selectors[SampleRateSelector].itemIndex = 2;
    selectors[SampleRateSelector].text = q("22050 Hz");
    selectors[BitRateSelector].itemIndex = 4;
    selectors[BitRateSelector].text = q("64 kbps");
    return selectors;
}

}  // namespace

// The file mixes letter case, blanks, quotes, a line without an equals sign, both line ending
// styles and a repeated section, and one file serves all the reads below.
TEST(IniFile, ReadsWithPrivateProfileRules)
{
    ProfilesWorkspace ws;
    const QString file = ws.path(q("mixed.ini"));
    ProfilesWorkspace::writeFile(file, "; comment\n"
                                       "[voice (*.MP3)]\n"
                                       "  abrn = 96 kbps  \n"
                                       "Empty=\n"
                                       "Quoted=\"  spaced  \"\n"
                                       "no equals sign here\n"
                                       "[Voice (*.mp3)]\n"
                                       "ABRN=second section never counts\r\n"
                                       "ASR=8000 Hz\r\n");
    const QString name = q("Voice (*.mp3)");
    // The section in the file is spelled "voice (*.MP3)" and the key "abrn", so both match without
    // regard to letter case. The blanks around key and value are dropped, and the second section's
    // ABRN does not replace the first.
    EXPECT_EQ(readProfileValue(file, name, q("ABRN")), q("96 kbps"));
    EXPECT_EQ(readProfileValue(file, q("  VOICE (*.mp3) "), q("abrN")), q("96 kbps"));
    EXPECT_EQ(readProfileValue(file, name, q("EMPTY")), QString());
    // One pair of enclosing quotes is removed after trimming, which is how a value can keep
    // leading and trailing blanks.
    EXPECT_EQ(readIniValue(file, name, q("Quoted"), QString(), 99), q("  spaced  "));
    // Missing keys take the key table's default, also when the section is missing.
    EXPECT_EQ(readProfileValue(file, name, q("AC")), q("2 Channels Stereo"));
    // ASR=8000 Hz stands only in the second section of the same name. The default comes back, so a
    // repeated section is skipped entirely and not merged into the first.
    EXPECT_EQ(readProfileValue(file, name, q("ASR")), q("44100 Hz"));
    EXPECT_EQ(readProfileValue(file, name, q("ABRH")), q("128 kbps"));
    EXPECT_EQ(readProfileValue(file, name, q("AudioCodec")), QString());
    EXPECT_EQ(readProfileValue(file, q("Nothing"), q("ABRL")), q("128 kbps"));
    EXPECT_EQ(readProfileValue(ws.path(q("missing.ini")), name, q("AC")), q("2 Channels Stereo"));
    // Section names keep the file's own spelling, and the repeated one is listed once.
    EXPECT_EQ(iniSectionNames(file), QStringList{q("voice (*.MP3)")});
}

TEST(IniFile, ReadsAtMostTheCharacterLimit)
{
    ProfilesWorkspace ws;
    const QString file = ws.path(q("long.ini"));
    // At 300 characters the value is longer than both limits used below, 99 and 254, so each read
    // has to cut it. Writing does not shorten it, or the read of 254 would come up short.
    const QString value = QString(300, u'x');
    ASSERT_TRUE(writeIniValue(file, q("S"), q("filename"), value));
    EXPECT_EQ(readIniValue(file, q("S"), q("filename"), QString(), 99), value.left(99));
    EXPECT_EQ(readIniValue(file, q("S"), q("filename"), QString(), 254), value.left(254));
    // A character outside the basic plane is kept whole or dropped whole.
    EXPECT_EQ(leftChars(q("ab\U0001F600"), 3), q("ab"));
}

// Four writes go to the same file one after another, and the complete bytes are compared at the
// end, so a change to an unrelated line would show.
TEST(IniFile, WritesInPlaceAppendsAndKeepsEveryOtherLine)
{
    ProfilesWorkspace ws;
    const QString file = ws.path(q("edit.ini"));
    ProfilesWorkspace::writeFile(file, "[First]\n"
                                       "abrn = 96 kbps\n"
                                       "keep this line\n"
                                       "\n"
                                       "[Second]\n"
                                       "x=1\n");
    // An existing key is replaced where it stands. The line keeps the file's spelling "abrn", not
    // the caller's "ABRN", but loses the blanks around the equals sign.
    EXPECT_TRUE(writeIniValue(file, q("FIRST"), q("ABRN"), q("128 kbps")));
    // A new key goes after the last line of its section that is not blank, so AC lands below "keep
    // this line" and the blank line still separates the sections.
    EXPECT_TRUE(writeIniValue(file, q("first"), q("AC"), q("5.1")));
    // An unknown section is appended at the end of the file, together with its first key.
    EXPECT_TRUE(writeIniValue(file, q("Third"), q("ASR"), q("8000 Hz")));
    EXPECT_TRUE(writeIniValue(file, q("Second"), q("y"), QString()));
    // The input had bare line feeds, and the rewritten file ends every line in CR LF, untouched
    // lines included.
    EXPECT_EQ(ProfilesWorkspace::readFile(file), QByteArray("[First]\r\n"
                                                            "abrn=128 kbps\r\n"
                                                            "keep this line\r\n"
                                                            "AC=5.1\r\n"
                                                            "\r\n"
                                                            "[Second]\r\n"
                                                            "x=1\r\n"
                                                            "y=\r\n"
                                                            "[Third]\r\n"
                                                            "ASR=8000 Hz\r\n"));
    EXPECT_EQ(iniSectionNames(file), (QStringList{q("First"), q("Second"), q("Third")}));
    // A key that is present but empty gives an empty string. The fallback passed in is for missing
    // keys only, so callers can tell "set to nothing" from "not set" by their choice of default.
    EXPECT_EQ(readIniValue(file, q("second"), q("Y"), q("default"), 99), QString());
}

// A line break in a value or section name would start a new line that reads as its own key or
// section, and an equals sign in a key would move the point where the line is split. Empty keys
// and section names are refused as well.
TEST(IniFile, RefusesWritesThatWouldChangeTheFileStructure)
{
    ProfilesWorkspace ws;
    const QString file = ws.path(q("refuse.ini"));
    EXPECT_FALSE(writeIniValue(file, q("S"), q("k"), q("two\r\nlines")));
    EXPECT_FALSE(writeIniValue(file, q("S\n[Injected]"), q("k"), q("v")));
    EXPECT_FALSE(writeIniValue(file, q("S"), q("a=b"), q("v")));
    EXPECT_FALSE(writeIniValue(file, q("S"), QString(), q("v")));
    EXPECT_FALSE(writeIniValue(file, QString(), q("k"), q("v")));
    // The refusals happen before the file is opened for writing: after five of them it still does
    // not exist.
    EXPECT_FALSE(QFileInfo::exists(file));
    // Parent folders are not created by a write, so the caller has to make them first.
    EXPECT_FALSE(writeIniValue(ws.path(q("no/such/folder.ini")), q("S"), q("k"), q("v")));
}

// The second read must see text written behind the reader's back. A cache keyed by path would
// still return 1 here.
TEST(IniFile, ReadsTheFileAfreshEveryTime)
{
    ProfilesWorkspace ws;
    const QString file = ws.path(q("fresh.ini"));
    ProfilesWorkspace::writeFile(file, "[S]\nk=1\n");
    EXPECT_EQ(readIniValue(file, q("S"), q("k"), QString(), 99), q("1"));
    ProfilesWorkspace::writeFile(file, "[S]\nk=2\n");
    EXPECT_EQ(readIniValue(file, q("S"), q("k"), QString(), 99), q("2"));
}

// The results follow one rule: take the text after the first "(*" and drop the last character. For
// "Music (*.ogg) (*.wav)" this gives ".ogg) (*.wav". Without the mark the start is index 1, as if
// the failed search's -1 had 2 added to it, so "no mark" becomes "o mar" and "ab" becomes empty.
// Names with two marks or none therefore give odd but fixed results.
TEST(ProfileStore, OutputExtensionOf)
{
    const struct {
        const char* name;
        const char* extension;
    } cases[] = {
        {"MP3 - MPEG Layer-3(*.mp3)", ".mp3"},
        {"Voice (*.mp3)", ".mp3"},
        {"Music (*.ogg) (*.wav)", ".ogg) (*.wav"},
        {"no mark", "o mar"},
        {"ab", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outputExtensionOf(q(c.name)), q(c.extension)) << c.name;
}

TEST(ProfileStore, ListsAndFindsProfiles)
{
    ProfilesWorkspace ws;
    // The default profile is listed first even before any user profile has been written, so the
    // list is never empty here.
    EXPECT_EQ(listProfiles(ws.paths), QStringList{defaultProfileName()});
    ProfilesWorkspace::writeFile(ws.paths.userProfileListFile,
                                 "[Zeta (*.mp3)]\r\nAC=5.1\r\n[alpha (*.mp3)]\r\n[ZETA (*.MP3)]\r\n");
    const QStringList profiles = listProfiles(ws.paths);
    // User profiles follow in file order, not sorted. "ZETA (*.MP3)" equals "Zeta (*.mp3)" apart
    // from letter case, so it is dropped and the first spelling stays.
    EXPECT_EQ(profiles, (QStringList{defaultProfileName(), q("Zeta (*.mp3)"), q("alpha (*.mp3)")}));
    EXPECT_EQ(profilePosition(profiles, q("zeta (*.MP3)")), 1);
    EXPECT_EQ(profilePosition(profiles, q("Unknown")), -1);
    // Position 0 is the default profile in the main settings file. The -1 that profilePosition
    // gives for an unknown name leads to the same file, while later positions lead to the user
    // list.
    EXPECT_EQ(profileStoreFor(ws.paths, -1), ws.paths.mainSettingsFile);
    EXPECT_EQ(profileStoreFor(ws.paths, 0), ws.paths.mainSettingsFile);
    EXPECT_EQ(profileStoreFor(ws.paths, 2), ws.paths.userProfileListFile);
}

// Only 0, off and no switch copying off, in any letter case and with blanks around them. A missing
// key, an empty value or 1 leaves it on, so profiles saved without the key keep copying.
TEST(ProfileStore, StreamCopyKeyTurnsCopyingOffOnlyWhenItSaysSo)
{
    ProfilesWorkspace ws;
    ProfilesWorkspace::writeFile(ws.paths.userProfileListFile,
                                 "[A (*.mp3)]\r\nStreamCopy=0\r\n[B (*.mp3)]\r\nStreamCopy= Off \r\n"
                                 "[C (*.mp3)]\r\nStreamCopy=1\r\n[D (*.mp3)]\r\nAC=2 Channels Stereo\r\n"
                                 "[E (*.mp3)]\r\nStreamCopy=\r\n[F (*.mp3)]\r\nstreamcopy=NO\r\n");
    const QString store = ws.paths.userProfileListFile;
    EXPECT_FALSE(profileAllowsCopy(store, q("A (*.mp3)")));
    EXPECT_FALSE(profileAllowsCopy(store, q("B (*.mp3)")));
    EXPECT_TRUE(profileAllowsCopy(store, q("C (*.mp3)")));
    EXPECT_TRUE(profileAllowsCopy(store, q("D (*.mp3)"))) << "a store without the key copies";
    EXPECT_TRUE(profileAllowsCopy(store, q("E (*.mp3)")));
    EXPECT_FALSE(profileAllowsCopy(store, q("F (*.mp3)")));
    EXPECT_TRUE(profileAllowsCopy(ws.paths.mainSettingsFile, defaultProfileName()));
}

TEST(ProfileStore, ShippedConfigHoldsTheDefaultProfile)
{
    ProfilesWorkspace ws;
    const QString store = profileStoreFor(ws.paths, 0);
    EXPECT_EQ(readProfileValue(store, defaultProfileName(), q("AudioCodec")), q("mp3"));
    EXPECT_EQ(readProfileValue(store, defaultProfileName(), q("AC")), q("2 Channels Stereo"));
    EXPECT_EQ(readProfileValue(store, defaultProfileName(), q("ASR")), q("44100 Hz"));
    // The default profile's library is looked up below the program folder, unlike a user
    // profile's, which lies in the profile folder. The path is compared as text; the check that
    // the file exists is made against the source tree.
    const QString library = libraryPathOf(defaultProfileName(), 0, store, 99, ws.paths);
    EXPECT_EQ(library, ws.paths.programFolder + q("/Config/mp3.lib"));
    EXPECT_TRUE(QFileInfo::exists(q(KESTO_SOURCE_DIR "/resources/Config/mp3.lib")));
}

// Saves one profile, checks its bytes, reads it back through the normal lookups, then saves it
// again under a differently typed name.
TEST(ProfileStore, SavedUserProfileHasTheExactLines)
{
    ProfilesWorkspace ws;
    // Without a quality position the chosen 64 kbps goes to ABRN, like position 1 in the table of
    // the next test. ABRH and ABRL are copied from the default profile.
    ASSERT_TRUE(saveUserProfile(q("Voice"), defaultProfileName(), 0, voiceSelectors(), ws.paths));
    // The library file is named after the typed name alone, without an extension. The "(*.mp3)" in
    // the section name is taken over from the source profile.
    const QString library = ws.paths.profileDirectory + q("/Voice");
    EXPECT_EQ(ProfilesWorkspace::readFile(ws.paths.userProfileListFile),
              QByteArray("[Voice (*.mp3)]\r\n"
                         "ABRH=192 kbps\r\n"
                         "ABRN=64 kbps\r\n"
                         "ABRL=96 kbps\r\n"
                         "AudioCodec=mp3\r\n"
                         "ABR=64 kbps\r\n"
                         "AC=1 Channel Mono\r\n"
                         "ASR=22050 Hz\r\n"
                         "filename=")
                  + library.toUtf8() + "\r\n");
    EXPECT_EQ(listProfiles(ws.paths), (QStringList{defaultProfileName(), q("Voice (*.mp3)")}));

    const QString store = profileStoreFor(ws.paths, 1);
    EXPECT_EQ(readProfileValue(store, q("voice (*.MP3)"), q("ASR")), q("22050 Hz"));
    EXPECT_EQ(libraryPathOf(q("Voice (*.mp3)"), 1, store, 254, ws.paths), library);
    const LibraryReadResult read = readLibraryFile(library);
    // Ends the test if the library cannot be read, since the selector check below would otherwise
    // run on a failed result.
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.selectors[BitRateSelector].text, q("64 kbps"));

    // Typed again in other letter case, with blanks: the same section and the same library file.
    LibrarySelectors louder = voiceSelectors();
    // Keeps the item list and changes only index and text, so the second save differs from the
    // first in its bit rate.
    louder[BitRateSelector] = SelectorState{louder[BitRateSelector].items, 9, q("160 kbps")};
    ASSERT_TRUE(saveUserProfile(q("  VOICE "), defaultProfileName(), 0, louder, ws.paths));
    // Still two profiles: the trimmed "VOICE" matches the existing section without regard to case,
    // and its keys are overwritten there.
    EXPECT_EQ(listProfiles(ws.paths).size(), 2);
    EXPECT_EQ(readProfileValue(store, q("Voice (*.mp3)"), q("ABR")), q("160 kbps"));
    // The path keeps the first spelling, "Voice". A new file "VOICE" would be a second file on a
    // file system that tells letter case apart.
    EXPECT_EQ(readProfileValue(store, q("Voice (*.mp3)"), q("filename")), library);
    EXPECT_EQ(QDir(ws.paths.profileDirectory).entryList(QDir::Files).size(), 2);  // userprofile.ini and Voice
}

TEST(ProfileStore, ChosenBitRateGoesToTheLevelShownAndTheOthersAreCopied)
{
    // Each row puts the chosen 64 kbps at one level, 0 for high, 1 for normal and 2 for low. The
    // other two must show the default profile's 192, 128 or 96 kbps.
    const struct {
        int qualityPosition;
        const char* high;
        const char* normal;
        const char* low;
    } rows[] = {
        {0, "64 kbps", "128 kbps", "96 kbps"},
        {1, "192 kbps", "64 kbps", "96 kbps"},
        {2, "192 kbps", "128 kbps", "64 kbps"},
    };
    for (const auto& row : rows) {
        // A new workspace for each row, so that no row reads levels left by the one before.
        ProfilesWorkspace ws;
        ASSERT_TRUE(saveUserProfile(q("Voice"), defaultProfileName(), 0, voiceSelectors(), ws.paths, nullptr,
                                    row.qualityPosition));
        const QString store = ws.paths.userProfileListFile;
        EXPECT_EQ(readProfileValue(store, q("Voice (*.mp3)"), q("ABRH")), q(row.high)) << row.qualityPosition;
        EXPECT_EQ(readProfileValue(store, q("Voice (*.mp3)"), q("ABRN")), q(row.normal)) << row.qualityPosition;
        EXPECT_EQ(readProfileValue(store, q("Voice (*.mp3)"), q("ABRL")), q(row.low)) << row.qualityPosition;
    }
}

TEST(ProfileStore, MissingSourceKeyIsCopiedEmptyAndStaysEmpty)
{
    ProfilesWorkspace ws;
    ProfilesWorkspace::writeFile(ws.paths.userProfileListFile, "[Bare (*.wav)]\r\nABRN=64 kbps\r\n");
    // Position 1 makes the save read its source from the user list, where the profile "Bare" has
    // just been written.
    ASSERT_TRUE(saveUserProfile(q("Copy"), q("Bare (*.wav)"), 1, voiceSelectors(), ws.paths));
    const QString store = ws.paths.userProfileListFile;
    // An absent ABRH would read as the key table's 128 kbps. Getting an empty string shows that
    // the key was written with no value, so the copy does not pick up a default that its source
    // never stored.
    EXPECT_EQ(readProfileValue(store, q("Copy (*.wav)"), q("ABRH")), QString());
    EXPECT_EQ(readProfileValue(store, q("Copy (*.wav)"), q("ABRN")), q("64 kbps"));
    // The typed name is trimmed, then a blank and the source's extension in "(*...)" are added.
    EXPECT_EQ(userProfileName(q(" MP3 - MPEG Layer-3 "), defaultProfileName()), q("MP3 - MPEG Layer-3 (*.mp3)"));
}

// The library file is written before the INI lines, so a failure in the INI step returns false
// with the library already on disk. Nothing rolls it back.
TEST(ProfileStore, FailedWriteEndsTheSaveAndKeepsTheLibraryFile)
{
    ProfilesWorkspace ws;
    // A folder where userprofile.ini should be makes every INI write fail, the first one included.
    ASSERT_TRUE(QDir().mkpath(ws.paths.userProfileListFile));
    EXPECT_FALSE(saveUserProfile(q("Voice"), defaultProfileName(), 0, voiceSelectors(), ws.paths));
    EXPECT_TRUE(QFileInfo(ws.paths.profileDirectory + q("/Voice")).isFile());
}

// Covers path separators, the special folder names, control characters and an absolute path. The
// check has to run before the first write, because the typed name becomes a file name in the
// profile folder.
TEST(ProfileStore, UnsafeSaveAsNamesWriteNothing)
{
    const char* unsafe[] = {"../evil", "a/b", "/tmp/evil", " .. ", ".", "line\nbreak", "tab\there"};
    for (const char* typed : unsafe) {
        ProfilesWorkspace ws;
        // Taken after the workspace is set up, so its own files count as already there.
        const QSet<QString> before = filesUnder(ws.root.path());
        EXPECT_FALSE(profileNameProblem(q(typed)).isEmpty()) << typed;
        EXPECT_FALSE(saveUserProfile(q(typed), defaultProfileName(), 0, voiceSelectors(), ws.paths)) << typed;
        EXPECT_EQ(filesUnder(ws.root.path()), before) << typed;
        // An absolute name would land outside the workspace, where the snapshot cannot see it.
        EXPECT_FALSE(QFileInfo::exists(q("/tmp/evil")));
    }
    ProfilesWorkspace ws;
    const QSet<QString> before = filesUnder(ws.root.path());
    // A null character needs a QChar, because q() stops reading its C string at the first null.
    EXPECT_FALSE(profileNameProblem(QString(1, QChar(u'\0'))).isEmpty());
    EXPECT_FALSE(saveUserProfile(q("a") + QChar(u'\0') + q("b"), defaultProfileName(), 0, voiceSelectors(), ws.paths));
    EXPECT_EQ(filesUnder(ws.root.path()), before);

    // Three dots are an ordinary file name, unlike one or two. Brackets inside a name must survive
    // the section header, and the umlauts must survive UTF-8; reading the filename key back proves
    // both.
    for (const char* fine : {"Voice", "...", "a]b [x]", "Stimme für Ö"}) {
        EXPECT_TRUE(profileNameProblem(q(fine)).isEmpty()) << fine;
        EXPECT_TRUE(saveUserProfile(q(fine), defaultProfileName(), 0, voiceSelectors(), ws.paths)) << fine;
        const QString name = userProfileName(q(fine), defaultProfileName());
        EXPECT_EQ(readProfileValue(ws.paths.userProfileListFile, name, q("filename")),
                  ws.paths.profileDirectory + u'/' + q(fine))
            << fine;
    }
    // The refused save left the snapshot unchanged, so the difference holds just what the accepted
    // names created, and all of it must lie in the profile folder.
    for (const QString& file : filesUnder(ws.root.path()) - before)
        EXPECT_TRUE(file.startsWith(ws.paths.profileDirectory + u'/')) << file.toStdString();
}

// The library file shares a folder with the application's INI files and whatever else the user
// keeps there, so a typed name may replace a profile's library but no other file.
TEST(ProfileStore, LibraryFilesNeverLandOnOtherFilesOfTheProfileFolder)
{
    ProfilesWorkspace ws;
    ProfilesWorkspace::writeFile(ws.paths.destinationHistoryFile, "/home/anna/KESTO\r\n");
    ProfilesWorkspace::writeFile(ws.paths.profileDirectory + q("/notes.txt"), "mine");
    ASSERT_TRUE(saveUserProfile(q("Voice"), defaultProfileName(), 0, voiceSelectors(), ws.paths));
    // The user list's bytes after one good save. The refused names below include the list's own
    // name, so this shows that it was not overwritten.
    const QByteArray store = [&] {
        QFile file(ws.paths.userProfileListFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    // The names are compared trimmed and without regard to letter case. notes.txt is no file of
    // the application; it is refused because it exists and is not a profile's library.
    for (const char* typed : {"userprofile.ini", "USERPROFILE.INI", "destination.ini", " Destination.Ini ", "notes.txt"}) {
        QString error;
        EXPECT_FALSE(libraryFileProblem(q(typed), ws.paths).isEmpty()) << typed;
        EXPECT_FALSE(saveUserProfile(q(typed), defaultProfileName(), 0, voiceSelectors(), ws.paths, &error)) << typed;
        EXPECT_TRUE(error.contains(q("belongs to another file"))) << error.toStdString();
    }
    QFile file(ws.paths.userProfileListFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), store);
    // A profile's own file, in any letter case, and a new name are fine.
    EXPECT_TRUE(libraryFileProblem(q("Voice"), ws.paths).isEmpty());
    EXPECT_TRUE(libraryFileProblem(q("VOICE"), ws.paths).isEmpty());
    EXPECT_TRUE(libraryFileProblem(q("Choir"), ws.paths).isEmpty());
    // The longest name allowed, made of a letter that takes two bytes in UTF-8. That is 128 bytes
    // for 64 characters, so a limit counted in bytes would refuse it.
    const QString longName(kTypedProfileNameLength, QChar(0xe9));
    EXPECT_TRUE(saveUserProfile(longName, defaultProfileName(), 0, voiceSelectors(), ws.paths));
    EXPECT_TRUE(libraryFileProblem(longName, ws.paths).isEmpty());
    // The second save meets the file made by the first and must accept it as the profile's own.
    EXPECT_TRUE(saveUserProfile(longName, defaultProfileName(), 0, voiceSelectors(), ws.paths));

    // A library file whose section is gone is still a profile's file: it may be replaced.
    ASSERT_TRUE(writeLibraryFile(ws.paths.profileDirectory + q("/Orphan"), voiceSelectors()));
    EXPECT_TRUE(libraryFileProblem(q("orphan"), ws.paths).isEmpty());
    EXPECT_TRUE(saveUserProfile(q("Orphan"), defaultProfileName(), 0, defaultLibrarySelectors(), ws.paths));
    EXPECT_EQ(readProfileValue(ws.paths.userProfileListFile, q("Orphan (*.mp3)"), q("filename")),
              ws.paths.profileDirectory + q("/Orphan"));
    // The orphan held "1 Channel Mono". Reading the default's text shows that its content was
    // replaced and not merely pointed to.
    EXPECT_EQ(readLibraryFile(ws.paths.profileDirectory + q("/Orphan")).selectors[ChannelSelector].text,
              q("2 Channels Stereo"));

    // One character past the limit, blanks around it not counted: refused before anything is written.
    QString error;
    // With the blanks the text has 66 characters, but the trimmed length of 64 is what counts.
    EXPECT_TRUE(profileNameProblem(u' ' + longName + u' ').isEmpty());
    EXPECT_FALSE(saveUserProfile(longName + u'x', defaultProfileName(), 0, voiceSelectors(), ws.paths, &error));
    EXPECT_TRUE(error.contains(q("at most 64 characters"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ws.paths.profileDirectory + u'/' + longName + u'x'));
}

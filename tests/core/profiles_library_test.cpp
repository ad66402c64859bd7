// SPDX-License-Identifier: GPL-3.0-or-later
#include "profiles/library_file.h"

#include "core/profiles_workspace.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QtEndian>

#include <random>

using namespace kesto::profiles;

namespace {

// Tests the library file that stores the encoder settings as a series of binary component records.
// encodeLibraryFile and decodeLibraryFile work on bytes in memory, while writeLibraryFile and
// readLibraryFile add the disk access. More records are written than are read back: the reader
// returns the first four as selectors. Valid data is round-tripped and compared byte for byte,
// then patched, cut short and mutated at random to show that bad input ends in an error result.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// The path leads into the source tree, so the regenerating branch below rewrites the file that is
// shipped.
const QString kShippedLibrary = q(KESTO_SOURCE_DIR "/resources/Config/mp3.lib");

// Covers what the defaults may not: text outside Latin-1, index -1, text missing from its list, an
// empty list and an empty item. The 300 characters exceed the 255 that a one-byte length can
// express.
LibrarySelectors unusualSelectors()
{
    LibrarySelectors selectors = defaultLibrarySelectors();
    selectors[EncoderSelector] = {{q("mp3"), q("Vorbis «ogg»")}, 1, q("Vorbis «ogg»")};
    selectors[ChannelSelector] = {{q("1 Channel Mono"), q("立体声")}, -1, QString()};
    selectors[SampleRateSelector] = {{}, -1, q("typed, not listed")};
    selectors[BitRateSelector] = {{QString(300, u'k'), q("")}, 0, QString(300, u'k')};
    return selectors;
}

QByteArray int32le(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// The valid file with its first occurrence of from replaced by to.
QByteArray patched(const QByteArray& from, const QByteArray& to)
{
    QByteArray data = encodeLibraryFile(defaultLibrarySelectors());
    const qsizetype at = data.indexOf(from);
    // If the encoding no longer contains the pattern, the case would not test the damage it names.
    // ASSERT cannot be used here because the function returns a value.
    EXPECT_GE(at, 0) << from.toHex().toStdString();
    return data.replace(at, from.size(), to);
}

}  // namespace

TEST(LibraryFile, RoundTripRestoresTheFourSelectors)
{
    ProfilesWorkspace ws;
    for (const LibrarySelectors& written : {defaultLibrarySelectors(), unusualSelectors()}) {
        const QString path = ws.path(q("profile.lib"));
        ASSERT_TRUE(writeLibraryFile(path, written));
        const LibraryReadResult read = readLibraryFile(path);
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        for (int i = 0; i < kLibraryReadCount; ++i)
            EXPECT_EQ(read.selectors[static_cast<std::size_t>(i)], written[static_cast<std::size_t>(i)]) << i;
    }
    // Writing again replaces the file rather than adding to it.
    EXPECT_EQ(ProfilesWorkspace::readFile(ws.path(q("profile.lib"))), encodeLibraryFile(unusualSelectors()));
}

TEST(LibraryFile, RecordsHaveTheComponentStreamLayout)
{
    const QByteArray data = encodeLibraryFile(defaultLibrarySelectors());
    // Each name follows its length in one byte, 12 and 14 here. The literal is split after \x0e
    // because the "A" would otherwise be read as another hex digit.
    EXPECT_TRUE(data.startsWith(QByteArray("TPF0\x0cTsuiComboBox\x0e" "AencoderCombox")));
    EXPECT_EQ(data.count("TPF0"), kLibraryRecordCount);
    // The explicit length of 45 keeps the closing zero bytes, at which a plain C string would end.
    // They close the list, the properties and the child components.
    EXPECT_TRUE(data.endsWith(QByteArray("\x0dItems.Strings\x01\x06\x19MP3 - MPEG Layer-3(*.mp3)\x00\x00\x00", 45)));
    EXPECT_TRUE(data.contains(QByteArray("\x09ItemIndex\x02\x08", 12)));  // "128 kbps" is entry 8
}

TEST(LibraryFile, ShippedLibraryIsTheDefaultSelectors)
{
    const QByteArray expected = encodeLibraryFile(defaultLibrarySelectors());
    // KESTO_WRITE_SHIPPED_LIBRARY=1 regenerates the shipped file after the writer or the design changed.
    if (qEnvironmentVariableIsSet("KESTO_WRITE_SHIPPED_LIBRARY")) {
        ASSERT_TRUE(writeLibraryFile(kShippedLibrary, defaultLibrarySelectors()));
    }
    // This compares whole files, so any change to the writer or the defaults fails here until the
    // shipped file is regenerated.
    EXPECT_EQ(ProfilesWorkspace::readFile(kShippedLibrary), expected);
    const LibraryReadResult read = readLibraryFile(kShippedLibrary);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.selectors[EncoderSelector].text, q("mp3"));
    EXPECT_EQ(read.selectors[ChannelSelector].text, q("2 Channels Stereo"));
    EXPECT_EQ(read.selectors[SampleRateSelector].text, q("44100 Hz"));
    EXPECT_EQ(read.selectors[BitRateSelector].text, q("128 kbps"));
}

TEST(LibraryFile, AcceptsWideStringsAndIgnoresWhatFollowsTheFourthRecord)
{
    // Type byte 0x12 is followed by a count of 3 as a 32-bit integer and then two bytes per
    // character. The split before "3" stops "\0" from absorbing it as an octal digit.
    const QByteArray wide = QByteArray("\x04Text\x12", 6) + int32le(3) + QByteArray("m\0p\0" "3\0", 6);
    LibraryReadResult read = decodeLibraryFile(patched(QByteArray("\x04Text\x06\x03mp3"), wide));
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.selectors[EncoderSelector].text, q("mp3"));

    QByteArray four = encodeLibraryFile(defaultLibrarySelectors());
    // Removes the fifth record, leaving exactly the four the reader needs before the garbage.
    four.truncate(four.lastIndexOf("TPF0"));
    read = decodeLibraryFile(four + "garbage");
    EXPECT_TRUE(read.ok()) << read.error.toStdString();
}

TEST(LibraryFile, RefusesCorruptFiles)
{
    ProfilesWorkspace ws;
    EXPECT_FALSE(readLibraryFile(ws.path(q("missing.lib"))).ok());
    EXPECT_FALSE(readLibraryFile(ws.root.path()).ok());
    const QString huge = ws.path(q("huge.lib"));
    // The records themselves are valid and what follows them is ignored when decoding, so it is
    // the size of over 2 MiB that gets this file refused.
    ProfilesWorkspace::writeFile(huge, encodeLibraryFile(defaultLibrarySelectors()) + QByteArray(2 << 20, '\0'));
    EXPECT_FALSE(readLibraryFile(huge).ok());

    const QByteArray valid = encodeLibraryFile(defaultLibrarySelectors());
    const qsizetype fourRecords = valid.lastIndexOf("TPF0");
    // Every cut before the start of the fifth record loses part of the four needed ones, so each
    // length from zero up must be refused.
    for (qsizetype length = 0; length < fourRecords; ++length)
        EXPECT_FALSE(decodeLibraryFile(valid.left(length)).ok()) << "cut at " << length;

    // Each row damages one spot of a valid file. The encoder list holds a single item, so index 1
    // is already past it, and the byte 0xfe reads as -2. The length bytes fd ff ff ff give -3, and
    // the absurd lengths claim far more data than follows.
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"signature", patched("TPF0", "TPF1")},
        {"class", patched("TsuiComboBox", "TsuiEditBoxx")},
        {"component order", patched("AencoderCombox", "AChannelCombox")},
        {"item index past the list", patched(QByteArray("\x09ItemIndex\x02\x00", 12), QByteArray("\x09ItemIndex\x02\x01", 12))},
        {"item index below -1", patched(QByteArray("\x09ItemIndex\x02\x00", 12), QByteArray("\x09ItemIndex\x02\xfe", 12))},
        {"item index as text", patched(QByteArray("\x09ItemIndex\x02\x00", 12), QByteArray("\x09ItemIndex\x06\x01" "0", 13))},
        {"unknown value type", patched(QByteArray("\x04Left\x02", 6), QByteArray("\x04Left\x05", 6))},
        {"absurd length", patched(QByteArray("\x04Text\x06\x03mp3", 10), QByteArray("\x04Text\x0c\xff\xff\xff\x7fmp3", 13))},
        {"negative length", patched(QByteArray("\x04Text\x06\x03mp3", 10), QByteArray("\x04Text\x14\xfd\xff\xff\xffmp3", 13))},
        {"absurd wide length", patched(QByteArray("\x04Text\x06\x03mp3", 10), QByteArray("\x04Text\x12\xff\xff\xff\x3fmp3", 13))},
        {"nested list", patched(QByteArray("\x01\x06\x03mp3\x00", 7), QByteArray("\x01\x01\x06\x03mp3\x00\x00", 9))},
        {"items not text", patched(QByteArray("\x01\x06\x03mp3\x00", 7), QByteArray("\x01\x02\x03\x00", 4))},
        {"child component", patched(QByteArray("\x00\x00TPF0", 6), QByteArray("\x00\x01TPF0", 6))},
    };
    for (const auto& c : cases) {
        const LibraryReadResult read = decodeLibraryFile(c.data);
        EXPECT_FALSE(read.ok()) << c.what;
        // A refused file must not leave half-read values behind, so the first selector is still in
        // its default state.
        EXPECT_EQ(read.selectors[EncoderSelector], SelectorState{}) << c.what;
    }
}

// Random and mutated input must end in a result, never a crash or a read past the end (the
// sanitizer build checks the latter).
TEST(LibraryFile, FuzzedInputIsReadOrRefused)
{
    // The fixed seed repeats the same inputs on every run with the same standard library, so a
    // failing round can be reproduced.
    std::mt19937 random(20240611);
    const QByteArray valid = encodeLibraryFile(unusualSelectors());
    // Returns 0 to bound - 1; raising the bound to at least 1 keeps the distribution's range valid
    // when the bound is 0.
    const auto below = [&](qsizetype bound) {
        return static_cast<qsizetype>(std::uniform_int_distribution<qint64>(0, std::max<qint64>(bound, 1) - 1)(random));
    };
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray data;
        // Of 4000 rounds, 500 use pure noise, and half of those get a valid opening so that the
        // decoder proceeds beyond the signature. The others start from a valid file with one to
        // four edits.
        if (round % 8 == 0) {
            data.resize(below(300));
            for (char& c : data)
                c = static_cast<char>(below(256));
            if (round % 16 == 0)
                data.prepend("TPF0\x0cTsuiComboBox");
        } else {
            data = valid;
            const int edits = 1 + static_cast<int>(below(4));
            for (int e = 0; e < edits; ++e) {
                const qsizetype at = below(data.size());
                switch (below(4)) {
                case 0: data[at] = static_cast<char>(below(256)); break;
                case 1: data[at] = static_cast<char>(data.at(at) ^ (1 << below(8))); break;
                case 2: data.truncate(at); break;
                default: data.insert(at, static_cast<char>(below(256))); break;
                }
                // A cut at position 0 empties the data, and a further edit would then index into
                // nothing.
                if (data.isEmpty())
                    break;
            }
        }
        const LibraryReadResult read = decodeLibraryFile(data);
        if (!read.ok())
            continue;
        ++accepted;
        // Accepted input must still hold a usable index: -1 for no choice, or a position inside
        // the list.
        for (const SelectorState& state : read.selectors)
            ASSERT_TRUE(state.itemIndex >= -1 && state.itemIndex < state.items.size());
    }
    EXPECT_GT(accepted, 0);  // mutations in the fifth record or in design values are harmless
}

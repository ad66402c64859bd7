// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace kesto::profiles {

// What a library record keeps of one selector of the settings dialog.
struct SelectorState {
    QStringList items;
    int itemIndex = -1;  // -1: no entry chosen
    QString text;

    bool operator==(const SelectorState&) const = default;
};

// The records of a library file, in file order. Readers use the first four only.
enum LibrarySelector { EncoderSelector, ChannelSelector, SampleRateSelector, BitRateSelector, ProfileSelector };
constexpr int kLibraryRecordCount = 5;
constexpr int kLibraryReadCount = 4;

using LibrarySelectors = std::array<SelectorState, kLibraryRecordCount>;
using LibraryAudioSelectors = std::array<SelectorState, kLibraryReadCount>;

// The four audio selectors read from a library file, or the reason the file was refused.
struct LibraryReadResult {
    LibraryAudioSelectors selectors;
    QString error;  // empty when the file was read

    bool ok() const { return error.isEmpty(); }
};

// Component names of the five records, as the settings dialog's selectors are named.
QString librarySelectorName(LibrarySelector selector);

// The settings dialog's design lists, with the default profile's choices ("mp3", "2 Channels Stereo",
// "44100 Hz", "128 kbps", the default profile): what the shipped library file holds.
LibrarySelectors defaultLibrarySelectors();

// Five component stream records ("TPF0", "TsuiComboBox", name, properties, two closing zero bytes).
// An item index outside its list is written as -1 (no entry chosen).
QByteArray encodeLibraryFile(const LibrarySelectors& selectors);

// The first four records of data. Anything the writer does not produce (another signature, class or
// component name, a truncated record, an unknown value type, an absurd length or item index) is
// refused with an error; data past the fourth record is not looked at.
LibraryReadResult decodeLibraryFile(const QByteArray& data);

// Opens the file for reading only; a missing, unreadable or oversized file is refused like bad data.
LibraryReadResult readLibraryFile(const QString& path);

// Creates the file, or replaces an existing one, with the five records. False when it cannot be
// written, with the reason in error.
bool writeLibraryFile(const QString& path, const LibrarySelectors& selectors, QString* error = nullptr);

}  // namespace kesto::profiles

// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/mp4_freeform.h"

#include <cstdint>
#include <fstream>
#include <optional>

namespace kesto::decoder {
namespace {

// The largest size_t, which no box position in a string can reach.
constexpr size_t kNone = static_cast<size_t>(-1);

// Reads `count` bytes, most significant first: 00 00 01 2c gives 300. The access is unchecked, so
// callers make sure the bytes exist. The cast to uint8_t keeps bytes from 0x80 up from being
// sign-extended over the higher ones.
uint64_t readBig(const std::string& bytes, size_t at, int count)
{
    uint64_t value = 0;
    for (int index = 0; index < count; ++index) {
        value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(index)]);
    }
    return value;
}

// Fills from the last byte backwards and overwrites in place; the string must already be long
// enough. Bits above `count` bytes are dropped.
void writeBig(std::string& bytes, size_t at, uint64_t value, int count)
{
    for (int index = count - 1; index >= 0; --index) {
        bytes[at + static_cast<size_t>(index)] = static_cast<char>(value & 0xff);
        value >>= 8;
    }
}

std::string big32(uint64_t value)
{
    std::string bytes(4, '\0');
    writeBig(bytes, 0, value, 4);
    return bytes;
}

// The size counts the 8 header bytes too: a payload of 4 bytes makes a box of 12. `type` must be
// exactly four characters, or the header is misaligned.
std::string makeBox(const char* type, const std::string& payload)
{
    return big32(8 + payload.size()) + type + payload;
}

// A box's size and header length at `at`, within `end`; nullopt when it does not fit.
struct BoxHead {
    uint64_t size;
    // 8, or 16 when the size is stored in 64 bits.
    size_t header;
};

std::optional<BoxHead> headAt(const std::string& bytes, size_t at, size_t end)
{
    if (at + 8 > end) {
        return std::nullopt;
    }
    BoxHead head{readBig(bytes, at, 4), 8};
    // A 32-bit size of 1 means that the real size follows the type in 8 bytes.
    if (head.size == 1) {
        if (at + 16 > end) {
            return std::nullopt;
        }
        head.size = readBig(bytes, at + 8, 8);
        head.header = 16;
    } else if (head.size == 0) {
        // A size of 0 means that the box runs to the end of what surrounds it.
        head.size = end - at;
    }
    // A size that passes is at least the header's length, so loops that step from box to box
    // always move on. Comparing with end - at avoids the overflow that at + size could have.
    if (head.size < head.header || head.size > end - at) {
        return std::nullopt;
    }
    return head;
}

// Where the box's children start: after its header, and for a meta box after its version and flags.
size_t childrenOf(const std::string& bytes, size_t at)
{
    // The head is used without a test, here and in endOf(): call both only on boxes that headAt()
    // has accepted. A meta box at 100 with a short header has its children from 112 on.
    const auto head = headAt(bytes, at, bytes.size());
    return at + head->header + (bytes.compare(at + 4, 4, "meta") == 0 ? 4 : 0);
}

size_t endOf(const std::string& bytes, size_t at)
{
    return at + headAt(bytes, at, bytes.size())->size;
}

// The first child of the box at `parent` of `type`, or kNone.
size_t findChild(const std::string& bytes, size_t parent, const char* type)
{
    // The parent must be a checked box. A child whose head does not fit ends the search as if
    // nothing had been found.
    const size_t end = endOf(bytes, parent);
    for (size_t at = childrenOf(bytes, parent); at < end;) {
        const auto head = headAt(bytes, at, end);
        if (!head) {
            return kNone;
        }
        if (bytes.compare(at + 4, 4, type) == 0) {
            return at;
        }
        at += head->size;
    }
    return kNone;
}

// Changes the size field in the width it already has, so the header keeps its length and nothing
// in the box moves.
void grow(std::string& bytes, size_t at, uint64_t delta)
{
    if (readBig(bytes, at, 4) == 1) {
        writeBig(bytes, at + 8, readBig(bytes, at + 8, 8) + delta, 8);
    } else {
        writeBig(bytes, at, readBig(bytes, at, 4) + delta, 4);
    }
}

std::string freeformItem(const std::string& name, const std::string& value)
{
    const std::string zero(4, '\0');
    // Each of the three boxes opens with four bytes before its text: zero version and flags for
    // mean and name, the type 1 (UTF-8 text) for data, which then has four more zero bytes.
    return makeBox("----", makeBox("mean", zero + "com.apple.iTunes") + makeBox("name", zero + name) +
                               makeBox("data", big32(1) + zero + value));
}

// Moves every chunk offset at or after `from` by `delta`: the media data behind a grown moov.
void shiftChunkOffsets(std::string& moov, uint64_t from, uint64_t delta)
{
    // Relies on the box sizes in `moov` being updated already, since the walk goes by them.
    const size_t end = endOf(moov, 0);
    for (size_t trak = childrenOf(moov, 0); trak < end; trak = endOf(moov, trak)) {
        // Checked before the loop's step calls endOf() on the same box.
        if (!headAt(moov, trak, end)) {
            return;
        }
        if (moov.compare(trak + 4, 4, "trak") != 0) {
            continue;
        }
        size_t stbl = trak;
        for (const char* type : {"mdia", "minf", "stbl"}) {
            // Once a level is missing, kNone is carried through the remaining ones.
            stbl = stbl == kNone ? kNone : findChild(moov, stbl, type);
        }
        if (stbl == kNone) {
            continue;
        }
        // A track's offsets are in stco with 4 bytes each or in co64 with 8.
        for (const auto& [type, width] : {std::pair<const char*, int>{"stco", 4}, {"co64", 8}}) {
            const size_t table = findChild(moov, stbl, type);
            if (table == kNone) {
                continue;
            }
            // version and flags, entry count, entries
            const size_t first = childrenOf(moov, table) + 8;
            const uint64_t count = readBig(moov, first - 4, 4);
            // Bounded by the table's real end as well as by its count, so a count that is too
            // large cannot lead past the box.
            for (uint64_t entry = 0; entry < count && first + (entry + 1) * static_cast<size_t>(width) <= endOf(moov, table);
                 ++entry) {
                const size_t at = first + entry * static_cast<size_t>(width);
                const uint64_t offset = readBig(moov, at, width);
                // Offsets are positions in the file. If the old moov ended at 5000 and grew by
                // 120, 5008 becomes 5128, while 48 lies before the moov and stays.
                if (offset >= from) {
                    writeBig(moov, at, offset + delta, width);
                }
            }
        }
    }
}

}  // namespace

// Edits the file in place, so whoever wrote it must have finished and closed it.
Status addFreeformItems(const std::string& path, const std::vector<std::pair<std::string, std::string>>& items)
{
    const auto failed = [](const std::string& why) { return fail("tag the output", "the file written: " + why); };
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) {
        return failed("it cannot be opened");
    }
    file.seekg(0, std::ios::end);
    const auto fileSize = static_cast<uint64_t>(file.tellg());
    // The top-level boxes, read head by head, up to the moov.
    uint64_t moovAt = 0;
    // Stays 0 if no moov turns up; a box that was found has at least 8 bytes.
    uint64_t moovSize = 0;
    for (uint64_t at = 0; at + 8 <= fileSize;) {
        std::string head(16, '\0');
        file.seekg(static_cast<std::streamoff>(at));
        // Never asks for more than is left: a short read would set the stream's fail state and
        // spoil every later read.
        file.read(head.data(), static_cast<std::streamsize>(std::min<uint64_t>(16, fileSize - at)));
        uint64_t size = readBig(head, 0, 4);
        if (size == 1) {
            size = readBig(head, 8, 8);
        } else if (size == 0) {
            size = fileSize - at;
        }
        if (size < 8 || size > fileSize - at) {
            return failed("its boxes do not add up");
        }
        if (head.compare(4, 4, "moov") == 0) {
            moovAt = at;
            moovSize = size;
            break;
        }
        at += size;
    }
    if (moovSize == 0) {
        return failed("it has no moov box");
    }
    std::string moov(moovSize, '\0');
    file.seekg(static_cast<std::streamoff>(moovAt));
    file.read(moov.data(), static_cast<std::streamsize>(moovSize));
    // This check is what allows endOf() and childrenOf() to be used on the moov from here on.
    if (!file || !headAt(moov, 0, moov.size())) {
        return failed("its moov box cannot be read");
    }

    std::string added;
    for (const auto& [name, value] : items) {
        added += freeformItem(name, value);
    }
    // Down moov/udta/meta/ilst; the first box missing is made with what it holds.
    std::vector<size_t> chain{0};
    const char* const levels[] = {"udta", "meta", "ilst"};
    for (size_t level = 0; level < std::size(levels) && !added.empty(); ++level) {
        // Boxes found go onto the chain. At the first missing level the rest is built inside out:
        // without a udta, the new udta holds a meta, which holds the handler and the ilst; without
        // an ilst, just the ilst is made.
        const size_t child = findChild(moov, chain.back(), levels[level]);
        if (child != kNone) {
            chain.push_back(child);
            continue;
        }
        std::string made = makeBox("ilst", added);
        if (level <= 1) {
            const std::string handler =
                makeBox("hdlr", std::string(8, '\0') + "mdirappl" + std::string(9, '\0'));
            made = makeBox("meta", std::string(4, '\0') + handler + made);
        }
        if (level == 0) {
            made = makeBox("udta", made);
        }
        // From here `added` is the whole inserted block, so its size is the amount by which boxes
        // and offsets change.
        added = made;
        break;
    }
    // Taken before any size grows. The block goes in at the end of the innermost box found, behind
    // the start of every box in the chain, so their positions stay valid.
    const size_t insertAt = endOf(moov, chain.back());
    moov.insert(insertAt, added);
    for (const size_t box : chain) {
        grow(moov, box, added.size());
    }

    // The moov's end in the file as it still is, hence the old size.
    const uint64_t moovEnd = moovAt + moovSize;
    std::string tail;
    if (moovEnd < fileSize) {
        shiftChunkOffsets(moov, moovEnd, added.size());
        tail.resize(fileSize - moovEnd);
        file.seekg(static_cast<std::streamoff>(moovEnd));
        // The tail is held in memory because the longer moov is about to overwrite its beginning.
        file.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    }
    file.seekp(static_cast<std::streamoff>(moovAt));
    file.write(moov.data(), static_cast<std::streamsize>(moov.size()));
    file.write(tail.data(), static_cast<std::streamsize>(tail.size()));
    file.flush();
    // Stream errors stick: if reading the tail failed, the writes did nothing and this reports it.
    return file ? std::nullopt : failed("it cannot be written");
}

}  // namespace kesto::decoder

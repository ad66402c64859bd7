// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A layer III stream taken apart byte by byte, apart from the code under test: its frames' headers,
// CRCs and back pointers, where each frame's main data lies, and edits that damage or rebuild frames.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kesto::test::mp3 {

struct Frame {
    size_t offset = 0;  // in the file
    bool mpeg1 = false;
    int layer = 3;
    bool crc = false;
    int bitRate = 0;  // bits per second
    int sampleRate = 0;
    int channels = 0;
    int bytes = 0;
    int sideBytes = 0;
    int begin = 0;  // main_data_begin
    int dataBits = 0;  // part2_3_length over granules and channels

    int headBytes() const { return 4 + (crc ? 2 : 0) + sideBytes; }
    int areaBytes() const { return bytes - headBytes(); }
    int maxBegin() const { return mpeg1 ? 511 : 255; }
    int samples() const { return mpeg1 ? 1152 : 576; }
    size_t side() const { return offset + 4 + (crc ? 2 : 0); }
};

namespace detail {

inline int bits(const std::string& bytes, size_t byte, int from, int count)
{
    int value = 0;
    for (int bit = from; bit < from + count; ++bit) {
        const auto at = byte + static_cast<size_t>(bit / 8);
        value = (value << 1) | ((static_cast<unsigned char>(bytes[at]) >> (7 - bit % 8)) & 1);
    }
    return value;
}

inline void setBits(std::string& bytes, size_t byte, int from, int count, int value)
{
    for (int bit = 0; bit < count; ++bit) {
        const auto at = byte + static_cast<size_t>((from + bit) / 8);
        const int mask = 1 << (7 - (from + bit) % 8);
        const int set = (value >> (count - 1 - bit)) & 1;
        bytes[at] = static_cast<char>(set ? (bytes[at] | mask) : (bytes[at] & ~mask));
    }
}

// Bit offsets of the part2_3_length fields in the side information, granule by granule, channel by channel.
inline std::vector<int> lengthFields(bool mpeg1, int channels)
{
    std::vector<int> fields;
    const int start = mpeg1 ? 9 + (channels == 1 ? 5 : 3) + 4 * channels : 8 + (channels == 1 ? 1 : 2);
    const int each = mpeg1 ? 59 : 63;
    for (int granule = 0; granule < (mpeg1 ? 2 : 1); ++granule) {
        for (int channel = 0; channel < channels; ++channel) {
            fields.push_back(start + (granule * channels + channel) * each);
        }
    }
    return fields;
}

}  // namespace detail

// The header at `offset`, when one of layer II or III starts there and the whole frame is in `bytes`.
inline bool readFrame(const std::string& bytes, size_t offset, Frame& frame)
{
    if (offset + 4 > bytes.size() || static_cast<unsigned char>(bytes[offset]) != 0xFF
        || (static_cast<unsigned char>(bytes[offset + 1]) & 0xE0) != 0xE0) {
        return false;
    }
    static const int mpeg1Rates[] {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1};
    static const int mpeg2Rates[] {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1};
    static const int layer2Rates[] {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, -1};
    static const int sampleRates[] {44100, 48000, 32000, -1};
    const int version = detail::bits(bytes, offset, 11, 2);
    const int layerBits = detail::bits(bytes, offset, 13, 2);
    const int rateIndex = detail::bits(bytes, offset, 16, 4);
    const int sampleIndex = detail::bits(bytes, offset, 20, 2);
    if (version == 1 || (layerBits != 1 && layerBits != 2) || rateIndex == 0 || rateIndex == 15 || sampleIndex == 3) {
        return false;
    }
    frame = Frame {};
    frame.offset = offset;
    frame.mpeg1 = version == 3;
    frame.layer = layerBits == 1 ? 3 : 2;
    frame.crc = detail::bits(bytes, offset, 15, 1) == 0;
    frame.channels = detail::bits(bytes, offset, 24, 2) == 3 ? 1 : 2;
    frame.sampleRate = sampleRates[sampleIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const int padding = detail::bits(bytes, offset, 22, 1);
    if (frame.layer == 2) {
        if (!frame.mpeg1) {
            return false;
        }
        frame.bitRate = layer2Rates[rateIndex] * 1000;
        frame.bytes = 144 * frame.bitRate / frame.sampleRate + padding;
        return offset + static_cast<size_t>(frame.bytes) <= bytes.size();
    }
    frame.bitRate = (frame.mpeg1 ? mpeg1Rates : mpeg2Rates)[rateIndex] * 1000;
    frame.bytes = (frame.mpeg1 ? 144 : 72) * frame.bitRate / frame.sampleRate + padding;
    frame.sideBytes = frame.mpeg1 ? (frame.channels == 1 ? 17 : 32) : (frame.channels == 1 ? 9 : 17);
    if (offset + static_cast<size_t>(frame.bytes) > bytes.size() || frame.areaBytes() < 0) {
        return false;
    }
    frame.begin = detail::bits(bytes, frame.side(), 0, frame.mpeg1 ? 9 : 8);
    for (const int field : detail::lengthFields(frame.mpeg1, frame.channels)) {
        frame.dataBits += detail::bits(bytes, frame.side(), field, 12);
    }
    return true;
}

// Where the ID3v2 tag at the start ends (0 without one).
inline size_t afterId3(const std::string& bytes)
{
    if (bytes.size() < 10 || bytes.compare(0, 3, "ID3") != 0) {
        return 0;
    }
    size_t size = 0;
    for (size_t index = 6; index < 10; ++index) {
        size = (size << 7) | (static_cast<unsigned char>(bytes[index]) & 0x7F);
    }
    return 10 + size + ((bytes[5] & 0x10) ? 10 : 0);
}

// The frames one after another from the end of the ID3v2 tag up to the first bytes that are no frame.
// `end` is where that happened.
inline std::vector<Frame> walkFrames(const std::string& bytes, size_t* end = nullptr)
{
    std::vector<Frame> frames;
    size_t offset = afterId3(bytes);
    Frame frame;
    while (readFrame(bytes, offset, frame)) {
        frames.push_back(frame);
        offset += static_cast<size_t>(frame.bytes);
    }
    if (end) {
        *end = offset;
    }
    return frames;
}

// Layer III's CRC-16 (polynomial 0x8005, from all ones) over the header's last two bytes and the side
// information.
inline uint16_t frameCrc(const std::string& bytes, const Frame& frame)
{
    uint16_t crc = 0xFFFF;
    const auto feed = [&crc](unsigned char byte) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = ((crc >> 15) & 1) != ((byte >> bit) & 1);
            crc = static_cast<uint16_t>(crc << 1);
            if (top) {
                crc ^= 0x8005;
            }
        }
    };
    feed(static_cast<unsigned char>(bytes[frame.offset + 2]));
    feed(static_cast<unsigned char>(bytes[frame.offset + 3]));
    for (int index = 0; index < frame.sideBytes; ++index) {
        feed(static_cast<unsigned char>(bytes[frame.side() + static_cast<size_t>(index)]));
    }
    return crc;
}

inline uint16_t storedCrc(const std::string& bytes, const Frame& frame)
{
    return static_cast<uint16_t>((static_cast<unsigned char>(bytes[frame.offset + 4]) << 8)
                                 | static_cast<unsigned char>(bytes[frame.offset + 5]));
}

// What is wrong with the layer III frames' layout, one line a fault: a back pointer beyond what its
// bits hold or before the stream, main data over the previous frame's or past the frame's own end, a
// CRC that does not hold, a frame of another layer.
inline std::string layoutFaults(const std::string& bytes, const std::vector<Frame>& frames)
{
    std::string faults;
    int64_t areaStart = 0;
    int64_t dataEnd = 0;
    for (size_t index = 0; index < frames.size(); ++index) {
        const Frame& frame = frames[index];
        const std::string at = "frame " + std::to_string(index) + ": ";
        if (frame.layer != 3) {
            faults += at + "layer " + std::to_string(frame.layer) + "\n";
            continue;
        }
        const int64_t start = areaStart - frame.begin;
        const int64_t end = start + (frame.dataBits + 7) / 8;
        if (start < 0) {
            faults += at + "main data before the stream\n";
        } else if (start < dataEnd) {
            faults += at + "main data over the previous frame's\n";
        }
        if (end > areaStart + frame.areaBytes()) {
            faults += at + "main data past the frame's end\n";
        }
        if (frame.crc && frameCrc(bytes, frame) != storedCrc(bytes, frame)) {
            faults += at + "wrong CRC\n";
        }
        dataEnd = std::max(dataEnd, end);
        areaStart += frame.areaBytes();
    }
    return faults;
}

inline void setBegin(std::string& bytes, const Frame& frame, int begin)
{
    detail::setBits(bytes, frame.side(), 0, frame.mpeg1 ? 9 : 8, begin);
}

// Sets every part2_3_length of the frame.
inline void setDataLengths(std::string& bytes, const Frame& frame, int bitsEach)
{
    for (const int field : detail::lengthFields(frame.mpeg1, frame.channels)) {
        detail::setBits(bytes, frame.side(), field, 12, bitsEach);
    }
}

// The stream again with every frame given a CRC and the next higher bit rate's size (zeros after its
// main data). Every frame's main data must lie within its own area, as without the bit reservoir.
inline std::string withCrcs(const std::string& bytes, const std::vector<Frame>& frames)
{
    std::string rebuilt = bytes.substr(0, frames.empty() ? bytes.size() : frames.front().offset);
    for (const Frame& frame : frames) {
        std::string head = bytes.substr(frame.offset, 4);
        const int rateIndex = detail::bits(head, 0, 16, 4);
        detail::setBits(head, 0, 15, 1, 0);  // protected
        detail::setBits(head, 0, 16, 4, rateIndex + 1);
        detail::setBits(head, 0, 22, 1, 0);  // no padding
        std::string next = head + std::string(2, '\0')
            + bytes.substr(frame.offset + 4, static_cast<size_t>(frame.bytes - 4));
        Frame made;
        readFrame(next + std::string(2048, '\0'), 0, made);
        next.resize(static_cast<size_t>(made.bytes), '\0');
        const uint16_t crc = frameCrc(next, made);
        next[4] = static_cast<char>(crc >> 8);
        next[5] = static_cast<char>(crc & 0xFF);
        rebuilt += next;
    }
    return rebuilt;
}

}  // namespace kesto::test::mp3

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kesto::decoder {

// The fixed part of an MPEG audio layer III frame: its header, CRC and side information.
struct Mp3Header {
    bool mpeg1 = false;  // MPEG-1; otherwise MPEG-2 or 2.5 (one granule, 8-bit main_data_begin)
    bool crc = false;  // a CRC-16 follows the header
    int channels = 0;
    int sampleRate = 0;
    int bitRate = 0;  // bits per second
    int frameBytes = 0;
    int sideInfoBytes = 0;

    // Header, CRC and side information: where the frame's main-data area begins.
    int headBytes() const { return 4 + (crc ? 2 : 0) + sideInfoBytes; }
    int areaBytes() const { return frameBytes - headBytes(); }
    // The largest main_data_begin the format can express.
    int maxBackPointer() const { return mpeg1 ? 511 : 255; }
    int samples() const { return mpeg1 ? 1152 : 576; }
};

// None when the bytes do not start with a layer III header of a known rate.
std::optional<Mp3Header> parseMp3Header(const uint8_t* bytes, size_t size);

// From the side information: how many bytes before the frame's area its main data starts, and how
// many bits it takes (part2_3_length over the granules and channels).
struct Mp3MainData {
    int begin = 0;
    int bits = 0;
    int bytes() const { return (bits + 7) / 8; }
};
Mp3MainData readMainData(const Mp3Header& header, const uint8_t* frame);

// False when the frame carries a CRC that its header and side information do not match.
bool crcHolds(const Mp3Header& header, const uint8_t* frame);

// Sets main_data_begin and recomputes the CRC when the frame has one.
void writeMainDataBegin(const Mp3Header& header, uint8_t* frame, int begin);

// One encoded frame taken apart: its fixed part, and its main data wherever the bit reservoir had put it.
struct Mp3Frame {
    Mp3Header header;
    std::vector<uint8_t> head;  // header, CRC and side information as the encoder wrote them
    std::vector<uint8_t> mainData;  // whole bytes; the last may hold a few bits that belong to nobody
    int back = 0;  // the encoder's main_data_begin
};

// The bit rates of MPEG-1 (`mpeg1`) or MPEG-2 and 2.5 layer III, in bits per second, highest first.
std::vector<int> mp3BitRates(bool mpeg1);

// A frame whose main data lies in its own area (main_data_begin 0) given the size of `like`, a frame
// of the same sample rate and channels at the same place of the stream: its bit rate and padding.
// The rest of the header (stereo mode) and the side information stay `frame`'s.
Mp3Frame resizedFrame(const Mp3Frame& frame, const Mp3Frame& like);

// Whether two frames decode alike: the same header, side information and main data, wherever their
// main data lies.
bool sameAudio(const Mp3Frame& first, const Mp3Frame& second);

// Takes one encoder's frames apart in order, keeping the last areas that later frames may borrow from.
class Mp3FrameReader {
public:
    // False when the bytes are not one whole frame, or its main data lies outside what came before.
    bool read(const uint8_t* bytes, size_t size, Mp3Frame& frame);

private:
    std::vector<uint8_t> m_reservoir;
};

}  // namespace kesto::decoder

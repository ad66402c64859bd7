// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3/mp3_frame.h"

#include <array>

namespace kesto::decoder {
namespace {

// Reads and patches MPEG audio layer III frames at the byte level. parseMp3Header turns four bytes
// into the sizes from which the other functions work out their offsets, so it has to succeed
// before a frame is handed to them. The side information is found by counting back from
// headBytes(), which works with or without a CRC. Mp3FrameReader::read combines the header and
// side information with a reservoir of earlier main data, the one state kept between calls, so
// frames must reach it in stream order.
constexpr std::array<int, 15> kMpeg1Rates {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr std::array<int, 15> kMpeg2Rates {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
// The MPEG-1 rates; parseMp3Header shifts them right by one for MPEG-2 and by two for MPEG-2.5, so
// 44100 becomes 22050 or 11025.
constexpr std::array<int, 3> kSampleRates {44100, 48000, 32000};

class BitReader {
public:
    explicit BitReader(const uint8_t* bytes) : m_bytes(bytes) { }
    int read(int count)
    {
        int value = 0;
        for (int bit = 0; bit < count; ++bit, ++m_position) {
            // Highest bit first: position 10 is byte 1, shifted right by 5. There is no length
            // here, so the caller must stay within the bytes.
            value = (value << 1) | ((m_bytes[m_position / 8] >> (7 - m_position % 8)) & 1);
        }
        return value;
    }

private:
    const uint8_t* m_bytes;
    int m_position = 0;
};

// CRC-16 with the polynomial 0x8005, starting from all ones, most significant bit first.
uint16_t crc16(uint16_t crc, const uint8_t* bytes, int count)
{
    for (int index = 0; index < count; ++index) {
        crc ^= static_cast<uint16_t>(bytes[index] << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x8005) : static_cast<uint16_t>(crc << 1);
        }
    }
    return crc;
}

}  // namespace

std::optional<Mp3Header> parseMp3Header(const uint8_t* bytes, size_t size)
{
    if (size < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) {
        return std::nullopt;
    }
    const int version = (bytes[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layer = (bytes[1] >> 1) & 3;  // 1 layer III
    const int rateIndex = bytes[2] >> 4;
    const int sampleIndex = (bytes[2] >> 2) & 3;
    // Rate index 0 gives no bit rate to compute a size from; rate index 15 and sample index 3
    // would read past the tables.
    if (version == 1 || layer != 1 || rateIndex == 0 || rateIndex == 15 || sampleIndex == 3) {
        return std::nullopt;
    }
    Mp3Header header;
    header.mpeg1 = version == 3;
    header.crc = (bytes[1] & 1) == 0;
    header.channels = (bytes[3] >> 6) == 3 ? 1 : 2;
    header.sampleRate = kSampleRates[static_cast<size_t>(sampleIndex)] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    header.bitRate = (header.mpeg1 ? kMpeg1Rates : kMpeg2Rates)[static_cast<size_t>(rateIndex)] * 1000;
    const int padding = (bytes[2] >> 1) & 1;
    // The division rounds down: 128000 bit/s at 44100 Hz gives 417 bytes, or 418 with padding.
    header.frameBytes = (header.mpeg1 ? 144 : 72) * header.bitRate / header.sampleRate + padding;
    header.sideInfoBytes = header.mpeg1 ? (header.channels == 1 ? 17 : 32) : (header.channels == 1 ? 9 : 17);
    if (header.areaBytes() < 0) {
        return std::nullopt;
    }
    return header;
}

Mp3MainData readMainData(const Mp3Header& header, const uint8_t* frame)
{
    BitReader side(frame + header.headBytes() - header.sideInfoBytes);
    Mp3MainData data;
    int granules = 1;
    int restOfGranule = 0;  // the bits of a granule's channel after part2_3_length
    if (header.mpeg1) {
        data.begin = side.read(9);
        side.read(header.channels == 1 ? 5 : 3);  // private bits
        // Read only to move the position on to the first granule.
        side.read(4 * header.channels);  // scfsi
        granules = 2;
        // A granule takes 59 bits a channel here and 63 below. MPEG-1 stereo adds up to 9 + 3 + 8
        // + 4 * 59 = 256 bits, the 32 bytes of sideInfoBytes.
        restOfGranule = 59 - 12;
    } else {
        data.begin = side.read(8);
        side.read(header.channels == 1 ? 1 : 2);
        restOfGranule = 63 - 12;
    }
    for (int granule = 0; granule < granules; ++granule) {
        for (int channel = 0; channel < header.channels; ++channel) {
            data.bits += side.read(12);
            side.read(restOfGranule);
        }
    }
    return data;
}

namespace {

// Covers the header's last two bytes and the side information.
uint16_t frameCrc(const Mp3Header& header, const uint8_t* frame)
{
    // The inner result seeds the outer call, which leaves out the stored CRC lying between the two
    // ranges.
    return crc16(crc16(0xFFFF, frame + 2, 2), frame + header.headBytes() - header.sideInfoBytes, header.sideInfoBytes);
}

}  // namespace

bool crcHolds(const Mp3Header& header, const uint8_t* frame)
{
    return !header.crc || frameCrc(header, frame) == ((frame[4] << 8) | frame[5]);
}

void writeMainDataBegin(const Mp3Header& header, uint8_t* frame, int begin)
{
    uint8_t* side = frame + header.headBytes() - header.sideInfoBytes;
    if (header.mpeg1) {
        // Nine bits over two bytes: 301 is stored as 150 and a set top bit in the next byte, whose
        // other seven bits are kept.
        side[0] = static_cast<uint8_t>(begin >> 1);
        side[1] = static_cast<uint8_t>((side[1] & 0x7F) | ((begin & 1) << 7));
    } else {
        side[0] = static_cast<uint8_t>(begin);
    }
    if (header.crc) {
        // Computed after the change above, since the CRC covers those bytes.
        const uint16_t crc = frameCrc(header, frame);
        frame[4] = static_cast<uint8_t>(crc >> 8);
        frame[5] = static_cast<uint8_t>(crc & 0xFF);
    }
}

std::vector<int> mp3BitRates(bool mpeg1)
{
    const auto& rates = mpeg1 ? kMpeg1Rates : kMpeg2Rates;
    std::vector<int> bitRates;
    // Stops before entry 0, which is not a rate.
    for (auto rate = rates.rbegin(); rate + 1 != rates.rend(); ++rate) {
        bitRates.push_back(*rate * 1000);
    }
    return bitRates;
}

Mp3Frame resizedFrame(const Mp3Frame& frame, const Mp3Frame& like)
{
    Mp3Frame resized = frame;
    // The head keeps the CRC it had, which no longer matches the changed byte until
    // writeMainDataBegin runs on the laid out frame.
    resized.header = like.header;
    // The third header byte: bit rate (4 bits), sample rate (2), padding (1), private (1).
    resized.head[2] = static_cast<uint8_t>((like.head[2] & 0xF2) | (frame.head[2] & 0x0D));
    return resized;
}

bool sameAudio(const Mp3Frame& first, const Mp3Frame& second)
{
    // Equal head sizes also keep the loop below within both heads.
    if (first.head.size() != second.head.size() || first.mainData != second.mainData) {
        return false;
    }
    // Everything but main_data_begin, the side information's first 9 (MPEG-1) or 8 bits.
    const size_t side = first.head.size() - static_cast<size_t>(first.header.sideInfoBytes);
    for (size_t index = 0; index < first.head.size(); ++index) {
        uint8_t mask = 0xFF;
        if (index == side) {
            mask = 0;
        } else if (index == side + 1 && first.header.mpeg1) {
            mask = 0x7F;
        }
        if ((first.head[index] & mask) != (second.head[index] & mask)) {
            return false;
        }
    }
    return true;
}

bool Mp3FrameReader::read(const uint8_t* bytes, size_t size, Mp3Frame& frame)
{
    const auto header = parseMp3Header(bytes, size);
    if (!header || static_cast<size_t>(header->frameBytes) != size) {
        return false;
    }
    const Mp3MainData data = readMainData(*header, bytes);
    const size_t before = m_reservoir.size();
    // Refused before the reservoir grows, so it is left as it was.
    if (static_cast<size_t>(data.begin) > before) {
        return false;
    }
    // Only the areas are kept, without heads, so main data that spans several frames lies in one
    // unbroken run.
    m_reservoir.insert(m_reservoir.end(), bytes + header->headBytes(), bytes + size);
    // With 1000 bytes held and a begin of 200, the data starts at 800; 500 bytes of it then need
    // at least 300 from this frame's area.
    const size_t start = before - static_cast<size_t>(data.begin);
    if (start + static_cast<size_t>(data.bytes()) > m_reservoir.size()) {
        return false;
    }
    frame.header = *header;
    frame.head.assign(bytes, bytes + header->headBytes());
    frame.mainData.assign(m_reservoir.begin() + static_cast<long>(start),
                          m_reservoir.begin() + static_cast<long>(start) + data.bytes());
    frame.back = data.begin;
    // Later frames reach back at most this far.
    const size_t keep = static_cast<size_t>(header->maxBackPointer());
    // Trimming only past eight times the reach, 4088 bytes for MPEG-1, saves moving the bytes on
    // every frame.
    if (m_reservoir.size() > 8 * keep) {
        m_reservoir.erase(m_reservoir.begin(), m_reservoir.end() - static_cast<long>(keep));
    }
    return true;
}

}  // namespace kesto::decoder

// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3_frame.h"

namespace kesto::decoder {
namespace {

// Turns the bytes at the start of a buffer into the description of one layer III frame.
// parseMp3Frame checks the header fields, derives rates and sizes from them through the tables
// here, and has frameCrc confirm the protected bytes when the frame carries a CRC. Only then does
// it walk the side information with BitReader to learn where the main data begins and how long it
// is. A check that fails ends in nullopt, and nothing is kept between calls.
constexpr int kMpeg1Rates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr int kMpeg2Rates[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr int kSampleRates[] = {44100, 48000, 32000};

// Reads the most significant bit first and checks no bounds: parseMp3Frame must have made sure
// that the side information lies inside the buffer.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t bitOffset) : m_data(data), m_position(bitOffset) { }
    int read(int bits)
    {
        int value = 0;
        for (int bit = 0; bit < bits; ++bit, ++m_position) {
            value = (value << 1) | ((m_data[m_position / 8] >> (7 - m_position % 8)) & 1);
        }
        return value;
    }
    void skip(int bits) { m_position += static_cast<size_t>(bits); }

private:
    const uint8_t* m_data;
    size_t m_position;
};

// CRC-16 with the polynomial 0x8005, as layer III computes it over the header's last two bytes and
// the side information.
uint16_t frameCrc(const uint8_t* data, const Mp3Frame& frame)
{
    uint16_t crc = 0xffff;
    const auto feed = [&crc](uint8_t byte) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = ((crc >> 15) ^ (byte >> bit)) & 1;
            crc = static_cast<uint16_t>(crc << 1);
            if (top) {
                crc ^= 0x8005;
            }
        }
    };
    feed(data[2]);
    feed(data[3]);
    for (int index = 0; index < frame.sideInfoBytes; ++index) {
        feed(data[6 + index]);
    }
    return crc;
}

}  // namespace

std::optional<Mp3Frame> parseMp3Frame(const uint8_t* data, size_t size)
{
    if (size < 4 || data[0] != 0xff || (data[1] & 0xe0) != 0xe0) {
        return std::nullopt;
    }
    const int versionBits = (data[1] >> 3) & 3;
    const int layerBits = (data[1] >> 1) & 3;
    const int rateIndex = data[2] >> 4;
    const int sampleRateIndex = (data[2] >> 2) & 3;
    if (versionBits == 1 || layerBits != 1 || rateIndex == 0 || rateIndex == 15 || sampleRateIndex == 3) {
        return std::nullopt;  // reserved version, not layer III, free format or a bad index
    }
    Mp3Frame frame;
    frame.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    const bool mpeg1 = frame.version == 1;
    frame.bitRate = (mpeg1 ? kMpeg1Rates : kMpeg2Rates)[rateIndex] * 1000;
    frame.sampleRate = kSampleRates[sampleRateIndex] / (mpeg1 ? 1 : frame.version == 2 ? 2 : 4);
    frame.channels = (data[3] >> 6) == 3 ? 1 : 2;
    frame.samples = mpeg1 ? 1152 : 576;
    frame.protectedByCrc = (data[1] & 1) == 0;
    const int padding = (data[2] >> 1) & 1;
    // A frame lasts 1152 or 576 samples, an eighth of which is the factor 144 or 72. At 128000
    // bit/s and 44100 Hz the division gives 417, or 418 with the padding byte.
    frame.bytes = (mpeg1 ? 144 : 72) * frame.bitRate / frame.sampleRate + padding;
    frame.sideInfoBytes = mpeg1 ? (frame.channels == 1 ? 17 : 32) : (frame.channels == 1 ? 9 : 17);
    // Must come before the CRC and the bit reading, since both run to the end of the side
    // information without looking at the size.
    if (static_cast<size_t>(frame.bytes) > size || frame.mainAreaBytes() < 0) {
        return std::nullopt;
    }
    if (frame.protectedByCrc && frameCrc(data, frame) != ((data[4] << 8) | data[5])) {
        return std::nullopt;
    }

    BitReader side(data, static_cast<size_t>(frame.headerBytes()) * 8);
    frame.mainDataBegin = side.read(mpeg1 ? 9 : 8);
    // Skips the private bits and, for MPEG-1, four scale factor sharing bits per channel: 3 + 8 =
    // 11 bits in stereo.
    side.skip(mpeg1 ? (frame.channels == 1 ? 5 : 3) + 4 * frame.channels : frame.channels);
    const int granules = mpeg1 ? 2 : 1;
    int bits = 0;
    for (int granule = 0; granule < granules; ++granule) {
        for (int channel = 0; channel < frame.channels; ++channel) {
            // Each granule and channel opens with the 12-bit length of its main data. The rest of
            // its entry is passed over, 59 bits in all for MPEG-1 and 63 otherwise.
            bits += side.read(12);
            side.skip(mpeg1 ? 47 : 51);
        }
    }
    frame.mainDataBytes = (bits + 7) / 8;
    return frame;
}

}  // namespace kesto::decoder

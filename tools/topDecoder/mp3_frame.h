// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kesto::decoder {

// One MPEG audio layer III frame as its header and side information describe it: enough to copy a
// stream frame by frame and to keep its bit reservoir intact where the copy begins.
struct Mp3Frame {
    int version = 0;  // 1: MPEG-1, 2: MPEG-2, 25: MPEG-2.5
    int bitRate = 0;  // bits per second
    int sampleRate = 0;
    int channels = 0;
    int samples = 0;  // per frame: 1152 (MPEG-1) or 576
    int bytes = 0;  // the whole frame, header included
    bool protectedByCrc = false;
    int sideInfoBytes = 0;
    int mainDataBegin = 0;  // bytes of earlier frames' main data areas this frame's data begins in
    int mainDataBytes = 0;  // this frame's scale factors and Huffman data, rounded up to whole bytes

    // Bytes after the header, CRC and side information: what this frame offers the main data stream.
    int mainAreaBytes() const { return bytes - 4 - (protectedByCrc ? 2 : 0) - sideInfoBytes; }
    int headerBytes() const { return 4 + (protectedByCrc ? 2 : 0); }
};

// The layer III frame at the start of data; none when the header is not one or the frame is not
// all there. A frame with a CRC whose CRC does not match is refused too.
std::optional<Mp3Frame> parseMp3Frame(const uint8_t* data, size_t size);

}  // namespace kesto::decoder

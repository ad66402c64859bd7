// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "av_handles.h"
#include "mp3/mp3_frame.h"
#include "pipeline/span_cutter.h"

#include <deque>
#include <optional>
#include <string>

namespace kesto::decoder {

// An MP3 decoder delays its output by this many samples; the LAME header's delay field counts the
// samples it drops on top of those, in 12 bits.
inline constexpr int kMp3DecoderDelay = 529;
inline constexpr int kMostMp3HeaderDelay = 4095;

// Picks the packets to copy out of the source's audio packets, in order: the span's packets and,
// before the first, the lead-in its decoding needs. For MP3 that is the previous frame (its
// granules overlap the first kept one) and as many frames before it as hold the bytes it borrows
// from the bit reservoir, so the span's first frame and the one before it decode exactly as in the
// source; for AAC two frames. Decoders drop the lead-in by the count leadIn() gives. Also checks
// that the packets can be copied at all: whole, undamaged frames of one format and, for MP3, one
// bit rate.
class CopySelector {
public:
    struct Packet {
        PacketPtr packet;
        int samples = 0;
    };

    CopySelector(const AVStream* stream, SpanCutter& cutter, int64_t start, int64_t bitRate);

    // Takes the next packet; why the audio cannot be copied, or nothing.
    std::optional<std::string> take(PacketPtr packet, std::optional<int64_t> position);
    // After the last packet taken.
    void finish();

    std::deque<Packet>& ready() { return m_ready; }
    bool started() const { return m_started; }
    // Decoded samples before the span's first one: the lead-in frames and the start of the first kept frame.
    int leadIn() const { return m_leadIn; }
    // Decoded samples after the span's last one.
    int trailing() const { return m_trailing; }

private:
    struct Held {
        PacketPtr packet;
        int samples = 0;
        std::optional<Mp3Header> frame;
        int64_t areaStart = 0;  // where the frame's main data area lies in the stream's main data
        int64_t dataStart = 0;  // where its main data begins
    };

    std::optional<std::string> checkMp3(Held& held);
    std::optional<std::string> begin(Held first, int offset);

    const AVStream* m_stream;
    SpanCutter& m_cutter;
    int64_t m_start;
    int64_t m_bitRate;
    bool m_mp3;
    std::optional<Mp3Header> m_format;  // the first frame's
    int64_t m_areaBytes = 0;
    std::optional<int64_t> m_dataEnd;
    std::deque<Held> m_before;  // packets before the span, the last few
    std::deque<Packet> m_ready;
    bool m_started = false;
    int m_leadIn = 0;
    int m_trailing = 0;
    int m_sourceTrailing = 0;  // the end padding the source's last packet carries
};

}  // namespace kesto::decoder

// SPDX-License-Identifier: GPL-3.0-or-later
#include "copy/copy_selector.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

namespace kesto::decoder {
namespace {

// Packets kept from before the span while looking for its first: more than any lead-in needs (an MP3
// frame borrows at most 511 bytes, a few frames' worth even at the lowest rates).
constexpr size_t kHeldPackets = 48;

// Frames before the first kept one that settle an AAC decoder's overlap.
constexpr size_t kAacLeadFrames = 2;

}  // namespace

CopySelector::CopySelector(const AVStream* stream, SpanCutter& cutter, int64_t start, int64_t bitRate)
    : m_stream(stream),
      m_cutter(cutter),
      m_start(start),
      m_bitRate(bitRate),
      m_mp3(stream->codecpar->codec_id == AV_CODEC_ID_MP3)
{ }

std::optional<std::string> CopySelector::checkMp3(Held& held)
{
    const AVPacket& packet = *held.packet;
    const auto frame = parseMp3Header(packet.data, static_cast<size_t>(packet.size));
    if (!frame || frame->frameBytes != packet.size || !crcHolds(*frame, packet.data)) {
        return "the source has damaged frames";
    }
    if (!m_format) {
        m_format = frame;
    } else if (frame->mpeg1 != m_format->mpeg1 || frame->sampleRate != m_format->sampleRate
               || frame->channels != m_format->channels) {
        return "the source changes its format";
    }
    if (frame->bitRate != m_format->bitRate) {
        return "the source's bit rate varies";
    }
    if (m_bitRate > 0 && frame->bitRate != m_bitRate) {
        return "the source's bit rate is not the one asked for";
    }
    // A frame's main data begins after the previous frame's ends and ends within its own frame.
    const Mp3MainData mainData = readMainData(*frame, packet.data);
    held.areaStart = m_areaBytes;
    held.dataStart = m_areaBytes - mainData.begin;
    if ((m_dataEnd && held.dataStart < *m_dataEnd)
        || held.dataStart + mainData.bytes() > m_areaBytes + frame->areaBytes()) {
        return "the source has damaged frames";
    }
    m_dataEnd = held.dataStart + mainData.bytes();
    m_areaBytes += frame->areaBytes();
    held.frame = frame;
    return std::nullopt;
}

std::optional<std::string> CopySelector::take(PacketPtr packet, std::optional<int64_t> position)
{
    if (packet->size <= 0 || (packet->flags & AV_PKT_FLAG_CORRUPT)) {
        return "the source has damaged packets";
    }
    Held held;
    held.packet = std::move(packet);
    if (m_mp3) {
        if (auto why = checkMp3(held)) {
            return why;
        }
        held.samples = held.frame->samples();
    } else {
        const int frameSize = m_stream->codecpar->frame_size;
        held.samples = frameSize > 0 ? frameSize : 1024;
    }
    size_t sideSize = 0;
    const uint8_t* side = av_packet_get_side_data(held.packet.get(), AV_PKT_DATA_SKIP_SAMPLES, &sideSize);
    m_sourceTrailing = side && sideSize >= 10 ? static_cast<int>(AV_RL32(side + 4)) : 0;
    av_packet_free_side_data(held.packet.get());

    const int rate = m_stream->codecpar->sample_rate;
    const SpanCutter::Piece piece = m_cutter.place(rate, held.samples, position, m_start);
    const int samples = held.samples;
    if (!m_started) {
        if (piece.count == 0) {
            if (!m_cutter.finished()) {
                m_before.push_back(std::move(held));
                if (m_before.size() > kHeldPackets) {
                    m_before.pop_front();
                }
            }
            return std::nullopt;
        }
        if (auto why = begin(std::move(held), piece.offset)) {
            return why;
        }
    } else {
        m_ready.push_back({std::move(held.packet), samples});
    }
    if (m_cutter.finished()) {
        m_trailing = samples - piece.offset - piece.count;
    }
    return std::nullopt;
}

std::optional<std::string> CopySelector::begin(Held first, int offset)
{
    size_t from = m_before.size();
    if (m_mp3 && !m_before.empty()) {
        // The frame before the span overlaps the span's first, so it must decode as in the source:
        // the copy starts with the frame whose main data area holds the first byte it borrows. The
        // frames before it find only part of their own data; decoders pass over what is missing
        // (as after any seek), and the header has them drop those frames.
        from = m_before.size() - 1;
        const int64_t needed = m_before.back().dataStart;
        while (from > 0 && m_before[from].areaStart > needed) {
            --from;
        }
        if (m_before[from].areaStart > needed) {
            return "the source's bit reservoir reaches further back than expected";
        }
    } else if (!m_mp3) {
        from = m_before.size() > kAacLeadFrames ? m_before.size() - kAacLeadFrames : 0;
    }
    m_leadIn = offset;
    for (size_t index = from; index < m_before.size(); ++index) {
        m_leadIn += m_before[index].samples;
    }
    if (m_mp3 && from < m_before.size() && m_leadIn - kMp3DecoderDelay > kMostMp3HeaderDelay) {
        return "the lead-in the copy needs is longer than an MP3 header can mark";
    }
    for (size_t index = from; index < m_before.size(); ++index) {
        m_ready.push_back({std::move(m_before[index].packet), m_before[index].samples});
    }
    m_ready.push_back({std::move(first.packet), first.samples});
    m_before.clear();
    m_started = true;
    return std::nullopt;
}

void CopySelector::finish()
{
    if (m_started && !m_cutter.finished()) {
        m_trailing = m_sourceTrailing;
    }
}

}  // namespace kesto::decoder

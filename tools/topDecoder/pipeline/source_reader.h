// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "av_handles.h"
#include "failure.h"

#include <optional>
#include <string>

namespace kesto::decoder {

// Demuxes the source and decodes its first audio stream, frame by frame. Other streams are skipped
// unread where the container allows it and never decoded.
class SourceReader {
public:
    explicit SourceReader(AVIOInterruptCB interrupt);

    Status open(const std::string& path);
    const AVFormatContext* context() const { return m_context.get(); }
    bool hasAudio() const { return m_stream != nullptr; }

    // The audio's length from the start of the source, in microseconds: from the container's or the
    // stream's header when they tell it, otherwise found by demuxing the audio to its end.
    Status measureDuration(int64_t& duration);

    Status openDecoder();
    const AVCodecContext* decoder() const { return m_decoder.get(); }

    // Moves to a point at or before `microseconds`; decoding from the start is the fallback.
    void seek(int64_t microseconds);
    // Nothing has been skipped: reading goes on from the source's first packet.
    bool readsFromStart() const { return !m_sought; }

    // The next decoded frame; `got` is false once the audio has ended.
    Status readFrame(AVFrame* frame, bool& got);

    // The next packet of the audio stream, undecoded, for a copy; `got` is false once the audio has ended.
    Status readPacket(AVPacket* packet, bool& got);
    const AVStream* audioStream() const { return m_stream; }
    // Where a packet lies, in microseconds from the start of the source, when its stamp says.
    std::optional<int64_t> packetPosition(const AVPacket* packet) const;

    // Where a decoded frame lies, in microseconds from the start of the source, when its stamp says.
    std::optional<int64_t> framePosition(const AVFrame* frame) const;

    // After the audio ended at `audioEnd`: where the data of the other streams ends, looking no further
    // than `enough`. Tells a source whose audio stops early from one whose file stops early.
    int64_t dataEnd(int64_t audioEnd, int64_t enough);

    // The error that ended reading before the end of the file, if any.
    int readError() const { return m_readError; }
    int64_t decodedFrames() const { return m_decodedFrames; }
    int lastDecodeError() const { return m_lastDecodeError; }
    // Frames decoded elsewhere from this reader's packets (ParallelDecoder), and their last error if any.
    void countDecoded(int64_t frames, int lastError)
    {
        m_decodedFrames += frames;
        m_lastDecodeError = lastError < 0 ? lastError : m_lastDecodeError;
    }

private:
    Status openContext();
    Status receiveFromDecoder(AVFrame* frame, bool& got, bool& needInput);
    Status feedDecoder();
    int64_t sourceStart() const;
    int64_t packetEnd(const AVPacket* packet) const;

    std::string m_path;
    AVIOInterruptCB m_interrupt;
    InputContextPtr m_context;
    AVStream* m_stream = nullptr;
    CodecContextPtr m_decoder;
    PacketPtr m_packet;
    bool m_draining = false;
    bool m_sought = false;
    int m_readError = 0;
    int m_lastDecodeError = 0;
    int64_t m_decodedFrames = 0;
    std::optional<int> m_seekable;  // the input's seekability while it is read as a stream
};

}  // namespace kesto::decoder

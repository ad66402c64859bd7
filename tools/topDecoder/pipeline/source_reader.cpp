// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/source_reader.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace kesto::decoder {
namespace {

// The MP3 bit reservoir and AAC's overlap need some audio before the first wanted sample.
constexpr int64_t kSeekPreroll = 500'000;

}  // namespace

SourceReader::SourceReader(AVIOInterruptCB interrupt)
    : m_interrupt(interrupt)
    , m_packet(av_packet_alloc())
{
}

Status SourceReader::open(const std::string& path)
{
    m_path = path;
    if (!m_packet) {
        return fail("open the source", errorText(AVERROR(ENOMEM)));
    }
    return openContext();
}

Status SourceReader::openContext()
{
    m_stream = nullptr;
    m_context.reset();
    AVFormatContext* context = avformat_alloc_context();
    if (!context) {
        return fail("open the source", errorText(AVERROR(ENOMEM)));
    }
    context->interrupt_callback = m_interrupt;
    // The name is always a local file: never a protocol such as "pipe:" (standard input) or a URL.
    AVDictionary* settings = nullptr;
    av_dict_set(&settings, "protocol_whitelist", "file", 0);
    // Demuxers with a generic index keep up to 1 MB a stream of it for later seeks; we seek once,
    // before reading.
    av_dict_set(&settings, "max_index_size", "65536", 0);
    int result = avformat_open_input(&context, ("file:" + m_path).c_str(), nullptr, &settings);
    av_dict_free(&settings);
    if (result < 0) {
        return fail("open the source", errorText(result));  // the context was freed
    }
    m_context.reset(context);
    result = avformat_find_stream_info(context, nullptr);
    if (result < 0) {
        return fail("read the source's streams", errorText(result));
    }
    for (unsigned index = 0; index < context->nb_streams; ++index) {
        AVStream* stream = context->streams[index];
        if (!m_stream && stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            m_stream = stream;
        } else {
            stream->discard = AVDISCARD_ALL;
        }
    }
    return std::nullopt;
}

int64_t SourceReader::sourceStart() const
{
    return m_context->start_time == AV_NOPTS_VALUE ? 0 : m_context->start_time;
}

int64_t SourceReader::packetEnd(const AVPacket* packet) const
{
    const AVStream* stream = m_context->streams[packet->stream_index];
    int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (stamp == AV_NOPTS_VALUE) {
        return std::numeric_limits<int64_t>::min();
    }
    stamp += std::max<int64_t>(packet->duration, 0);
    return av_rescale_q(stamp, stream->time_base, kMicroseconds) - sourceStart();
}

Status SourceReader::measureDuration(int64_t& duration)
{
    duration = 0;
    if (!m_stream) {
        return std::nullopt;
    }
    const bool estimated = m_context->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
    if (!estimated && m_stream->duration != AV_NOPTS_VALUE && m_stream->duration > 0) {
        const int64_t streamStart =
            m_stream->start_time == AV_NOPTS_VALUE ? 0 : av_rescale_q(m_stream->start_time, m_stream->time_base, kMicroseconds) - sourceStart();
        duration = std::max<int64_t>(0, streamStart) + av_rescale_q(m_stream->duration, m_stream->time_base, kMicroseconds);
        return std::nullopt;
    }
    if (!estimated && m_context->duration != AV_NOPTS_VALUE && m_context->duration > 0) {
        duration = m_context->duration;
        return std::nullopt;
    }
    // Nothing trustworthy in the headers: walk the audio packets (without decoding) to the end.
    while (true) {
        const int result = av_read_frame(m_context.get(), m_packet.get());
        if (result < 0) {
            break;
        }
        if (m_packet->stream_index == m_stream->index) {
            duration = std::max(duration, packetEnd(m_packet.get()));
        }
        av_packet_unref(m_packet.get());
    }
    if (m_interrupt.callback && m_interrupt.callback(m_interrupt.opaque)) {
        return fail("read the source", "interrupted");
    }
    // Back to the start. Opening again is the one way back that every container allows.
    return openContext();
}

Status SourceReader::openDecoder()
{
    const AVCodec* codec = avcodec_find_decoder(m_stream->codecpar->codec_id);
    if (!codec) {
        return fail("decode the audio", "no decoder for " + std::string(avcodec_get_name(m_stream->codecpar->codec_id)));
    }
    m_decoder.reset(avcodec_alloc_context3(codec));
    if (!m_decoder) {
        return fail("decode the audio", errorText(AVERROR(ENOMEM)));
    }
    int result = avcodec_parameters_to_context(m_decoder.get(), m_stream->codecpar);
    if (result < 0) {
        return fail("decode the audio", errorText(result));
    }
    m_decoder->pkt_timebase = m_stream->time_base;
    result = avcodec_open2(m_decoder.get(), codec, nullptr);
    if (result < 0) {
        return fail("open the audio decoder", errorText(result));
    }
    return std::nullopt;
}

void SourceReader::seek(int64_t microseconds)
{
    const int64_t target = std::max<int64_t>(0, microseconds - kSeekPreroll);
    // Ogg's only stamps are its pages' granule positions. A seek finds its page by them, and after it
    // the packets' stamps come from the first page read, so one damaged granule sends the seek
    // elsewhere or stamps the audio from another place, with nothing to tell. Ogg is decoded from
    // its start instead, where only the first frame's stamp counts and the rest follow by samples.
    const bool trustsSeeking = std::string_view(m_context->iformat->name) != "ogg";
    if (target > 0 && trustsSeeking) {
        // Seeking on the container's default stream, as a player does; a failure leaves us at the start.
        const int64_t stamp = target + sourceStart();
        if (avformat_seek_file(m_context.get(), -1, std::numeric_limits<int64_t>::min(), stamp, stamp, 0) >= 0) {
            m_sought = true;
            if (m_decoder) {
                avcodec_flush_buffers(m_decoder.get());
            }
        }
    }
    // The FLV demuxer indexes every audio packet of a seekable file for later seeks, without bound
    // (3 MB for an hour). Past this point FLV is read straight on, so it reads as from a stream.
    if (std::string_view(m_context->iformat->name) == "flv" && m_context->pb) {
        m_seekable = m_context->pb->seekable;
        m_context->pb->seekable = 0;
    }
}

std::optional<int64_t> SourceReader::framePosition(const AVFrame* frame) const
{
    const int64_t stamp = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    if (stamp == AV_NOPTS_VALUE) {
        return std::nullopt;
    }
    return av_rescale_q(stamp, m_stream->time_base, kMicroseconds) - sourceStart();
}

std::optional<int64_t> SourceReader::packetPosition(const AVPacket* packet) const
{
    const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (stamp == AV_NOPTS_VALUE) {
        return std::nullopt;
    }
    return av_rescale_q(stamp, m_stream->time_base, kMicroseconds) - sourceStart();
}

Status SourceReader::readPacket(AVPacket* packet, bool& got)
{
    got = false;
    while (true) {
        if (m_interrupt.callback && m_interrupt.callback(m_interrupt.opaque)) {
            return fail("finish the conversion", "interrupted");
        }
        const int result = av_read_frame(m_context.get(), packet);
        if (result < 0) {
            if (result != AVERROR_EOF) {
                m_readError = result;
            }
            return std::nullopt;
        }
        if (packet->stream_index == m_stream->index) {
            got = true;
            return std::nullopt;
        }
        av_packet_unref(packet);
    }
}

Status SourceReader::readFrame(AVFrame* frame, bool& got)
{
    got = false;
    while (true) {
        if (m_interrupt.callback && m_interrupt.callback(m_interrupt.opaque)) {
            return fail("finish the conversion", "interrupted");
        }
        bool needInput = false;
        if (auto failure = receiveFromDecoder(frame, got, needInput); failure || got || !needInput) {
            return failure;
        }
        if (auto failure = feedDecoder()) {
            return failure;
        }
    }
}

Status SourceReader::receiveFromDecoder(AVFrame* frame, bool& got, bool& needInput)
{
    const int result = avcodec_receive_frame(m_decoder.get(), frame);
    if (result == 0) {
        ++m_decodedFrames;
        got = true;
    } else if (result == AVERROR(EAGAIN)) {
        needInput = !m_draining;
    } else if (result == AVERROR(ENOMEM)) {
        return fail("decode the audio", errorText(result));
    } else if (result != AVERROR_EOF) {
        // A damaged frame: the decoder drops it and goes on with the next packet.
        m_lastDecodeError = result;
        needInput = !m_draining;
    }
    return std::nullopt;
}

Status SourceReader::feedDecoder()
{
    while (true) {
        const int result = av_read_frame(m_context.get(), m_packet.get());
        if (result < 0) {
            if (result != AVERROR_EOF) {
                m_readError = result;
            }
            m_draining = true;
            const int sent = avcodec_send_packet(m_decoder.get(), nullptr);
            return sent < 0 && sent != AVERROR_EOF ? fail("decode the audio", errorText(sent)) : std::nullopt;
        }
        if (m_packet->stream_index != m_stream->index) {
            av_packet_unref(m_packet.get());
            continue;
        }
        const int sent = avcodec_send_packet(m_decoder.get(), m_packet.get());
        av_packet_unref(m_packet.get());
        if (sent == AVERROR(ENOMEM)) {
            return fail("decode the audio", errorText(sent));
        }
        if (sent < 0) {
            m_lastDecodeError = sent;
        }
        return std::nullopt;
    }
}

int64_t SourceReader::dataEnd(int64_t audioEnd, int64_t enough)
{
    int64_t end = audioEnd;
    if (m_context->pb && m_seekable) {
        m_context->pb->seekable = *m_seekable;
    }
    for (unsigned index = 0; index < m_context->nb_streams; ++index) {
        m_context->streams[index]->discard = AVDISCARD_DEFAULT;
    }
    const int64_t stamp = std::max<int64_t>(0, audioEnd - 2'000'000) + sourceStart();
    if (avformat_seek_file(m_context.get(), -1, std::numeric_limits<int64_t>::min(), stamp, stamp, 0) < 0) {
        return end;
    }
    while (end < enough && av_read_frame(m_context.get(), m_packet.get()) >= 0) {
        // The audio's own stamps do not count: where it ends is what was decoded of it.
        if (m_packet->stream_index != m_stream->index) {
            end = std::max(end, packetEnd(m_packet.get()));
        }
        av_packet_unref(m_packet.get());
        if (m_interrupt.callback && m_interrupt.callback(m_interrupt.opaque)) {
            break;
        }
    }
    return end;
}

}  // namespace kesto::decoder

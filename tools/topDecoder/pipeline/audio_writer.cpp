// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/audio_writer.h"

#include <algorithm>
#include <cstdlib>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace kesto::decoder {
namespace {

// The encoder's name goes into the error line only when it is a plain name; it comes from a profile
// file and must not smuggle words the caller matches.
std::string printableEncoderName(const std::string& name)
{
    // An empty name, one over 40 characters or one with a character outside the plain ASCII set
    // becomes "?", so "libmp3lame" passes while "my codec" does not.
    const bool plain = !name.empty() && name.size() <= 40 && name.find("global") == std::string::npos &&
                       std::all_of(name.begin(), name.end(), [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                  c == '_' || c == '-' || c == '.';
                       });
    return plain ? name : "?";
}

std::string number(int64_t value)
{
    return std::to_string(value);
}

}  // namespace

// A constructor can't return a Status, so a failed packet allocation is noticed at the start of
// openEncoder instead.
AudioWriter::AudioWriter()
    : m_packet(av_packet_alloc())
{
}

// A channel layout can own a heap-allocated channel map, which no smart pointer here frees.
// Uninitialising the zeroed layout of a writer that was never opened does nothing.
AudioWriter::~AudioWriter()
{
    av_channel_layout_uninit(&m_frameLayout);
}

Status AudioWriter::chooseFormat(const Options& options)
{
    m_format = av_guess_format(nullptr, options.output.c_str(), nullptr);
    if (!m_format) {
        return fail("choose the output format", "the output file's extension names no known format");
    }
    return std::nullopt;
}

// Needs m_format from chooseFormat, both for the container's default codec and for the check at
// the end that the container can hold the codec.
Status AudioWriter::chooseEncoder(const Options& options)
{
    if (options.encoder.empty()) {
        const AVCodecID id = av_guess_codec(m_format, nullptr, options.output.c_str(), nullptr, AVMEDIA_TYPE_AUDIO);
        m_codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(id);
        if (!m_codec) {
            return fail("choose an encoder", "no audio encoder for the output format is available");
        }
    } else {
        m_codec = avcodec_find_encoder_by_name(options.encoder.c_str());
        if (!m_codec) {
            return Failure{"", "", printableEncoderName(options.encoder)};
        }
        if (m_codec->type != AVMEDIA_TYPE_AUDIO) {
            return fail("use the encoder", "it does not encode audio");
        }
        // "vorbis" names the experimental built-in encoder; a regular one for the same codec is better.
        if (m_codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL) {
            // The lookup by codec id prefers a regular encoder and returns an experimental one
            // only when there is no other, so m_codec may stay experimental here. openEncoder then
            // lowers the compliance level to let it open.
            if (const AVCodec* regular = avcodec_find_encoder(m_codec->id)) {
                m_codec = regular;
            }
        }
    }
    // Only a plain 0 means "cannot hold". A negative answer means the container doesn't know, and
    // that is let through for the muxer to decide when it writes the header.
    if (avformat_query_codec(m_format, m_codec->id, FF_COMPLIANCE_NORMAL) == 0) {
        return fail("use the encoder", std::string("the output format cannot hold ") + avcodec_get_name(m_codec->id));
    }
    return std::nullopt;
}

// Matches by number of channels, not by speaker arrangement. With an encoder offering 1 and 2
// channels, a 6-channel source falls back to 2, while an explicit request for 6 fails. There is no
// fallback upwards: a mono source fails if the encoder offers only stereo.
Status AudioWriter::chooseLayout(const Options& options, const AVCodecContext* source, AVChannelLayout& layout) const
{
    const int wanted = options.channels > 0 ? options.channels : source->ch_layout.nb_channels;
    if (!m_codec->ch_layouts) {
        av_channel_layout_default(&layout, wanted);
        return std::nullopt;
    }
    const AVChannelLayout* fallback = nullptr;
    // The list ends with a zeroed layout, which is why a channel count of 0 stops the loop.
    for (const AVChannelLayout* offered = m_codec->ch_layouts; offered->nb_channels > 0; ++offered) {
        if (offered->nb_channels == wanted) {
            return av_channel_layout_copy(&layout, offered) < 0 ? fail("set the channels", "out of memory")
                                                                : std::nullopt;
        }
        // Not asked for: the most channels the encoder takes below the source's.
        if (offered->nb_channels < wanted && (!fallback || offered->nb_channels > fallback->nb_channels)) {
            fallback = offered;
        }
    }
    if (options.channels > 0 || !fallback) {
        return fail("set " + number(wanted) + " channels", "the encoder does not take that many");
    }
    return av_channel_layout_copy(&layout, fallback) < 0 ? fail("set the channels", "out of memory") : std::nullopt;
}

Status AudioWriter::chooseRate(const Options& options, const AVCodecContext* source, int& rate) const
{
    const int wanted = options.sampleRate > 0 ? options.sampleRate : source->sample_rate;
    // Set before the search, so that both early returns below leave the wanted rate in place.
    rate = wanted;
    if (!m_codec->supported_samplerates) {
        return std::nullopt;
    }
    int closest = 0;
    for (const int* offered = m_codec->supported_samplerates; *offered; ++offered) {
        if (*offered == wanted) {
            return std::nullopt;
        }
        // For a 96000 Hz source and an encoder offering 44100, 48000 and 32000, the distances are
        // 51900, 48000 and 64000, so 48000 wins. On a tie the rate listed first stays.
        if (!closest || std::abs(*offered - wanted) < std::abs(closest - wanted)) {
            closest = *offered;
        }
    }
    if (options.sampleRate > 0 || !closest) {
        return fail("set the sample rate to " + number(wanted) + " Hz", "the encoder does not take it");
    }
    rate = closest;
    return std::nullopt;
}

AVSampleFormat AudioWriter::chooseSampleFormat(const AVCodecContext* source) const
{
    if (!m_codec->sample_fmts) {
        return source->sample_fmt;
    }
    for (const AVSampleFormat* offered = m_codec->sample_fmts; *offered != AV_SAMPLE_FMT_NONE; ++offered) {
        if (*offered == source->sample_fmt) {
            return *offered;
        }
    }
    return m_codec->sample_fmts[0];
}

void AudioWriter::applyQuality(const Options& options)
{
    // -qscale never touches the bit rate: with LAME it is the algorithmic quality (0 best .. 9 fastest),
    // with FLAC the compression level; other encoders have no such knob.
    if (!options.quality) {
        return;
    }
    const std::string name = m_codec->name;
    if (name == "libmp3lame") {
        // The same request is limited per encoder: 12 becomes 9 for LAME but stays 12 for FLAC.
        m_encoder->compression_level = std::clamp(*options.quality, 0, 9);
    } else if (name == "flac") {
        m_encoder->compression_level = std::clamp(*options.quality, 0, 12);
    }
}

// The order matters: the container decides the default encoder, the encoder decides which layouts,
// rates and sample formats are allowed, and all of these must be in the context before
// avcodec_open2. The frame size is known only afterwards.
Status AudioWriter::openEncoder(const Options& options, const AVCodecContext* source)
{
    if (!m_packet) {
        return fail("open the encoder", errorText(AVERROR(ENOMEM)));
    }
    if (auto failure = chooseFormat(options)) {
        return failure;
    }
    if (auto failure = chooseEncoder(options)) {
        return failure;
    }
    m_encoder.reset(avcodec_alloc_context3(m_codec));
    if (!m_encoder) {
        return fail("open the encoder", errorText(AVERROR(ENOMEM)));
    }
    if (auto failure = chooseLayout(options, source, m_encoder->ch_layout)) {
        return failure;
    }
    if (auto failure = chooseRate(options, source, m_encoder->sample_rate)) {
        return failure;
    }
    m_encoder->sample_fmt = chooseSampleFormat(source);
    // One tick is one sample, so the running sample count that cutFrame stamps on frames is
    // already a valid pts.
    m_encoder->time_base = AVRational{1, m_encoder->sample_rate};
    if (options.bitRate > 0) {
        m_encoder->bit_rate = options.bitRate;
    }
    applyQuality(options);
    // Containers with this flag keep the codec's setup data in their header, so the encoder has to
    // be told before it is opened.
    if (m_format->flags & AVFMT_GLOBALHEADER) {
        m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (m_codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL) {
        m_encoder->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    }
    int result = avcodec_open2(m_encoder.get(), m_codec, nullptr);
    if (result < 0) {
        return fail("open the encoder", errorText(result));
    }
    // An encoder without a fixed frame size accepts any number of samples, so 4096 is simply the
    // chunk size used here. Others must get exactly their own frame size, except for the last
    // frame.
    const bool anySize = m_encoder->frame_size <= 0 || (m_codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    m_frameSamples = anySize ? 4096 : m_encoder->frame_size;
    m_frameFormat = m_encoder->sample_fmt;
    m_frameRate = m_encoder->sample_rate;
    result = av_channel_layout_copy(&m_frameLayout, &m_encoder->ch_layout);
    return result < 0 ? fail("open the encoder", errorText(result)) : std::nullopt;
}

Status AudioWriter::openOutput(const std::string& path, const AVFormatContext* source)
{
    AVFormatContext* output = nullptr;
    int result = avformat_alloc_output_context2(&output, m_format, nullptr, nullptr);
    if (result < 0) {
        return fail("create the output", errorText(result));
    }
    // Ownership is taken at once, so each failure return below still frees the context and the
    // stream that belongs to it.
    m_output.reset(output);
    m_stream = avformat_new_stream(output, nullptr);
    if (!m_stream) {
        return fail("create the output", errorText(AVERROR(ENOMEM)));
    }
    result = avcodec_parameters_from_context(m_stream->codecpar, m_encoder.get());
    if (result < 0) {
        return fail("create the output", errorText(result));
    }
    // Only a hint: the muxer may replace it while writing the header, which is why writePacket
    // rescales from the encoder's time base to the stream's.
    m_stream->time_base = m_encoder->time_base;
    m_tags.prepare(source, output);
    // Written through the file protocol only, whatever the name looks like.
    AVDictionary* settings = nullptr;
    av_dict_set(&settings, "protocol_whitelist", "file", 0);
    result = avio_open2(&output->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE, nullptr, &settings);
    av_dict_free(&settings);
    if (result < 0) {
        return fail("create the output file", errorText(result));
    }
    AVDictionary* header = TagCopier::headerOptions(output);
    result = avformat_write_header(output, &header);
    // avformat_write_header leaves the options it did not use in the dictionary, so it is freed on
    // success and on failure alike.
    av_dict_free(&header);
    return result < 0 ? fail("write the output", errorText(result)) : m_tags.writeCover(output);
}

Status AudioWriter::cutFrame(AVAudioFifo* queue, bool last, FramePtr& frame)
{
    frame.reset();
    const int queued = av_audio_fifo_size(queue);
    // With 1152-sample frames and 3000 samples queued, two calls give full frames and a third
    // gives null, leaving 696 in the queue. Once `last` is set, those 696 come out as a short
    // frame.
    if (queued == 0 || (queued < m_frameSamples && !last)) {
        return std::nullopt;
    }
    const int samples = std::min(m_frameSamples, queued);
    frame = m_recycler.take();
    if (!frame) {
        return fail("encode the audio", errorText(AVERROR(ENOMEM)));
    }
    // A recycled frame still has its buffer and format, so only a new one is set up.
    if (!frame->buf[0]) {
        // Every frame holds a whole encoder frame, the last one too, so that any can be used again.
        frame->nb_samples = m_frameSamples;
        frame->format = m_frameFormat;
        frame->sample_rate = m_frameRate;
        int result = av_channel_layout_copy(&frame->ch_layout, &m_frameLayout);
        if (result >= 0) {
            result = av_frame_get_buffer(frame.get(), 0);
        }
        if (result < 0) {
            return fail("encode the audio", errorText(result));
        }
    }
    // Set on each use, since a recycled frame carries the count from its previous one.
    frame->nb_samples = samples;
    if (av_audio_fifo_read(queue, reinterpret_cast<void**>(frame->extended_data), samples) < samples) {
        return fail("encode the audio", "the converted audio ran short");
    }
    // Counts samples cut so far, giving 0, 1152, 2304 and so on without gaps, whatever the
    // source's timestamps were.
    frame->pts = m_samplesCut;
    m_samplesCut += samples;
    return std::nullopt;
}

Status AudioWriter::encode(const AVFrame* frame)
{
    // Counted here rather than in encodeFrame because the flush passes a null frame, which has no
    // sample count.
    m_samplesEncoded += frame->nb_samples;
    return encodeFrame(frame);
}

// Sends one frame, then takes out each packet that is ready, so the encoder has room for the next
// frame. A null frame starts the flush. EAGAIN means the encoder wants more input and EOF that it
// is drained; both end the loop normally.
Status AudioWriter::encodeFrame(const AVFrame* frame)
{
    int result = avcodec_send_frame(m_encoder.get(), frame);
    if (result < 0 && result != AVERROR_EOF) {
        return fail("encode the audio", errorText(result));
    }
    while (true) {
        result = avcodec_receive_packet(m_encoder.get(), m_packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return std::nullopt;
        }
        if (result < 0) {
            return fail("encode the audio", errorText(result));
        }
        if (auto failure = writePacket(m_packet.get())) {
            return failure;
        }
    }
}

Status AudioWriter::writePacket(AVPacket* packet)
{
    packet->stream_index = m_stream->index;
    av_packet_rescale_ts(packet, m_encoder->time_base, m_stream->time_base);
    // Read before the write, because av_interleaved_write_frame takes over the packet's data and
    // leaves the packet blank, ready for reuse.
    m_audioBytes += packet->size;
    const int result = av_interleaved_write_frame(m_output.get(), packet);
    return result < 0 ? fail("write the output", errorText(result)) : std::nullopt;
}

Status AudioWriter::finish(bool flushEncoder)
{
    // When the packets came through writePacket from other encoders, this writer's own encoder was
    // given no frames and has nothing to flush.
    if (auto failure = flushEncoder ? encodeFrame(nullptr) : std::nullopt) {
        return failure;
    }
    return closeMuxer(m_output.get(), m_finalBytes);
}

Status closeMuxer(AVFormatContext* output, int64_t& finalBytes)
{
    int result = av_write_trailer(output);
    if (result < 0) {
        return fail("write the output", errorText(result));
    }
    // Writes are buffered, so a full disk may show only now. The flush forces the data out and the
    // context's error field tells whether an earlier write failed.
    avio_flush(output->pb);
    if (output->pb->error < 0) {
        return fail("write the output", errorText(output->pb->error));
    }
    // The size must be asked for before closing, which sets the pointer to null.
    finalBytes = avio_size(output->pb);
    result = avio_closep(&output->pb);
    return result < 0 ? fail("write the output", errorText(result)) : std::nullopt;
}

double AudioWriter::secondsWritten() const
{
    return m_encoder ? static_cast<double>(m_samplesEncoded) / m_encoder->sample_rate : 0.0;
}

// While the file is open this is the write position, including bytes still buffered. After
// closeMuxer it is the recorded size; the initial -1 marks that none is recorded yet.
int64_t AudioWriter::fileBytes() const
{
    if (m_finalBytes >= 0) {
        return m_finalBytes;
    }
    return m_output && m_output->pb ? avio_tell(m_output->pb) : 0;
}

}  // namespace kesto::decoder

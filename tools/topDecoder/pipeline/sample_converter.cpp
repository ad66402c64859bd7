// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/sample_converter.h"

#include "pipeline/volume.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>

namespace kesto::decoder {
namespace {

// Decoders of some sources leave the channel order unspecified; the resampler wants a real layout.
AVChannelLayout frameLayout(const AVFrame* frame)
{
    AVChannelLayout layout{};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&frame->ch_layout) == 0) {
        av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
    } else {
        av_channel_layout_copy(&layout, &frame->ch_layout);
    }
    return layout;
}

// The remix matrix, the same whatever the encoder's sample format: centre and surrounds at -3 dB
// against the fronts, the LFE left out, and every output channel's gains scaled down together until
// they add up to at most 1, so that a remix never takes a sample past full scale. The resampler
// scales so on its own only for integer formats; for floating point (MP3, AAC) it would leave the
// sums as they are (up to 2.41 from 5.1 to stereo).
int useDownmixLevels(SwrContext* resampler)
{
    int result = av_opt_set_double(resampler, "center_mix_level", M_SQRT1_2, 0);
    if (result >= 0) {
        result = av_opt_set_double(resampler, "surround_mix_level", M_SQRT1_2, 0);
    }
    if (result >= 0) {
        result = av_opt_set_double(resampler, "lfe_mix_level", 0.0, 0);
    }
    if (result >= 0) {
        result = av_opt_set_double(resampler, "rematrix_maxval", 1.0, 0);
    }
    return result;
}

}  // namespace

SampleConverter::~SampleConverter()
{
    releaseScratch();
    av_channel_layout_uninit(&m_outLayout);
    av_channel_layout_uninit(&m_inLayout);
}

Status SampleConverter::configure(const AVCodecContext* encoder, int volume)
{
    const int result = av_channel_layout_copy(&m_outLayout, &encoder->ch_layout);
    if (result < 0) {
        return fail("set up the resampler", errorText(result));
    }
    m_outFormat = encoder->sample_fmt;
    m_outRate = encoder->sample_rate;
    m_volume = volume;
    m_queue.reset(av_audio_fifo_alloc(m_outFormat, m_outLayout.nb_channels, 4096));
    return m_queue ? std::nullopt : fail("set up the resampler", errorText(AVERROR(ENOMEM)));
}

Status SampleConverter::useInput(const AVFrame* frame)
{
    AVChannelLayout layout = frameLayout(frame);
    const auto format = static_cast<AVSampleFormat>(frame->format);
    if (m_inFormat != AV_SAMPLE_FMT_NONE && format == m_inFormat && frame->sample_rate == m_inRate
        && av_channel_layout_compare(&layout, &m_inLayout) == 0) {
        av_channel_layout_uninit(&layout);
        return std::nullopt;
    }
    if (m_resampler) {
        // The source changed its format: what the old resampler holds belongs before the new audio.
        if (auto failure = drain()) {
            av_channel_layout_uninit(&layout);
            return failure;
        }
    }
    av_channel_layout_uninit(&m_inLayout);
    m_inLayout = layout;
    m_inFormat = format;
    m_inRate = frame->sample_rate;
    m_resampler.reset();
    // Audio the encoder takes as it is goes straight to the queue, without a copy through the resampler.
    if (m_inFormat == m_outFormat && m_inRate == m_outRate && av_channel_layout_compare(&m_inLayout, &m_outLayout) == 0
        && m_volume == 100) {
        return std::nullopt;
    }

    SwrContext* resampler = nullptr;
    int result = swr_alloc_set_opts2(&resampler, &m_outLayout, m_outFormat, m_outRate, &m_inLayout, m_inFormat,
                                     m_inRate, 0, nullptr);
    m_resampler.reset(resampler);
    if (result >= 0) {
        result = useDownmixLevels(resampler);
    }
    if (result >= 0) {
        result = swr_init(resampler);
    }
    return result < 0 ? fail("set up the resampler", errorText(result)) : std::nullopt;
}

Status SampleConverter::push(const AVFrame* frame, int offset, int count)
{
    if (count <= 0) {
        return std::nullopt;
    }
    if (auto failure = useInput(frame)) {
        return failure;
    }
    const int bytesPerSample = av_get_bytes_per_sample(m_inFormat);
    const bool planar = av_sample_fmt_is_planar(m_inFormat) != 0;
    const int channels = m_inLayout.nb_channels;
    const size_t skip = static_cast<size_t>(offset) * static_cast<size_t>(bytesPerSample * (planar ? 1 : channels));
    std::vector<const uint8_t*> input(static_cast<size_t>(planar ? channels : 1));
    for (size_t plane = 0; plane < input.size(); ++plane) {
        input[plane] = frame->extended_data[plane] + skip;
    }
    if (!m_resampler) {
        // The queue only reads the planes.
        return enqueue(const_cast<uint8_t**>(input.data()), count);
    }
    return convert(input.data(), count);
}

Status SampleConverter::drain()
{
    return m_resampler ? convert(nullptr, 0) : std::nullopt;
}

Status SampleConverter::reserve(int samples)
{
    if (samples <= m_scratchSamples) {
        return std::nullopt;
    }
    releaseScratch();
    m_scratch.assign(static_cast<size_t>(m_outLayout.nb_channels), nullptr);
    const int result = av_samples_alloc(m_scratch.data(), nullptr, m_outLayout.nb_channels, samples, m_outFormat, 0);
    if (result < 0) {
        m_scratch.clear();
        return fail("convert the audio", errorText(result));
    }
    m_scratchSamples = samples;
    return std::nullopt;
}

void SampleConverter::releaseScratch()
{
    if (!m_scratch.empty()) {
        av_freep(&m_scratch[0]);
    }
    m_scratch.clear();
    m_scratchSamples = 0;
}

Status SampleConverter::convert(const uint8_t* const* input, int count)
{
    const int room = swr_get_out_samples(m_resampler.get(), count);
    if (room < 0) {
        return fail("convert the audio", errorText(room));
    }
    if (auto failure = reserve(std::max(room, 1))) {
        return failure;
    }
    const int produced = swr_convert(m_resampler.get(), m_scratch.data(), m_scratchSamples,
                                     const_cast<const uint8_t**>(input), count);
    if (produced < 0) {
        return fail("convert the audio", errorText(produced));
    }
    applyVolume(m_scratch.data(), m_outFormat, m_outLayout.nb_channels, produced, m_volume);
    return enqueue(m_scratch.data(), produced);
}

Status SampleConverter::enqueue(uint8_t** planes, int count)
{
    const int written = av_audio_fifo_write(m_queue.get(), reinterpret_cast<void**>(planes), count);
    return written < count ? fail("convert the audio", errorText(written < 0 ? written : AVERROR(ENOMEM)))
                           : std::nullopt;
}

}  // namespace kesto::decoder

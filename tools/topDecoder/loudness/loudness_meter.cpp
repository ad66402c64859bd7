// SPDX-License-Identifier: GPL-3.0-or-later
#include "loudness/loudness_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ebur128.h>
#include <limits>
#include <type_traits>

namespace kesto::decoder {
namespace {

// The oversampling filter's history is 13 samples: a block measured after one that was not starts
// the filter on this much of the block before.
constexpr size_t kWarmUp = 32;
// How far under the ceiling a block's bound, at the estimated gain, still gets its true peak: the
// loudness of the rest of the span may take the gain this much higher.
constexpr double kEstimateMarginDb = 6.0;
// The estimate of the gain is renewed every this many blocks (about a second).
constexpr size_t kEstimateBlocks = 96;

int channelWeight(AVChannel channel)
{
    switch (channel) {
    case AV_CHAN_FRONT_LEFT:
        return EBUR128_LEFT;
    case AV_CHAN_FRONT_RIGHT:
        return EBUR128_RIGHT;
    case AV_CHAN_FRONT_CENTER:
        return EBUR128_CENTER;
    case AV_CHAN_LOW_FREQUENCY:
    case AV_CHAN_LOW_FREQUENCY_2:
        return EBUR128_UNUSED;
    case AV_CHAN_BACK_LEFT:
    case AV_CHAN_SIDE_LEFT:
        return EBUR128_LEFT_SURROUND;
    case AV_CHAN_BACK_RIGHT:
    case AV_CHAN_SIDE_RIGHT:
        return EBUR128_RIGHT_SURROUND;
    default:
        // Every other channel counts as a front channel, weight 1.
        return EBUR128_CENTER;
    }
}

template <typename Sample>
float asFloat(const uint8_t* data, size_t index)
{
    Sample value;
    std::memcpy(&value, data + index * sizeof(Sample), sizeof(Sample));
    if constexpr (std::is_floating_point_v<Sample>) {
        return static_cast<float>(value);
    } else if constexpr (std::is_same_v<Sample, uint8_t>) {
        return (static_cast<float>(value) - 128.0f) / 128.0f;
    } else {
        return static_cast<float>(static_cast<double>(value) / -static_cast<double>(std::numeric_limits<Sample>::min()));
    }
}

template <typename Sample>
void interleave(const AVFrame* frame, int channels, float* out)
{
    const auto samples = static_cast<size_t>(frame->nb_samples);
    if (av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format))) {
        for (int channel = 0; channel < channels; ++channel) {
            const uint8_t* plane = frame->extended_data[channel];
            for (size_t index = 0; index < samples; ++index) {
                out[index * static_cast<size_t>(channels) + static_cast<size_t>(channel)] = asFloat<Sample>(plane, index);
            }
        }
    } else {
        const size_t count = samples * static_cast<size_t>(channels);
        for (size_t index = 0; index < count; ++index) {
            out[index] = asFloat<Sample>(frame->extended_data[0], index);
        }
    }
}

std::string decibelText(double value)
{
    if (!std::isfinite(value)) {
        return "-inf";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

std::string figuresText(const LoudnessFigures& figures)
{
    return "I " + decibelText(figures.integrated) + " LUFS, LRA " + decibelText(figures.range) + " LU, TP " +
           decibelText(figures.truePeak) + " dBTP";
}

LoudnessMeter::~LoudnessMeter()
{
    if (m_state) {
        ebur128_destroy(&m_state);
    }
    if (m_peakState) {
        ebur128_destroy(&m_peakState);
    }
}

double LoudnessMeter::peakBound(int sampleRate)
{
    // libebur128 interpolates with 49 taps of a Hann-windowed sinc, 4 times under 96 kHz and twice
    // under 192 kHz; the largest sum of one phase's absolute coefficients is 1.86418 and 2.30683
    // (a signal of +-x with the signs of that phase's coefficients reaches it exactly). A little
    // over, for the float arithmetic.
    if (sampleRate < 96000) {
        return 1.8643;
    }
    return sampleRate < 192000 ? 2.3069 : 1.0001;
}

void LoudnessMeter::aimAt(double targetLufs, double ceilingDb)
{
    m_aimed = true;
    m_target = targetLufs;
    m_ceiling = std::pow(10.0, ceilingDb / 20.0);
}

Status LoudnessMeter::open(const AVChannelLayout& layout, int sampleRate, bool truePeak)
{
    m_channels = layout.nb_channels;
    m_bound = peakBound(sampleRate);
    m_state = ebur128_init(static_cast<unsigned>(m_channels), static_cast<unsigned long>(sampleRate),
                           EBUR128_MODE_I | EBUR128_MODE_LRA);
    if (m_state && truePeak) {
        m_peakState = ebur128_init(static_cast<unsigned>(m_channels), static_cast<unsigned long>(sampleRate),
                                   EBUR128_MODE_TRUE_PEAK);
    }
    if (!m_state || (truePeak && !m_peakState)) {
        return fail("measure the loudness", "the meter does not take " + std::to_string(m_channels) +
                                                " channels at " + std::to_string(sampleRate) + " Hz");
    }
    // Mono and stereo keep the meter's own weights; wider layouts weight their surrounds and drop the LFE.
    if (m_channels > 2) {
        for (int index = 0; index < m_channels; ++index) {
            ebur128_set_channel(m_state, static_cast<unsigned>(index),
                                channelWeight(av_channel_layout_channel_from_index(&layout, static_cast<unsigned>(index))));
        }
    }
    return std::nullopt;
}

Status LoudnessMeter::add(const AVFrame* frame)
{
    if (frame->nb_samples <= 0) {
        return std::nullopt;
    }
    m_interleaved.resize(static_cast<size_t>(frame->nb_samples) * static_cast<size_t>(m_channels));
    switch (av_get_packed_sample_fmt(static_cast<AVSampleFormat>(frame->format))) {
    case AV_SAMPLE_FMT_U8:
        interleave<uint8_t>(frame, m_channels, m_interleaved.data());
        break;
    case AV_SAMPLE_FMT_S16:
        interleave<int16_t>(frame, m_channels, m_interleaved.data());
        break;
    case AV_SAMPLE_FMT_S32:
        interleave<int32_t>(frame, m_channels, m_interleaved.data());
        break;
    case AV_SAMPLE_FMT_S64:
        interleave<int64_t>(frame, m_channels, m_interleaved.data());
        break;
    case AV_SAMPLE_FMT_FLT:
        interleave<float>(frame, m_channels, m_interleaved.data());
        break;
    case AV_SAMPLE_FMT_DBL:
        interleave<double>(frame, m_channels, m_interleaved.data());
        break;
    default:
        return fail("measure the loudness", "the sample format is not known");
    }
    return feed(m_interleaved.data(), static_cast<size_t>(frame->nb_samples));
}

Status LoudnessMeter::feed(const float* interleaved, size_t samples)
{
    if (ebur128_add_frames_float(m_state, interleaved, samples) != EBUR128_SUCCESS) {
        return fail("measure the loudness", "the meter failed");
    }
    if (!m_peakState) {
        return std::nullopt;
    }
    const auto channels = static_cast<size_t>(m_channels);
    while (samples > 0) {
        const size_t take = std::min(samples, static_cast<size_t>(kPeakBlock) - m_block.size() / channels);
        m_block.insert(m_block.end(), interleaved, interleaved + take * channels);
        if (m_block.size() == static_cast<size_t>(kPeakBlock) * channels) {
            if (auto failure = judgeBlock()) {
                return failure;
            }
        }
        interleaved += take * channels;
        samples -= take;
    }
    return std::nullopt;
}

Status LoudnessMeter::finish()
{
    return m_peakState && !m_block.empty() ? judgeBlock() : std::nullopt;
}

double LoudnessMeter::peakFloor()
{
    if (!m_aimed) {
        return std::numeric_limits<double>::infinity();
    }
    if (m_judged % kEstimateBlocks == 0) {
        double integrated = 0;
        ebur128_loudness_global(m_state, &integrated);
        m_floor = std::isfinite(integrated)
                      ? m_ceiling / std::pow(10.0, (m_target - integrated + kEstimateMarginDb) / 20.0)
                      : 0;
    }
    return m_floor;
}

Status LoudnessMeter::judgeBlock()
{
    const auto channels = static_cast<size_t>(m_channels);
    const size_t frames = m_block.size() / channels;
    float own = 0;
    for (const float sample : m_block) {
        own = std::max(own, std::fabs(sample));
    }
    m_samplePeak = std::max(m_samplePeak, own);
    const double bound = m_bound * static_cast<double>(std::max(own, m_previousSamplePeak));
    // Skipped only where neither the span's true peak nor the limiter can need it.
    const bool measure = bound > std::min(static_cast<double>(m_truePeak), peakFloor());
    ++m_judged;
    float peak = static_cast<float>(bound);
    if (measure) {
        if (!m_previousMeasured && !m_tail.empty() &&
            ebur128_add_frames_float(m_peakState, m_tail.data(), m_tail.size() / channels) != EBUR128_SUCCESS) {
            return fail("measure the loudness", "the meter failed");
        }
        if (ebur128_add_frames_float(m_peakState, m_block.data(), frames) != EBUR128_SUCCESS) {
            return fail("measure the loudness", "the meter failed");
        }
        peak = own;
        for (int channel = 0; channel < m_channels; ++channel) {
            double channelPeak = 0;
            ebur128_prev_true_peak(m_peakState, static_cast<unsigned>(channel), &channelPeak);
            peak = std::max(peak, static_cast<float>(channelPeak));
        }
        m_truePeak = std::max(m_truePeak, peak);
    }
    m_previousMeasured = measure;
    m_blockPeaks.push_back(peak);
    const size_t tail = std::min(frames, kWarmUp) * channels;
    m_tail.assign(m_block.end() - static_cast<std::ptrdiff_t>(tail), m_block.end());
    m_previousSamplePeak = own;
    m_block.clear();
    return std::nullopt;
}

LoudnessFigures LoudnessMeter::combined(const std::vector<LoudnessMeter*>& parts)
{
    std::vector<ebur128_state*> states;
    LoudnessFigures figures;
    figures.truePeak = -std::numeric_limits<double>::infinity();
    for (LoudnessMeter* part : parts) {
        states.push_back(part->m_state);
        figures.truePeak = std::max(figures.truePeak, part->figures().truePeak);
    }
    ebur128_loudness_global_multiple(states.data(), states.size(), &figures.integrated);
    ebur128_loudness_range_multiple(states.data(), states.size(), &figures.range);
    return figures;
}

LoudnessFigures LoudnessMeter::figures() const
{
    LoudnessFigures figures;
    ebur128_loudness_global(m_state, &figures.integrated);
    ebur128_loudness_range(m_state, &figures.range);
    // Every block that could pass the highest true peak found was measured.
    const double peak = std::max(m_truePeak, m_samplePeak);
    figures.truePeak = peak > 0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
    return figures;
}

}  // namespace kesto::decoder

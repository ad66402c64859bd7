// SPDX-License-Identifier: GPL-3.0-or-later
#include "loudness_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ebur128.h>
#include <limits>
#include <type_traits>

namespace kesto::decoder {
namespace {

// Measures loudness, range and true peak with libebur128 and records a peak for every block of
// samples. open() creates the library state and sets the channel weights through this function, so
// it comes before everything else. add() turns each frame into interleaved floats in a reused
// buffer, and feed() cuts them at block borders, whatever the frame size. figures() reads the
// results of one meter, combined() those of several as if they were one measurement, and
// figuresText() puts them into words.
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
    // Back and side channels both count as surrounds, which BS.1770 weights 1.41 instead of 1.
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
    // Copied bytewise, so the data needs no particular alignment for the sample type.
    std::memcpy(&value, data + index * sizeof(Sample), sizeof(Sample));
    if constexpr (std::is_floating_point_v<Sample>) {
        return static_cast<float>(value);
    } else if constexpr (std::is_same_v<Sample, uint8_t>) {
        // Unsigned 8-bit audio has its silence at 128: 0 becomes -1, 128 becomes 0 and 255 about
        // 0.992.
        return (static_cast<float>(value) - 128.0f) / 128.0f;
    } else {
        // Divided by the magnitude of the lowest value, so 16-bit -32768 becomes exactly -1 and
        // 32767 just under 1. The negation is done in double because the lowest 32-bit or 64-bit
        // integer has no positive counterpart.
        return static_cast<float>(static_cast<double>(value) / -static_cast<double>(std::numeric_limits<Sample>::min()));
    }
}

// Writes the frame to `out` as floats, channel after channel within each sample. `out` needs room
// for nb_samples * channels values, and `channels` has to match the frame.
template <typename Sample>
void interleave(const AVFrame* frame, int channels, float* out)
{
    const auto samples = static_cast<size_t>(frame->nb_samples);
    if (av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format))) {
        for (int channel = 0; channel < channels; ++channel) {
            // extended_data reaches every plane, while AVFrame's data array ends after eight.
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
    // Anything that is not finite, NaN included, is printed as the figure of silence.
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
}

Status LoudnessMeter::open(const AVChannelLayout& layout, int sampleRate)
{
    m_channels = layout.nb_channels;
    m_state = ebur128_init(static_cast<unsigned>(m_channels), static_cast<unsigned long>(sampleRate),
                           EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
    if (!m_state) {
        return fail("measure the loudness", "the meter does not take " + std::to_string(m_channels) +
                                                " channels at " + std::to_string(sampleRate) + " Hz");
    }
    // Mono and stereo keep the meter's own weights; wider layouts weight their surrounds and drop the LFE.
    if (m_channels > 2) {
        for (int index = 0; index < m_channels; ++index) {
            // The index in the layout is also the channel's place in the interleaved samples, so
            // weights and samples line up.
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
    // Sized by the channel count given to open(), so each frame has to have that many channels.
    // The buffer is kept between calls to save allocations.
    m_interleaved.resize(static_cast<size_t>(frame->nb_samples) * static_cast<size_t>(m_channels));
    // The planar formats are mapped to their packed twins, so one case serves both; interleave()
    // looks at the frame's real format again.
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
    // Fed block by block, so that the meter's peak of each call is the peak of one block.
    while (samples > 0) {
        // Never past the end of the current block. Frames of 1152 samples are cut into 512, 512
        // and 128, and the next frame starts with the 384 that complete the third block.
        const size_t take = std::min(samples, static_cast<size_t>(kPeakBlock) - m_inBlock);
        if (ebur128_add_frames_float(m_state, interleaved, take) != EBUR128_SUCCESS) {
            return fail("measure the loudness", "the meter failed");
        }
        double peak = 0;
        for (int channel = 0; channel < m_channels; ++channel) {
            double channelPeak = 0;
            // The peak of the latest ebur128_add_frames_float() call alone, not of everything so
            // far, so it has to be read before the next piece is added.
            ebur128_prev_true_peak(m_state, static_cast<unsigned>(channel), &channelPeak);
            peak = std::max(peak, channelPeak);
        }
        // The first piece of a block adds its entry and later pieces can only raise it, so an
        // incomplete last block has an entry as well.
        if (m_inBlock == 0) {
            m_blockPeaks.push_back(static_cast<float>(peak));
        } else {
            m_blockPeaks.back() = std::max(m_blockPeaks.back(), static_cast<float>(peak));
        }
        // Returns to 0 when the block is full, which makes the next piece start a new entry.
        m_inBlock = (m_inBlock + take) % kPeakBlock;
        // The pointer counts single floats, `samples` counts samples per channel.
        interleaved += take * static_cast<size_t>(m_channels);
        samples -= take;
    }
    return std::nullopt;
}

LoudnessFigures LoudnessMeter::combined(const std::vector<LoudnessMeter*>& parts)
{
    std::vector<ebur128_state*> states;
    LoudnessFigures figures;
    // Starts at -inf so that parts of pure silence stay at -inf.
    figures.truePeak = -std::numeric_limits<double>::infinity();
    for (LoudnessMeter* part : parts) {
        states.push_back(part->m_state);
        figures.truePeak = std::max(figures.truePeak, part->figures().truePeak);
    }
    // The library gates the blocks of all states together. An average of the parts' loudness would
    // differ, since the relative gate depends on the whole span.
    ebur128_loudness_global_multiple(states.data(), states.size(), &figures.integrated);
    ebur128_loudness_range_multiple(states.data(), states.size(), &figures.range);
    return figures;
}

LoudnessFigures LoudnessMeter::figures() const
{
    LoudnessFigures figures;
    ebur128_loudness_global(m_state, &figures.integrated);
    ebur128_loudness_range(m_state, &figures.range);
    double peak = 0;
    for (int channel = 0; channel < m_channels; ++channel) {
        double channelPeak = 0;
        // The highest peak since open(), unlike the per-call peak that feed() reads.
        ebur128_true_peak(m_state, static_cast<unsigned>(channel), &channelPeak);
        peak = std::max(peak, channelPeak);
    }
    // A linear peak of 0.5 gives -6.02 dBTP. Zero has no logarithm, so silence is set to -inf.
    figures.truePeak = peak > 0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
    return figures;
}

}  // namespace kesto::decoder

// SPDX-License-Identifier: GPL-3.0-or-later
#include "loudness/loudness_gain.h"

#include "loudness/loudness_meter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace kesto::decoder {
namespace {

constexpr double kAttackSeconds = 0.005;
constexpr double kReleaseSeconds = 0.2;
// A released gain this close to 1 (0.001 dB) is 1: the limiter is idle again.
constexpr double kIdle = 1e-4;

__extension__ using Wide = __int128;

template <typename Sample>
Sample scaled(Sample value, double factor)
{
    if constexpr (std::is_same_v<Sample, float>) {
        return value * static_cast<float>(factor);
    } else if constexpr (std::is_same_v<Sample, double>) {
        return value * factor;
    } else if constexpr (std::is_same_v<Sample, uint8_t>) {
        const long rounded = std::lround((value - 128) * factor);
        return static_cast<uint8_t>(std::clamp(rounded + 128, 0L, 255L));
    } else if constexpr (std::is_same_v<Sample, int64_t>) {
        const long double product = std::round(static_cast<long double>(value) * factor);
        constexpr auto low = static_cast<long double>(std::numeric_limits<Sample>::min());
        constexpr auto high = static_cast<long double>(std::numeric_limits<Sample>::max());
        return static_cast<Sample>(std::clamp(product, low, high));
    } else {
        // 16 and 32 bits fit a double's mantissa with room to spare.
        const double product = std::nearbyint(static_cast<double>(value) * factor);
        constexpr auto low = static_cast<double>(std::numeric_limits<Sample>::min());
        constexpr auto high = static_cast<double>(std::numeric_limits<Sample>::max());
        return static_cast<Sample>(std::clamp(product, low, high));
    }
}

// `sampleGains` null: the plain gain on every sample.
// One gain on `count` float samples, eight at a time so that the loop vectorises; each product is
// the one scaled() makes.
void scaleFloats(uint8_t* data, size_t count, float gain)
{
    constexpr size_t kLanes = 8;
    size_t index = 0;
    for (; index + kLanes <= count; index += kLanes) {
        std::array<float, kLanes> lanes;
        std::memcpy(lanes.data(), data + index * sizeof(float), sizeof lanes);
        for (float& value : lanes) {
            value *= gain;
        }
        std::memcpy(data + index * sizeof(float), lanes.data(), sizeof lanes);
    }
    for (; index < count; ++index) {
        float value;
        std::memcpy(&value, data + index * sizeof(float), sizeof value);
        value *= gain;
        std::memcpy(data + index * sizeof(float), &value, sizeof value);
    }
}

template <typename Sample>
void scaleFrame(AVFrame* frame, double gain, const double* sampleGains)
{
    if constexpr (std::is_same_v<Sample, float>) {
        if (!sampleGains) {
            // The limiter idle, as over most of a span: every sample of every plane the same gain.
            const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format)) != 0;
            const int channels = frame->ch_layout.nb_channels;
            const auto perPlane = static_cast<size_t>(frame->nb_samples) * static_cast<size_t>(planar ? 1 : channels);
            for (int plane = 0; plane < (planar ? channels : 1); ++plane) {
                scaleFloats(frame->extended_data[plane], perPlane, static_cast<float>(gain));
            }
            return;
        }
    }
    const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format)) != 0;
    const int channels = frame->ch_layout.nb_channels;
    const int planes = planar ? channels : 1;
    const int perSample = planar ? 1 : channels;
    for (int plane = 0; plane < planes; ++plane) {
        uint8_t* data = frame->extended_data[plane];
        for (int index = 0; index < frame->nb_samples; ++index) {
            const double factor = sampleGains ? gain * sampleGains[index] : gain;
            for (int channel = 0; channel < perSample; ++channel) {
                uint8_t* at = data + (static_cast<size_t>(index) * static_cast<size_t>(perSample) +
                                      static_cast<size_t>(channel)) * sizeof(Sample);
                Sample value;
                std::memcpy(&value, at, sizeof(Sample));
                value = scaled(value, factor);
                std::memcpy(at, &value, sizeof(Sample));
            }
        }
    }
}

}  // namespace

LoudnessGain::LoudnessGain(double gainDb, double ceilingDb, std::vector<float> blockPeaks, int sampleRate)
    : m_gain(std::pow(10.0, gainDb / 20.0))
    , m_sampleRate(sampleRate)
    , m_attack(std::max(1, static_cast<int>(std::lround(kAttackSeconds * sampleRate))))
    , m_release(std::exp(-1.0 / (kReleaseSeconds * sampleRate)))
{
    const double ceiling = std::pow(10.0, ceilingDb / 20.0);
    // A peak on a block's edge may be counted in its neighbour: each block takes the lowest limit of
    // itself and the blocks beside it.
    std::vector<double> own;
    own.reserve(blockPeaks.size());
    for (const float peak : blockPeaks) {
        const double gained = m_gain * static_cast<double>(peak);
        own.push_back(gained > ceiling ? ceiling / gained : 1.0);
    }
    m_blockLimits.resize(own.size(), 1.0);
    for (size_t block = 0; block < own.size(); ++block) {
        const size_t from = block > 0 ? block - 1 : 0;
        const size_t to = std::min(block + 1, own.size() - 1);
        m_blockLimits[block] = *std::min_element(own.begin() + static_cast<std::ptrdiff_t>(from),
                                                 own.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    }
    m_attack = std::min(m_attack, LoudnessMeter::kPeakBlock);
    m_window.assign(static_cast<size_t>(m_attack), 1.0);
    m_windowSum = m_attack;
}

double LoudnessGain::deepestDb() const
{
    return 20.0 * std::log10(m_deepest);
}

double LoudnessGain::blockLimit(int64_t block) const
{
    return block < static_cast<int64_t>(m_blockLimits.size()) ? m_blockLimits[static_cast<size_t>(block)] : 1.0;
}

bool LoudnessGain::idleOver(int64_t first, int64_t last) const
{
    if (m_held < 1.0 || m_windowBelow > 0) {
        return false;
    }
    for (int64_t block = first / LoudnessMeter::kPeakBlock; block <= last / LoudnessMeter::kPeakBlock; ++block) {
        if (blockLimit(block) < 1.0) {
            return false;
        }
    }
    return true;
}

// The look-ahead takes the lower limit of the sample's block and the block m_attack samples on; the
// release lets the gain rise back slowly but never above that; the moving average over m_attack
// samples turns each fall into a ramp that ends at the peak. Every gain averaged for a sample comes
// from a window that reaches that sample, so the result never exceeds the sample's own limit.
double LoudnessGain::limiterGain(int64_t sample)
{
    const int64_t block = sample / LoudnessMeter::kPeakBlock;
    const double ahead = std::min(blockLimit(block), blockLimit((sample + m_attack) / LoudnessMeter::kPeakBlock));
    if (sample == 0) {
        // Nothing comes before the first sample to ramp down over: the limiter starts where it must be.
        m_held = ahead;
        std::fill(m_window.begin(), m_window.end(), ahead);
        m_windowSum = ahead * static_cast<double>(m_window.size());
        m_windowBelow = ahead < 1.0 ? m_attack : 0;
    }
    double released = 1.0 - (1.0 - m_held) * m_release;
    if (released > 1.0 - kIdle) {
        released = 1.0;
    }
    m_held = std::min(ahead, released);
    double& slot = m_window[m_windowAt];
    m_windowBelow += (m_held < 1.0 ? 1 : 0) - (slot < 1.0 ? 1 : 0);
    m_windowSum += m_held - slot;
    slot = m_held;
    m_windowAt = (m_windowAt + 1) % m_window.size();
    if (m_windowBelow == 0) {
        m_windowSum = static_cast<double>(m_window.size());
        return 1.0;
    }
    return std::min(1.0, m_windowSum / static_cast<double>(m_window.size()));
}

void LoudnessGain::apply(AVFrame* frame)
{
    m_sampleGains.resize(static_cast<size_t>(std::max(frame->nb_samples, 0)));
    // Frames come in order, each continuing where the last one ended. Away from the peaks the limiter
    // stays idle, and the frame gets the plain gain without a look at each sample.
    const bool idle = m_next > 0 && idleOver(m_next, m_next + frame->nb_samples + m_attack);
    for (int index = 0; !idle && index < frame->nb_samples; ++index) {
        const double gain = limiterGain(m_next + index);
        m_sampleGains[static_cast<size_t>(index)] = gain;
        if (gain < 1.0) {
            ++m_limitedSamples;
            m_deepest = std::min(m_deepest, gain);
        }
    }
    m_next += frame->nb_samples;
    const double* gains = idle ? nullptr : m_sampleGains.data();
    switch (av_get_packed_sample_fmt(static_cast<AVSampleFormat>(frame->format))) {
    case AV_SAMPLE_FMT_U8:
        scaleFrame<uint8_t>(frame, m_gain, gains);
        break;
    case AV_SAMPLE_FMT_S16:
        scaleFrame<int16_t>(frame, m_gain, gains);
        break;
    case AV_SAMPLE_FMT_S32:
        scaleFrame<int32_t>(frame, m_gain, gains);
        break;
    case AV_SAMPLE_FMT_S64:
        scaleFrame<int64_t>(frame, m_gain, gains);
        break;
    case AV_SAMPLE_FMT_FLT:
        scaleFrame<float>(frame, m_gain, gains);
        break;
    case AV_SAMPLE_FMT_DBL:
        scaleFrame<double>(frame, m_gain, gains);
        break;
    default:
        break;
    }
}

}  // namespace kesto::decoder

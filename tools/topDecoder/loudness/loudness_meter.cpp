// SPDX-License-Identifier: GPL-3.0-or-later
#include "loudness/loudness_meter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

namespace kesto::decoder {
namespace {

// How far under the ceiling a block's bound, at the estimated gain, still gets its true peak: the
// loudness of the rest of the span may take the gain this much higher.
constexpr double kEstimateMarginDb = 6.0;
// The estimate of the gain is renewed every this many blocks (about a second).
constexpr size_t kEstimateBlocks = 96;

// A factor on energy, not on amplitude: 10 log10(1.41) is about 1.5 dB.
constexpr double kSurroundWeight = 1.41;

// BS.1770's channel weights: the fronts 1, the surrounds +1.5 dB, the LFE left out.
double channelWeight(AVChannel channel)
{
    switch (channel) {
    case AV_CHAN_LOW_FREQUENCY:
    case AV_CHAN_LOW_FREQUENCY_2:
        return 0.0;
    case AV_CHAN_BACK_LEFT:
    case AV_CHAN_SIDE_LEFT:
    case AV_CHAN_BACK_RIGHT:
    case AV_CHAN_SIDE_RIGHT:
        return kSurroundWeight;
    default:
        // Every other channel counts as a front channel.
        return 1.0;
    }
}

template <typename Sample>
float asFloat(const uint8_t* data, size_t index)
{
    Sample value;
    // Copying the bytes avoids reading the buffer through a pointer of another type or alignment.
    std::memcpy(&value, data + index * sizeof(Sample), sizeof(Sample));
    if constexpr (std::is_floating_point_v<Sample>) {
        return static_cast<float>(value);
    } else if constexpr (std::is_same_v<Sample, uint8_t>) {
        // Unsigned 8-bit audio has its zero at 128: 0 becomes -1 and 255 about 0.992.
        return (static_cast<float>(value) - 128.0f) / 128.0f;
    } else {
        // Dividing by the magnitude of the lowest value maps 16-bit -32768 to exactly -1 and 32767
        // to just under 1. The minimum is converted to double before it is negated, since its
        // negation does not fit the integer type.
        return static_cast<float>(static_cast<double>(value) / -static_cast<double>(std::numeric_limits<Sample>::min()));
    }
}

// Writes the samples channel by channel within each sample time, the order KWeightedEnergy and the
// peak code read. `out` must have room for nb_samples times `channels` values, and the frame must
// have that many channels.
template <typename Sample>
void interleave(const AVFrame* frame, int channels, float* out)
{
    const auto samples = static_cast<size_t>(frame->nb_samples);
    if (av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format))) {
        for (int channel = 0; channel < channels; ++channel) {
            // Planar audio has one plane per channel, and extended_data reaches them all even when
            // there are more than the frame's fixed `data` array holds.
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

// The largest magnitude among `count` samples, in independent lanes so that the loop vectorises.
float peakOf(const float* samples, size_t count)
{
    constexpr size_t kLanes = 8;
    std::array<float, kLanes> lanes{};
    size_t index = 0;
    for (; index + kLanes <= count; index += kLanes) {
        for (size_t lane = 0; lane < kLanes; ++lane) {
            const float magnitude = std::fabs(samples[index + lane]);
            // A NaN compares false and leaves the lane as it was, so it does not spread into the
            // peak.
            lanes[lane] = lanes[lane] < magnitude ? magnitude : lanes[lane];
        }
    }
    float peak = 0;
    for (; index < count; ++index) {
        peak = std::max(peak, std::fabs(samples[index]));
    }
    for (const float lane : lanes) {
        peak = std::max(peak, lane);
    }
    return peak;
}

std::string decibelText(double value)
{
    // Silence, or audio too short for one gated block, has no finite loudness and gets a fixed
    // text.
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

void LoudnessMeter::aimAt(double targetLufs, double ceilingDb)
{
    // Until this is set, peakFloor() returns infinity, and blocks are measured for the span's
    // highest true peak alone, not for a limiter's needs.
    m_aimed = true;
    m_target = targetLufs;
    m_ceiling = std::pow(10.0, ceilingDb / 20.0);
}

// Creates m_energy, which startAt(), add() and figures() use without a check, so it must succeed
// before they are called.
Status LoudnessMeter::open(const AVChannelLayout& layout, int sampleRate, bool truePeak)
{
    m_channels = layout.nb_channels;
    if (m_channels <= 0 || sampleRate <= 0) {
        return fail("measure the loudness", "the meter does not take " + std::to_string(m_channels) +
                                                " channels at " + std::to_string(sampleRate) + " Hz");
    }
    // Without `truePeak`, m_peak stays null: feed() then stops after the energy, no blocks are
    // collected, and figures() reports a true peak of -inf.
    if (truePeak) {
        m_peak = std::make_unique<TruePeak>(m_channels, sampleRate);
        m_bound = m_peak->bound();
    }
    std::vector<double> weights;
    for (int index = 0; index < m_channels; ++index) {
        // Mono and stereo weigh every channel 1, whatever the layout calls them.
        weights.push_back(m_channels > 2 ? channelWeight(av_channel_layout_channel_from_index(
                                               &layout, static_cast<unsigned>(index)))
                                         : 1.0);
    }
    m_energy = std::make_unique<KWeightedEnergy>(std::move(weights), sampleRate);
    return std::nullopt;
}

void LoudnessMeter::startAt(int64_t first, int64_t runIn)
{
    // The energy is told the position of the first measured sample, not of the first one
    // delivered; the `runIn` samples that come before it are counted down separately.
    m_energy->startAt(first);
    m_runIn = runIn;
}

Status LoudnessMeter::add(const AVFrame* frame)
{
    if (frame->nb_samples <= 0) {
        return std::nullopt;
    }
    // The buffer is a member so that its memory is reused from frame to frame.
    m_interleaved.resize(static_cast<size_t>(frame->nb_samples) * static_cast<size_t>(m_channels));
    // The packed equivalent of the format is switched on, so one case serves both layouts of a
    // sample type; interleave() tells them apart.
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
    const float* samples = m_interleaved.data();
    auto count = static_cast<size_t>(frame->nb_samples);
    // The run-in may end inside a frame. With 1500 samples to run in and frames of 1024, the first
    // frame is used up, and the second gives 476 to the run-in and 548 to feed().
    if (m_runIn > 0) {
        const size_t take = std::min(count, static_cast<size_t>(m_runIn));
        runIn(samples, take);
        samples += take * static_cast<size_t>(m_channels);
        count -= take;
    }
    return count > 0 ? feed(samples, count) : std::nullopt;
}

void LoudnessMeter::runIn(const float* interleaved, size_t samples)
{
    m_energy->runIn(interleaved, samples);
    m_runIn -= static_cast<int64_t>(samples);
    if (m_peak) {
        // The run-in starts the oversampling filter, as the block before would have.
        m_peak->skip(interleaved, samples);
        // Keeps the highest sample of the whole run-in for the first block's bound. This may be
        // more than its last samples call for, which can only raise the bound and cause a
        // measurement that was not needed.
        m_previousSamplePeak =
            std::max(m_previousSamplePeak, peakOf(interleaved, samples * static_cast<size_t>(m_channels)));
    }
}

Status LoudnessMeter::feed(const float* interleaved, size_t samples)
{
    // The energy takes the samples at once, while peaks wait for a full block, so an estimate in
    // peakFloor() may already include audio after the block being judged.
    m_energy->add(interleaved, samples);
    if (!m_peak) {
        return std::nullopt;
    }
    const auto channels = static_cast<size_t>(m_channels);
    while (samples > 0) {
        // Fills the block up to kPeakBlock samples per channel, across frame limits. judgeBlock()
        // empties it when full, so there is room for at least one sample on every pass and the
        // loop ends.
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
    // Judges the last, shorter block. Until this is called, the samples left in m_block are
    // missing from the peaks and from m_blockPeaks.
    return m_peak && !m_block.empty() ? judgeBlock() : std::nullopt;
}

// The level a block's bound must exceed before the limiter could have use for its exact true peak.
double LoudnessMeter::peakFloor()
{
    if (!m_aimed) {
        return std::numeric_limits<double>::infinity();
    }
    // integrated() goes over all the sums so far, so the estimate is kept for kEstimateBlocks
    // blocks. m_judged is still 0 at the first block, which sets the first estimate.
    if (m_judged % kEstimateBlocks == 0) {
        const double integrated = m_energy->integrated();
        // The ceiling is divided by the expected gain plus the margin. For a target of -16, -23
        // LUFS so far and a ceiling of -1 dBTP, the gain is 7 + 6 = 13 dB and the floor -14 dB,
        // about 0.2. With no finite loudness yet the floor is 0, so any block with a bound above 0
        // is measured.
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
    const float own = peakOf(m_block.data(), m_block.size());
    m_samplePeak = std::max(m_samplePeak, own);
    // No true peak in the block should pass this. The previous block's peak counts as well,
    // because the oversampling filter still holds its last samples when this block begins.
    const double bound = m_bound * static_cast<double>(std::max(own, m_previousSamplePeak));
    // Skipped only where neither the span's true peak nor the limiter can need it.
    const bool measure = bound > std::min(static_cast<double>(m_truePeak), peakFloor());
    ++m_judged;
    // A block that is not measured is recorded with its bound, an upper estimate, so its entry
    // does not understate the peak.
    float peak = static_cast<float>(bound);
    if (measure) {
        // The interpolated points may miss the samples themselves, so the result is kept from
        // falling under the block's own sample peak.
        peak = std::max(own, m_peak->measure(m_block.data(), frames));
        m_truePeak = std::max(m_truePeak, peak);
    } else {
        // The filter still needs this audio as history, or the next measured block would start
        // from the wrong samples.
        m_peak->skip(m_block.data(), frames);
    }
    // One entry per block, measured or not, keeps the index in m_blockPeaks equal to the block's
    // place in the stretch.
    m_blockPeaks.push_back(peak);
    m_previousSamplePeak = own;
    m_block.clear();
    return std::nullopt;
}

// The parts' loudness figures cannot simply be averaged, because the gates depend on the whole
// span; their energy sums are joined and gated anew. The true peak is just the highest of the
// parts.
LoudnessFigures LoudnessMeter::combined(const std::vector<LoudnessMeter*>& parts)
{
    std::vector<const KWeightedEnergy*> energies;
    LoudnessFigures figures;
    figures.truePeak = -std::numeric_limits<double>::infinity();
    for (LoudnessMeter* part : parts) {
        energies.push_back(part->m_energy.get());
        figures.truePeak = std::max(figures.truePeak, part->figures().truePeak);
    }
    const KWeightedEnergy::Figures loudness = KWeightedEnergy::joined(energies);
    figures.integrated = loudness.integrated;
    figures.range = loudness.range;
    return figures;
}

LoudnessFigures LoudnessMeter::figures() const
{
    LoudnessFigures figures;
    const KWeightedEnergy::Figures loudness = m_energy->figures();
    figures.integrated = loudness.integrated;
    figures.range = loudness.range;
    // Every block that could pass the highest true peak found was measured.
    const double peak = std::max(m_truePeak, m_samplePeak);
    // Both peaks are 0 for silence or when no block was judged, and -inf then stands in for the
    // logarithm of 0.
    figures.truePeak = peak > 0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
    return figures;
}

}  // namespace kesto::decoder

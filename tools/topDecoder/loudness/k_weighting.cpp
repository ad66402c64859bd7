// SPDX-License-Identifier: GPL-3.0-or-later
#include "loudness/k_weighting.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace kesto::decoder {
namespace {

// BS.1770's filters as analog prototypes (centre frequency, quality, gain), which at 48 kHz give the
// standard's coefficients through the bilinear transform.
constexpr double kShelfHz = 1681.974450955533;
constexpr double kShelfGainDb = 3.999843853973347;
constexpr double kShelfQ = 0.7071752369554196;
constexpr double kShelfBandExponent = 0.4996667741545416;
constexpr double kHighPassHz = 38.13547087602444;
constexpr double kHighPassQ = 0.5003270373238773;

// BS.1770's constant offsets the gain the two filters have around 1 kHz, so that loudness there
// follows the signal's plain energy.
constexpr double kLoudnessOffset = -0.691;
constexpr double kAbsoluteGate = -70.0;       // LUFS
constexpr double kRelativeGate = -10.0;       // LU, integrated loudness
constexpr double kRangeRelativeGate = -20.0;  // LU, loudness range
constexpr int kBlockSubBlocks = 4;            // 400 ms
constexpr int kShortTermSubBlocks = 30;       // 3 s

// The inverse of loudnessOf(), which lets a gate be compared with energies directly, without a
// logarithm per window: -70 LUFS becomes 10^(-6.9309), about 1.17e-7.
double energyOf(double lufs)
{
    return std::pow(10.0, (lufs - kLoudnessOffset) / 10.0);
}

double loudnessOf(double energy)
{
    // Silence has energy 0, whose logarithm is undefined as a loudness, so it is given as -inf
    // explicitly.
    return energy > 0 ? kLoudnessOffset + 10.0 * std::log10(energy) : -std::numeric_limits<double>::infinity();
}

// The energies of windows `length` sub-blocks long, one per sub-block; only whole sub-blocks.
std::vector<double> windows(const std::vector<double>& sums, int length, int64_t subBlock)
{
    std::vector<double> energies;
    // With fewer sums than one window needs, the unsigned subtraction in the reserve below would
    // wrap around.
    if (sums.size() < static_cast<size_t>(length)) {
        return energies;
    }
    energies.reserve(sums.size() - static_cast<size_t>(length) + 1);
    // Turns a window's sum of squares into a mean per sample: four sub-blocks of 4800 samples
    // divide by 19200.
    const double scale = 1.0 / static_cast<double>(length * subBlock);
    // Windows advance by one sub-block and so overlap: 10 sums and a length of 4 let `last` run
    // from 3 to 9, which gives 7 windows.
    for (size_t last = static_cast<size_t>(length) - 1; last < sums.size(); ++last) {
        // Each window is summed afresh rather than by adding one end and subtracting the other, so
        // no rounding error carries over from loud passages to quiet ones.
        double sum = 0;
        for (size_t index = last + 1 - static_cast<size_t>(length); index <= last; ++index) {
            sum += sums[index];
        }
        energies.push_back(sum * scale);
    }
    return energies;
}

// The energies at or above the absolute gate and at or above `relativeLu` under their mean.
std::vector<double> gated(const std::vector<double>& energies, double relativeLu)
{
    // The gates work in two passes, because the relative threshold depends on the mean of what
    // passed the absolute one.
    const double absolute = energyOf(kAbsoluteGate);
    double sum = 0;
    size_t count = 0;
    for (const double energy : energies) {
        if (energy >= absolute) {
            sum += energy;
            ++count;
        }
    }
    std::vector<double> kept;
    // Nothing reached the absolute gate: an empty result tells figuresOf() to leave its figure at
    // the default, and the division by `count` is avoided.
    if (count == 0) {
        return kept;
    }
    // A distance in LU is a factor on energy: -10 gives a tenth of the mean, -20 a hundredth.
    const double relative = sum / static_cast<double>(count) * std::pow(10.0, relativeLu / 10.0);
    for (const double energy : energies) {
        // Both tests are needed, since the relative threshold can lie under the absolute one: a
        // mean of -65 LUFS puts the -10 LU gate at -75 LUFS.
        if (energy >= absolute && energy >= relative) {
            kept.push_back(energy);
        }
    }
    return kept;
}

}  // namespace

// Members are initialised in the order the class declares them: m_channels reads the size of
// `weights` before the move empties it, and m_states takes its size from m_weights after.
// Reordering the declarations could break this. The sub-block length is rounded to the nearest
// sample: 44100 Hz gives 4410, 11025 Hz gives 1103.
KWeightedEnergy::KWeightedEnergy(std::vector<double> weights, int sampleRate)
    : m_channels(static_cast<int>(weights.size())),
      m_weights(std::move(weights)),
      m_states(m_weights.size()),
      m_subBlock((sampleRate + 5) / 10)
{
    const double rate = sampleRate;
    {
        // The tangent compensates for the frequency warping of the bilinear transform, so the
        // shelf stays centred on kShelfHz at any sample rate.
        const double k = std::tan(std::numbers::pi * kShelfHz / rate);
        // The shelf's gain as an amplitude factor, about 1.585. With the coefficients below the
        // filter passes 0 Hz at gain 1 and reaches `high` at half the sample rate.
        const double high = std::pow(10.0, kShelfGainDb / 20.0);
        const double band = std::pow(high, kShelfBandExponent);
        const double a0 = 1.0 + k / kShelfQ + k * k;
        // The values follow Stage's order b0, b1, b2, a1, a2. All are divided by a0, so the
        // feedback's leading coefficient is 1 and need not be stored.
        m_shelf = {(high + band * k / kShelfQ + k * k) / a0, 2.0 * (k * k - high) / a0,
                   (high - band * k / kShelfQ + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                   (1.0 - k / kShelfQ + k * k) / a0};
    }
    {
        // The standard keeps the high-pass's numerator at 1, -2, 1 at every rate.
        const double k = std::tan(std::numbers::pi * kHighPassHz / rate);
        const double a0 = 1.0 + k / kHighPassQ + k * k;
        // The numerator adds up to 0, so a constant offset in the audio is removed. weigh() has
        // these three values written into its arithmetic and does not read them from the stage, so
        // a change here must be made there too.
        m_highPass = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / kHighPassQ + k * k) / a0};
    }
}

void KWeightedEnergy::startAt(int64_t first)
{
    // The position and the sums start over, but m_states is left alone: filter history from a
    // run-in survives this call.
    m_first = first;
    m_count = 0;
    m_sums.clear();
}

void KWeightedEnergy::runIn(const float* interleaved, size_t frames)
{
    // Only the filter states change; m_count stays, so run-in samples do not shift the position of
    // the measured ones.
    run<false>(interleaved, frames);
}

void KWeightedEnergy::add(const float* interleaved, size_t frames)
{
    run<true>(interleaved, frames);
}

// Measure is settled at compile time, so the run-in goes through the filters in one piece, with no
// squares summed and no cutting at sub-block edges.
template <bool Measure>
void KWeightedEnergy::run(const float* interleaved, size_t frames)
{
    const auto channels = static_cast<size_t>(m_channels);
    while (frames > 0) {
        size_t take = frames;
        if constexpr (Measure) {
            const int64_t position = m_first + m_count;
            // Cuts the input at the next sub-block edge, counted from the span's start and not
            // from this stretch's. With 4800 samples per sub-block and m_first at 6000, the first
            // cut comes after 3600 samples, at 9600.
            take = std::min(frames, static_cast<size_t>(m_subBlock - position % m_subBlock));
        }
        double sum = 0;
        // The channel count as a template argument gives mono and stereo a stride known at compile
        // time; 0 makes filter() read m_channels instead.
        switch (m_channels) {
        case 1:
            filter<1, Measure>(interleaved, take, sum);
            break;
        case 2:
            filter<2, Measure>(interleaved, take, sum);
            break;
        default:
            filter<0, Measure>(interleaved, take, sum);
            break;
        }
        if constexpr (Measure) {
            // The sub-block's place relative to the one that holds m_first, taken before m_count
            // moves on. From m_first 6000, position 9600 gives 2 - 1 = 1.
            const auto index = static_cast<size_t>((m_first + m_count) / m_subBlock - m_first / m_subBlock);
            if (m_sums.size() <= index) {
                m_sums.resize(index + 1, 0.0);
            }
            // Added rather than assigned, because one sub-block may be filled over several calls.
            m_sums[index] += sum;
            m_count += static_cast<int64_t>(take);
        }
        interleaved += take * channels;
        frames -= take;
    }
}

namespace {

// Two channels' samples side by side, for the SIMD unit (or as two scalars where there is none).
using Pair = double __attribute__((vector_size(16)));

// A stage's last two inputs and outputs; the shelf's outputs are the high-pass's inputs.
template <typename Value>
struct History {
    Value x1, x2;  // the last two inputs
    Value s1, s2;  // the shelf's last two outputs
    Value w1, w2;  // the high-pass's last two outputs
};

// Both stages on one sample, in direct form I: the output waits on the one before through one
// product and one difference only, the rest being ready beforehand. The high-pass's numerator is
// 1, -2, 1 at every rate.
template <typename Value, typename Stage>
inline Value weigh(const Stage& s, const Stage& h, History<Value>& state, Value x)
{
    const Value shelved = (s.b0 * x + s.b1 * state.x1 + s.b2 * state.x2 - s.a2 * state.s2) - s.a1 * state.s1;
    // Reads s1 and s2 as the shelf's previous two outputs, so the history may be shifted only
    // after both stages are computed.
    const Value weighted = (shelved - 2.0 * state.s1 + state.s2 - h.a2 * state.w2) - h.a1 * state.w1;
    // The older value is overwritten first; in the reverse order x2 would receive the new sample
    // instead of the previous one. The same holds for the s and w pairs.
    state.x2 = state.x1;
    state.x1 = x;
    state.s2 = state.s1;
    state.s1 = shelved;
    state.w2 = state.w1;
    state.w1 = weighted;
    return weighted;
}

}  // namespace

// Every channel's filters over `frames` samples. The channels' recursions are independent: two at a
// time run side by side in the two lanes of a Pair; an odd last channel alone.
template <int Channels, bool Measure>
void KWeightedEnergy::filter(const float* interleaved, size_t frames, double& sum)
{
    const Stage s = m_shelf;
    const Stage h = m_highPass;
    const int channels = Channels > 0 ? Channels : m_channels;
    const auto stride = static_cast<size_t>(channels);
    int channel = 0;
    // Six channels make three pairs; five make two pairs and leave channel 4 to the code after the
    // loop; mono skips the loop.
    for (; channel + 1 < channels; channel += 2) {
        State& first = m_states[static_cast<size_t>(channel)];
        State& second = m_states[static_cast<size_t>(channel + 1)];
        // The history is gathered into locals, one lane per channel, and must be written back
        // after the loop so that the next call continues the recursion where this one stopped.
        History<Pair> state{{first.x1, second.x1}, {first.x2, second.x2}, {first.s1, second.s1},
                            {first.s2, second.s2}, {first.w1, second.w1}, {first.w2, second.w2}};
        Pair squares{0.0, 0.0};
        const float* in = interleaved + channel;
        for (size_t index = 0; index < frames; ++index) {
            const Pair x{in[index * stride], in[index * stride + 1]};
            const Pair y = weigh(s, h, state, x);
            if constexpr (Measure) {
                squares += y * y;
            }
        }
        first = {state.x1[0], state.x2[0], state.s1[0], state.s2[0], state.w1[0], state.w2[0]};
        second = {state.x1[1], state.x2[1], state.s1[1], state.s2[1], state.w1[1], state.w2[1]};
        // A channel's weight is constant, so it is applied once to its sum of squares instead of
        // to each sample. A channel of weight 0 is still filtered but adds nothing.
        if constexpr (Measure) {
            sum += squares[0] * m_weights[static_cast<size_t>(channel)] +
                   squares[1] * m_weights[static_cast<size_t>(channel + 1)];
        }
    }
    if (channel < channels) {
        State& last = m_states[static_cast<size_t>(channel)];
        History<double> state{last.x1, last.x2, last.s1, last.s2, last.w1, last.w2};
        double squares = 0;
        const float* in = interleaved + channel;
        for (size_t index = 0; index < frames; ++index) {
            const double y = weigh(s, h, state, static_cast<double>(in[index * stride]));
            if constexpr (Measure) {
                squares += y * y;
            }
        }
        last = {state.x1, state.x2, state.s1, state.s2, state.w1, state.w2};
        if constexpr (Measure) {
            sum += squares * m_weights[static_cast<size_t>(channel)];
        }
    }
}

double KWeightedEnergy::integrated() const
{
    // Leaves out the three-second windows and their sort, which makes it cheaper for repeated
    // estimates while measuring.
    return joined({this}, false).integrated;
}

KWeightedEnergy::Figures KWeightedEnergy::joined(const std::vector<const KWeightedEnergy*>& parts)
{
    return joined(parts, true);
}

KWeightedEnergy::Figures KWeightedEnergy::joined(const std::vector<const KWeightedEnergy*>& parts, bool range)
{
    Figures figures;
    figures.integrated = -std::numeric_limits<double>::infinity();
    if (parts.empty()) {
        return figures;
    }
    // One sub-block length serves all the parts, so they must share a sample rate.
    const int64_t subBlock = parts.front()->m_subBlock;
    int64_t begin = std::numeric_limits<int64_t>::max();
    int64_t end = 0;
    // Finds the extent of the whole span. Parts without samples are passed over, and if none has
    // any, `begin` stays above `end` and the result is -inf.
    for (const KWeightedEnergy* part : parts) {
        if (part->m_count > 0) {
            begin = std::min(begin, part->m_first);
            end = std::max(end, part->m_first + part->m_count);
        }
    }
    if (end <= begin) {
        return figures;
    }
    // Whole sub-blocks only: those the span's first sample starts, up to the last one complete.
    const int64_t firstWhole = (begin + subBlock - 1) / subBlock;
    // Rounding the start up and the end down keeps complete sub-blocks. With 4800 samples each, a
    // span from 6000 to 20000 gives 2 and 4, so sub-blocks 2 and 3 count, samples 9600 to 19199.
    const int64_t lastWhole = end / subBlock;
    if (lastWhole <= firstWhole) {
        return figures;
    }
    std::vector<double> sums(static_cast<size_t>(lastWhole - firstWhole), 0.0);
    // A sub-block split between two stretches has a partial sum in both; adding them at the same
    // index makes it whole again.
    for (const KWeightedEnergy* part : parts) {
        const int64_t offset = part->m_first / subBlock;
        for (size_t index = 0; index < part->m_sums.size(); ++index) {
            const int64_t at = offset + static_cast<int64_t>(index);
            // Drops the partial sums at the two ends of the span, which would otherwise read as
            // too quiet.
            if (at >= firstWhole && at < lastWhole) {
                sums[static_cast<size_t>(at - firstWhole)] += part->m_sums[index];
            }
        }
    }
    return figuresOf(sums, subBlock, range);
}

KWeightedEnergy::Figures KWeightedEnergy::concatenated(const std::vector<const KWeightedEnergy*>& pieces)
{
    if (pieces.empty()) {
        return joined(pieces);
    }
    const int64_t subBlock = pieces.front()->m_subBlock;
    std::vector<double> sums;
    for (const KWeightedEnergy* piece : pieces) {
        // Relies on the piece starting at 0, so that the count alone tells how many sums are
        // complete: 12000 samples at 4800 keep 2 of 3. Windows later run across the joins between
        // pieces.
        const auto whole = std::min(piece->m_sums.size(), static_cast<size_t>(piece->m_count / subBlock));
        sums.insert(sums.end(), piece->m_sums.begin(), piece->m_sums.begin() + static_cast<std::ptrdiff_t>(whole));
    }
    return figuresOf(sums, subBlock);
}

KWeightedEnergy::Figures KWeightedEnergy::figuresOf(const std::vector<double>& sums, int64_t subBlock, bool range)
{
    Figures figures;
    figures.integrated = -std::numeric_limits<double>::infinity();
    const std::vector<double> blocks = gated(windows(sums, kBlockSubBlocks, subBlock), kRelativeGate);
    if (!blocks.empty()) {
        double total = 0;
        for (const double energy : blocks) {
            total += energy;
        }
        // The mean is taken over energies and converted once; averaging loudness values would give
        // a different figure.
        figures.integrated = loudnessOf(total / static_cast<double>(blocks.size()));
    }

    if (!range) {
        return figures;
    }
    // Needs 30 sub-blocks, 3 s of audio; with less there are no windows and the range stays 0.
    std::vector<double> shortTerm = gated(windows(sums, kShortTermSubBlocks, subBlock), kRangeRelativeGate);
    if (!shortTerm.empty()) {
        std::sort(shortTerm.begin(), shortTerm.end());
        const auto at = [&](double share) {
            // Picks the nearest rank without interpolating: of 41 sorted values, 0.95 takes index
            // 38 and 0.10 index 4.
            return shortTerm[static_cast<size_t>(std::lround(static_cast<double>(shortTerm.size() - 1) * share))];
        };
        // Both logarithms are finite, because what passed the gates has an energy above zero.
        figures.range = loudnessOf(at(0.95)) - loudnessOf(at(0.10));
    }
    return figures;
}

}  // namespace kesto::decoder

// SPDX-License-Identifier: GPL-3.0-or-later
#include "loudness/true_peak.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kesto::decoder {
namespace {

// Finds peaks between samples by oversampling with a windowed sinc, split into one short filter
// per output phase. The constructor builds the phases and the bound; measure() runs each channel's
// past and new samples through every phase and keeps the largest magnitude. skip() stores the tail
// of a block as the past of the next one, and measure() ends with it, so blocks have to arrive in
// order, each through one of the two.
constexpr int kTaps = 49;

constexpr size_t kLanes = 8;

}  // namespace

TruePeak::TruePeak(int channels, int sampleRate)
    : m_channels(channels), m_factor(sampleRate < 96000 ? 4 : sampleRate < 192000 ? 2 : 1)
{
    // Rounded up to the longest phase: 49 taps make 13 samples at factor 4 and 25 at factor 2.
    m_history = static_cast<size_t>((kTaps + m_factor - 1) / m_factor);
    m_phases.assign(static_cast<size_t>(m_factor), {});
    if (m_factor > 1) {
        const double centre = (kTaps - 1) / 2.0;
        for (int tap = 0; tap < kTaps; ++tap) {
            // The distance from the filter's centre in input samples. Phase 0 holds the centre
            // tap, and its other taps fall on the sinc's zeros, so it passes the input on, 6
            // samples late at factor 4; the sample peaks are thus covered too.
            const double x = (tap - centre) / m_factor;
            const double sinc = x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double window = 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * tap / (kTaps - 1)));
            // Every m_factor-th tap goes to the same phase, in rising order, so coefficient k
            // belongs to the input k samples back.
            m_phases[static_cast<size_t>(tap % m_factor)].push_back(static_cast<float>(sinc * window));
        }
        // The bound: the largest sum of one phase's magnitudes (a signal of ±x with that phase's signs
        // reaches it), a little over for the float arithmetic.
        double largestSum = 0;
        for (const auto& phase : m_phases) {
            double sum = 0;
            for (const float coefficient : phase) {
                sum += std::fabs(coefficient);
            }
            largestSum = std::max(largestSum, sum);
        }
        m_bound = largestSum * 1.0001;
    } else {
        // Without oversampling a single coefficient of 1 makes measure() return the plain sample
        // peak, and the bound stays 1.
        m_phases[0] = {1.0f};
        m_history = 1;
    }
    m_past.assign(m_history * static_cast<size_t>(channels), 0.0f);
}

void TruePeak::skip(const float* interleaved, size_t frames)
{
    const auto channels = static_cast<size_t>(m_channels);
    // Only the last m_history samples of each channel are kept.
    const size_t keep = std::min(frames, m_history);
    for (size_t channel = 0; channel < channels; ++channel) {
        float* past = m_past.data() + channel * m_history;
        // Older samples move to the front to make room. With 13 kept and 5 new, the last 8 old
        // ones move down and the new ones fill places 8 to 12; a block of 13 or more replaces them
        // all.
        std::copy(past + keep, past + m_history, past);
        for (size_t index = 0; index < keep; ++index) {
            past[m_history - keep + index] = interleaved[(frames - keep + index) * channels + channel];
        }
    }
}

float TruePeak::measure(const float* interleaved, size_t frames)
{
    const auto channels = static_cast<size_t>(m_channels);
    m_line.resize(m_history + frames);
    float peak = 0;
    for (size_t channel = 0; channel < channels; ++channel) {
        const float* past = m_past.data() + channel * m_history;
        // Past and block lie in one line, so the filter can look back from the first new sample
        // without a special case. The filter's delay also means that a peak between the last
        // samples of a block shows up in the next call.
        std::copy(past, past + m_history, m_line.begin());
        for (size_t index = 0; index < frames; ++index) {
            m_line[m_history + index] = interleaved[index * channels + channel];
        }
        // Output sample n of phase p: the sum of phase p's k-th coefficient times input n - k, eight
        // outputs at a time in independent lanes so that the loop vectorises.
        const float* line = m_line.data() + m_history;
        std::array<float, kLanes> lanes{};
        size_t first = 0;
        for (; first + kLanes <= frames; first += kLanes) {
            for (const auto& phase : m_phases) {
                std::array<float, kLanes> sums{};
                for (size_t tap = 0; tap < phase.size(); ++tap) {
                    const float coefficient = phase[tap];
                    const float* in = line + first - tap;
                    for (size_t lane = 0; lane < kLanes; ++lane) {
                        sums[lane] += coefficient * in[lane];
                    }
                }
                for (size_t lane = 0; lane < kLanes; ++lane) {
                    const float magnitude = std::fabs(sums[lane]);
                    lanes[lane] = lanes[lane] < magnitude ? magnitude : lanes[lane];
                }
            }
        }
        // The samples left after the groups of eight: a block of 20 has two groups and 4 samples
        // here, one of 512 has none.
        for (; first < frames; ++first) {
            for (const auto& phase : m_phases) {
                float sum = 0;
                for (size_t tap = 0; tap < phase.size(); ++tap) {
                    sum += phase[tap] * line[first - tap];
                }
                peak = std::max(peak, std::fabs(sum));
            }
        }
        for (const float lane : lanes) {
            peak = std::max(peak, lane);
        }
    }
    // Only after the last channel, since every channel reads its stored past above.
    skip(interleaved, frames);
    return peak;
}

}  // namespace kesto::decoder

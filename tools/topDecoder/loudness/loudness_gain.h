// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace kesto::decoder {

// One gain for the whole span, and a look-ahead true-peak limiter that lowers only the moments where
// that gain would take the true peak over the ceiling. The first pass has measured the true peak of
// every block (LoudnessMeter::blockPeaks), so the limiter knows every peak before it arrives: its gain
// falls over the attack time before a loud block and recovers slowly after it, and it adds no delay.
// The audio keeps its length and alignment; where the limiter is idle the samples are those of the
// plain gain, bit for bit.
class LoudnessGain {
public:
    LoudnessGain(double gainDb, double ceilingDb, std::vector<float> blockPeaks, int sampleRate);

    // Scales the frame in place: the span's frames in order, from its first sample on.
    void apply(AVFrame* frame);

    // How much of the audio the limiter lowered, and by how much at most.
    double limitedSeconds() const { return static_cast<double>(m_limitedSamples) / m_sampleRate; }
    double deepestDb() const;

private:
    // The highest gain (1 at most) that keeps block `block` and the blocks beside it under the ceiling.
    double blockLimit(int64_t block) const;
    // Whether the limiter is idle and stays so from sample `first` to `last`.
    bool idleOver(int64_t first, int64_t last) const;
    double limiterGain(int64_t sample);

    double m_gain;
    std::vector<double> m_blockLimits;
    int m_sampleRate;
    int m_attack;         // samples over which the gain falls before a peak
    double m_release;     // per sample: how much of the distance to 1 remains
    int64_t m_next = 0;   // the span's sample the next frame starts with
    double m_held = 1.0;  // the released gain before the attack's average
    std::vector<double> m_window;  // the last m_attack released gains
    size_t m_windowAt = 0;
    double m_windowSum = 0;
    int m_windowBelow = 0;  // how many of them are below 1
    int64_t m_limitedSamples = 0;
    double m_deepest = 1.0;
    std::vector<double> m_sampleGains;
};

}  // namespace kesto::decoder

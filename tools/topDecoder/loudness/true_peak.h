// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace kesto::decoder {

// The true peak (BS.1770 Annex 2) of interleaved float audio, block by block: each channel
// oversampled by an interpolating filter of 49 taps (a Hann-windowed sinc), 4 times under 96 kHz,
// twice under 192 kHz, not at all above, and the largest magnitude of what comes out.
class TruePeak {
public:
    TruePeak(int channels, int sampleRate);

    // The true peak of the next `frames` samples over all channels (linear); the filter starts on
    // the samples before them.
    float measure(const float* interleaved, size_t frames);
    // Passes over the next `frames` samples without measuring them: they only precede the next ones.
    void skip(const float* interleaved, size_t frames);
    // How many times a block's sample peak (or that of the few samples before it) its true peak can be.
    double bound() const { return m_bound; }

private:
    int m_channels;
    int m_factor;
    size_t m_history;                      // input samples each output looks back on
    std::vector<std::vector<float>> m_phases;  // one filter per output phase, newest input first
    std::vector<float> m_past;             // the last m_history samples, per channel
    std::vector<float> m_line;             // one channel: its past, then the block
    double m_bound = 1;
};

}  // namespace kesto::decoder

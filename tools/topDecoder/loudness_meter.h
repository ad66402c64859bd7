// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "failure.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <ebur128.h>

namespace kesto::decoder {

// The three figures of a span: integrated loudness (BS.1770 with the R 128 gates), loudness range and
// true peak. -inf for a span without a block above the absolute gate (silence).
struct LoudnessFigures {
    double integrated = 0;  // LUFS
    double range = 0;       // LU
    double truePeak = 0;    // dBTP
};

// "I -23.00 LUFS, LRA 0.00 LU, TP -23.00 dBTP", the words the tool prints its figures in.
std::string figuresText(const LoudnessFigures& figures);

// Measures audio with libebur128 and keeps, for every block of kPeakBlock samples, the true peak of
// that block, from which the limiter of a second pass knows where the peaks lie before they arrive.
class LoudnessMeter {
public:
    static constexpr int kPeakBlock = 512;

    LoudnessMeter() = default;
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    Status open(const AVChannelLayout& layout, int sampleRate);
    // Takes a frame in any sample format of the layout and rate given to open(), in order.
    Status add(const AVFrame* frame);
    LoudnessFigures figures() const;
    // The figures of consecutive stretches of one span measured apart, as one.
    static LoudnessFigures combined(const std::vector<LoudnessMeter*>& parts);
    // Linear true peak over all channels of each block, from the first sample added on.
    const std::vector<float>& blockPeaks() const { return m_blockPeaks; }

private:
    Status feed(const float* interleaved, size_t samples);

    ebur128_state* m_state = nullptr;
    int m_channels = 0;
    std::vector<float> m_interleaved;
    std::vector<float> m_blockPeaks;
    size_t m_inBlock = 0;  // samples of the newest block fed so far
};

}  // namespace kesto::decoder

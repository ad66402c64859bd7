// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "failure.h"
#include "loudness/k_weighting.h"
#include "loudness/true_peak.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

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

// Measures audio (loudness and range with KWeightedEnergy, the true peak with TruePeak) and keeps,
// for every block of kPeakBlock samples, the true peak of that block, from which the limiter of a
// second pass knows where the peaks lie before they arrive. The oversampled true peak is most of the
// meter's cost, so a block gets it only where it can matter: a block's true peak is at most its
// interpolation filter's gain (TruePeak::bound()) times the sample peak of the block and the one
// before it. A block under the highest true peak found so far
// cannot raise the span's, and one under what the limiter can reach (see aimAt()) keeps that bound as
// its peak.
class LoudnessMeter {
public:
    static constexpr int kPeakBlock = 512;

    LoudnessMeter() = default;
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    // `truePeak` false: loudness alone (the figures' true peak is then meaningless).
    Status open(const AVChannelLayout& layout, int sampleRate, bool truePeak = true);
    // The span is to be gained to `targetLufs` under `ceilingDb`: blocks that the gain, estimated
    // from the loudness measured so far, could take within a few dB of the ceiling get their true peak.
    void aimAt(double targetLufs, double ceilingDb);
    // For a stretch of a span measured apart: its first sample is the span's `first`, and the
    // `runIn` samples added before it only run the filters in.
    void startAt(int64_t first, int64_t runIn);
    // Takes a frame in any sample format of the layout and rate given to open(), in order.
    Status add(const AVFrame* frame);
    // Judges the last, incomplete block; before figures() and blockPeaks().
    Status finish();
    LoudnessFigures figures() const;
    // The figures of consecutive stretches of one span measured apart, as one.
    static LoudnessFigures combined(const std::vector<LoudnessMeter*>& parts);
    const KWeightedEnergy& energy() const { return *m_energy; }
    // Linear true peak over all channels of each block, from the first sample added on.
    const std::vector<float>& blockPeaks() const { return m_blockPeaks; }

private:
    void runIn(const float* interleaved, size_t samples);
    Status feed(const float* interleaved, size_t samples);
    Status judgeBlock();
    double peakFloor();

    std::unique_ptr<KWeightedEnergy> m_energy;  // integrated loudness and range
    int64_t m_runIn = 0;                        // samples still to run the filters in on
    std::unique_ptr<TruePeak> m_peak;  // the true peak of the blocks that need it
    int m_channels = 0;
    double m_bound = 1;
    std::vector<float> m_interleaved;
    std::vector<float> m_blockPeaks;
    std::vector<float> m_block;  // the newest block's samples, interleaved, not judged yet
    float m_previousSamplePeak = 0;
    float m_samplePeak = 0;  // of everything added
    float m_truePeak = 0;    // the highest of the blocks measured
    bool m_aimed = false;
    double m_target = 0;
    double m_ceiling = 1;  // linear
    double m_floor = 0;    // blocks whose bound stays under this need no true peak for the limiter
    size_t m_judged = 0;
};

}  // namespace kesto::decoder

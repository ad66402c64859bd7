// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kesto::decoder {

// The K-weighted energy of a span, 100 ms at a time, from which its integrated loudness (BS.1770 with
// the R 128 gates) and its loudness range (Tech 3342) follow. Each channel runs through the two
// filters of BS.1770 (the high shelf and the RLB high-pass), designed for the sample rate from their
// analog prototypes; the squares of what comes out are summed, weighted by channel, per 100 ms.
//
// A span may be measured in consecutive stretches apart: each stretch says where it starts in the
// span and runs its filters in on the audio just before it, so that its 100-ms sums are those one
// pass would have made, and figures() joins the stretches' sums into the span's.
class KWeightedEnergy {
public:
    // `weights` per channel of the interleaved samples: 1 for the fronts, 1.41 for the surrounds, 0
    // leaves a channel out.
    KWeightedEnergy(std::vector<double> weights, int sampleRate);

    // The first sample measured is the span's `first`; before any samples are added.
    void startAt(int64_t first);
    // Samples before the stretch: they run the filters in and are not measured.
    void runIn(const float* interleaved, size_t frames);
    void add(const float* interleaved, size_t frames);

    struct Figures {
        double integrated = 0;  // LUFS; -inf when no block passes the absolute gate
        double range = 0;       // LU
    };
    Figures figures() const { return joined({this}); }
    // The integrated loudness alone (the range is left 0), as measured so far.
    double integrated() const;
    // The figures of consecutive stretches of one span, in order.
    static Figures joined(const std::vector<const KWeightedEnergy*>& parts);
    // The figures of separate pieces of audio, each measured from its own start (0), as if they
    // followed one another: their whole 100 ms one after the other.
    static Figures concatenated(const std::vector<const KWeightedEnergy*>& pieces);

private:
    template <bool Measure>
    void run(const float* interleaved, size_t frames);
    static Figures figuresOf(const std::vector<double>& sums, int64_t subBlock, bool range = true);
    static Figures joined(const std::vector<const KWeightedEnergy*>& parts, bool range);
    template <int Channels, bool Measure>
    void filter(const float* interleaved, size_t frames, double& sum);

    struct Stage {
        double b0, b1, b2, a1, a2;
    };
    struct State {
        double x1 = 0, x2 = 0;  // the last two inputs
        double s1 = 0, s2 = 0;  // the shelf's last two outputs, the high-pass's inputs
        double w1 = 0, w2 = 0;  // the high-pass's last two outputs
    };
    int m_channels;
    Stage m_shelf{};
    Stage m_highPass{};
    std::vector<double> m_weights;
    std::vector<State> m_states;
    int64_t m_subBlock;  // samples per 100 ms
    int64_t m_first = 0;
    int64_t m_count = 0;
    std::vector<double> m_sums;  // from the 100 ms that holds m_first on; the first and last may be partial
};

}  // namespace kesto::decoder

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace kesto::decoder {

// Places decoded frames on the source's timeline and keeps the samples inside the asked span.
// The first frame's stamp fixes the timeline; later frames follow by their sample counts, so stamps
// rounded to the millisecond (FLV) do not make samples drift or repeat.
class SpanCutter {
public:
    struct Piece {
        int offset = 0;  // first sample of the frame to keep
        int count = 0;   // samples to keep
    };

    // Times in microseconds from the start of the source; no length means to the end.
    SpanCutter(int64_t start, std::optional<int64_t> length);

    // `position` is the frame's stamp when it has one; `fallback` places a first frame without one.
    Piece place(int sampleRate, int samples, std::optional<int64_t> position, int64_t fallback);

    // The span's end has been reached: nothing more is needed.
    bool finished() const { return m_finished; }
    bool placedAny() const { return m_rate > 0; }
    // End of the last sample placed, in microseconds from the start of the source.
    int64_t audioEnd() const;

private:
    int64_t m_start;
    std::optional<int64_t> m_end;
    int m_rate = 0;
    int64_t m_segmentStart = 0;    // where the current run at m_rate began
    int64_t m_segmentSamples = 0;  // samples placed since then
    bool m_finished = false;
};

}  // namespace kesto::decoder

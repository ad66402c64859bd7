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

    // The frames come from the source's very start (nothing was skipped by a seek): a span that ends
    // before the audio's first sample, less than a second before it, then begins with that sample and
    // keeps its length.
    void readFromSourceStart(bool fromStart) { m_fromSourceStart = fromStart; }

    // `position` is the frame's stamp when it has one; `fallback` places a first frame without one.
    Piece place(int sampleRate, int samples, std::optional<int64_t> position, int64_t fallback);

    // The span's end has been reached: nothing more is needed.
    bool finished() const { return m_finished; }
    bool placedAny() const { return m_rate > 0; }
    // End of the last sample placed, in microseconds from the start of the source.
    int64_t audioEnd() const;
    // The span as it is cut, in microseconds from the start of the source (later than asked when the
    // audio begins after the asked start); no end when it runs to the source's end.
    int64_t spanStart() const { return m_start; }
    std::optional<int64_t> spanEnd() const { return m_end; }
    bool keptAny() const { return m_keptFrom.has_value(); }
    // Where the kept samples end, in microseconds from the start of the source: where the first of
    // them lies, and from there by their count.
    int64_t keptEnd() const;

private:
    int64_t m_start;
    std::optional<int64_t> m_end;
    int m_rate = 0;
    int64_t m_segmentStart = 0;    // where the current run at m_rate began
    int64_t m_segmentSamples = 0;  // samples placed since then
    std::optional<int64_t> m_keptFrom;  // where the first kept sample lies
    int64_t m_keptBefore = 0;      // microseconds kept at the rates before m_rate
    int64_t m_keptSamples = 0;     // samples kept at m_rate
    bool m_fromSourceStart = false;
    bool m_finished = false;
};

}  // namespace kesto::decoder

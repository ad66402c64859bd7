// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "av_handles.h"
#include "failure.h"

#include <optional>
#include <vector>

namespace kesto::decoder {

// A short second encode: the encoder's low-pass and its quantisation change how loud a lossy file
// measures (by up to about 1 LU), so an excerpt of the span, kept during the first pass, is encoded
// with the gain and the output's settings, decoded and measured, and the difference corrects the gain.
// The excerpt is a few stretches spread over the span, a tenth of it (10 to 30 s; all of a short span).
class LoudnessTrial {
public:
    // `spanSamples`: the span's length in samples at `sampleRate`, when it is known. Measured in
    // `parts` stretches apart, each part keeps its share of the excerpt from its own stretch.
    LoudnessTrial(std::optional<int64_t> spanSamples, int sampleRate, int parts = 1);
    ~LoudnessTrial();
    LoudnessTrial(const LoudnessTrial&) = delete;
    LoudnessTrial& operator=(const LoudnessTrial&) = delete;

    // The next `samples` samples come before the stretch (they run a meter's filters in): none is kept.
    void skip(int64_t samples) { m_next -= samples; }
    // Keeps a copy of the frame if it belongs to the excerpt; frames come in the span's order.
    Status keep(const AVFrame* frame);
    // Takes over what the trial of the next part kept.
    void append(LoudnessTrial& next);

    // How many dB louder the excerpt measures once encoded like `model` and decoded than before,
    // `gainDb` applied to it; 0 for a lossless encoder or an excerpt without audible sound. Its
    // stretches are encoded on up to `threads` threads at once, each thread's share as one stream.
    Status measureShift(const AVCodecContext* model, double gainDb, double& shift, int threads = 1);

private:
    bool wanted(int64_t sample) const;

    int64_t m_stretch;         // samples of each stretch
    int64_t m_stride;          // samples from one stretch's start to the next
    int64_t m_excerpt;         // samples kept in all
    int64_t m_next = 0;        // the span's sample the next frame starts with
    int64_t m_keptEnd = -1;    // the span's sample after the last frame kept
    std::vector<AVFrame*> m_frames;
    std::vector<size_t> m_stretches;  // where in m_frames each stretch starts
};

}  // namespace kesto::decoder
